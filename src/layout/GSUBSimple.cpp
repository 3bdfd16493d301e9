/*
 * Keeps the input and output class sequences of simple GSUB lookups and changes them as glyphs and
 * classes are deleted, split, sorted and saved. A list owns its items; a subtable owns one list
 * and hands most of its work to it. Items that use multi-glyph classes can be expanded into items
 * of single-glyph classes, which is how deletion drops one glyph's mapping and keeps the rest.
 * Sorting relies on item numbers given beforehand and marks repeated inputs with -1. Undo records
 * must be written before the deletion they describe, as both work out the same replacements.
 */
#include "layout/GSUBSimple.h"

#include "framework/Exception.h"
#include "layout/FeatureSetStream.h"
#include "layout/LayoutExplorer.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeCoverageTable.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <algorithm>

namespace vt {

// Finds the type that can hold both items. A single substitution fits into a multiple or a
// ligature one, so sitSingle with sitLigature gives sitLigature. Multiple with ligature has no
// common type, nor has an alternate with anything but another alternate. Once sitInvalid has come
// up it stays.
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
    // The input length decides first. One input with one output is single, and with any other
    // number of outputs, even none, multiple; the alternate flag overrides both. For other input
    // lengths one output makes a ligature and anything else is invalid.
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

bool TGSUBSimpleItem::HasGlyphsDeleting() const
{
    return fInput.Flags().Contains(kgfHasGlyphsDeleting) || fOutput.Flags().Contains(kgfHasGlyphsDeleting);
}

bool TGSUBSimpleItem::HasEmptyReference() const
{
    for (const TGlyphClassReferenceList *list : {&fInput, &fOutput})
        for (int i = 0; i < list->Count(); ++i)
            if (!list->Items(i))
                return true;
    return false;
}

void TGSUBSimpleItem::AssignVX14(const TAbstractFeatureSetObject *aSource)
{
    TAbstractFeatureSetObject::AssignVX14(aSource);
    const auto *source = static_cast<const TGSUBSimpleItem *>(aSource);
    fInput.AssignVX14(source->fInput);
    fOutput.AssignVX14(source->fOutput);
    fFlags = source->fFlags;
}

void TGSUBSimpleItem::LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion)
{
    TAbstractFeatureSetObject::LoadFromProjectStreamVX13(aStream, aVersion);
    fInput.LoadFromProjectStream(aStream);
    fOutput.LoadFromProjectStream(aStream);
}

void TGSUBSimpleItem::SaveToProjectStreamVX14(QIODevice &aStream) const
{
    TAbstractFeatureSetObject::SaveToProjectStreamVX14(aStream);
    fInput.SaveToProjectStream(aStream);
    fOutput.SaveToProjectStream(aStream);
}

// ---- list ----

TGSUBSimpleItemType TGSUBSimpleList::ItemType() const
{
    // Folds the item types from left to right: single, multiple, single gives sitMultiple, while a
    // ligature among them turns the result into sitInvalid. An empty list has no type.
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

// Records the present order. SortByGlyphIndex breaks ties with these numbers, so they must be
// fresh for the earliest of several equal inputs to come out first.
void TGSUBSimpleList::NumberItems()
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetItemIndex(i);
}

namespace {

int PrimaryAt(const TGSUBSimpleItem &aItem, int aPosition)
{
    const TGlyphClass *c = aItem.Input().Items(aPosition);
    // A missing class yields -1 and so sorts before real glyph indices, instead of being
    // dereferenced.
    return c ? c->GetPrimaryGlyphIndex() : -1;
}

// Negative before, 0 for the same input, positive after.
int CompareInputs(const TGSUBSimpleItem &a, const TGSUBSimpleItem &b)
{
    if (a.Input().IsEmpty() || b.Input().IsEmpty())
        RaiseArgumentOutOfRange();
    // Orders by the first glyph, then by length with the longer input first, then by the remaining
    // glyphs. Inputs 10 20 30 and 10 20 share their first glyph, and the three-glyph one goes
    // ahead, so a search from the top tries the longer ligature before its own beginning.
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
    // Refused before sorting, so that no item is lost half-way.
    for (const auto &item : *this)
        if (item->Input().IsEmpty())
            RaiseArgumentOutOfRange();
    Sort([](const TGSUBSimpleItem &a, const TGSUBSimpleItem &b) {
        // Equal inputs fall back to the item number, which keeps their earlier order whatever the
        // sort does with ties.
        const int c = CompareInputs(a, b);
        return c != 0 ? c < 0 : a.ItemIndex() < b.ItemIndex();
    });
    // Of a run of equal inputs the first keeps its number; the others
    // duplicate it.
    for (int i = 1; i < Count(); ++i)
        if (CompareInputs(*Items(i - 1), *Items(i)) == 0)
            Items(i)->SetItemIndex(-1);
}

// Works from the -1 marks that SortByGlyphIndex leaves. Calling NumberItems in between would
// overwrite the marks, and the duplicates would stay.
void TGSUBSimpleList::DeleteDuplicates()
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->ItemIndex() == -1)
            Delete(i);
}

void TGSUBSimpleList::DeleteItemsWithEmptyReferences()
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->HasEmptyReference())
            Delete(i);
}

// The old items go before the new ones are copied, so the source has to be a different list. Each
// copy belongs to this list's feature set.
void TGSUBSimpleList::AssignItems(const TGSUBSimpleList &aItems)
{
    Clear();
    for (const auto &source : aItems)
        Add(std::make_unique<TGSUBSimpleItem>(fFeatureSet))->AssignVX14(source.get());
}

// Moves ownership instead of copying: the items are appended in their order and the source ends up
// empty. The source has to be another list, or the loop would not end.
void TGSUBSimpleList::AssignMove(TGSUBSimpleList &aItems)
{
    while (!aItems.IsEmpty())
        Add(aItems.Extract(0));
}

void TScriptCountList::AddScript(quint32 aScript)
{
    for (TScriptCount &entry : *this)
        if (entry.Script == aScript) {
            ++entry.Count;
            return;
        }
    append({aScript, 1});
}

quint32 TScriptCountList::MostPopularScript() const
{
    // The answer for an empty list. The strict comparison below lets the script met first win a
    // tie: counts of 3, 5 and 5 give the second entry.
    quint32 best = 4;
    int count = 0;
    for (const TScriptCount &entry : *this)
        if (entry.Count > count) {
            best = entry.Script;
            count = entry.Count;
        }
    return best;
}

quint32 TGSUBSimpleList::GetBestInputScript() const
{
    const TLayoutFont *font = fFeatureSet ? fFeatureSet->Font() : nullptr;
    TScriptCountList counts;
    // Counts every glyph of every input class, so a class of ten glyphs weighs ten times as much
    // as a class of one, and a glyph used in two items counts twice.
    for (const auto &item : *this)
        for (const auto &c : item->Input())
            if (c)
                for (int g : c->Glyphs())
                    counts.AddScript(font ? font->GlyphScript(g) : 4);
    return counts.MostPopularScript();
}

namespace {

qint64 GlyphProduct(const TGlyphClassReferenceList &aList)
{
    // The number of glyph sequences a list of classes stands for: classes of 2 and 3 glyphs give
    // 6. A missing or empty class makes it 0, and an empty list gives 1.
    qint64 result = 1;
    for (int i = 0; i < aList.Count(); ++i)
        result *= aList[i] ? aList[i]->GlyphCount() : 0;
    return result;
}

} // namespace

void TGSUBSimpleList::BuildFlattened(const TGSUBSimpleItem &aItem)
{
    Clear();
    if (aItem.Input().IsEmpty() || aItem.Output().IsEmpty())
        return;
    // Equal products let inputs and outputs be paired one to one; otherwise FlattenItem is told to
    // use the first output glyph throughout.
    const qint64 a = GlyphProduct(aItem.Input());
    const qint64 b = GlyphProduct(aItem.Output());
    int multi = 0;
    for (int i = 0; i < aItem.Output().Count(); ++i)
        multi += aItem.Output()[i] && aItem.Output()[i]->GlyphCount() > 1 ? 1 : 0;
    // Stays empty when there is nothing to expand, that is when both sides stand for one sequence,
    // or when two output classes have several glyphs and no pairing is defined. Replacement then
    // has no survivors to offer for the item.
    if (multi <= 1 && (a > 1 || b > 1))
        FlattenItem(aItem, a != b);
}

void TGSUBSimpleList::FlattenItem(const TGSUBSimpleItem &aItem, bool aSeparate)
{
    const TGlyphClassReferenceList &input = aItem.Input();
    const qint64 count = GlyphProduct(input);
    TGlyphClassList &classes = fFeatureSet->GlyphClasses();
    // The deletion flags are worked out straight away, because Replacement examines the new items
    // for deletion as soon as they are built.
    const auto single = [&classes](int aGlyph) {
        TGlyphClass *c = classes.ForceByGlyphId(aGlyph);
        c->CalculateClassDeletionFlags();
        return c;
    };
    // One counter per input position, stepped like an odometer. Inputs {A, B} {C, D} with the
    // output class {W, X, Y, Z} give A C to W, A D to X, B C to Y and B D to Z. A missing or empty
    // input class makes count 0, so the loop never touches it.
    QList<int> at(input.Count(), 0);
    for (qint64 k = 0; k < count; ++k) {
        auto item = std::make_unique<TGSUBSimpleItem>(fFeatureSet);
        for (int p = 0; p < input.Count(); ++p)
            item->Input().Add(single(input[p]->Glyphs()[at[p]]));
        for (int p = 0; p < aItem.Output().Count(); ++p) {
            const TGlyphClass *output = aItem.Output()[p];
            if (!output || output->Empty())
                RaiseArgumentOutOfRange();
            // Output glyph k goes with input sequence k when the counts agree; a one-glyph class
            // serves all sequences.
            const bool first = aSeparate || output->GlyphCount() == 1 || k >= output->GlyphCount();
            item->Output().Add(single(output->Glyphs()[first ? 0 : int(k)]));
        }
        Add(std::move(item));
        // The first input position varies slowest.
        for (int p = input.Count() - 1; p >= 0; --p) {
            // A position that still has glyphs left ends the carry; otherwise it returns to its
            // first glyph and the position before it advances.
            if (++at[p] < input[p]->GlyphCount())
                break;
            at[p] = 0;
        }
    }
}

void TGSUBSimpleList::RemoveDeletingItems()
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->HasGlyphsDeleting())
            Delete(i);
}

int TGSUBSimpleList::Deleting() const
{
    int count = 0;
    for (const auto &item : *this)
        count += item->IsDeleting() ? 1 : 0;
    return count;
}

// Tells whether deletion touches the item and, if so, what takes its place. True with an empty
// survivor list means the item simply goes. After false the survivors carry no meaning and may
// still hold items. The answer has to be the same for the undo record and for the deletion itself,
// since the record stores the number of survivors.
bool TGSUBSimpleList::Replacement(const TGSUBSimpleItem &aItem, TGSUBSimpleList &aSurvivors) const
{
    // Flattening makes single-glyph classes; an item that loses no glyph must
    // not leave such classes behind in the set.
    if (!aItem.HasGlyphsDeleting() && !reachesDeletedGlyph(aItem)) {
        aSurvivors.Clear();
        return false;
    }
    // With {A, B} to {X, Y} and B on its way out, flattening gives A to X and B to Y; the second
    // is removed below and A to X survives.
    aSurvivors.BuildFlattened(aItem);
    bool deleting = aItem.HasGlyphsDeleting();
    for (int i = 0; i < aSurvivors.Count() && !deleting; ++i)
        deleting = aSurvivors[i]->IsDeleting();
    if (!deleting)
        return false;
    aSurvivors.RemoveDeletingItems();
    return true;
}

// Asks the font directly for each glyph, as the flags of a class may not show a deletion that is
// still pending. Without a font the answer is false.
bool TGSUBSimpleList::reachesDeletedGlyph(const TGSUBSimpleItem &aItem) const
{
    const TLayoutFont *font = fFeatureSet ? fFeatureSet->Font() : nullptr;
    if (!font)
        return false;
    for (const TGlyphClassReferenceList *list : {&aItem.Input(), &aItem.Output()})
        for (int i = 0; i < list->Count(); ++i)
            if (const TGlyphClass *c = list->Items(i))
                for (int g : c->Glyphs())
                    if (font->GlyphDeletePending(g))
                        return true;
    return false;
}

void TGSUBSimpleList::DeleteMarkedGlyphs()
{
    TGSUBSimpleList survivors(fFeatureSet);
    // Going backwards, the items put in at i lie behind the positions still to be visited and are
    // not examined again.
    for (int i = Count() - 1; i >= 0; --i) {
        if (!Replacement(*Items(i), survivors))
            continue;
        Delete(i);
        // The survivors are taken from the end and each is inserted at the same place, which
        // pushes the earlier ones back and restores their order: inserting C, B, A at i leaves A,
        // B, C.
        for (int k = survivors.Count() - 1; k >= 0; --k)
            Insert(i, survivors.Extract(k));
    }
}

void TGSUBSimpleList::SaveToUndoStreamGlyphsDel(QIODevice &aStream)
{
    // The count is written as zero first and patched at the end, when the number of affected items
    // is known.
    const qint64 countPosition = aStream.pos();
    fdt::WriteInteger(aStream, 0);
    qint32 count = 0;
    TGSUBSimpleList survivors(fFeatureSet);
    for (int k = 0; k < Count(); ++k) {
        TGSUBSimpleItem *item = Items(k);
        if (!Replacement(*item, survivors))
            continue;
        TGSUBSimpleItemFlags flags = item->Flags();
        flags.Include(sifMarkedForDeletion);
        item->SetFlags(flags);
        // Each entry holds the item's position before deletion, the number of items that will
        // replace it, and the item itself. The survivors need not be stored, because undoing only
        // removes them.
        fdt::WriteInteger(aStream, k);
        fdt::WriteInteger(aStream, survivors.Count());
        item->SaveToProjectStreamVX14(aStream);
        ++count;
    }
    fss::WriteI32At(aStream, countPosition, count);
}

void TGSUBSimpleList::LoadFromUndoStreamGlyphsDel(QIODevice &aStream)
{
    const qint32 count = fss::ReadCount(aStream, 8);
    // Entries are replayed in ascending order. Once those before k are restored, the front of the
    // list has its old length again, so the stored position k fits without correction.
    for (qint32 n = 0; n < count; ++n) {
        const qint32 k = fdt::ReadInteger(aStream);
        if (k < 0 || k > Count())
            throw Exception(QStringLiteral("Undo/Redo stream error: Pair index out of bounds (%1)").arg(k));
        const qint32 survivors = fdt::ReadInteger(aStream);
        // Guards the deletions that follow: the survivors from k on must exist. Position k itself
        // may equal Count(), which is the case of a last item that went without a replacement.
        if (survivors < 0 || survivors > Count() - k)
            throw Exception(QStringLiteral("Undo/Redo stream error: Pair index out of bounds (%1)").arg(k));
        // Every deletion moves the next survivor down to k. If an item at 4 was replaced by two,
        // both are removed at 4 and the old item is inserted there.
        for (qint32 i = 0; i < survivors; ++i)
            Delete(k);
        auto item = std::make_unique<TGSUBSimpleItem>(fFeatureSet);
        item->LoadFromProjectStreamVX13(aStream, 12);
        Insert(k, std::move(item));
    }
}

void TGSUBSimpleList::LoadItemsFromProjectStream(QIODevice &aStream, int aVersion)
{
    Clear();
    const qint32 count = fss::ReadCount(aStream, 8);
    for (qint32 i = 0; i < count; ++i) {
        auto item = std::make_unique<TGSUBSimpleItem>(fFeatureSet);
        item->LoadFromProjectStreamVX13(aStream, aVersion);
        Add(std::move(item));
    }
}

void TGSUBSimpleList::SaveItemsToProjectStream(QIODevice &aStream) const
{
    fdt::WriteInteger(aStream, Count());
    for (const auto &item : *this)
        item->SaveToProjectStreamVX14(aStream);
}

// ---- flat pairs ----

void TFlatItemList::AddUnique(int aLeft, int aRight)
{
    // The first mapping of a left glyph stays and a later one is silently ignored. The search is
    // linear, so filling a long list this way takes quadratic time.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Left == aLeft)
            return;
    Add(std::make_unique<TFlatListItem>(aLeft, aRight));
}

void TFlatItemList::SortByGlyphId()
{
    Sort([](const TFlatListItem &a, const TFlatListItem &b) { return a.Left < b.Left; });
}

// ---- subtable ----

int TAbstractGSUBSimpleLookupSub::GetContextInputCount() const
{
    // Speaks for the whole subtable by its first item alone; items with other input lengths do not
    // show in the result.
    if (fItems.IsEmpty())
        RaiseError(QStringLiteral("GetContextInputCount: No input items!"));
    return fItems.First()->Input().Count();
}

TLookupRunMemo &TAbstractGSUBSimpleLookupSub::GlyphIndex(TLookupApplication &aSegment)
{
    // The fingerprint covers the list's revision and the classes on both sides of each item, so a
    // change inside a class counts even when the list itself has not changed.
    return fGlyphIndex.Answers(aSegment, [this](TLookupFingerprint &aPrint) {
        aPrint.Add(fItems.Revision());
        for (const auto &item : fItems) {
            aPrint.AddClasses(item->Input());
            aPrint.AddClasses(item->Output());
        }
    });
}

quint64 TAbstractGSUBSimpleLookupSub::StartAnswersEpoch(TLookupApplication &aSegment)
{
    // Called for its effect on fGlyphIndex, not for its result; the epoch is read only afterwards.
    GlyphIndex(aSegment);
    return fGlyphIndex.Epoch();
}

// Meant for finding another subtable with the same content, hence false for the object itself.
// Both need a parent of the same lookup kind, and items are compared place by place, so the same
// mappings in another order do not match.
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

// Adds to the class without clearing it, so the caller can collect over several subtables. Items
// whose input is too short for the position, or has no class there, contribute nothing.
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

void TAbstractGSUBSimpleLookupSub::AssignVX14(const TAbstractFeatureSetObject *aSource)
{
    TAbstractFeatureSetLookupSub::AssignVX14(aSource);
    fItems.AssignItems(static_cast<const TAbstractGSUBSimpleLookupSub *>(aSource)->fItems);
}

void TAbstractGSUBSimpleLookupSub::LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion)
{
    TAbstractFeatureSetLookupSub::LoadFromProjectStreamVX13(aStream, aVersion);
    fItems.LoadItemsFromProjectStream(aStream, aVersion);
}

void TAbstractGSUBSimpleLookupSub::SaveToProjectStreamVX14(QIODevice &aStream) const
{
    TAbstractFeatureSetLookupSub::SaveToProjectStreamVX14(aStream);
    fItems.SaveItemsToProjectStream(aStream);
}

void TAbstractGSUBSimpleLookupSub::SaveToUndoStream(QIODevice &aStream) const
{
    // Writing the record flags the items it names.
    const_cast<TGSUBSimpleList &>(fItems).SaveToUndoStreamGlyphsDel(aStream);
}

void TAbstractGSUBSimpleLookupSub::LoadFromUndoStream(QIODevice &aStream)
{
    TAbstractFeatureSetLookupSub::LoadFromUndoStream(aStream);
    fItems.LoadFromUndoStreamGlyphsDel(aStream);
}

// Numbers the items and then sorts them. Repeated inputs stay in the list, marked with -1, until
// DeleteDuplicates is called.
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

// An item cannot do without one of its classes, so it goes as a whole whichever side the class is
// on.
void TAbstractGSUBSimpleLookupSub::RemoveClass(TGlyphClass *aClass)
{
    for (int i = fItems.Count() - 1; i >= 0; --i)
        if (fItems[i]->Input().Contains(aClass) || fItems[i]->Output().Contains(aClass))
            fItems.Delete(i);
}

void TAbstractGSUBSimpleLookupSub::BuildExplorer(TOTLFExplorerBase &aGroup, int aGlyph,
                                                 const TGlyphClass *aGlyphClass)
{
    for (const auto &item : fItems) {
        const TGlyphClassReferenceList &input = item->Input(), &output = item->Output();
        if (aGlyph >= 0 && (input.ContainsGlyph(aGlyph) || output.ContainsGlyph(aGlyph)))
            aGroup.AddChild<TOTLFExplorerGSUBSimple>(item.get());
        if (aGlyphClass && (input.Contains(aGlyphClass) || output.Contains(aGlyphClass)))
            aGroup.AddChild<TOTLFExplorerGSUBSimple>(item.get());
    }
}

// Runs backwards because SplitItem may put several items in place of one; the positions before i
// do not move.
void TAbstractGSUBSimpleLookupSub::BreakClass(TGlyphClass *aClass)
{
    for (int i = fItems.Count() - 1; i >= 0; --i)
        if (fItems[i]->Input().Contains(aClass) || fItems[i]->Output().Contains(aClass))
            SplitItem(i);
}

// The order matters here. Classes are broken up first, so that overlapping inputs become equal
// ones, and the numbers are given before sorting, so that the earliest mapping survives. The last
// sort renumbers what is left after the deletions and SaveHook.
QString TAbstractGSUBSimpleLookupSub::AutoClass()
{
    BreakReferencedClasses();
    fItems.NumberItems();
    fItems.SortByGlyphIndex();
    fItems.DeleteDuplicates();
    SaveHook();
    SortItems();
    return QString();
}

bool TAbstractGSUBSimpleLookupSub::UsesMultiGlyphOrNamedClasses() const
{
    for (const auto &item : fItems)
        for (const TGlyphClassReferenceList *list : {&item->Input(), &item->Output()})
            for (int i = 0; i < list->Count(); ++i)
                if (list->Items(i) && !list->Items(i)->IsSingleClass())
                    return true;
    return false;
}

void TAbstractGSUBSimpleLookupSub::PrepareForFontSave()
{
    // The class-breaking pass counts references over the set's whole class
    // list; items of single-glyph classes only have nothing to break, and
    // the pass would end in the same sort.
    if (UsesMultiGlyphOrNamedClasses())
        BreakReferencedClasses();
    else
        SortItems();
    fItems.PrepareForFontSave();
}

void TAbstractGSUBSimpleLookupSub::PrepareForSave()
{
    // Limit in bytes for one subtable, kept below the 65535 that a 16-bit offset can reach.
    constexpr int kSplitBytes = 65000;
    if (fItems.IsEmpty() || !Parent())
        return;
    int size = 0;
    int first = -1;
    for (int i = 0; i < fItems.Count() && first < 0; ++i) {
        // An estimate of two bytes per input glyph, output glyph and two further words. A
        // one-to-one item counts (1 + 1 + 2) * 2 = 8 bytes, so 8125 of them reach exactly 65000
        // and the item at index 8125 is the first to move out.
        size += (fItems[i]->Input().Count() + fItems[i]->Output().Count() + 2) * 2;
        if (size > kSplitBytes)
            first = i;
    }
    if (first < 0)
        return;
    TFeatureSetLookupSubList &subTables = Parent()->SubTables();
    auto fresh = Parent()->CreateSubTable();
    // The new subtable goes directly behind this one, so the items are still tried in the same
    // order. The cast relies on the parent creating subtables of this family.
    auto *next = static_cast<TAbstractGSUBSimpleLookupSub *>(
        subTables.Insert(subTables.IndexOf(this) + 1, std::move(fresh)));
    // Extracting at the same index takes the items in order until this list has shrunk to the part
    // that fits. One call makes one split, so the new subtable receives the whole rest, whatever
    // its size.
    while (fItems.Count() > first)
        next->fItems.Add(fItems.Extract(first));
    // The qualified name calls this class's version even if a derived class overrides the method.
    next->TAbstractGSUBSimpleLookupSub::PrepareForFontSave();
}

namespace {

// The single-glyph class of glyph k of the class, or of its first glyph
// when the class is not the one being walked.
TGlyphClass *GlyphOf(TGlyphClassList &aClasses, const TGlyphClass *aClass, int aGlyph)
{
    // Also catches a missing class, which cannot be expressed as a glyph. The index must lie
    // within the class; SplitItem sees to that through its choice of n.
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

// Replaces one item by items of single-glyph classes, pairing the multi-glyph class of the input
// with that of the output. {A, B} to {X, Y} becomes A to X and B to Y, while {A, B} to X becomes A
// to X and B to X. The old item is taken out first but kept alive, as its lists are read
// throughout.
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

// Counts what the items would come to when written out glyph by glyph, not the items themselves.
// One ligature with two input classes of 300 glyphs already stands for 90000 sequences and is
// refused. The sums are 64-bit, so they can pass the 16-bit limit without wrapping at it.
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
    // Inputs are checked first, so when both sums are too large the message gives the input total.
    const qint64 over = inputs > 65535 ? inputs : outputs > 65535 ? outputs : 0;
    if (over == 0)
        return;
    const QString lookup = aSub.Parent() ? aSub.Parent()->DisplayName() : QString();
    throw Exception(QString::asprintf("Lookup %s subtable %s has too many input items (%lld)", qUtf8Printable(lookup),
                                      qUtf8Printable(aSub.DisplayName()), over));
}

TCoveredOffsets ReadCoveredOffsets(const TAbstractFeatureSetLookupSub &aSub, TByteReader &aStream,
                                   const QString &aFormatMessage, const QString &aCountMessage)
{
    // The reader stands after the format word.
    const qint64 start = aStream.Position() - 2;
    aStream.Seek(start);
    if (aStream.ReadUInt16() != 1)
        aSub.RaiseError(aFormatMessage);
    const quint16 coverageOffset = aStream.ReadUInt16();
    const quint16 count = aStream.ReadUInt16();
    aStream.Require(count, 2, "subtable offsets");
    TCoveredOffsets result;
    // Offsets are stored relative to the subtable's start and turned into absolute positions here:
    // start 1000 and offset 20 give 1020. Callers can seek to them directly.
    for (int i = 0; i < count; ++i)
        result.Positions << start + aStream.ReadUInt16();
    TOpenTypeCoverageTable coverage(aSub.FeatureSet());
    aStream.Seek(start + coverageOffset);
    coverage.LoadFromStream(aStream);
    // Glyph i of the coverage owns position i of the result, so the two lists are only usable with
    // equal lengths.
    if (coverage.Count() != count)
        aSub.RaiseError(aCountMessage);
    for (GlyphID glyph : coverage)
        result.Glyphs << int(glyph);
    return result;
}

} // namespace vt
