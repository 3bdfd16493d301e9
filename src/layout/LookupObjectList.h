// TLookupObjectList: the plan of a LookupList before it is written. Every
// subtable is serialized once to learn its size, and the bytes and the
// shared data it handed the lookup's optimizer are kept, so that an
// ordinary lookup is written from them without serializing it again;
// lookups equal to an
// earlier one are written once and shared; and when the whole list would
// not fit the 16-bit offsets, the lookups whose subtables would move the
// most bytes out of the 16-bit area become Extension lookups, from the
// largest down, until the rest fits.
#pragma once

#include "framework/utils.exceptions.h"
#include "layout/LayoutVariationMemo.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <vector>

namespace vt {

class TAbstractFeatureSetLookup;
class TAbstractFeatureSetLookupSub;
class TOpenTypeFeatureSet;
class TTableOptimizer;

class TLookupSub {
public:
    TLookupSub();
    ~TLookupSub();

    TAbstractFeatureSetLookupSub *fLookupSub = nullptr;
    QByteArray fStream;          // the subtable as serialized while planning
    qint64 fMeasuredOffset = 0;  // where it stood in the planning stream
    // The nodes it handed the lookup's optimizer: fFirstNode up to fNodeEnd.
    int fFirstNode = 0;
    int fNodeEnd = 0;
    // Copies of those nodes, kept before an Extension lookup's optimizer is
    // handed on, for writing the subtable with shared data of its own
    // without serializing it again; nil when it must be serialized again.
    std::unique_ptr<TTableOptimizer> fOwnNodes;
    qint64 fExtensionOffset = 0; // its subtable in the extension area
    qint64 fLookupOffset = 0;    // its Extension record in the subtable area
};

class TLookup {
public:
    TLookup();
    ~TLookup();
    int SubTableCount() const { return int(fSubs.size()); }
    // What becoming an Extension lookup moves out of the 16-bit area.
    qint64 SortKey() const { return fSize + fOptiSize - 8 * SubTableCount(); }

    TAbstractFeatureSetLookup *fLookup = nullptr;
    std::vector<std::unique_ptr<TLookupSub>> fSubs;
    // The shared data of the subtables, written one after another from 0;
    // nil once handed on.
    std::unique_ptr<TTableOptimizer> fOptimizer;
    qint64 fSize = 0;     // the subtables' own bytes
    qint64 fOptiSize = 0; // the shared data they need
    bool fExtended = false;
    qint64 fOffset = 0; // its Lookup table in the Lookup-table area
    TLookup *fDupe = nullptr;
};

class TLookupRefList : public QList<TLookup *> {
public:
    // Ascending by SortKey; equal keys keep the lookup-list order.
    void SortByStreamSize();
};

class TLookupObjectList : public TObjectEx {
public:
    // aShareEqualTables: the lookups' equal plain tables are written once
    // (TTableOptimizer::SetShareEqualTables), in the measuring too.
    void Build(TOpenTypeFeatureSet &aFeatureSet, bool aShareEqualTables);

    int Count() const { return int(fItems.size()); }
    TLookup &Items(int aIndex) const { return *fItems.at(size_t(aIndex)); }
    qint64 LookupHeaderSize() const { return fLookupHeaderSize; }
    bool ShareEqualTables() const { return fShareEqualTables; }
    int OverrunPercentage() const { return fOverrunPercentage; }
    qint64 OptimizerOffset() const { return fOptimizerOffset; }
    // The prepared value variations of this list's lookups, for every
    // optimizer that serializes one of their subtables.
    TLayoutVariationMemo &VariationMemo() { return fVariationMemo; }

private:
    void Measure(TLookup &aLookup);
    void ChooseExtensions();

    std::vector<std::unique_ptr<TLookup>> fItems;
    TLookupRefList fChoice;
    qint64 fLookupHeaderSize = 0; // all Lookup tables
    int fOverrunPercentage = 0;
    qint64 fOptimizerOffset = 0; // the subtable area before the shared data
    TLayoutVariationMemo fVariationMemo;
    bool fShareEqualTables = false;
};

} // namespace vt
