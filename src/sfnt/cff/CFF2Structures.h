// The building blocks of the CFF2 reader: INDEX (32-bit counts), the operand
// stack of 513 entries, DICT data of the Top DICT, Font DICTs and Private
// DICTs, and the FDSelect. CFF2 is read only, never written.
#pragma once

#include "model/vocabulary/FontDataTypes.bytes.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace vt::cff2 {

class TIndex {
public:
    // Offsets must rise from 1 within the data; "Invalid INDEX OffsetSize"
    // for a size of 0 or above 4, "Invalid CFF2 INDEX" for bad offsets or a
    // count the bytes cannot hold.
    void LoadFromStream(TByteReader &aReader);
    int Count() const { return fOffsets.empty() ? 0 : int(fOffsets.size()) - 1; }
    qint32 Bias() const { return fBias; }
    // Raises EArgumentOutOfRangeException outside the INDEX.
    void GetItemInfo(int aIndex, qint64 &aPosition, qint64 &aLength) const;
    void GetSubrInfo(int aNumber, qint64 &aPosition, qint64 &aLength) const
    {
        GetItemInfo(aNumber + fBias, aPosition, aLength);
    }
    const QByteArray &Data() const { return fData; }

private:
    std::vector<quint32> fOffsets;
    QByteArray fData;
    qint32 fBias = 0;
};

using TCharStrings = TIndex;

// One operand: CFF2 keeps integers and reals apart so subroutine numbers and
// offsets can insist on integers.
struct TDictOperand {
    bool IsInteger = true;
    qint32 Integer = 0;
    double Real = 0;
};

class TDictStack {
public:
    static constexpr int Capacity = 513;

    int Count() const { return fNumberOfItems; }
    // "Stack index out of bounds (%d)" when full or empty.
    void Push(qint32 aValue);
    void Push(double aValue);
    qint32 PopInteger();   // "Stack contains float, expect Integer" for a real
    double PopFloat();
    void Clear() { fNumberOfItems = 0; }
    // Moves the top aCount operands out, bottom first.
    void PullTop(int aCount, std::vector<double> &aNumbers);

private:
    TDictOperand &push();
    TDictOperand &pop();

    int fNumberOfItems = 0;
    TDictOperand fItems[Capacity];
};

// DICT data: operands then an operator; ProcessOperator returns true when
// it handled the operator and its operands stay.
class TDataBlock {
public:
    virtual ~TDataBlock() = default;
    virtual bool ProcessOperator(TByteReader &aReader, int aOperator) = 0;

protected:
    TDictStack fStack;
    std::vector<double> fNumbers;
};

class TDICT : public TDataBlock {
public:
    void LoadFromStream(TByteReader &aReader, qint64 aSize);
};

class TTopDICT : public TDICT {
public:
    bool ProcessOperator(TByteReader &aReader, int aOperator) override;
    qint64 fCharStringINDEXOffset = 0, fVariationStoreOffset = 0, fFontDICTINDEXOffset = 0,
           fFontDICTSelectOffset = 0;
};

class TFontDICT : public TDICT {
public:
    bool ProcessOperator(TByteReader &aReader, int aOperator) override;
    qint64 fPrivateDICTSize = 0, fPrivateDICTOffset = 0;
};

class TPrivateDICT : public TDICT {
public:
    bool ProcessOperator(TByteReader &aReader, int aOperator) override;
    TIndex fLocalSubrINDEX;
    qint64 fLocalSubrINDEXOffset = 0;
    int fVariationStoreIndex = 0;
};

class TFontDICTSelect {
public:
    explicit TFontDICTSelect(int aNumGlyphs) : fNumGlyphs(aNumGlyphs) {}
    // Formats 0, 3 and 4; "Invalid FontDICTSelect Format" otherwise.
    void LoadFromStream(TByteReader &aReader);
    int GetFontDICTIndex(int aGlyph) const;

private:
    struct TRange {
        qint64 First;
        int FontDICT;
    };
    int fFormat = 0;
    int fNumGlyphs;
    std::vector<int> fMappings;
    std::vector<TRange> fRanges;
    qint64 fSentinel = 0;
};

} // namespace vt::cff2
