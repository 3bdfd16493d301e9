/*
 * Implements glyph classes, the ordered lists of glyph indices that lookups refer to, together
 * with the lists that refer to classes and the list that holds a feature set's classes. A class
 * reports each change of name, source or glyphs to the class lists holding it, which keep one
 * index by name and one by content. The name index is updated at once, while the content index
 * only notes the changed class and computes its key anew at the next search. Single-glyph classes
 * stay out of both indexes and are found by glyph, through a table while the fast mode is on.
 * Streams and copies refer to classes by id, so ids are rebuilt after the classes exist and before
 * member lists are resolved.
 */
#include "layout/GlyphClass.h"

#include "framework/UnitWarningCollector.h"
#include "layout/FeatureSetLookup.h"
#include "layout/FeatureSetStream.h"
#include "layout/LayoutEdits.h"
#include "layout/LayoutExplorer.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <vector>

namespace vt {

namespace {
// Null for an object without a feature set as well as for a feature set without a font; callers
// treat both as having no glyph data to check against.
TLayoutFont *FontOf(const TAbstractFeatureSetObject &aObject)
{
    return aObject.FeatureSet() ? aObject.FeatureSet()->Font() : nullptr;
}

// Maps each glyph to how often it occurs: 5, 7, 5 gives 5 twice and 7 once.
QHash<int, int> CountGlyphs(const QList<int> &aGlyphs)
{
    QHash<int, int> counts;
    for (int g : aGlyphs)
        ++counts[g];
    return counts;
}

// Equal glyph lists, in the same order, give equal keys.
size_t ContentKey(const TGlyphClass &aClass)
{
    // The hash runs over the glyphs in sequence, so a reordered class gets another key. Different
    // lists may still share a key, which is why FindByClass compares the classes themselves.
    return qHashRange(aClass.Glyphs().begin(), aClass.Glyphs().end());
}
} // namespace

// ---- reference list ----

TGlyphClassFlags TGlyphClassReferenceList::Flags() const
{
    // The union over the classes: a flag is set here as soon as one class carries it.
    TGlyphClassFlags flags;
    for (const auto &c : *this)
        flags += c->Flags();
    return flags;
}

int TGlyphClassReferenceList::FindEqualClass(const TGlyphClass *aClass) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Matches(*aClass))
            return i;
    return -1;
}

// Returns the position of an equal class already present, otherwise that of the one appended. The
// result may thus point at a different object than aClass.
int TGlyphClassReferenceList::AddUnique(TGlyphClass *aClass)
{
    const int found = FindEqualClass(aClass);
    if (found >= 0)
        return found;
    Add(aClass);
    return Count() - 1;
}

// Compares position by position, so the same classes in another order do not match. A null entry
// on either side makes the lists unequal.
bool TGlyphClassReferenceList::Matches(const TGlyphClassReferenceList &aList) const
{
    if (Count() != aList.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (!Items(i) || !aList.Items(i) || !Items(i)->Matches(*aList.Items(i)))
            return false;
    return true;
}

int TGlyphClassReferenceList::GetTotalGlyphCount() const
{
    int total = 0;
    for (const auto &c : *this)
        total += c->GlyphCount();
    return total;
}

// Translates references between feature sets through the class id. This list's feature set must
// already hold the copied classes in the source's order, as TGlyphClassList::Assign arranges.
void TGlyphClassReferenceList::AssignVX14(const TGlyphClassReferenceList &aSource)
{
    Clear();
    for (const auto &c : aSource)
        Add(FeatureSet()->GlyphClasses().GetClass(c.get()));
}

// Removes whole classes marked for deletion, not glyphs. It runs backwards so that a removal does
// not shift positions still to be visited.
void TGlyphClassReferenceList::DeleteMarkedGlyphs()
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->Flags().Contains(kgfMarkedForDeletion))
            Delete(i);
}

// Replaces each reference to aClass by single-glyph classes in the same place. With A, X, B and X
// holding 3 and 8, the list becomes A, 3, 8, B.
void TGlyphClassReferenceList::BreakClass(const TGlyphClass *aClass)
{
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    // A copy, because the loop deletes references to aClass before it is done with the glyphs.
    const QList<int> glyphs = aClass->Glyphs();
    for (int i = Count() - 1; i >= 0; --i) {
        if (Items(i) != aClass)
            continue;
        Delete(i);
        // Inserting from the last glyph to the first, always at i, leaves them in the class's own
        // order.
        for (int g = int(glyphs.size()) - 1; g >= 0; --g)
            Insert(i, classes.ForceByGlyphId(glyphs[g]));
    }
}

QString TGlyphClassReferenceList::Description() const
{
    QStringList names;
    for (const auto &c : *this)
        names << c->DisplayName();
    return names.join(QLatin1Char(' '));
}

// Orders by primary glyph, then brings the class with the most glyphs to the front. Classes
// starting at 4, 9 and 12 with 2, 7 and 7 glyphs end up as 9, 4, 12: the comparison is strict, so
// the first of equally large classes is moved.
void TGlyphClassReferenceList::Sort4PairAdjustmentFormat2()
{
    // Empty classes go last so that the order stays a strict weak order; the
    // sort is stable, so equal primaries keep their order.
    Sort([](const TGlyphClass *a, const TGlyphClass *b) {
        // An empty class comes after a filled one, and two empty ones count as equal.
        if (a->Empty() || b->Empty())
            return !a->Empty() && b->Empty();
        return a->GetPrimaryGlyphIndex() < b->GetPrimaryGlyphIndex();
    });
    int largest = 0;
    for (int i = 1; i < Count(); ++i)
        if (Items(i)->GlyphCount() > Items(largest)->GlyphCount())
            largest = i;
    if (largest > 0)
        Move(largest, 0);
}

TGlyphClass *TGlyphClassReferenceList::FindClassByGlyph(int aGlyph) const
{
    for (const auto &c : *this)
        if (c->ContainsGlyph(aGlyph))
            return c.get();
    return nullptr;
}

// The list must have a first class, and that class a glyph: GetPrimaryGlyph raises an error for an
// empty one.
int TGlyphClassReferenceList::FirstGlyphIndex() const { return Items(0)->GetPrimaryGlyph(); }

// Names from last to first. Each is added with a space in front, and trimming removes the first of
// them.
QString TGlyphClassReferenceList::DescriptionRev() const
{
    QString text;
    for (int i = Count() - 1; i >= 0; --i)
        text += QLatin1Char(' ') + Items(i)->DisplayName();
    return text.trimmed();
}

// Sorts by the name of each class's first glyph, case-sensitive. Without a font or a valid glyph
// the name is empty, so such classes come first; equal names fall back to the glyph index. An
// empty class raises an error through GetPrimaryGlyph.
void TGlyphClassReferenceList::SortByGlyphName()
{
    const TLayoutFont *font = FeatureSet()->Font();
    auto nameOf = [font](const TGlyphClass *c) {
        const int g = c->GetPrimaryGlyph();
        return font && font->ValidGlyphId(g) ? font->GlyphName(g) : QString();
    };
    Sort([&](const TGlyphClass *a, const TGlyphClass *b) {
        const int order = QString::compare(nameOf(a), nameOf(b), Qt::CaseSensitive);
        return order != 0 ? order < 0 : a->GetPrimaryGlyph() < b->GetPrimaryGlyph();
    });
}

// Skips system classes, because ClassContainsGlyph defines their content through the answer given
// here.
bool TGlyphClassReferenceList::ContainsGlyph(int aGlyph) const
{
    for (const auto &c : *this)
        if (c->Source() != gcsSystem && c->ContainsGlyph(aGlyph))
            return true;
    return false;
}

// A system class stands for the glyphs no other class covers. If the list holds it beside a class
// with 3 and 5, it contains 7 but not 5, and 7 drops out too once aIncludes has it.
bool TGlyphClassReferenceList::ClassContainsGlyph(int aIndex, const TGlyphClassReferenceList *aIncludes, int aGlyph) const
{
    const TGlyphClass *c = Items(aIndex);
    if (c->Source() == gcsSystem)
        return !ContainsGlyph(aGlyph) && !(aIncludes && aIncludes->ContainsGlyph(aGlyph));
    return c->ContainsGlyph(aGlyph);
}

// Appends to aClass without emptying it first. With aUniqueOnly glyphs already there are skipped,
// otherwise repeats are kept.
void TGlyphClassReferenceList::GetFlatClass(TGlyphClass &aClass, bool aUniqueOnly) const
{
    for (const auto &c : *this)
        aUniqueOnly ? aClass.AddUniqueByClass(*c) : aClass.AddByClass(*c);
}

bool TGlyphClassReferenceList::Deleting() const
{
    for (const auto &c : *this)
        if (c->Deleting())
            return true;
    return false;
}

// Stores each marked class with its position in the unshortened list, in rising order, which
// LoadFromUndoStream relies on.
void TGlyphClassReferenceList::SaveToUndoStream(QIODevice &aStream) const
{
    QList<int> marked;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Flags().Contains(kgfMarkedForDeletion))
            marked << i;
    fss::WriteI32(aStream, qint32(marked.size()));
    for (int i : marked) {
        fss::WriteI32(aStream, i);
        fss::WriteI32(aStream, Items(i)->Id234());
    }
}

// Inserting in the saved order makes each position right again. From A, X, B, Y the entries are X
// at 1 and Y at 3; put back into A, B, X gives A, X, B and then Y lands at 3.
void TGlyphClassReferenceList::LoadFromUndoStream(QIODevice &aStream)
{
    const qint32 count = fss::ReadCount(aStream, 8);
    const TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    for (qint32 k = 0; k < count; ++k) {
        const qint32 position = fss::ReadI32(aStream);
        // A position equal to Count() is allowed, since it appends.
        if (position < 0 || position > Count())
            FeatureSet()->RaiseError(QStringLiteral("Undo/Redo stream error: Group index out of bounds (%d)"), {position});
        const qint32 id = fss::ReadI32(aStream);
        if (!classes.ValidIndex(id))
            FeatureSet()->RaiseError(QStringLiteral("Undo/Redo stream error: GroupId out of bounds (%d)"), {id});
        Insert(position, classes.Items(id));
    }
}

// Entries are class ids, so the feature set's classes must have been loaded and numbered before.
void TGlyphClassReferenceList::LoadFromProjectStream(QIODevice &aStream)
{
    Clear();
    const qint32 count = fss::ReadCount(aStream, 4);
    for (qint32 i = 0; i < count; ++i)
        Add(FeatureSet()->GlyphClasses().GetItem(fss::ReadI32(aStream)));
}

// ---- class ----

TGlyphClass::TGlyphClass(TOpenTypeFeatureSet *aFeatureSet, TGlyphClassSource aSource)
    : TAbstractFeatureSetObject(aFeatureSet), fSubClasses(aFeatureSet), fSource(aSource)
{
}

// A single-glyph class shows its glyph's name, or the bare index when the font cannot name it.
// Other classes get an @ in front, the form GetClassByFullName takes.
QString TGlyphClass::DisplayName() const
{
    if (IsSingleClass() && !fGlyphs.isEmpty()) {
        const TLayoutFont *font = FontOf(*this);
        return font && font->ValidGlyphId(fGlyphs.first()) ? font->GlyphName(fGlyphs.first())
                                                           : QString::number(fGlyphs.first());
    }
    return QLatin1Char('@') + Name();
}

// Replaces an index the font does not have by glyph 0 and records a warning, so the class keeps
// its length. Without a font the index passes unchecked.
int TGlyphClass::ValidGlyph(int aId) const
{
    const TLayoutFont *font = FontOf(*this);
    if (!font || font->ValidGlyphId(aId))
        return aId;
    TWarningCollector::Add(QStringLiteral("[fixed] invalid glyph id %1 → 0").arg(aId));
    return 0;
}

void TGlyphClass::AddGlyphByID(int aId)
{
    fGlyphs.append(ValidGlyph(aId));
    // The new glyph may repeat an earlier one, so the cached answer is dropped and computed again
    // by GetIsUnique on demand.
    fUniqueState = cusUnknown;
    GlyphsChanged();
}

// One change for the whole list: a class read from a coverage of thousands of
// glyphs would otherwise renew its revision and the content index per glyph.
void TGlyphClass::AddGlyphByIDs(const QList<int> &aIds)
{
    // Returning early keeps the revision unchanged when nothing was added.
    if (aIds.isEmpty())
        return;
    const TLayoutFont *font = FontOf(*this);
    for (int id : aIds)
        fGlyphs.append(!font || font->ValidGlyphId(id) ? id : ValidGlyph(id));
    fUniqueState = cusUnknown;
    GlyphsChanged();
}

// Leaves fUniqueState as it is: adding a glyph not yet present cannot create a repeat, nor remove
// one. The check uses the corrected index, so a second invalid id does not add glyph 0 again.
void TGlyphClass::AddUniqueGlyphByID(int aId)
{
    const int glyph = ValidGlyph(aId);
    if (!fGlyphs.contains(glyph)) {
        fGlyphs.append(glyph);
        GlyphsChanged();
    }
}

void TGlyphClass::AddByClass(const TGlyphClass &aClass)
{
    fGlyphs.append(aClass.fGlyphs);
    fUniqueState = cusUnknown;
    GlyphsChanged();
}

void TGlyphClass::AddUniqueByClass(const TGlyphClass &aClass)
{
    // Flattening a lookup's classes adds many classes to one growing list:
    // a mark of the ids held replaces searching the list for each glyph.
    const auto [lowest, highest] = std::minmax_element(aClass.fGlyphs.cbegin(), aClass.fGlyphs.cend());
    // The empty class comes first in the test, since the iterators must not be read then. Ids
    // below 0 or above 0xFFFF take the plain search, which bounds the table at 65536 entries.
    if (lowest == aClass.fGlyphs.cend() || *lowest < 0 || *highest > 0xFFFF) {
        for (int g : aClass.fGlyphs)
            if (!fGlyphs.contains(g))
                fGlyphs.append(g);
    } else {
        // One entry per id up to the highest one to be added; larger ids in this class cannot
        // collide with it. Adding 2, 6, 2 to 6, 90 needs seven entries, ignores 90, and appends 2
        // once.
        std::vector<bool> held(std::size_t(*highest) + 1);
        for (int g : std::as_const(fGlyphs))
            if (g >= 0 && g <= *highest)
                held[std::size_t(g)] = true;
        for (int g : aClass.fGlyphs) {
            if (!held[std::size_t(g)]) {
                // Marked on adding, so a glyph repeated within aClass is taken once.
                held[std::size_t(g)] = true;
                fGlyphs.append(g);
            }
        }
    }
    GlyphsChanged();
}

// Takes name and glyphs, checking each glyph against this object's font. Source, comment and
// member classes are left to the caller.
void TGlyphClass::AssignByValue(const TGlyphClass &aSource)
{
    SetName(aSource.Name());
    fGlyphs.clear();
    for (int g : aSource.fGlyphs)
        fGlyphs.append(ValidGlyph(g));
    fUniqueState = cusUnknown;
    GlyphsChanged();
}

// Being a single-glyph class depends on the source, and it decides whether the class is in the
// list indexes. Changing the source elsewhere than here would leave those indexes wrong.
void TGlyphClass::SetSource(TGlyphClassSource aSource)
{
    const bool wasSingle = IsSingleClass();
    fSource = aSource;
    TLayoutEdits::Note();
    if (wasSingle == IsSingleClass())
        return;
    // The name stays the same, but the old single state tells UnindexName whether there is an
    // entry to remove.
    Reindex(Name(), wasSingle);
    // Single-glyph classes stay out of the content index (see IndexContent).
    for (TGlyphClassList *list : fNameIndexes) {
        if (wasSingle)
            list->IndexContent(this);
        else
            list->UnindexContent(this);
    }
}

void TGlyphClass::NameChanged(const QString &aOldName) { Reindex(aOldName, IsSingleClass()); }

// fNameIndexes names a list once per place the class has in it. Each round moves one entry, so a
// class held twice ends with two entries under the new name.
void TGlyphClass::Reindex(const QString &aOldName, bool aWasSingle)
{
    for (TGlyphClassList *list : fNameIndexes) {
        list->UnindexName(this, aOldName, aWasSingle);
        list->IndexName(this);
    }
}

// Builds a sorted copy on the first question after a change and searches that by halves. The order
// of fGlyphs itself matters to lookups and is not touched.
bool TGlyphClass::ContainsGlyphSorted(int aGlyph) const
{
    // The size check also catches a change that skipped GlyphsChanged.
    if (!fSortedGlyphsValid || fSortedGlyphs.size() != size_t(fGlyphs.size())) {
        fSortedGlyphs.assign(fGlyphs.begin(), fGlyphs.end());
        std::sort(fSortedGlyphs.begin(), fSortedGlyphs.end());
        fSortedGlyphsValid = true;
    }
    return std::binary_search(fSortedGlyphs.begin(), fSortedGlyphs.end(), aGlyph);
}

// One counter for the whole process, so a revision handed out here is not given to a second class
// or a later state.
quint64 TGlyphClass::NextGlyphsRevision()
{
    static std::atomic<quint64> next{1};
    return next++;
}

// Has to follow a change to fGlyphs of a class held by a list: it drops the sorted copy, renews
// the revision and tells the lists that their content key may be stale. The key is not computed
// here, so a run of changes costs one hash at the next FindByClass.
void TGlyphClass::GlyphsChanged()
{
    fSortedGlyphsValid = false;
    fGlyphsRevision = NextGlyphsRevision();
    TLayoutEdits::Note();
    for (TGlyphClassList *list : fNameIndexes)
        list->fContentChanged.insert(this);
}

// Both kinds of assignment are the same for a class: the glyph list is copied as it is, without
// the check of AssignByValue.
void TGlyphClass::DoAssign(const TAbstractFeatureSetObject *aSource) { DoAssignByRef(aSource); }

void TGlyphClass::DoAssignByRef(const TAbstractFeatureSetObject *aSource)
{
    TAbstractFeatureSetObject::DoAssignByRef(aSource);
    const auto *source = static_cast<const TGlyphClass *>(aSource);
    // Goes through SetSource so the indexes follow. The content key may be taken from the old
    // glyphs at this point; GlyphsChanged below marks it for renewal.
    SetSource(source->fSource);
    fGlyphs = source->fGlyphs;
    fUniqueState = cusUnknown;
    GlyphsChanged();
}

// The first glyph in list order, not the lowest index. Raises an error for an empty class.
int TGlyphClass::GetPrimaryGlyph() const
{
    if (fGlyphs.isEmpty())
        RaiseError(QStringLiteral("Internal error: Glyph class \"%s\" is empty?"), {Name()});
    return fGlyphs.first();
}

// Order does not matter, but repeats do: 5, 5, 7 contains 7, 5 and does not contain 7, 7.
bool TGlyphClass::Contains(const TGlyphClass &aClass) const
{
    // Each class is counted on its own: a glyph twice in aClass must be
    // twice here as well.
    const QHash<int, int> mine = CountGlyphs(fGlyphs);
    const QHash<int, int> theirs = CountGlyphs(aClass.fGlyphs);
    for (auto it = theirs.begin(); it != theirs.end(); ++it)
        if (mine.value(it.key()) < it.value())
            return false;
    return true;
}

bool TGlyphClass::OverlapsWith(const TGlyphClass &aClass) const
{
    for (int g : fGlyphs)
        if (aClass.fGlyphs.contains(g))
            return true;
    return false;
}

// aInfo receives the first glyph in list order that occurs more than once, by name or, failing
// that, by index. It is cleared when there is none.
void TGlyphClass::ComputeUniqueState(QString *aInfo)
{
    const QHash<int, int> counts = CountGlyphs(fGlyphs);
    fUniqueState = cusYes;
    for (int g : fGlyphs) {
        if (counts.value(g) > 1) {
            fUniqueState = cusNo;
            if (aInfo) {
                const TLayoutFont *font = FontOf(*this);
                *aInfo = font && font->ValidGlyphId(g) ? font->GlyphName(g) : QString::number(g);
            }
            return;
        }
    }
    if (aInfo)
        aInfo->clear();
}

bool TGlyphClass::GetIsUnique(QString *aInfo)
{
    // The cache holds the answer but not the offending glyph, so a caller asking for aInfo forces
    // a new pass.
    if (fUniqueState == cusUnknown || aInfo)
        ComputeUniqueState(aInfo);
    return fUniqueState == cusYes;
}

// Walks from the end and removes a glyph while more than one is left, so the first occurrence
// stays: 5, 7, 5, 9 becomes 5, 7, 9.
void TGlyphClass::RemoveDupes()
{
    QHash<int, int> counts = CountGlyphs(fGlyphs);
    for (int i = int(fGlyphs.size()) - 1; i >= 0; --i) {
        int &count = counts[fGlyphs[i]];
        if (count > 1) {
            --count;
            fGlyphs.removeAt(i);
        }
    }
    fUniqueState = cusYes;
    GlyphsChanged();
}

bool TGlyphClass::Deleting() const
{
    const TLayoutFont *font = FontOf(*this);
    if (!font)
        return false;
    for (int g : fGlyphs)
        if (font->GlyphDeletePending(g))
            return true;
    return false;
}

// Flags are only added here, not taken back. With one of three glyphs pending the class has
// kgfHasGlyphsDeleting; with all three it has kgfMarkedForDeletion as well. An empty class gets
// neither.
void TGlyphClass::CalculateClassDeletionFlags()
{
    const TLayoutFont *font = FontOf(*this);
    if (!font)
        return;
    int pending = 0;
    for (int g : fGlyphs)
        pending += font->GlyphDeletePending(g) ? 1 : 0;
    if (pending > 0)
        fFlags.Include(kgfHasGlyphsDeleting);
    if (!fGlyphs.isEmpty() && pending == fGlyphs.size())
        fFlags.Include(kgfMarkedForDeletion);
}

int TGlyphClass::MarkGlyphFlags(int aFlag, int aCount)
{
    // Only the first aCount glyphs: the usage passes repeat until nothing
    // new is marked, and counting only newly marked glyphs would creep past
    // them into glyphs the substitution never produces.
    TLayoutFont *font = FontOf(*this);
    int marked = 0;
    for (int i = 0; font && i < fGlyphs.size() && i < aCount; ++i)
        marked += font->SetGlyphFlag(fGlyphs[i], TLayoutGlyphFlag(aFlag)) ? 1 : 0;
    return marked;
}

// Applies the type to the glyphs in the font; the class itself does not change.
void TGlyphClass::SetOTTypeCalc(TGlyphOpenTypeType aType, int aLigatureComponents)
{
    if (TLayoutFont *font = FontOf(*this))
        for (int g : fGlyphs)
            font->SetGlyphOTTypeCalc(g, aType, aLigatureComponents);
}

// Sorts by each glyph's lowest code point. Glyphs without one count as -1 and come first, and
// equal code points are ordered by glyph index through the pair.
void TGlyphClass::SortByCodePoint()
{
    const TLayoutFont *font = FontOf(*this);
    auto firstCodePoint = [font](int g) -> qint64 {
        const QList<quint32> codes = font && font->ValidGlyphId(g) ? font->GlyphCodePoints(g) : QList<quint32>();
        return codes.isEmpty() ? -1 : qint64(*std::min_element(codes.begin(), codes.end()));
    };
    QList<std::pair<qint64, int>> keyed;
    for (int g : fGlyphs)
        keyed.append({firstCodePoint(g), g});
    std::sort(keyed.begin(), keyed.end());
    for (int i = 0; i < keyed.size(); ++i)
        fGlyphs[i] = keyed[i].second;
    GlyphsChanged();
}

void TGlyphClass::SortByGlyphId()
{
    std::sort(fGlyphs.begin(), fGlyphs.end());
    GlyphsChanged();
}

void TGlyphClass::SaveToProjectStreamVX14(QIODevice &aStream) const
{
    TAbstractFeatureSetObject::SaveToProjectStreamVX14(aStream);
    fss::WriteU8(aStream, fSource);
    fss::WriteI32(aStream, qint32(fGlyphs.size()));
    for (int g : fGlyphs)
        fss::WriteI32(aStream, g);
}

// Reads the fields in the order SaveToProjectStreamVX14 writes them.
void TGlyphClass::LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion)
{
    TAbstractFeatureSetObject::LoadFromProjectStreamVX13(aStream, aVersion);
    // A byte above gcsSystem is taken as gcsSystem, so the cast stays within the known sources.
    SetSource(TGlyphClassSource(qMin<int>(fss::ReadU8(aStream), gcsSystem)));
    fGlyphs.clear();
    const qint32 count = fss::ReadCount(aStream, 4);
    const TLayoutFont *font = FontOf(*this);
    for (qint32 i = 0; i < count; ++i) {
        const qint32 g = fss::ReadI32(aStream);
        // A stored index the font lacks stops the load here, whereas ValidGlyph would turn it into
        // glyph 0.
        if (font && !font->ValidGlyphId(g))
            RaiseArgumentOutOfRange();
        fGlyphs.append(g);
    }
    fUniqueState = cusUnknown;
    GlyphsChanged();
}

// Glyph g becomes aNewIndex[g]; one that maps below 0 or lies outside the map is dropped. With the
// map 0, -1, 1 the class 2, 1, 0 becomes 1, 0. A class may end up empty.
void TGlyphClass::ReindexGlyphs(const QList<int> &aNewIndex)
{
    QList<int> glyphs;
    glyphs.reserve(fGlyphs.size());
    for (int g : fGlyphs)
        if (g >= 0 && g < aNewIndex.size() && aNewIndex[g] >= 0)
            glyphs << aNewIndex[g];
    fGlyphs = glyphs;
    GlyphsChanged();
}

// Saves each pending glyph with its position in the full list. The count is written as 0 first and
// patched once it is known.
void TGlyphClass::SaveGlyphsToUndoStream(QIODevice &aStream) const
{
    const TLayoutFont *font = FontOf(*this);
    const qint64 countAt = aStream.pos();
    fss::WriteI32(aStream, 0);
    qint32 count = 0;
    for (int position = 0; position < GlyphCount(); ++position) {
        if (!font || !font->GlyphDeletePending(fGlyphs[position]))
            continue;
        fss::WriteI32(aStream, position);
        fss::WriteI32(aStream, fGlyphs[position]);
        ++count;
    }
    fss::WriteI32At(aStream, countAt, count);
}

// Positions refer to the list before deletion and come in rising order, so each insertion prepares
// the place for the next. Restoring 8 at 0 and 4 at 2 into 6 gives 8, 6 and then 8, 6, 4.
void TGlyphClass::LoadGlyphsFromUndoStream(QIODevice &aStream)
{
    const TLayoutFont *font = FontOf(*this);
    const qint32 count = fss::ReadCount(aStream, 8);
    for (qint32 i = 0; i < count; ++i) {
        const qint32 position = fss::ReadI32(aStream);
        const qint32 glyph = fss::ReadI32(aStream);
        if (position < 0 || position > GlyphCount())
            RaiseError(QStringLiteral("Undo/Redo data corrupted: Invalid glyphlist index"));
        if (font && !font->ValidGlyphId(glyph))
            RaiseError(QStringLiteral("Undo/Redo data corrupted: Invalid glyph index"));
        fGlyphs.insert(position, glyph);
    }
    if (count > 0) {
        fUniqueState = cusUnknown;
        GlyphsChanged();
    }
}

// ---- class list ----

TGlyphClassList::TGlyphClassList(TOpenTypeFeatureSet *aFeatureSet)
    : TFeatureSetObjectList<TGlyphClass>(aFeatureSet),
      fClass0(std::make_unique<TGlyphClass>(aFeatureSet, gcsSystem))
{
    // class0 is kept apart from the items: it is not counted or saved with them, and the id -1
    // cannot be mistaken for a position.
    fClass0->SetName(QStringLiteral("class0"));
    fClass0->SetId234(-1);
}

TGlyphClassList::~TGlyphClassList()
{
    // Classes shared with other lists outlive this one and must not report to it.
    for (const auto &c : *this)
        if (c)
            std::erase(c->fNameIndexes, this);
}

void TGlyphClassList::ItemAdded(TGlyphClass *aClass)
{
    if (!aClass)
        return;
    // One entry per place in the list, matching ItemRemoved, which takes out one. While another
    // place remains, the class goes on reporting here.
    aClass->fNameIndexes.push_back(this);
    IndexName(aClass);
    IndexContent(aClass);
}

// Undoes one ItemAdded. The class must still have the name and source it was indexed with, and
// must still be alive.
void TGlyphClassList::ItemRemoved(TGlyphClass *aClass)
{
    if (!aClass)
        return;
    auto &lists = aClass->fNameIndexes;
    if (auto it = std::find(lists.begin(), lists.end(), this); it != lists.end())
        lists.erase(it);
    UnindexName(aClass, aClass->Name(), aClass->IsSingleClass());
    UnindexContent(aClass);
}

void TGlyphClassList::IndexContent(TGlyphClass *aClass)
{
    // Equal classes are only looked for among the named ones, and a font
    // read brings a single-glyph class for nearly every glyph.
    if (aClass->IsSingleClass())
        return;
    // A class held twice keeps the key of its first place until it is refreshed.
    const auto known = fContentKey.constFind(aClass);
    const size_t key = known != fContentKey.constEnd() ? *known : ContentKey(*aClass);
    fContentKey.insert(aClass, key);
    fByContent[key].push_back(aClass);
}

// Looks the bucket up by the recorded key, not by a fresh one, because the glyphs may have changed
// since the class was filed.
void TGlyphClassList::UnindexContent(TGlyphClass *aClass)
{
    const auto known = fContentKey.find(aClass);
    if (known == fContentKey.end())
        return;
    const auto bucket = fByContent.find(*known);
    std::vector<TGlyphClass *> &held = *bucket;
    held.erase(std::find(held.begin(), held.end(), aClass));
    // Asked before the bucket may be erased, since held refers into it.
    const bool stillHeld = std::find(held.begin(), held.end(), aClass) != held.end();
    if (held.empty())
        fByContent.erase(bucket);
    if (!stillHeld) {
        fContentKey.erase(known);
        fContentChanged.remove(aClass);
    }
}

// Moves the classes changed since the last search to the bucket of their present content. Being
// const it touches index data only.
void TGlyphClassList::RefreshContentIndex() const
{
    for (TGlyphClass *c : std::as_const(fContentChanged)) {
        const auto known = fContentKey.find(c);
        // GlyphsChanged reports single-glyph classes too, and those have no key.
        if (known == fContentKey.end())
            continue;
        const size_t key = ContentKey(*c);
        if (key == *known)
            continue;
        const auto bucket = fByContent.find(*known);
        std::vector<TGlyphClass *> &held = *bucket;
        // All places of a class held more than once move together, because they share one recorded
        // key.
        const auto places = std::ranges::count(held, c);
        std::erase(held, c);
        if (held.empty())
            fByContent.erase(bucket);
        fByContent[key].insert(fByContent[key].end(), size_t(places), c);
        *known = key;
    }
    fContentChanged.clear();
}

void TGlyphClassList::IndexName(TGlyphClass *aClass)
{
    if (!aClass->IsSingleClass())
        fByName[aClass->Name()].push_back(aClass);
}

// aSingle is the state at the time of indexing, not the present one: SetSource calls this after
// the source has already changed.
void TGlyphClassList::UnindexName(TGlyphClass *aClass, const QString &aName, bool aSingle)
{
    if (aSingle)
        return;
    auto it = fByName.find(aName);
    if (it == fByName.end())
        return;
    std::vector<TGlyphClass *> &named = *it;
    if (auto at = std::find(named.begin(), named.end(), aClass); at != named.end())
        named.erase(at);
    // While another class still bears the name it is not free, so the remembered numbers stay
    // right.
    if (!named.empty())
        return;
    fByName.erase(it);
    ForgetFreeNumbers(aName);
}

void TGlyphClassList::ForgetFreeNumbers(const QString &aFreedName)
{
    // The freed name may be any base it ends with followed by a number.
    auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    // Freeing K12 forgets the first free number of K1 and of K, as the name could be K1 with 2 or
    // K with 12. Otherwise AssignUniqueName would skip the name now free.
    for (qsizetype k = aFreedName.size() - 1; k >= 0 && !fFirstFreeNumber.isEmpty() && isDigit(aFreedName[k]); --k)
        fFirstFreeNumber.remove(aFreedName.left(k));
}

TGlyphClass *TGlyphClassList::FindByIndexedName(const QString &aName) const
{
    const auto it = fByName.constFind(aName);
    if (it == fByName.constEnd())
        return nullptr;
    if (it->size() == 1)
        return it->front();
    // A name held twice: the first in list order wins, as it always has.
    for (const auto &c : *this)
        if (!c->IsSingleClass() && c->Name() == aName)
            return c.get();
    return nullptr;
}

// Finds this list's counterpart of a class from another list by id, so both lists must be numbered
// alike. Null stays null.
TGlyphClass *TGlyphClassList::GetClass(const TGlyphClass *aClass) const
{
    return aClass ? GetItem(aClass->Id234()) : nullptr;
}

// Adds up the glyphs of the classes; it is not the number of classes.
int TGlyphClassList::GetCount() const
{
    int total = 0;
    for (const auto &c : *this)
        total += c->GlyphCount();
    return total;
}

int TGlyphClassList::GetNonAutoCount() const
{
    return int(std::count_if(begin(), end(), [](const auto &c) { return !c->IsSingleClass(); }));
}

// Only builds the class. It does not belong to the list until the caller passes it to Add.
std::unique_ptr<TGlyphClass> TGlyphClassList::AddGlyphClass(TGlyphClassSource aSource, const QString &aName) const
{
    auto c = std::make_unique<TGlyphClass>(FeatureSet(), aSource);
    c->SetName(aName);
    return c;
}

TGlyphClass *TGlyphClassList::GetClassByName(const QString &aName) const
{
    // The name class0 is answered before the index, so a class of that name in the list is not
    // found this way.
    if (aName == QLatin1String("class0"))
        return fClass0.get();
    return FindByIndexedName(aName);
}

TGlyphClass *TGlyphClassList::GetClassByFullName(const QString &aName) const
{
    if (aName == QLatin1String("@class0"))
        return fClass0.get();
    if (!aName.startsWith(QLatin1Char('@')))
        return nullptr;
    return FindByIndexedName(aName.mid(1));
}

static bool SameTextAscii(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        // Only ASCII letters are folded; any other character must match exactly.
        auto lower = [](QChar c) { return c.unicode() < 0x80 ? c.toLower() : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

TGlyphClass *TGlyphClassList::GetClassByNameCI(const QString &aName) const
{
    for (const auto &c : *this)
        if (!c->IsSingleClass() && SameTextAscii(c->Name(), aName))
            return c.get();
    return nullptr;
}

TGlyphClass *TGlyphClassList::FindByGlyphId(int aId) const
{
    for (const auto &c : *this)
        if (c->MatchesGlyph(aId))
            return c.get();
    return nullptr;
}

TGlyphClass *TGlyphClassList::FindByGlyphName(const QString &aName) const
{
    const TLayoutFont *font = FeatureSet() ? FeatureSet()->Font() : nullptr;
    for (const auto &c : *this)
        if (c->IsSingleClass() && font && font->ValidGlyphId(c->GetPrimaryGlyphIndex())
            && font->GlyphName(c->GetPrimaryGlyphIndex()) == aName)
            return c.get();
    return nullptr;
}

// Returns null when the font has no glyph of that name or there is no font.
TGlyphClass *TGlyphClassList::ForceByGlyphName(const QString &aName)
{
    if (TGlyphClass *found = FindByGlyphName(aName))
        return found;
    const TLayoutFont *font = FeatureSet() ? FeatureSet()->Font() : nullptr;
    const int glyph = font ? font->GlyphIndexByName(aName) : -1;
    if (glyph < 0)
        return nullptr;
    auto single = std::make_unique<TGlyphClass>(FeatureSet(), gcsSingle);
    // Appending directly needs no GlyphsChanged: no list holds the class yet, and Add indexes it.
    single->fGlyphs.append(glyph);
    single->SetName(aName);
    return Add(std::move(single));
}

// A name that is not a known @ class is tried as a glyph name. An unknown @ class is not created,
// so the result may be null.
TGlyphClass *TGlyphClassList::ForceFullByName(const QString &aName)
{
    if (TGlyphClass *found = GetClassByFullName(aName))
        return found;
    return ForceByGlyphName(aName);
}

// Shares the class objects instead of copying them, so a later change to one shows in both lists
// and is reported to both.
void TGlyphClassList::AssignReferenced(const TGlyphClassList &aList)
{
    // Appending to the list being walked would disturb the loop.
    if (&aList == this)
        return;
    for (const auto &c : aList)
        if (c->RefCount() > 0)
            Put(Count(), c);
}

void TGlyphClassList::RemoveUnreferenced(TGlyphClass *aClass)
{
    if (aClass->RefCount() == 0)
        Remove(aClass);
}

TGlyphClass *TGlyphClassList::FindClassByGlyph(int aGlyph) const
{
    for (const auto &c : *this)
        if (c->ContainsGlyph(aGlyph))
            return c.get();
    return nullptr;
}

// Finds a named class equal to aClass by its content key. The refresh comes first, or a changed
// class would be sought in its old bucket.
TGlyphClass *TGlyphClassList::FindByClass(const TGlyphClass &aClass) const
{
    RefreshContentIndex();
    const auto bucket = fByContent.constFind(ContentKey(aClass));
    if (bucket == fByContent.constEnd())
        return nullptr;
    TGlyphClass *equal = nullptr;
    bool several = false;
    for (TGlyphClass *c : *bucket) {
        if (c->IsSingleClass() || !c->Matches(aClass))
            continue;
        // The same class met twice, from two places in the list, does not count as several.
        several = several || (equal && equal != c);
        equal = c;
    }
    if (!several)
        return equal;
    // Several equal classes: the first in list order wins, as it always has.
    for (const auto &c : *this)
        if (!c->IsSingleClass() && c->Matches(aClass))
            return c.get();
    return nullptr;
}

// Returns true when aClass was added. When an equal class exists, aResult is that one and the
// object passed in is freed, so callers must go on with aResult.
bool TGlyphClassList::ForceByClass(std::unique_ptr<TGlyphClass> aClass, TGlyphClass *&aResult)
{
    if (TGlyphClass *existing = FindByClass(*aClass)) {
        aResult = existing;
        return false;
    }
    aResult = Add(std::move(aClass));
    return true;
}

TGlyphClass *TGlyphClassList::NewSingle(int aId)
{
    // The class enters the list before it is named; as a single-glyph class it does not occupy its
    // name in the index.
    auto single = std::make_unique<TGlyphClass>(FeatureSet(), gcsSingle);
    single->fGlyphs.append(aId);
    TGlyphClass *result = Add(std::move(single));
    AssignUniqueName(*result, QString(), nullptr);
    return result;
}

TGlyphClass *TGlyphClassList::ForceByGlyphId(int aId)
{
    const TLayoutFont *font = FeatureSet() ? FeatureSet()->Font() : nullptr;
    if (font && !font->ValidGlyphId(aId)) {
        TWarningCollector::Add(QStringLiteral("[fixed] invalid glyph id %1 → 0").arg(aId));
        aId = 0;
    }
    // With the fast table an id is answered without a search, and an empty entry is filled on
    // first use. Ids outside the table take the search below.
    if (IsInFastGlyphId() && aId >= 0 && aId < int(fSingles.size())) {
        TGlyphClass *&entry = fSingles[size_t(aId)];
        if (!entry)
            entry = NewSingle(aId);
        return entry;
    }
    TGlyphClass *found = FindByGlyphId(aId);
    return found ? found : NewSingle(aId);
}

// The new class gets no name here. The glyphs are checked first, so the comparison with existing
// classes sees the corrected indices.
TGlyphClass *TGlyphClassList::ForceByGlyphIds(const QList<int> &aIds)
{
    auto c = std::make_unique<TGlyphClass>(FeatureSet(), gcsFont);
    c->AddGlyphByIDs(aIds);
    TGlyphClass *result = nullptr;
    ForceByClass(std::move(c), result);
    return result;
}

TGlyphClass *TGlyphClassList::ForceByName(const QString &aName)
{
    if (TGlyphClass *found = GetClassByName(aName))
        return found;
    return Add(AddGlyphClass(gcsFont, aName));
}

// The earlier of two names that differ in case only stays, the later gets a number: Caps and caps
// become Caps and caps_1. If caps_1 is taken in any case, caps_2 is tried, and so on.
void TGlyphClassList::ForceUniqueCI()
{
    for (int i = 0; i < Count(); ++i) {
        for (int j = i + 1; j < Count(); ++j) {
            TGlyphClass *other = Items(j);
            if (other->IsSingleClass() || !SameTextAscii(Items(i)->Name(), other->Name()))
                continue;
            const QString old = other->Name();
            other->SetName(QString());
            int n = 1;
            while (GetClassByNameCI(old + QLatin1Char('_') + QString::number(n)))
                ++n;
            other->SetName(old + QLatin1Char('_') + QString::number(n));
        }
    }
}

void TGlyphClassList::ForceValidNames()
{
    for (const auto &c : *this)
        c->ForceValidName();
}

// Builds a name from prefix, glyph suffix and, if needed, a number. A class of several glyphs
// starting with A and prefix M2B_B_ is called M2B_B__A, or M2B_B__A1 when that is taken. Without a
// suffix a number is always added. aCounter, if given, sets where the search starts and receives
// the number used.
void TGlyphClassList::AssignUniqueName(TGlyphClass &aClass, const QString &aPrefix, qint32 *aCounter)
{
    if (fIsReadOnly) {
        aClass.SetName(QStringLiteral("RO"));
        return;
    }
    const int start = aCounter && *aCounter != 0 ? *aCounter : 1;
    const TLayoutFont *font = FeatureSet() ? FeatureSet()->Font() : nullptr;
    QString suffix;
    if (aClass.GlyphCount() == 1 && font && font->ValidGlyphId(aClass.fGlyphs.first())) {
        // Every glyph of a font read gets a single class: the suffix is built
        // in one allocation.
        const QString name = font->GlyphName(aClass.fGlyphs.first()).trimmed();
        suffix.reserve(name.size() + 1);
        suffix.append(QLatin1Char('_')).append(name);
    } else if (aClass.GlyphCount() >= 2 && font && font->ValidGlyphId(aClass.fGlyphs.first())) {
        const QList<quint32> codes = font->GlyphCodePoints(aClass.fGlyphs.first());
        if (!codes.isEmpty() && codes.first() < 0x80 && QChar(char16_t(codes.first())).isLetter())
            suffix = QLatin1Char('_') + QChar(char16_t(codes.first()));
    }
    // Most classes of a font read have no prefix: their name is the suffix
    // itself, shared rather than copied.
    const QString base = aPrefix.isEmpty() ? suffix : aPrefix + suffix;
    if (!suffix.isEmpty() && !GetClassByName(base)) {
        aClass.SetName(base);
        return;
    }
    // Every number below the known first free one is taken, so a search that
    // starts inside that run may skip it, and its end is the new first free.
    const qint32 firstFree = fFirstFreeNumber.value(base, 1);
    // A search starting beyond the known first free number leaves a gap untested, so its result
    // must not be recorded as the first free one.
    const bool fromFirstFree = start <= firstFree;
    int n = fromFirstFree ? firstFree : start;
    while (GetClassByName(base + QString::number(n)))
        ++n;
    if (fromFirstFree)
        fFirstFreeNumber.insert(base, n);
    aClass.SetName(base + QString::number(n));
    if (aCounter)
        *aCounter = n;
}

// Ten glyphs that carry the code points of the digits 0 to 9 in that order are named FIGS instead
// of by aPrefix. Any other order or count keeps the prefix.
void TGlyphClassList::CreateUniqueAutoClassName(TGlyphClass &aClass, const QString &aPrefix)
{
    bool digits = aClass.GlyphCount() == 10;
    const TLayoutFont *font = FeatureSet() ? FeatureSet()->Font() : nullptr;
    for (int i = 0; digits && i < 10; ++i)
        digits = font && font->ValidGlyphId(aClass.fGlyphs[i]) && font->GlyphCodePoints(aClass.fGlyphs[i]).contains(0x30u + i);
    AssignUniqueName(aClass, digits ? QStringLiteral("FIGS") : aPrefix, nullptr);
}

// Each of the four combinations has its own prefix and counter, so their numbers run
// independently.
void TGlyphClassList::CreateUniqueM2XClassName(TGlyphClass &aClass, bool aMarkToBase, bool aBaseSide)
{
    if (aMarkToBase)
        AssignUniqueName(aClass, aBaseSide ? QStringLiteral("M2B_B_") : QStringLiteral("M2B_M_"),
                         aBaseSide ? &fM2BBCounter : &fM2BMCounter);
    else
        AssignUniqueName(aClass, aBaseSide ? QStringLiteral("M2M_B_") : QStringLiteral("M2M_M_"),
                         aBaseSide ? &fM2MBCounter : &fM2MMCounter);
}

void TGlyphClassList::Assign(const TGlyphClassList &aSource)
{
    // Member lists refer to classes of this same list. Emptying them first leaves no such
    // references when Clear drops the classes.
    for (const auto &c : *this)
        c->SubClasses().Clear();
    Clear();
    // The indexes take every class: they grow once, not class by class.
    fItems.reserve(size_t(aSource.Count()));
    fByName.reserve(aSource.Count());
    fContentKey.reserve(aSource.Count());
    fByContent.reserve(aSource.Count());
    for (const auto &source : aSource) {
        auto c = std::make_unique<TGlyphClass>(FeatureSet(), source->Source());
        c->AssignByValue(*source);
        c->SetComment(source->Comment());
        Add(std::move(c));
    }
    // Ids must match the positions before the member lists are translated through them.
    RebuildIds();
    // Member classes refer into this list, so they follow once every class exists.
    for (int i = 0; i < Count(); ++i)
        Items(i)->SubClasses().AssignVX14(aSource.Items(i)->SubClasses());
}

// A class whose name exists here has its glyphs replaced by the source's, not added to them.
// Comments and member classes are not carried over.
void TGlyphClassList::Merge(const TGlyphClassList &aSource)
{
    for (const auto &source : aSource) {
        TGlyphClass *c = ForceByName(source->Name());
        c->SetSource(source->Source());
        c->AssignByValue(*source);
    }
    RebuildIds();
}

void TGlyphClassList::CalculateClassDeletionFlags()
{
    for (const auto &c : *this)
        c->CalculateClassDeletionFlags();
}

void TGlyphClassList::SetItem(int aIndex, TGlyphClass *aClass)
{
    // The slot is written directly, so the index upkeep is done by hand: the old class leaves the
    // indexes while the list still holds it, and the new one enters afterwards.
    ItemRemoved(Items(aIndex));
    fItems[size_t(aIndex)] = TRefPtr<TGlyphClass>(aClass);
    ItemAdded(aClass);
}

// Goes through SetSource, which takes the reclassified class out of the name and content indexes.
void TGlyphClassList::FixSingleSources()
{
    for (const auto &c : *this)
        if (c->GlyphCount() == 1 && c->Source() != gcsFont && c->Source() != gcsUser)
            c->SetSource(gcsSingle);
}

// Works in one of two ways. With gcfDeleteMarked it acts on the flags set by
// CalculateClassDeletionFlags, deleting marked classes and stripping pending glyphs from the
// others. Otherwise it recounts the references made by the lookups and deletes classes without
// one, limited to single-glyph classes under gcfSingleOnly.
void TGlyphClassList::CleanClasses(TGlyphClassCleanFlags aFlags)
{
    if (!aFlags.Contains(gcfDeleteMarked)) {
        ClearReferences();
        FeatureSet()->Lookups().ReferenceClasses(true);
    }
    const TLayoutFont *font = FeatureSet()->Font();
    for (int i = Count() - 1; i >= 0; --i) {
        TGlyphClass *c = Items(i);
        if (aFlags.Contains(gcfDeleteMarked)) {
            if (c->Flags().Contains(kgfMarkedForDeletion)) {
                Delete(i);
            } else if (c->Flags().Contains(kgfHasGlyphsDeleting) && font) {
                c->fGlyphs.removeIf([font](int g) { return font->GlyphDeletePending(g); });
                c->GlyphsChanged();
                // A class losing its last glyph should carry kgfMarkedForDeletion and be gone
                // already, so an empty one here means the flags did not match the pending glyphs.
                if (c->Empty())
                    c->LogAssert(false, QStringLiteral("Cleanup caused a class to become empty!!!"));
            }
        } else if (c->RefCount() == 0 && (!aFlags.Contains(gcfSingleOnly) || c->IsSingleClass())) {
            Delete(i);
        }
    }
}

// Calls may nest; the table is built only on entering the mode and used further by the inner
// calls.
void TGlyphClassList::BeginFastGlyphId()
{
    if (!IsInFastGlyphId())
        RebuildSingles();
    ++fSinglesInSync;
}

void TGlyphClassList::ReindexGlyphs(const QList<int> &aNewIndex)
{
    fClass0->ReindexGlyphs(aNewIndex);
    for (const auto &c : *this)
        c->ReindexGlyphs(aNewIndex);
    // The table is addressed by glyph index, so after renumbering its entries would answer for the
    // wrong glyphs.
    if (IsInFastGlyphId())
        RebuildSingles();
}

void TGlyphClassList::RebuildSingles()
{
    // A font's glyph ids end at its glyph count; any other id takes the
    // search in ForceByGlyphId, which finds the same class.
    const TLayoutFont *font = FeatureSet() ? FeatureSet()->Font() : nullptr;
    // Without a font the table covers the full range of 65536 glyph ids.
    const int size = font ? std::clamp(font->GlyphCount(), 0, 65536) : 65536;
    fSingles.assign(size_t(size), nullptr);
    for (const auto &c : *this) {
        const int g = c->GetPrimaryGlyphIndex();
        // The first class in list order keeps the entry when several hold the same glyph. Entries
        // left null are filled by ForceByGlyphId.
        if (c->IsSingleClass() && g >= 0 && g < size && !fSingles[size_t(g)])
            fSingles[size_t(g)] = c.get();
    }
}

void TGlyphClassList::BuildExplorer(TOTLFExplorerBase &aGroup, int aGlyph) const
{
    for (const auto &c : *this)
        if (!c->IsSingleClass() && c->ContainsGlyph(aGlyph))
            aGroup.AddChild<TOTLFExplorerClass>(c.get());
}

// Writes all classes first and the member lists after them, because a member may refer to a class
// further down the list.
void TGlyphClassList::SaveClassesToProjectStream(QIODevice &aStream) const
{
    SaveToProjectStream(aStream);
    for (const auto &c : *this)
        c->SubClasses().SaveToProjectStream(aStream);
}

void TGlyphClassList::LoadClassesFromProjectStream(QIODevice &aStream, int aVersion)
{
    Clear();
    // A class record is at least an empty name and comment, its source and
    // its glyph count; its member list adds a count.
    constexpr int kClassRecordMinSize = 17;
    const qint32 count = fss::ReadCount(aStream, kClassRecordMinSize);
    // The class joins the list before it is read, so its name, source and glyphs reach the indexes
    // through the usual change reports.
    for (qint32 i = 0; i < count; ++i)
        Add(std::make_unique<TGlyphClass>(FeatureSet(), gcsUndefined))->LoadFromProjectStreamVX13(aStream, aVersion);
    RebuildIds();
    // Member ids can be resolved only now that every class is loaded and numbered.
    for (const auto &c : *this) {
        c->SubClasses().Clear();
        const qint32 n = fss::ReadCount(aStream, 4);
        for (qint32 k = 0; k < n; ++k)
            c->SubClasses().Add(GetItem(fss::ReadI32(aStream)));
    }
}

} // namespace vt
