/*
 * Holds kerning pairs, two glyph classes with layered placement values for each side, and applies
 * them to runs of glyphs, edits them, and moves them through project and undo streams. During
 * application a start glyph is narrowed to candidate pairs, the next glyph that is not ignored
 * picks the first matching one, and the answers are kept in a run memo that a fingerprint of the
 * pairs guards. Sorting marks duplicates and a separate step deletes them, so the sort has to come
 * first. Classes belong to the feature set; pairs just point at them, and streams store their ids.
 * Import from another font has no such ids to share and matches classes by name.
 */
#include "layout/GPOSPair.h"

#include "layout/FeatureSetStream.h"
#include "layout/GlyphClass.h"
#include "layout/ItemIndexOrder.h"
#include "layout/ItemListMatch.h"
#include "layout/LayoutExplorer.h"
#include "layout/LayoutFont.h"
#include "layout/LookupApplication.h"
#include "layout/LookupRunMemo.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/PairToClassKernConverter.h"
#include "model/variations/FontMasters.h"
#include "model/vocabulary/FontDataTypes.streams.h"
#include "framework/Format.h"

#include <QSet>

namespace vt {

using fdt::ReadBoolean;
using fdt::ReadInteger;
using fdt::WriteBoolean;
using fdt::WriteInteger;

namespace {

// The questions application asks the run memo.
enum : int { kMemoFirstGlyph, kMemoNamedSecondGlyph, kMemoClassBased, kMemoGlyphPair };

// A missing class gives -1, so in SortByGlyphIndex its pairs come before those of real glyphs
// instead of dereferencing null.
int PrimaryGlyph(const TGlyphClass *aClass)
{
    return aClass ? aClass->GetPrimaryGlyphIndex() : -1;
}

// Tells whether a value does nothing but change the advance. Right to left, such a change also
// shifts the glyph by the same amount: placement -30 with advance -30 is plain there, while left
// to right it has to be placement 0 with advance -30.
bool PlainAdvanceOnly(const TOTGPOSValue &aValue, bool aRTL)
{
    if (aValue.YPlacement() != 0 || aValue.YAdvance() != 0)
        return false;
    return aRTL ? aValue.XPlacement() == aValue.XAdvance() : aValue.XPlacement() == 0;
}

// The source class in this set: a single glyph by its name, any other class
// by its name or, when missing, made from the glyphs this font has by name.
TGlyphClass *ResolveClass(TOpenTypeFeatureSet &aSet, const TLayoutFont *aSourceFont, const TGlyphClass &aSource)
{
    TGlyphClassList &classes = aSet.GlyphClasses();
    const TLayoutFont *font = aSet.Font();
    // Glyph indices differ between fonts, so a single class travels by glyph name; without the
    // source font there is no name to go by and the result is null.
    if (aSource.IsSingleClass())
        return aSourceFont ? classes.ForceByGlyphName(aSourceFont->GlyphName(aSource.GetPrimaryGlyphIndex())) : nullptr;
    // A class that already has this name is taken as it is; its glyphs are not compared with those
    // of the source.
    if (TGlyphClass *own = classes.GetClassByName(aSource.Name()))
        return own;
    TGlyphClass *own = classes.ForceByName(aSource.Name());
    bool resolved = true;
    for (int glyph : aSource.Glyphs()) {
        // Index to name in the source font, then name to index in this one. If either font is
        // missing, the glyph counts as not found, and one glyph not found is enough for a null
        // result, on which ImportMaster skips the pair.
        const int mine = font && aSourceFont ? font->GlyphIndexByName(aSourceFont->GlyphName(glyph)) : -1;
        if (mine < 0)
            resolved = false;
        else
            own->AddUniqueGlyphByID(mine);
    }
    return resolved ? own : nullptr;
}

} // namespace

// ---- pair ----

bool TGPOSPair::Matches(const TGPOSPair &aPair) const
{
    // IsValid has to come first: the comparison below dereferences both classes of both pairs.
    if (!IsValid() || !aPair.IsValid())
        return false;
    return fClassFirst->Matches(*aPair.fClassFirst) && fClassSecond->Matches(*aPair.fClassSecond)
        && fLayersFirst.Matches(aPair.fLayersFirst) && fLayersSecond.Matches(aPair.fLayersSecond);
}

// True when the second glyph has no value format and each layer of the first is a plain advance
// change. One layer with a vertical or placement part is enough to fail, even if the default layer
// is plain; a pair without first layers passes.
bool TGPOSPair::IsBasic(bool aRTL) const
{
    if (GetValueFormatsSecond() != 0)
        return false;
    for (const auto &layer : fLayersFirst)
        if (!PlainAdvanceOnly(layer->Value(), aRTL))
            return false;
    return true;
}

TDeleteRange TGPOSPair::ContainsMasterMarkedForDeletion() const
{
    return std::max(fLayersFirst.ContainsMasterMarkedForDeletion(), fLayersSecond.ContainsMasterMarkedForDeletion());
}

// Copies a lone pair with a fresh set of master matches; the list copy calls the other overload so
// that one set serves its whole run of pairs.
void TGPOSPair::AssignVX14(const TAbstractFeatureSetObject *aSource)
{
    TMasterMatches matches;
    AssignVX14(*static_cast<const TGPOSPair *>(aSource), matches);
}

void TGPOSPair::AssignVX14(const TGPOSPair &aSource, TMasterMatches &aMatches)
{
    TAbstractFeatureSetObject::AssignVX14(&aSource);
    // The source's pointers belong to the other feature set, so both classes are looked up again
    // in this set's own list. That list has to be filled before pairs are copied.
    const TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    fClassFirst = classes.GetClass(aSource.fClassFirst);
    fClassSecond = classes.GetClass(aSource.fClassSecond);
    fLayersFirst.Assign(aSource.fLayersFirst, aMatches);
    fLayersSecond.Assign(aSource.fLayersSecond, aMatches);
}

// Reads in the order SaveToProjectStreamVX14 writes: first class id, second class id, first
// layers, second layers. The ids are resolved against the set's class list, which therefore has to
// be loaded before the pairs.
void TGPOSPair::LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion)
{
    const TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    fClassFirst = classes.GetItem(ReadInteger(aStream));
    fClassSecond = classes.GetItem(ReadInteger(aStream));
    for (TGPOSValueLayers *layers : {&fLayersFirst, &fLayersSecond}) {
        // Streams of version 11 and later hold layers in the newer form. The older reader is given
        // cleared layers to fill.
        if (aVersion > 10) {
            layers->LoadFromStreamVX14(aStream);
        } else {
            layers->Clear();
            layers->LoadFromStreamVX13(aStream);
        }
    }
}

void TGPOSPair::SaveToProjectStreamVX14(QIODevice &aStream) const
{
    // A missing class is written as -1 so that the record keeps its shape and the following fields
    // stay in place.
    WriteInteger(aStream, fClassFirst ? fClassFirst->Id234() : -1);
    WriteInteger(aStream, fClassSecond ? fClassSecond->Id234() : -1);
    fLayersFirst.SaveToStreamVX14(aStream);
    fLayersSecond.SaveToStreamVX14(aStream);
}

// ---- list ----

bool TGPOSPairList::FindPair(const TGlyphClass &aFirst, const TGlyphClass &aSecond, TGPOSPair *&aPair) const
{
    // The out parameter is overwritten on failure too: it is null whenever the result is false.
    aPair = fIndex.Find(*this, aFirst, aSecond);
    return aPair != nullptr;
}

// Joins the value formats of the pairs bit by bit, since records of one subtable share one format.
// Formats 0x0004 and 0x0001 give 0x0005, and a pair lacking one of the fields has to carry it as
// well.
quint16 TGPOSPairList::GetValueFormatsLeft() const
{
    quint16 result = 0;
    for (const auto &pair : *this)
        if (!pair->LayersFirst().IsEmpty())
            result |= pair->GetValueFormatsFirst();
    return result;
}

quint16 TGPOSPairList::GetValueFormatsRight() const
{
    quint16 result = 0;
    for (const auto &pair : *this)
        if (!pair->LayersSecond().IsEmpty())
            result |= pair->GetValueFormatsSecond();
    return result;
}

// Replaces the present content, unlike LoadFromProjectStream, which adds to it. The pairs start
// without classes and get them from their own AssignVX14.
void TGPOSPairList::AssignVX14(const TGPOSPairList &aSource)
{
    Clear();
    Reserve(aSource.Count());
    TMasterMatches matches;
    for (const auto &source : aSource) {
        auto pair = std::make_unique<TGPOSPair>(fFeatureSet, nullptr, nullptr);
        pair->AssignVX14(*source, matches);
        Add(std::move(pair));
    }
}

// Class 0 goes in first so that it takes position 0 in both lists, the number OpenType class
// tables give to glyphs not listed. Pairs (A, X) and (A, Y) give first classes {class 0, A} and
// second classes {class 0, X, Y}; a pair that names class 0 itself adds no second entry.
void TGPOSPairList::CollectClasses(TGlyphClassReferenceList &aFirstClasses,
                                   TGlyphClassReferenceList &aSecondClasses) const
{
    TGlyphClass *class0 = fFeatureSet->GlyphClasses().Class0();
    aFirstClasses.Add(class0);
    aSecondClasses.Add(class0);
    for (const auto &pair : *this) {
        if (!pair->IsValid())
            continue;
        aFirstClasses.AddUnique(pair->ClassFirst());
        aSecondClasses.AddUnique(pair->ClassSecond());
    }
}

void TGPOSPairList::RebuildIds()
{
    RenumberItems(*this);
}

// Orders by the first class's primary glyph, then the second's. Equal keys end up side by side and
// are marked on the way, which is what RemoveDuplicates later acts on; calling that without this
// sort finds no fresh marks.
void TGPOSPairList::SortByGlyphIndex()
{
    SortMarkingDuplicates(*this, [](const TGPOSPair &aPair) {
        return std::make_pair(PrimaryGlyph(aPair.ClassFirst()), PrimaryGlyph(aPair.ClassSecond()));
    });
}

void TGPOSPairList::RemoveDuplicates()
{
    DeleteMarkedDuplicates(*this);
}

void TGPOSPairList::RemoveInvalidItems()
{
    // Runs from the end so that a deletion shifts just the items already visited.
    for (int i = Count() - 1; i >= 0; --i)
        if (!Items(i)->IsValid())
            Delete(i);
}

// Drops the pairs that SaveToUndoStream selects by the same test, so the undo record has to be
// written before this runs.
void TGPOSPairList::DeleteMarkedGlyphs()
{
    for (int i = Count() - 1; i >= 0; --i)
        if (ClassMarkedForDeletion(Items(i)->ClassFirst()) || ClassMarkedForDeletion(Items(i)->ClassSecond()))
            Delete(i);
}

// Counts one reference per use, so a class on both sides of a pair is referenced twice. Without
// aIncludeSingle, a single-glyph class counts just when its source is the font or the user.
void TGPOSPairList::ReferenceClasses(bool aIncludeSingle) const
{
    for (const auto &pair : *this) {
        for (TGlyphClass *c : {pair->ClassFirst(), pair->ClassSecond()}) {
            if (c && (aIncludeSingle || !c->IsSingleClass() || c->Source() == gcsFont || c->Source() == gcsUser))
                c->Reference();
        }
    }
}

// Builds one coverage entry per run of equal first glyphs, with the pair (IIndex) and the place
// within its class (JIndex) where the run begins, and the run's length in Counts. First glyphs 5,
// 5, 7 in pairs 0 to 2 give coverage 5, 7, IIndex 0, 2, JIndex 0, 0 and Counts 2, 1. Neighbours
// alone are compared, so the list has to be sorted by first glyph.
void TGPOSPairList::BuildCoverageTable(TGPOSPairCoverage &aCoverage) const
{
    aCoverage.Clear();
    aCoverage.IIndex.clear();
    aCoverage.JIndex.clear();
    aCoverage.Counts.clear();
    if (IsEmpty() || !First()->ClassFirst())
        return;
    int previous = First()->ClassFirst()->GetPrimaryGlyphIndex();
    // Starts at 0 although the first entry is already added: the loop visits pair 0 again and
    // counts it there.
    int count = 0;
    aCoverage.Add(GlyphID(previous));
    aCoverage.IIndex << 0;
    aCoverage.JIndex << 0;
    for (int i = 0; i < Count(); ++i) {
        const TGlyphClass *first = Items(i)->ClassFirst();
        if (!first)
            continue;
        for (int j = 0; j < first->GlyphCount(); ++j) {
            const int glyph = first->Glyphs()[j];
            if (glyph == previous) {
                ++count;
                continue;
            }
            // The count belongs to the run that has just ended, so it is stored before the new
            // glyph is added.
            aCoverage.Counts << count;
            aCoverage.Add(GlyphID(glyph));
            aCoverage.IIndex << i;
            aCoverage.JIndex << j;
            previous = glyph;
            count = 1;
        }
    }
    // No later glyph closes the last run, so its count is stored here; without it Counts would be
    // one shorter than the coverage.
    aCoverage.Counts << count;
}

void TGPOSPairList::LoadFromProjectStream(QIODevice &aStream, int aVersion)
{
    const qint32 count = fss::ReadCount(aStream, 8);
    for (qint32 i = 0; i < count; ++i) {
        auto pair = std::make_unique<TGPOSPair>(fFeatureSet, nullptr, nullptr);
        pair->LoadFromProjectStreamVX13(aStream, aVersion);
        Add(std::move(pair));
    }
}

void TGPOSPairList::SaveToProjectStream(QIODevice &aStream) const
{
    WriteInteger(aStream, Count());
    for (const auto &pair : *this)
        pair->SaveToProjectStreamVX14(aStream);
}

// Writes just the pairs with a class marked for deletion, each preceded by its position in the
// full list. How many there are is known at the end, so a zero holds the place of the count and is
// then overwritten, which needs a seekable stream.
void TGPOSPairList::SaveToUndoStream(QIODevice &aStream) const
{
    const qint64 countPosition = aStream.pos();
    WriteInteger(aStream, 0);
    qint32 count = 0;
    for (int i = 0; i < Count(); ++i) {
        if (!ClassMarkedForDeletion(Items(i)->ClassFirst()) && !ClassMarkedForDeletion(Items(i)->ClassSecond()))
            continue;
        WriteInteger(aStream, i);
        Items(i)->SaveToProjectStreamVX14(aStream);
        ++count;
    }
    fss::WriteI32At(aStream, countPosition, count);
}

// Relies on the positions being stored in ascending order. From A B C D with B and D removed, A C
// remains: inserting B at 1 gives A B C, and D at 3 then restores the list.
void TGPOSPairList::LoadFromUndoStream(QIODevice &aStream)
{
    const qint32 count = fss::ReadCount(aStream, 4);
    for (qint32 n = 0; n < count; ++n) {
        const qint32 index = ReadInteger(aStream);
        // An index equal to Count() is allowed, being an insertion at the end.
        if (index < 0 || index > Count())
            throw Exception(SafeFormat(QStringLiteral("Undo/Redo stream error: Pair index out of bounds (%d)"), {index}));
        auto pair = std::make_unique<TGPOSPair>(fFeatureSet, nullptr, nullptr);
        // Undo data is written by the current saver, so the fixed version 12 picks the newer layer
        // form.
        pair->LoadFromProjectStreamVX13(aStream, 12);
        Insert(index, std::move(pair));
    }
}

void TGPOSPairReferenceList::SaveToProjectStream(QIODevice &aStream) const
{
    WriteInteger(aStream, qint32(size()));
    for (const TGPOSPair *pair : *this)
        WriteInteger(aStream, pair->Id234());
}

// ---- subtable ----

bool TGPOSPairLookupSub::IsClass0(const TGlyphClass *aClass) const
{
    // Compares addresses, not glyphs: another class with the same content is not class 0, and null
    // is not either.
    return aClass && aClass == FeatureSet()->GlyphClasses().Class0();
}

// Feeds the print with what the memoised answers depend on: the list's revision, class 0, the
// classes of the pairs and whether their layers are empty. If Usable, Candidates or SecondMatches
// comes to read anything more, it has to be added here, or the memo would keep outdated answers.
// The result, whether a pair moves its second glyph, is returned and not added to the print.
bool TGPOSPairLookupSub::Fingerprint(TLookupFingerprint &aPrint) const
{
    aPrint.Add(fItems.Revision());
    aPrint.AddClass(FeatureSet()->GlyphClasses().Class0());
    // Pairs of one first class follow each other: a repeat is told by a
    // value no class address takes, its kind and revision being known.
    constexpr quint64 kSameFirstClass = 1;
    const TGlyphClass *previousFirst = nullptr;
    // Whether a pair moves its second glyph reads values, which change
    // without any revision: no answer the index keeps, but found in the same
    // pass, as often (once per walk), and no longer looked for after the
    // first such pair.
    bool movesSecond = false;
    for (const auto &pair : fItems) {
        if (pair->ClassFirst() && pair->ClassFirst() == previousFirst)
            aPrint.Add(kSameFirstClass);
        else
            aPrint.AddClass(pair->ClassFirst());
        previousFirst = pair->ClassFirst();
        aPrint.AddClass(pair->ClassSecond());
        aPrint.Add(pair->LayersFirst().IsEmpty() ? 1 : 0);
        const TGPOSValueLayers &second = pair->LayersSecond();
        aPrint.Add(second.IsEmpty() ? 1 : 0);
        // A layer list holds a value exactly when one of its layers, the
        // default one or another, does.
        if (!movesSecond && !second.IsEmpty() && !second.AllEmpty())
            movesSecond = true;
    }
    return movesSecond;
}

TLookupRunMemo &TGPOSPairLookupSub::GlyphIndex(TLookupApplication &aSegment)
{
    // Everything the fingerprint reads besides the pair list changes only
    // through layout edits: classes, pairs' classes, values and layers.
    return fGlyphIndex.AnswersUnlessUnedited(aSegment, fItems.Revision(), [this](TLookupFingerprint &aPrint) {
        fMovesSecondGlyph = Fingerprint(aPrint);
    });
}

bool TGPOSPairLookupSub::SecondMatches(const TGPOSPair &aPair, int aGlyph, TLookupRunMemo &aMemo) const
{
    // Class 0 is judged over the whole subtable, not per first class. With pairs (A, X) and (B,
    // class 0), a glyph of X after B does not match the second pair, because the first one names
    // it.
    if (!IsClass0(aPair.ClassSecond()))
        return aPair.ClassSecond()->ContainsGlyph(aGlyph);
    // Class 0 holds the glyphs of no other second class.
    return aMemo.Value(this, kMemoNamedSecondGlyph, aGlyph, [&]() -> qint64 {
        for (const auto &pair : fItems)
            if (pair->ClassSecond() && !IsClass0(pair->ClassSecond()) && pair->ClassSecond()->ContainsGlyph(aGlyph))
                return 0;
        return 1;
    }) != 0;
}

// Lists what SecondMatches accepts for class 0, by the same rule: the font's glyphs that no other
// second class holds. Without a font the list is empty.
QList<int> TGPOSPairLookupSub::Class0Glyphs() const
{
    const TLayoutFont *font = FeatureSet()->Font();
    QSet<int> named;
    for (const auto &pair : fItems)
        if (pair->ClassSecond() && !IsClass0(pair->ClassSecond()))
            for (int glyph : pair->ClassSecond()->Glyphs())
                named.insert(glyph);
    QList<int> result;
    for (int glyph = 0; font && glyph < font->GlyphCount(); ++glyph)
        if (!named.contains(glyph))
            result << glyph;
    return result;
}

quint16 TGPOSPairLookupSub::GetValueFormatsLeft() const
{
    const quint16 left = fItems.GetValueFormatsLeft();
    // Applies to a subtable without values on either side unless it is the last or the sole one.
    // Of three such subtables, the first two report 0x0004 and the third keeps 0.
    const TFeatureSetLookupSubList *siblings = Parent() ? &Parent()->SubTables() : nullptr;
    // Some engines take a subtable whose records have no size at all for a
    // broken one; XAdvance gives each record a field.
    if (left == 0 && GetValueFormatsRight() == 0 && siblings && siblings->Count() > 1
        && siblings->IndexOf(this) != siblings->Count() - 1)
        return 0x0004;
    return left;
}

// One class on either side that is not of the single source turns the whole subtable to the class
// format. The format 1 flag overrules this and keeps single pairs whatever the classes are.
void TGPOSPairLookupSub::DetermineFormat()
{
    fSaveFormat = plsfSingle;
    if (fPairPosFormat1)
        return;
    for (const auto &pair : fItems) {
        for (const TGlyphClass *c : {pair->ClassFirst(), pair->ClassSecond()}) {
            if (c && c->Source() != gcsSingle) {
                fSaveFormat = plsfClasses;
                return;
            }
        }
    }
}

bool TGPOSPairLookupSub::PairExists(const TGlyphClass &aLeftGlyph, const TGlyphClass &aRightGlyph) const
{
    TGPOSPair *found;
    return fItems.FindPair(aLeftGlyph, aRightGlyph, found);
}

void TGPOSPairLookupSub::RemoveDuplicatePairs()
{
    SortItems();
    fItems.RemoveDuplicates();
}

TGPOSPair *TGPOSPairLookupSub::FindPairByNames(const QString &aFirstName, const QString &aSecondName) const
{
    for (const auto &pair : fItems)
        if (pair->IsValid() && pair->ClassFirst()->Name() == aFirstName && pair->ClassSecond()->Name() == aSecondName)
            return pair.get();
    return nullptr;
}

// Counts glyph pairs, not list items: a pair of 3 first and 4 second glyphs counts as 12.
int TGPOSPairLookupSub::GetFullItemCount() const
{
    int result = 0;
    for (const auto &pair : fItems)
        if (pair->IsValid())
            result += pair->ClassFirst()->GlyphCount() * pair->ClassSecond()->GlyphCount();
    return result;
}

bool TGPOSPairLookupSub::Matches(const TAbstractFeatureSetLookupSub *aSub) const
{
    // The kind is tested first because the cast on the right relies on it.
    return IsOtherOfSameKind(aSub) && ItemsMatch(fItems, static_cast<const TGPOSPairLookupSub *>(aSub)->fItems);
}

bool TGPOSPairLookupSub::GetInputClass(int aPosition, TGlyphClass *aClass) const
{
    if (aPosition != 0 && aPosition != 1)
        return false;
    for (const auto &pair : fItems) {
        const TGlyphClass *c = aPosition == 0 ? pair->ClassFirst() : pair->ClassSecond();
        if (c)
            for (int glyph : c->Glyphs())
                aClass->AddUniqueGlyphByID(glyph);
    }
    return true;
}

// Replaces each pair that uses the class by one pair per glyph combination, breaking both sides
// even when just one of them is the class. ({A, B}, {X, Y}) becomes four pairs, each with its own
// copy of the values. This can create duplicates, which AutoClass removes afterwards.
void TGPOSPairLookupSub::BreakClass(TGlyphClass *aClass)
{
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    // The class-0 placeholder stays whole: as glyphs it would be every
    // glyph no other second class holds.
    auto singles = [&](TGlyphClass *aSide) {
        QList<TGlyphClass *> result;
        if (IsClass0(aSide))
            return result << aSide;
        for (int glyph : aSide->Glyphs())
            result << classes.ForceByGlyphId(glyph);
        return result;
    };
    // The new pairs are appended behind the position being worked on, so going backwards does not
    // meet them again.
    for (int i = fItems.Count() - 1; i >= 0; --i) {
        TGPOSPair *pair = fItems.Items(i);
        if (pair->ClassFirst() != aClass && pair->ClassSecond() != aClass)
            continue;
        // Taken out of the list but kept alive, because its classes and layers are still read for
        // the new pairs.
        const std::unique_ptr<TGPOSPair> old = fItems.Extract(i);
        const QList<TGlyphClass *> firsts = singles(old->ClassFirst());
        const QList<TGlyphClass *> seconds = singles(old->ClassSecond());
        for (int g = int(firsts.size()) - 1; g >= 0; --g) {
            for (int h = int(seconds.size()) - 1; h >= 0; --h) {
                auto fresh = std::make_unique<TGPOSPair>(FeatureSet(), firsts[g], seconds[h]);
                fresh->LayersFirst().Assign(old->LayersFirst());
                fresh->LayersSecond().Assign(old->LayersSecond());
                fItems.Add(std::move(fresh));
            }
        }
    }
}

// A negative aGlyph or a null aGlyphClass switches off its own test, so a caller can search by
// either one.
void TGPOSPairLookupSub::BuildExplorer(TOTLFExplorerBase &aGroup, int aGlyph, const TGlyphClass *aGlyphClass)
{
    for (const auto &pair : fItems) {
        if (!pair->IsValid())
            continue;
        if (aGlyph >= 0 && (pair->ClassFirst()->ContainsGlyph(aGlyph) || pair->ClassSecond()->ContainsGlyph(aGlyph)))
            aGroup.AddChild<TOTLFExplorerGPOSPair>(pair.get());
        if (aGlyphClass && (pair->ClassFirst() == aGlyphClass || pair->ClassSecond() == aGlyphClass))
            aGroup.AddChild<TOTLFExplorerGPOSPair>(pair.get());
    }
}

void TGPOSPairLookupSub::RemoveClass(TGlyphClass *aClass)
{
    for (int i = fItems.Count() - 1; i >= 0; --i)
        if (fItems.Items(i)->ClassFirst() == aClass || fItems.Items(i)->ClassSecond() == aClass)
            fItems.Delete(i);
}

void TGPOSPairLookupSub::UpdateInternalFlags(QIODevice &aStream)
{
    TAbstractGPOSLookupSub::UpdateInternalFlags(aStream);
    // Set after the inherited step, on top of the flags that step leaves. Loading gets
    // fPairPosFormat1 back from this bit.
    if (fPairPosFormat1)
        SetInternalFlags(InternalFlags() | kPairPosFormat1Flag);
}

// Ids are renumbered while the pairs are still in their present order, before the sort moves them.
void TGPOSPairLookupSub::SortItems()
{
    fItems.RebuildIds();
    fItems.SortByGlyphIndex();
}

// Compares glyphs rather than classes: {A, V} here and {V} in a later subtable count as shared. It
// matters because the first subtable that takes a glyph ends the lookup for it, so pairs further
// down may go unreached.
bool TGPOSPairLookupSub::LaterSubtableKernsFirstGlyphs() const
{
    const TAbstractFeatureSetLookup *lookup = Parent();
    if (!lookup)
        return false;
    QSet<int> firsts;
    for (const auto &pair : fItems)
        if (pair->IsValid())
            for (int glyph : pair->ClassFirst()->Glyphs())
                firsts.insert(glyph);
    const TFeatureSetLookupSubList &subTables = lookup->SubTables();
    for (int i = subTables.IndexOf(this) + 1; i < subTables.Count(); ++i) {
        const auto *later = dynamic_cast<const TGPOSPairLookupSub *>(subTables.Items(i));
        if (!later)
            continue;
        for (const auto &pair : later->Items())
            if (pair->IsValid())
                for (int glyph : pair->ClassFirst()->Glyphs())
                    if (firsts.contains(glyph))
                        return true;
    }
    return false;
}

QString TGPOSPairLookupSub::AutoClass()
{
    // Decided before the classes are broken into glyph pairs: a subtable
    // the converter leaves alone keeps them.
    TAdvancedPairToClassKernConverter converter(FeatureSet());
    const QString refusal = converter.Refusal(*this);
    if (!refusal.isEmpty())
        return refusal;
    // The order counts: classes become glyph pairs, sorting marks the duplicates this creates, and
    // they are removed before the converter sees the list. The converter changes the list, hence
    // the second sort.
    BreakReferencedClasses();
    fItems.RebuildIds();
    fItems.SortByGlyphIndex();
    fItems.RemoveDuplicates();
    converter.ConvertPairLookupSub(this);
    fItems.SortByGlyphIndex();
    return QString();
}

// Besides making duplicates removable, the sort gives the order by first glyph that
// BuildCoverageTable depends on.
void TGPOSPairLookupSub::PrepareForFontSave()
{
    SortItems();
    fItems.RemoveDuplicates();
}

bool TGPOSPairLookupSub::Usable(int aPair) const
{
    const TGPOSPair &pair = *fItems[aPair];
    // Both layer lists must have content, not just the first, because ApplyAt builds an instance
    // from each and may ask each for its default master.
    return pair.IsValid() && !pair.LayersFirst().IsEmpty() && !pair.LayersSecond().IsEmpty();
}

// The usable pairs whose first class holds the first glyph, in order.
const std::vector<int> &TGPOSPairLookupSub::Candidates(TLookupRunMemo &aMemo, int aFirst) const
{
    // A first class is matched by the glyphs it holds itself; class 0 gets no special meaning
    // here, unlike in SecondMatches.
    return aMemo.Entries(this, kMemoFirstGlyph, aFirst, fItems.Count(), [&](int aPair) {
        return Usable(aPair) && fItems[aPair]->ClassFirst()->ContainsGlyph(aFirst);
    });
}

// A quick test before ApplyAt. False means ApplyAt would fail too; true promises nothing, as the
// second glyph is not looked at.
bool TGPOSPairLookupSub::MayStartWith(TLookupApplication &aSegment, int aGlyph)
{
    return !Candidates(GlyphIndex(aSegment), aGlyph).empty();
}

quint64 TGPOSPairLookupSub::StartAnswersEpoch(TLookupApplication &aSegment)
{
    // Called for its effect: the index is brought up to date first, so that the epoch belongs to
    // the current pairs.
    GlyphIndex(aSegment);
    return fGlyphIndex.Epoch();
}

// Returns true when this subtable takes the position, which includes a class-based match that
// adjusts nothing. The guards need a following glyph, a start glyph that the lookup's flags do not
// ignore, and room for an input of two.
bool TGPOSPairLookupSub::ApplyAt(TLookupApplication &aSegment, int aIndex, int)
{
    const quint16 flags = Parent() ? Parent()->Flags() : 0;
    const TGlyphClass *filter = Parent() ? Parent()->FilterClass() : nullptr;
    if (aSegment.AtBreakPoint() || aIndex < 0 || aIndex >= aSegment.ApplicationGlyphCount() - 1
        || aSegment.IgnoreGlyph(aIndex, flags, filter) || !aSegment.ValidInputCount(2))
        return false;
    // Steps over ignored glyphs, so the second glyph need not be the direct neighbour.
    const int next = aSegment.GetNextCompGlyph(aIndex, flags, filter);
    if (next < 0)
        return false;
    const int first = aSegment.ApplicationGlyphAt(aIndex);
    const int second = aSegment.ApplicationGlyphAt(next);
    // Must come before fMovesSecondGlyph is read below, since refreshing the index is what sets
    // that flag.
    TLookupRunMemo &memo = GlyphIndex(aSegment);
    const std::vector<int> &candidates = Candidates(memo, first);
    // The first candidate whose second class holds the second glyph; a text
    // meets the same pairs again and again.
    const auto findPair = [&]() -> qint64 {
        for (int k : candidates)
            if (SecondMatches(*fItems[k], second, memo))
                return k;
        return -1;
    };
    // Two 16-bit indices fit one 32-bit key without clashing: first 3 and second 5 give 3 * 65536
    // + 5 = 196613. Indices outside that range could share a key, so they are searched for
    // directly.
    const bool keyed = first >= 0 && first <= 0xFFFF && second >= 0 && second <= 0xFFFF;
    const qint64 found = candidates.empty() ? -1
                         : keyed ? memo.Value(this, kMemoGlyphPair, int(quint32(first) << 16 | quint32(second)), findPair)
                                 : findPair();
    if (found >= 0) {
        const TGPOSPair &pair = *fItems[int(found)];
        // Without an application layer, each side falls back to the default master of its own
        // layer list.
        const TBaseLayer *layer = aSegment.ApplicationLayer();
        const TGPOSLayerInstance value1(pair.LayersFirst(),
                                        layer ? *layer : pair.LayersFirst().DefaultMaster()->BaseLayer());
        const TGPOSLayerInstance value2(pair.LayersSecond(),
                                        layer ? *layer : pair.LayersSecond().DefaultMaster()->BaseLayer());
        // The second glyph's value and index are passed ahead of the first's, the reverse of the
        // two positions.
        aSegment.StorePair(aIndex, next, fMovesSecondGlyph, value2.Layer()->Value(), value1.Layer()->Value(), second,
                           first, pair);
        return true;
    }
    // Without candidates a later subtable may still try. With pairs ({A}, {V}) and ({T}, {o, e}),
    // the text A o has a candidate but no match, and {o, e} makes the subtable class based, so it
    // returns true and adjusts nothing. With single glyphs throughout it would return false.
    if (candidates.empty())
        return false;
    // A first glyph in a class-based subtable without its second glyph still
    // takes the subtable, as the binary class table would.
    const bool classBased = !fPairPosFormat1 && memo.Value(this, kMemoClassBased, 0, [&]() -> qint64 {
        // The question concerns the subtable as a whole, so it is kept under the constant key 0.
        // Pairs that are not usable have no say in it.
        for (int i = 0; i < fItems.Count(); ++i)
            if (Usable(i) && (!fItems[i]->ClassFirst()->IsSingleClass() || !fItems[i]->ClassSecond()->IsSingleClass()))
                return 1;
        return 0;
    });
    if (!classBased || !aSegment.RecordsTrace())
        return classBased;
    // The candidates are known not to be empty here. The last one supplies the class name, for the
    // trace text alone.
    const TGlyphClass *firstHolder = fItems[candidates.back()]->ClassFirst();
    const TLayoutFont *font = FeatureSet()->Font();
    const QString glyphName = font && font->ValidGlyphId(first) ? font->GlyphName(first) : QString::number(first);
    aSegment.StoreTraceInfo(SafeFormat(QStringLiteral("Class based match for first %s - Index %d : %s"),
                                       {firstHolder->Name(), aIndex, glyphName}));
    return true;
}

void TGPOSPairLookupSub::AssignVX14(const TAbstractFeatureSetObject *aSource)
{
    TAbstractFeatureSetLookupSub::AssignVX14(aSource);
    const auto *source = static_cast<const TGPOSPairLookupSub *>(aSource);
    fPairPosFormat1 = source->fPairPosFormat1;
    fItems.AssignVX14(source->fItems);
}

void TGPOSPairLookupSub::LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion)
{
    TAbstractFeatureSetLookupSub::LoadFromProjectStreamVX13(aStream, aVersion);
    // The inherited load has to run first, as the flags this bit is taken from come out of it.
    fPairPosFormat1 = (InternalFlags() & kPairPosFormat1Flag) != 0;
    fItems.LoadFromProjectStream(aStream, aVersion);
}

void TGPOSPairLookupSub::SaveToProjectStreamVX14(QIODevice &aStream) const
{
    TAbstractFeatureSetLookupSub::SaveToProjectStreamVX14(aStream);
    fItems.SaveToProjectStream(aStream);
}

void TGPOSPairLookupSub::SaveToUndoStreamMasters(QIODevice &aStream) const
{
    SaveMarkedMasterItems(aStream, fItems, [](const TGPOSPair &aPair) { return aPair.ContainsMasterMarkedForDeletion(); });
}

void TGPOSPairLookupSub::LoadFromUndoStreamMasters(QIODevice &aStream)
{
    LoadMarkedMasterItems(
        aStream, fItems, [this] { return std::make_unique<TGPOSPair>(FeatureSet(), nullptr, nullptr); },
        QStringLiteral("Pair"));
}

// ---- lookup ----

TGPOSPair *TGPOSPairLookup::FindPairByNames(const QString &aFirstName, const QString &aSecondName) const
{
    // Subtables are searched in order and the first hit wins.
    for (const auto &s : SubTables())
        if (TGPOSPair *found = static_cast<const TGPOSPairLookupSub *>(s.get())->FindPairByNames(aFirstName, aSecondName))
            return found;
    return nullptr;
}

void TGPOSPairLookup::PrepareForFontSave()
{
    // Runs on each subtable before the inherited preparation, which therefore works with its
    // outcome.
    for (const auto &s : SubTables())
        static_cast<TGPOSPairLookupSub *>(s.get())->PrepareSaveFormat();
    TAbstractGPOSLookup::PrepareForFontSave();
}

// Copies one master's values from another font's lookup into aDstMaster, matching pairs by class
// names. Existing pairs keep their other masters; missing ones are created if both classes can be
// resolved here.
void TGPOSPairLookup::ImportMaster(TFontMaster *aDstMaster, const TAbstractFeatureSetLookup *aSource,
                                   TFontMaster *aSrcLayer)
{
    if (SubTables().IsEmpty() || !aSource)
        return;
    TLayoutFont *font = FeatureSet()->Font();
    TFontMasters *masters = font ? font->Masters() : nullptr;
    const TLayoutFont *sourceFont = aSource->FeatureSet() ? aSource->FeatureSet()->Font() : nullptr;
    for (int s = 0; s < aSource->SubTables().Count(); ++s) {
        const auto *source = static_cast<const TGPOSPairLookupSub *>(aSource->SubTables().Items(s));
        // Surplus source subtables go to the last one here: with three against two, they map to 0,
        // 1 and 1. This decides just where new pairs are added, as existing ones are searched for
        // in all subtables.
        auto *target = static_cast<TGPOSPairLookupSub *>(SubTables().Items(std::min(s, SubTables().Count() - 1)));
        for (const auto &sourcePair : source->Items()) {
            if (!sourcePair->IsValid())
                continue;
            const TGlyphClass &sourceFirst = *sourcePair->ClassFirst();
            const TGlyphClass &sourceSecond = *sourcePair->ClassSecond();
            TGPOSPair *pair = FindPairByNames(sourceFirst.Name(), sourceSecond.Name());
            if (!pair) {
                TGlyphClass *first = ResolveClass(*FeatureSet(), sourceFont, sourceFirst);
                TGlyphClass *second = first ? ResolveClass(*FeatureSet(), sourceFont, sourceSecond) : nullptr;
                if (!first || !second)
                    continue;
                // The names are set to the source's so that FindPairByNames finds this pair the
                // next time the same names come up, instead of adding another.
                first->SetName(sourceFirst.Name());
                second->SetName(sourceSecond.Name());
                pair = target->Items().Add(std::make_unique<TGPOSPair>(FeatureSet(), first, second));
                // A new pair gets a layer for each master of the font, not just for the one being
                // imported.
                if (masters) {
                    for (const auto &master : *masters) {
                        pair->LayersFirst().ForceMaster(master.get(), false);
                        pair->LayersSecond().ForceMaster(master.get(), false);
                    }
                }
            }
            // Asks the source for its value at aSrcLayer, then forces a layer for the destination
            // master and overwrites that value. If the source repeats a pair, the later one wins.
            const auto first = sourcePair->LayersFirst().InstanceNeededEx(*aSrcLayer);
            pair->LayersFirst().ForceMaster(aDstMaster, false)->Value().Assign(first->Layer()->Value());
            const auto second = sourcePair->LayersSecond().InstanceNeededEx(*aSrcLayer);
            pair->LayersSecond().ForceMaster(aDstMaster, false)->Value().Assign(second->Layer()->Value());
        }
    }
}

} // namespace vt
