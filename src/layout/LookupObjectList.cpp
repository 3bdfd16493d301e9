/*
 * Plans the lookups before writing: Build matches each against the earlier ones, has Measure
 * serialize those without a match, and lets ChooseExtensions decide which of them become Extension
 * lookups. That choice starts from the header size Measure adds up, so it must come last.
 */
#include "layout/LookupObjectList.h"

#include "layout/FeatureSetLookup.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/TableOptimizer.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <algorithm>
#include <cmath>

namespace vt {

void TLookupRefList::SortByStreamSize()
{
    std::stable_sort(begin(), end(), [](const TLookup *a, const TLookup *b) { return a->SortKey() < b->SortKey(); });
}

TLookupSub::TLookupSub() = default;
TLookupSub::~TLookupSub() = default;
TLookup::TLookup() = default;
TLookup::~TLookup() = default;

void TLookupObjectList::Measure(TLookup &aLookup)
{
    TAbstractFeatureSetLookup &lookup = *aLookup.fLookup;
    // Three 16-bit fields, a fourth with a filter class, and a 16-bit offset per subtable: 8 + 2 *
    // 3 = 14 bytes for three filtered subtables.
    fLookupHeaderSize += (lookup.FilterClass() ? 8 : 6) + 2 * qint64(lookup.SubTables().Count());
    // One optimizer for the lookup, so shared data counts once per lookup.
    // The subtables follow each other as they do in the subtable area.
    aLookup.fOptimizer = std::make_unique<TTableOptimizer>();
    TTableOptimizer &measuring = *aLookup.fOptimizer;
    measuring.SetFeatureSet(lookup.FeatureSet());
    measuring.SetVariationMemo(&fVariationMemo);
    measuring.SetShareEqualTables(fShareEqualTables);
    TByteWriter bytes;
    for (const auto &sub : lookup.SubTables()) {
        auto planned = std::make_unique<TLookupSub>();
        planned->fLookupSub = sub.get();
        const qint64 start = bytes.Position();
        measuring.SetSubOffset(start);
        planned->fMeasuredOffset = start;
        planned->fFirstNode = measuring.Count();
        sub->SaveToFontStream(bytes, measuring);
        planned->fNodeEnd = measuring.Count();
        planned->fStream = bytes.Data().sliced(start);
        aLookup.fSize += planned->fStream.size();
        aLookup.fSubs.push_back(std::move(planned));
    }
    // Read after the last subtable, when all the shared data has been handed over.
    aLookup.fOptiSize = measuring.StreamSize();
}

void TLookupObjectList::Build(TOpenTypeFeatureSet &aFeatureSet, bool aShareEqualTables)
{
    fShareEqualTables = aShareEqualTables;
    fItems.clear();
    // fChoice points into fItems, so the two are emptied together.
    fChoice.clear();
    fVariationMemo.Clear();
    fLookupHeaderSize = 0;
    for (const auto &lookup : aFeatureSet.Lookups()) {
        auto planned = std::make_unique<TLookup>();
        planned->fLookup = lookup.get();
        for (const auto &earlier : fItems) {
            if (earlier->fLookup->Matches(*lookup)) {
                planned->fDupe = earlier.get();
                break;
            }
        }
        // A duplicate keeps no subtables and adds nothing to the header size or the choice.
        if (!planned->fDupe) {
            Measure(*planned);
            fChoice.append(planned.get());
        }
        fItems.push_back(std::move(planned));
    }
    // Positive only when the Lookup tables alone pass the 16-bit limit;
    // rounded to the nearest integer, halves to even.
    fOverrunPercentage = 5 * int(std::nearbyint(20.0 * (double(fLookupHeaderSize) / 65535.0 - 1.0)));
    ChooseExtensions();
}

void TLookupObjectList::ChooseExtensions()
{
    fChoice.SortByStreamSize();
    qint64 total = fLookupHeaderSize;
    for (TLookup *lookup : fChoice) {
        total += lookup->fSize + lookup->fOptiSize;
        lookup->fExtended = false;
    }
    // With headers of 100 and lookups of 30000 and 40000 bytes, the total is 70100; extending the
    // larger one, with two subtables, leaves 30100 + 16 = 30116, and the loop stops.
    for (int i = int(fChoice.size()) - 1; i >= 0 && total > 0xFFFF; --i) {
        TLookup *lookup = fChoice[i];
        lookup->fExtended = true;
        total -= lookup->fSize + lookup->fOptiSize;
        total += 8 * lookup->SubTableCount();
    }
    // Shared data is left out: an ordinary lookup with fSize 900 and fOptiSize 100 adds 900, an
    // extended one with three subtables 24.
    fOptimizerOffset = 0;
    for (const TLookup *lookup : fChoice)
        fOptimizerOffset += lookup->fExtended ? 8 * lookup->SubTableCount() : lookup->fSize;
}

} // namespace vt
