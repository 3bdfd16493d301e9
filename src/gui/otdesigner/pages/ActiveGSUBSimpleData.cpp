/*
 * Keeps the selected item, the input and output glyph shown for it, and a list of glyph pairs that
 * is built on demand. Selecting an item picks the primary glyph of its first input and first
 * output class and marks the list stale; SingleSubsList fills it at the next call. An item edited
 * in place keeps its pointer, so such edits have to be reported through InputChanged,
 * OutputChanged or ForceRebuildSelectedItem, or the list stays out of date. The dc and cdc flags
 * gather what has to be refreshed.
 */
#include "gui/otdesigner/pages/ActiveGSUBSimpleData.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "gui/otdesigner/pages/PrimaryGlyph.h"
#include "gui/otdesigner/pages/StateEntryEdits.h"

#include <algorithm>

namespace vt::otdesigner {

TActiveGSUBSimpleData::TActiveGSUBSimpleData(TBaseLayer *aLayer, TFontContainer &aFontContainer)
    : TActiveDataOf(aLayer), fFontContainer(aFontContainer)
{
}

TActiveGSUBSimpleData::~TActiveGSUBSimpleData() = default;

int TActiveGSUBSimpleData::Kind() const
{
    return Lookup() ? Lookup()->LookupKind() : 0;
}

TGlyphContainer *TActiveGSUBSimpleData::PrimaryGlyph(const TGlyphClass *aClass) const
{
    return PrimaryGlyphOf(fFontContainer, aClass);
}

void TActiveGSUBSimpleData::Init()
{
    TActiveDataOf::Init();
    AddAdditionalChanges(dcRebuildListBox | dcRebuildPairCombos);
    fSingleSubsList.Clear();
    fValidSingleSubsList = false;
    // The item may belong to a subtable no longer bound.
    fSelectedItem = nullptr;
    fGlyphInput = nullptr;
    fGlyphOutput = nullptr;
    if (TAbstractGSUBSimpleLookupSub *sub = SubTable(); sub && !sub->Items().IsEmpty())
        SetSelectedItem(sub->Items().Items(0));
}

void TActiveGSUBSimpleData::SetSelectedItem(TGSUBSimpleItem *aItem)
{
    // The same pointer means no update at all, which is why Init and the delete methods set
    // fSelectedItem to null first.
    if (aItem == fSelectedItem)
        return;
    fSelectedItem = aItem;
    AddAdditionalChanges(dcSelectedItem | dcRebuildPairCombos);
    fValidSingleSubsList = false;
    // Gives null for a side without classes, so an item that is not filled in yet can be selected.
    const auto first = [this](const TGlyphClassReferenceList &aList) {
        return aList.IsEmpty() ? nullptr : PrimaryGlyph(aList.Items(0));
    };
    SetGlyphInput(fSelectedItem ? first(fSelectedItem->Input()) : nullptr);
    SetGlyphOutput(fSelectedItem ? first(fSelectedItem->Output()) : nullptr);
}

void TActiveGSUBSimpleData::SetGlyphInput(TGlyphContainer *aGlyph)
{
    fGlyphInput = aGlyph;
    // Raised even when the glyph is the same as before, since another item may show the same
    // glyph.
    AddAdditionalChanges(dcGlyphInput);
}

void TActiveGSUBSimpleData::SetGlyphOutput(TGlyphContainer *aGlyph)
{
    fGlyphOutput = aGlyph;
    AddAdditionalChanges(dcGlyphOutput);
}

const TFlatItemList &TActiveGSUBSimpleData::SingleSubsList()
{
    if (fValidSingleSubsList)
        return fSingleSubsList;
    // Marked valid before the checks, so an empty result is kept as well and not worked out again
    // at each call.
    fValidSingleSubsList = true;
    fSingleSubsList.Clear();
    if (Kind() != 11 || !fSelectedItem || fSelectedItem->Input().IsEmpty() || fSelectedItem->Output().IsEmpty())
        return fSingleSubsList;
    const QList<int> &input = fSelectedItem->Input().Items(0)->Glyphs();
    const QList<int> &output = fSelectedItem->Output().Items(0)->Glyphs();
    // Many to one: input glyphs 5, 6, 7 with output 9 give 5-9, 6-9 and 7-9.
    if (input.size() > 1 && output.size() == 1) {
        for (const int glyph : input)
            fSingleSubsList.Add(std::make_unique<TFlatListItem>(glyph, output.first()));
        return fSingleSubsList;
    }
    // Pairs stop at the shorter class: input 5, 6, 7 with output 8, 9 gives 5-8 and 6-9, and 7
    // gets no entry. One input with one output also comes here and gives one pair.
    for (qsizetype k = 0; k < std::min(input.size(), output.size()); ++k)
        fSingleSubsList.Add(std::make_unique<TFlatListItem>(input[k], output[k]));
    return fSingleSubsList;
}

void TActiveGSUBSimpleData::AddItem(std::unique_ptr<TGSUBSimpleItem> aItem)
{
    TAbstractGSUBSimpleLookupSub *sub = SubTable();
    if (!sub)
        return;
    TGSUBSimpleItem *item = sub->Items().Add(std::move(aItem));
    sub->SortItems();
    // The selection is a pointer, so it holds the new item wherever the sort has put it.
    SetSelectedItem(item);
    AddAdditionalChanges(dcRebuildListBox);
    AddChanges(cdcInvalidateTree);
}

void TActiveGSUBSimpleData::DeleteSelectedItem()
{
    TAbstractGSUBSimpleLookupSub *sub = SubTable();
    const int index = sub && fSelectedItem ? sub->Items().IndexOf(fSelectedItem) : -1;
    if (index < 0)
        return;
    // Forgotten before it is freed: a new item may take its place in memory.
    fSelectedItem = nullptr;
    sub->Items().Delete(index);
    if (TGSUBSimpleItem *next = EntryAfterDelete(sub->Items(), index))
        SetSelectedItem(next);
    else {
        // SetSelectedItem(nullptr) would return at once, as fSelectedItem is already null, so its
        // steps are done here by hand.
        fValidSingleSubsList = false;
        SetGlyphInput(nullptr);
        SetGlyphOutput(nullptr);
        AddAdditionalChanges(dcSelectedItem | dcRebuildPairCombos);
    }
    AddAdditionalChanges(dcRebuildListBox);
    AddChanges(cdcInvalidateTree);
}

void TActiveGSUBSimpleData::InputChanged()
{
    AddAdditionalChanges(dcGlyphInput);
    // The edit may change the item's place in the order. The sort moves the item in the list, but
    // fSelectedItem still points at it.
    if (TAbstractGSUBSimpleLookupSub *sub = SubTable())
        sub->SortItems();
    ForceRebuildSelectedItem();
}

void TActiveGSUBSimpleData::OutputChanged()
{
    AddAdditionalChanges(dcGlyphOutput);
    if (TAbstractGSUBSimpleLookupSub *sub = SubTable())
        sub->SortItems();
    ForceRebuildSelectedItem();
}

void TActiveGSUBSimpleData::ForceRebuildSelectedItem()
{
    AddAdditionalChanges(dcRebuildPairCombos | dcRebuildListBox);
    // The pairs were read from the item's classes before the edit, so they must be built again.
    fValidSingleSubsList = false;
    AddChanges(cdcInvalidateTree | cdcRepaintEditArea);
}

void TActiveGSUBSimpleData::SetFlags(quint16 aFlags)
{
    TActiveDataOf::SetFlags(aFlags);
    AddAdditionalChanges(dcRepaintListBox | dcRebuildPairCombos);
}

QString TActiveGSUBSimpleData::SelectionToPreviewText() const
{
    if (!fSelectedItem)
        return {};
    const int kind = Kind();
    if (kind < 11 || kind > 14)
        return {};
    const TGlyphClassReferenceList &input = fSelectedItem->Input();
    // A ligature (14) shows the glyph of each input class, so classes led by f and i give "/f/i".
    // The other kinds show the first class, and min covers an item with no input.
    const int count = kind == 14 ? input.Count() : std::min(input.Count(), 1);
    QString text;
    for (int i = 0; i < count; ++i)
        // A class without glyphs has nothing to preview.
        if (const TGlyphContainer *glyph = PrimaryGlyph(input.Items(i)))
            text += QLatin1Char('/') + glyph->Name();
    return text;
}

void TActiveGSUBSimpleData::SelectionDelete()
{
    TAbstractGSUBSimpleLookupSub *sub = SubTable();
    if (!sub)
        return;
    // Cleared before the delete, as the selected item may be among those freed.
    fSelectedItem = nullptr;
    DeleteSelectedEntries<TGSUBSimpleItem>(sub->Items(), Selection());
    fValidSingleSubsList = false;
    // Nothing is selected in place of the deleted items, so both glyphs are cleared and the page
    // is told through their flags.
    SetGlyphInput(nullptr);
    SetGlyphOutput(nullptr);
    AddAdditionalChanges(dcRebuildListBox | dcSelectedItem | dcRebuildPairCombos);
    AddChanges(cdcInvalidateTree);
}

} // namespace vt::otdesigner
