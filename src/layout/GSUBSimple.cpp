#include "layout/GSUBSimple.h"

#include "framework/Exception.h"
#include "layout/OpenTypeFeatureSet.h"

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

void TAbstractGSUBSimpleLookupSub::ReferenceClasses(bool aIncludeSingle)
{
    for (const auto &item : fItems) {
        item->Input().ReferenceClasses(aIncludeSingle);
        item->Output().ReferenceClasses(aIncludeSingle);
    }
}

void TAbstractGSUBSimpleLookupSub::BreakClass(TGlyphClass *aClass)
{
    for (int i = fItems.Count() - 1; i >= 0; --i)
        if (fItems[i]->Input().Contains(aClass) || fItems[i]->Output().Contains(aClass))
            SplitItem(i);
}

void TAbstractGSUBSimpleLookupSub::AutoClass()
{
    BreakReferencedClasses();
    fItems.NumberItems();
    fItems.SortByGlyphIndex();
    fItems.DeleteDuplicates();
    SaveHook();
    SortItems();
}

void TAbstractGSUBSimpleLookupSub::PrepareForFontSave()
{
    BreakReferencedClasses();
    fItems.PrepareForFontSave();
}

void TAbstractGSUBSimpleLookupSub::PrepareForSave()
{
    constexpr int kSplitBytes = 65000;
    if (fItems.IsEmpty() || !Parent())
        return;
    int size = 0;
    int first = -1;
    for (int i = 0; i < fItems.Count() && first < 0; ++i) {
        size += (fItems[i]->Input().Count() + fItems[i]->Output().Count() + 2) * 2;
        if (size > kSplitBytes)
            first = i;
    }
    if (first < 0)
        return;
    TFeatureSetLookupSubList &subTables = Parent()->SubTables();
    auto fresh = Parent()->CreateSubTable();
    auto *next = static_cast<TAbstractGSUBSimpleLookupSub *>(
        subTables.Insert(subTables.IndexOf(this) + 1, std::move(fresh)));
    while (fItems.Count() > first)
        next->fItems.Add(fItems.Extract(first));
    next->TAbstractGSUBSimpleLookupSub::PrepareForFontSave();
}

namespace {

// The single-glyph class of glyph k of the class, or of its first glyph
// when the class is not the one being walked.
TGlyphClass *GlyphOf(TGlyphClassList &aClasses, const TGlyphClass *aClass, int aGlyph)
{
    if (!aClass || aClass->Empty())
        RaiseArgumentOutOfRange();
    return aClasses.ForceByGlyphId(aClass->Glyphs()[aGlyph]);
}

// The count of multi-glyph classes and the position of the last one.
int MultiGlyphClasses(const TGlyphClassReferenceList &aList, int &aLast)
{
    int count = 0;
    aLast = -1;
    for (int i = 0; i < aList.Count(); ++i)
        if (aList[i] && aList[i]->GlyphCount() > 1) {
            ++count;
            aLast = i;
        }
    return count;
}

} // namespace

void TAbstractGSUBSimpleLookupSub::SplitItem(int aIndex)
{
    const std::unique_ptr<TGSUBSimpleItem> old = fItems.Extract(aIndex);
    int pi = -1, po = -1;
    const int inputs = MultiGlyphClasses(old->Input(), pi);
    const int outputs = MultiGlyphClasses(old->Output(), po);
    int n = 1;
    if (inputs <= 1 && outputs <= 1) {
        if (inputs == 1 && outputs == 1)
            n = std::min(old->Input()[pi]->GlyphCount(), old->Output()[po]->GlyphCount());
        else if (inputs == 1)
            n = old->Input()[pi]->GlyphCount();
        else if (outputs == 1)
            n = old->Output()[po]->GlyphCount();
    }
    // With two multi-glyph classes on one side nothing pairs up: n stays 1
    // and the first glyphs stand for every class.
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    for (int k = 0; k < n; ++k) {
        auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
        item->SetFlags(old->Flags());
        for (int i = 0; i < old->Input().Count(); ++i)
            item->Input().Add(GlyphOf(classes, old->Input()[i], i == pi ? k : 0));
        for (int i = 0; i < old->Output().Count(); ++i)
            item->Output().Add(GlyphOf(classes, old->Output()[i], i == po ? k : 0));
        fItems.Insert(aIndex, std::move(item));
    }
}

void ValidateSimpleItemCounts(const TAbstractFeatureSetLookupSub &aSub, const TGSUBSimpleList &aItems)
{
    const auto product = [](const TGlyphClassReferenceList &aList) {
        qint64 result = 1;
        for (int i = 0; i < aList.Count(); ++i)
            result *= aList[i] ? aList[i]->GlyphCount() : 0;
        return result;
    };
    qint64 inputs = 0, outputs = 0;
    for (const auto &item : aItems) {
        inputs += product(item->Input());
        outputs += product(item->Output());
    }
    const qint64 over = inputs > 65535 ? inputs : outputs > 65535 ? outputs : 0;
    if (over == 0)
        return;
    const QString lookup = aSub.Parent() ? aSub.Parent()->DisplayName() : QString();
    throw Exception(QString::asprintf("Lookup %s subtable %s has too many input items (%lld)", qUtf8Printable(lookup),
                                      qUtf8Printable(aSub.DisplayName()), over));
}

} // namespace vt
