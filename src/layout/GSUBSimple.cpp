#include "layout/GSUBSimple.h"

#include <algorithm>

namespace vt {

TGSUBSimpleItemType CombineItemTypes(TGSUBSimpleItemType a, TGSUBSimpleItemType b)
{
    if (a == sitInvalid || b == sitInvalid)
        return sitInvalid;
    if (a == b)
        return a;
    for (TGSUBSimpleItemType wider : {sitMultiple, sitLigature})
        if ((a == sitSingle && b == wider) || (a == wider && b == sitSingle))
            return wider;
    return sitInvalid;
}

// ---- item ----

TGSUBSimpleItemType TGSUBSimpleItem::ItemType() const
{
    if (fInput.Count() == 1) {
        if (fFlags.Contains(sifMarkedAsAlternate))
            return sitAlternate;
        return fOutput.Count() == 1 ? sitSingle : sitMultiple;
    }
    return fOutput.Count() == 1 ? sitLigature : sitInvalid;
}

bool TGSUBSimpleItem::Matches(const TGSUBSimpleItem &aSingle) const
{
    return fInput.Matches(aSingle.fInput) && fOutput.Matches(aSingle.fOutput);
}

// ---- list ----

TGSUBSimpleItemType TGSUBSimpleList::ItemType() const
{
    if (IsEmpty())
        return sitInvalid;
    TGSUBSimpleItemType result = First()->ItemType();
    for (int i = 1; i < Count(); ++i)
        result = CombineItemTypes(result, Items(i)->ItemType());
    return result;
}

bool TGSUBSimpleList::InputExists(const TGSUBSimpleItem &aItem) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->MatchesInput(aItem))
            return true;
    return false;
}

void TGSUBSimpleList::NumberItems()
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetItemIndex(i);
}

namespace {

int PrimaryAt(const TGSUBSimpleItem &aItem, int aPosition)
{
    const TGlyphClass *c = aItem.Input().Items(aPosition);
    return c ? c->GetPrimaryGlyphIndex() : -1;
}

// Negative before, 0 for the same input, positive after.
int CompareInputs(const TGSUBSimpleItem &a, const TGSUBSimpleItem &b)
{
    if (a.Input().IsEmpty() || b.Input().IsEmpty())
        RaiseArgumentOutOfRange();
    const int pa = PrimaryAt(a, 0), pb = PrimaryAt(b, 0);
    if (pa != pb)
        return pa < pb ? -1 : 1;
    const int ca = a.Input().Count(), cb = b.Input().Count();
    if (ca != cb)
        return ca > cb ? -1 : 1;
    for (int i = 1; i < ca; ++i) {
        const int ga = PrimaryAt(a, i), gb = PrimaryAt(b, i);
        if (ga != gb)
            return ga < gb ? -1 : 1;
    }
    return 0;
}

} // namespace

void TGSUBSimpleList::SortByGlyphIndex()
{
    std::vector<std::unique_ptr<TGSUBSimpleItem>> taken;
    while (!IsEmpty())
        taken.push_back(Extract(0));
    std::stable_sort(taken.begin(), taken.end(), [](const auto &a, const auto &b) {
        const int c = CompareInputs(*a, *b);
        return c != 0 ? c < 0 : a->ItemIndex() < b->ItemIndex();
    });
    // Of a run of equal inputs the first keeps its number; the others
    // duplicate it.
    for (size_t i = 1; i < taken.size(); ++i)
        if (CompareInputs(*taken[i - 1], *taken[i]) == 0)
            taken[i]->SetItemIndex(-1);
    for (auto &item : taken)
        Add(std::move(item));
}

void TGSUBSimpleList::DeleteDuplicates()
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->ItemIndex() == -1)
            Delete(i);
}

// ---- flat pairs ----

void TFlatItemList::AddUnique(int aLeft, int aRight)
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Left == aLeft)
            return;
    Add(std::make_unique<TFlatListItem>(aLeft, aRight));
}

void TFlatItemList::SortByGlyphId()
{
    std::vector<std::unique_ptr<TFlatListItem>> taken;
    while (!IsEmpty())
        taken.push_back(Extract(0));
    std::stable_sort(taken.begin(), taken.end(), [](const auto &a, const auto &b) { return a->Left < b->Left; });
    for (auto &item : taken)
        Add(std::move(item));
}

// ---- subtable ----

int TAbstractGSUBSimpleLookupSub::GetContextInputCount() const
{
    if (fItems.IsEmpty())
        RaiseError(QStringLiteral("GetContextInputCount: No input items!"));
    return fItems.First()->Input().Count();
}

bool TAbstractGSUBSimpleLookupSub::Matches(const TAbstractFeatureSetLookupSub *aSub) const
{
    if (aSub == this)
        return false;
    const auto *other = dynamic_cast<const TAbstractGSUBSimpleLookupSub *>(aSub);
    if (!other || !Parent() || !other->Parent() || Parent()->LookupKind() != other->Parent()->LookupKind()
        || fItems.Count() != other->fItems.Count())
        return false;
    for (int i = 0; i < fItems.Count(); ++i)
        if (!fItems[i]->Matches(*other->fItems[i]))
            return false;
    return true;
}

bool TAbstractGSUBSimpleLookupSub::GetInputClass(int aPosition, TGlyphClass *aClass) const
{
    for (int i = 0; i < fItems.Count(); ++i) {
        const TGlyphClassReferenceList &input = fItems[i]->Input();
        if (aPosition < input.Count() && input[aPosition])
            for (int glyph : input[aPosition]->Glyphs())
                aClass->AddUniqueGlyphByID(glyph);
    }
    return true;
}

void TAbstractGSUBSimpleLookupSub::SortItems()
{
    fItems.NumberItems();
    fItems.SortByGlyphIndex();
}

} // namespace vt
