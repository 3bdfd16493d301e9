// TCFFStringIndex: the String INDEX (and the Name INDEX) of a CFF table. A
// writer adds strings once each and keeps their insertion numbers, which
// become SIDs; a loader appends every string in file order.
#pragma once

#include "framework/utils.hashkeys.h"
#include "sfnt/cff/CFFIndex.h"

#include <QHash>
#include <QStringList>

namespace vt {

class TCFFStringIndex : public TAbstractCFFIndex {
public:
    TCFFStringIndex(TCFFFont *aParent = nullptr) : TAbstractCFFIndex(aParent, nullptr) {}

    // Switches to loading mode: duplicates kept, strings appended in order.
    void InitForLoading();
    bool Loading() const { return fLoading; }

    int GetCount() const override { return int(fStrings.size()); }
    // Empty outside the list.
    QString GetString(int aIndex) const;
    // The insertion number of aText, added when absent. Strings are matched
    // exactly (case-sensitive).
    int AddUnique(const QString &aText);
    void Clear() override;

    qint64 GetItemSize(int aIndex) const override;
    void BeginItems(int aCount, qint64 aDataSize) override;
    void ReadItem(int aIndex, TByteReader &aReader, qint64 aSize) override;
    void WriteItem(int aIndex, TByteWriter &aWriter) override;

private:
    bool fLoading = false;
    QStringList fStrings;           // in insertion order, which is the order written
    QHash<TTextKey, int> fNumbers;  // writing mode only
};

} // namespace vt
