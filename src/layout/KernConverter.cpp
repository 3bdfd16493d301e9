/*
 * Walks the single and pair positioning lookups of a feature set and passes each subtable to a
 * virtual hook that does the conversion. A lookup's items are sorted once its subtables are done,
 * and a last hook runs after the whole walk. The value pair list beside it is a tally: Reference
 * finds or creates an entry and counts it, and the sort then puts the most frequent pairs first.
 */
#include "layout/KernConverter.h"

#include "layout/FeatureSetLookup.h"
#include "layout/GPOSPair.h"
#include "layout/GPOSSingle.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/FontMasters.h"

namespace vt {

// The font is read from the parameter because fFontContainer is initialized before fFeatureSet. A
// null set gives a null font, but ConvertLookups needs a real set.
TAbstractKernConverter::TAbstractKernConverter(TOpenTypeFeatureSet *aFeatureSet)
    : fFontContainer(aFeatureSet ? aFeatureSet->Font() : nullptr), fFeatureSet(aFeatureSet)
{
}

void TAbstractKernConverter::Convert()
{
    ConvertLookups();
    AfterConvertLookups();
}

void TAbstractKernConverter::ConvertLookups()
{
    for (const auto &lookup : fFeatureSet->Lookups()) {
        if (lookup->LookupKind() == 1)
            ConvertSingleLookup(lookup.get());
        else if (lookup->LookupKind() == 2)
            ConvertPairLookup(lookup.get());
        else
            continue;
        lookup->SortItems();
    }
}

void TAbstractKernConverter::ConvertPairLookup(TAbstractFeatureSetLookup *aLookup)
{
    // A conversion may add a subtable of classes after the one converted,
    // which is not converted again.
    TFeatureSetLookupSubList &subTables = aLookup->SubTables();
    for (int i = 0; i < subTables.Count(); ++i) {
        const int before = subTables.Count();
        ConvertPairLookupSub(static_cast<TGPOSPairLookupSub *>(subTables.Items(i)));
        // With 3 subtables, converting number 0 and adding one makes 4: i becomes 1, the loop
        // steps to 2, and the new subtable at 1 is passed over.
        i += subTables.Count() - before;
    }
}

void TAbstractKernConverter::ConvertSingleLookup(TAbstractFeatureSetLookup *aLookup)
{
    for (const auto &sub : aLookup->SubTables())
        ConvertSingleLookupSub(static_cast<TGPOSSingleLookupSub *>(sub.get()));
}

// The walk here does not ask this itself; a missing font or master list also gives the empty text.
QString TAbstractKernConverter::MastersRefusal() const
{
    if (!fFontContainer || !fFontContainer->Masters() || fFontContainer->Masters()->Count() <= 1)
        return QString();
    return QStringLiteral("The font has several masters: classes made from the default master's values would lose "
                          "the other masters' kerning, so the pair and single adjustments keep their glyphs.");
}

// The count starts at 0; TValuePairList::Reference raises it to 1 for a new entry.
TValuePair::TValuePair(const TOTGPOSValue &aValue1, const TOTGPOSValue &aValue2)
{
    fValue1.Assign(aValue1);
    fValue2.Assign(aValue2);
}

void TValuePair::Assign(const TValuePair &aSource)
{
    fValue1.Assign(aSource.fValue1);
    fValue2.Assign(aSource.fValue2);
    fCount = aSource.fCount;
}

// The order of the two values matters, and aPair is set to null when nothing matches.
bool TValuePairList::FindValuePair(const TOTGPOSValue &aValue1, const TOTGPOSValue &aValue2, TValuePair *&aPair) const
{
    for (const auto &pair : *this) {
        if (pair->Value1().Matches(&aValue1) && pair->Value2().Matches(&aValue2)) {
            aPair = pair.get();
            return true;
        }
    }
    aPair = nullptr;
    return false;
}

TValuePair *TValuePairList::Reference(const TOTGPOSValue &aValue1, const TOTGPOSValue &aValue2)
{
    TValuePair *pair = nullptr;
    if (!FindValuePair(aValue1, aValue2, pair))
        pair = Add(std::make_unique<TValuePair>(aValue1, aValue2));
    pair->Reference();
    return pair;
}

void TValuePairList::SortByCountHighToLow()
{
    Sort([](const TValuePair &a, const TValuePair &b) { return a.Count() > b.Count(); });
}

} // namespace vt
