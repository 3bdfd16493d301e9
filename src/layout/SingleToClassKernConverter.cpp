/*
 * Merges the items of a single positioning subtable that share one value into one item for a glyph
 * class. The items are first gathered into rows by the value of their default master, then each
 * row of at least kMinGroupItems entries is replaced by a single item. The rows hold plain
 * pointers to the items, so they are filled and cleared within one conversion.
 */
#include "layout/SingleToClassKernConverter.h"

#include "layout/GPOSSingle.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"

namespace vt {

namespace {

constexpr int kMinGroupItems = 4;

} // namespace

bool TSingeAdjArray::FindByValue(const TOTGPOSValue &aValue, TSingeAdjArrayRow *&aRow) const
{
    for (const auto &row : *this) {
        if (row->Value().Matches(&aValue)) {
            aRow = row.get();
            return true;
        }
    }
    aRow = nullptr;
    return false;
}

void TAdvancedSingleToClassKernConverter::ConvertSingleLookupSub(TGPOSSingleLookupSub *aLookupSub)
{
    fLookup = aLookupSub;
    fArray.Clear();
    if (!Refusal(*aLookupSub).isEmpty())
        return;
    for (const auto &item : fLookup->Items()) {
        TOTGPOSValue value;
        // An item without a default master keeps the fresh value and joins whichever row matches
        // that.
        if (const auto *layer = item->Layers().DefaultMaster())
            value.Assign(layer->Value());
        TSingeAdjArrayRow *row = nullptr;
        if (!fArray.FindByValue(value, row))
            row = fArray.Add(std::make_unique<TSingeAdjArrayRow>(value));
        row->Entries().Add(std::make_unique<TSingleAdjArrayEntry>(item.get()));
    }
    for (const auto &row : fArray)
        if (row->Entries().Count() >= kMinGroupItems)
            GroupRow(*row);
    fArray.Clear();
}

void TAdvancedSingleToClassKernConverter::GroupRow(TSingeAdjArrayRow &aRow)
{
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    TGPOSSingleList &items = fLookup->Items();
    std::unique_ptr<TGlyphClass> fresh = classes.AddGlyphClass(gcsAuto, QString());
    for (const auto &entry : aRow.Entries()) {
        // The glyph is read before Delete takes the item out of the list.
        fresh->AddGlyphByID(entry->Entry()->GlyphClass()->GetPrimaryGlyphIndex());
        items.Delete(items.IndexOf(entry->Entry()));
    }
    // fresh is still owned here, so a match is another class with equal content; fresh is then
    // dropped on return.
    TGlyphClass *glyphClass = classes.FindByClass(*fresh);
    if (!glyphClass) {
        glyphClass = classes.Add(std::move(fresh));
        classes.CreateUniqueAutoClassName(*glyphClass, QStringLiteral("SingleClass"));
    }
    auto item = std::make_unique<TGPOSSingle>(FeatureSet(), glyphClass);
    item->Layers().SetEmpty();
    item->Layers().DefaultMaster()->Value().Assign(aRow.Value());
    items.Add(std::move(item));
}

} // namespace vt
