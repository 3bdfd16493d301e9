// The INDEX structure of CFF (a count, an offset size, count + 1 offsets and
// the items' bytes) and the INDEX kinds whose items are byte blocks: the Top
// DICT INDEX and subroutines. Reading and writing live once in the base.
#pragma once

#include "sfnt/cff/CFFObject.h"

#include <vector>

namespace vt {

class TAbstractCFFIndex : public TCFFObject {
public:
    using TCFFObject::TCFFObject;

    virtual int GetCount() const { return 0; }
    virtual qint64 GetItemSize(int /*aIndex*/) const { return 0; }
    // aReader stands at the item's data, which is aSize bytes long.
    virtual void ReadItem(int aIndex, TByteReader &aReader, qint64 aSize) = 0;
    // Called once the INDEX's header is read, before its first item: aCount
    // items of at most aDataSize bytes in all follow.
    virtual void BeginItems(int /*aCount*/, qint64 /*aDataSize*/) {}
    virtual void WriteItem(int aIndex, TByteWriter &aWriter) = 0;

    // Leaves aReader just past the last item. Offsets that fall, start below
    // 1 or reach past the bytes raise FontException "Invalid CFF INDEX".
    void LoadFromStream(TByteReader &aReader) override;
    // "Too many items to store" beyond 65535 items.
    void SaveToStream(TByteWriter &aWriter) override;

    // The offset size the writer picks for n items of aDataSize bytes in all.
    // It weighs the count with the size instead of looking at the largest
    // offset, so it may pick one byte more than that offset needs.
    static int OffsetSizeFor(qint64 aCount, qint64 aDataSize);

protected:
    // The item ReadItem is given, in place in the reader's bytes (not copied).
    static QByteArray ItemBytes(const TByteReader &aReader, qint64 aSize)
    {
        return QByteArray::fromRawData(aReader.Data() + aReader.Position(), aSize);
    }
};

// The items lie end to end in one block: a font's thousands of charstrings
// cost two allocations instead of one each.
class TCFFStreamIndex : public TAbstractCFFIndex {
public:
    using TAbstractCFFIndex::TAbstractCFFIndex;

    void AddItem(QByteArrayView aItem);
    // Raises EArgumentOutOfRangeException outside the list. The view lasts
    // until the index changes.
    QByteArrayView GetItem(int aIndex) const;
    void Clear() override;

    int GetCount() const override { return int(fEnds.size()); }
    qint64 GetItemSize(int aIndex) const override { return GetItem(aIndex).size(); }
    void BeginItems(int aCount, qint64 aDataSize) override;
    void ReadItem(int aIndex, TByteReader &aReader, qint64 aSize) override;
    void WriteItem(int aIndex, TByteWriter &aWriter) override;

private:
    QByteArray fData;
    std::vector<qsizetype> fEnds; // where each item ends in fData
};

class TCFFTopDictIndex : public TCFFStreamIndex {
public:
    TCFFTopDictIndex() : TCFFStreamIndex(nullptr, nullptr) {}
};

class TCFFSubroutines : public TCFFStreamIndex {
public:
    using TCFFStreamIndex::TCFFStreamIndex;

    qint32 Bias() const { return fBias; }
    void Clear() override;
    // Type 1 charstrings use no bias; Type 2 uses 107, 1131 or 32768 by count.
    void CalculateBias(int aCharStringType);

private:
    qint32 fBias = 0;
};

} // namespace vt
