/*
 * Implements the shared behaviour of OpenType lookups: subtables, lookups that own them, the list
 * of all lookups and the lists that refer to lookups. Most operations fan out from list to lookup
 * to subtable, where the specific kinds do the work; a lookup adds its flags and mark filter
 * class. Streams name classes and lookups by index, so IDs must be current when saving, glyph
 * classes must be present before lookups are loaded, and lookup references are resolved after the
 * lookups they name exist. New subtables come from the virtual CreateSubTable, which ties their
 * type to the lookup kind.
 */
#include "layout/FeatureSetLookup.h"

#include "layout/ContextLookup.h"
#include "layout/FeatureSetStream.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/FontDataTypes.tags.h"

#include <QBuffer>
#include <QHash>
#include <QSet>

namespace vt {

// ---- subtable ----

bool TAbstractFeatureSetLookupSub::IsGPOS() const { return fParent && fParent->IsGPOS(); }
// The parent lookup decides the table. A subtable without a parent answers false to both
// questions.
bool TAbstractFeatureSetLookupSub::IsGSUB() const { return fParent && fParent->IsGSUB(); }

// A negative count means that the number does not apply. Name "Pairs" with 3 items gives "Pairs
// (3)", or "Pairs (3/12)" when the full count is 12.
QString TAbstractFeatureSetLookupSub::DisplayName() const
{
    const int items = GetItemCount();
    const int full = GetFullItemCount();
    if (items < 0)
        return Name();
    if (full < 0)
        return QStringLiteral("%1 (%2)").arg(Name()).arg(items);
    return QStringLiteral("%1 (%2/%3)").arg(Name()).arg(items).arg(full);
}

void TAbstractFeatureSetLookupSub::SaveToProjectStreamVX14(QIODevice &aStream) const
{
    TAbstractFeatureSetObject::SaveToProjectStreamVX14(aStream);
    QBuffer privateData;
    privateData.open(QIODevice::ReadWrite);
    // UpdateInternalFlags is not const, as it may change the flags while it fills the buffer,
    // hence the cast in a const save method.
    auto *self = const_cast<TAbstractFeatureSetLookupSub *>(this);
    self->UpdateInternalFlags(privateData);
    if (privateData.size() > 0)
        self->fInternalFlags |= 1;
    fss::WriteU16(aStream, fInternalFlags);
    // The flag, not the buffer size, decides whether a block is written, because the loader has
    // only the flag to go by. A set flag with an empty buffer still writes an empty block.
    if (fInternalFlags & 1)
        fss::WriteBytes(aStream, privateData.data());
}

void TAbstractFeatureSetLookupSub::LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion)
{
    TAbstractFeatureSetObject::LoadFromProjectStreamVX13(aStream, aVersion);
    // Streams before version 10 have no flag word; reading one would shift all that follows.
    if (aVersion >= 10) {
        fInternalFlags = fss::ReadU16(aStream);
        // The block has to be read even though its content is dropped, or the next object would
        // start in the middle of it.
        if (fInternalFlags & 1)
            fss::ReadBytes(aStream); // no kind keeps private data yet
    }
}

// Makes this list's lookup the parent and appends the subtable. It is not removed from the list it
// came from; MergeWith clears that one afterwards.
void TFeatureSetLookupSubList::Adopt(TAbstractFeatureSetLookupSub *aSub)
{
    aSub->fParent = fParent;
    Put(Count(), TRefPtr<TAbstractFeatureSetLookupSub>(aSub));
}

TAbstractFeatureSetLookupSub *TFeatureSetLookupSubList::FindByName(const QString &aName) const
{
    for (const auto &s : *this)
        if (s->Name() == aName)
            return s.get();
    return nullptr;
}

void TFeatureSetLookupSubList::SaveSubTables(QIODevice &aStream) const
{
    fss::WriteU32(aStream, quint32(Count()));
    for (const auto &s : *this)
        s->SaveToProjectStreamVX14(aStream);
}

// The subtables are created by the parent lookup, so the list needs a parent whose kind implements
// CreateSubTable.
void TFeatureSetLookupSubList::LoadSubTables(QIODevice &aStream, int aVersion)
{
    Clear();
    // A subtable is at least an empty name and comment.
    const qint32 count = fss::ReadCount(aStream, 8);
    for (qint32 i = 0; i < count; ++i)
        Add(fParent->CreateSubTable())->LoadFromProjectStreamVX13(aStream, aVersion);
}

// Replaces the classes this subtable uses by their glyphs. The reference counts are rebuilt from
// this subtable alone to find those classes, which overwrites the counts of the whole feature set;
// whoever needs them afterwards must count again.
void TAbstractFeatureSetLookupSub::BreakReferencedClasses()
{
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    classes.ClearReferences();
    ReferenceClasses(false);
    for (int i = 0; i < classes.Count(); ++i)
        if (classes[i]->RefCount() > 0 && !classes[i]->IsSingleClass())
            BreakClass(classes[i]);
    SortItems();
}

// ---- lookup ----

TAbstractFeatureSetLookup::TAbstractFeatureSetLookup(TOpenTypeFeatureSet *aFeatureSet)
    : TAbstractFeatureSetObject(aFeatureSet), fSubTables(aFeatureSet, this)
{
}

TAbstractFeatureSetLookup::~TAbstractFeatureSetLookup() = default;

// Keeps the flag bit in step with the class: both are set or both are cleared. Assigning
// fFilterClass directly leaves the flag as it was.
void TAbstractFeatureSetLookup::SetFilterClass(TGlyphClass *aClass)
{
    fFilterClass = TRefPtr<TGlyphClass>(aClass);
    if (aClass)
        fFlags |= kLookupFlagUseMarkFilteringSet;
    else
        fFlags &= ~kLookupFlagUseMarkFilteringSet;
}

// When all marks are ignored there are none left for a filtering set to choose from, so the class
// is let go.
void TAbstractFeatureSetLookup::NormalizeMarks()
{
    if (fFlags & kLookupFlagIgnoreMarks)
        fFilterClass.reset();
}

// Chained context lookups report -1, which makes DisplayNameEx leave out the count.
int TAbstractFeatureSetLookup::GetItemCount() const
{
    if (IsChainedContext())
        return -1;
    int total = 0;
    for (const auto &s : fSubTables)
        total += s->GetItemCount();
    return total;
}

int TAbstractFeatureSetLookup::FullItemCount() const
{
    // Minus one stands for no known count yet, so the first subtable replaces it instead of adding
    // to it: counts of 5 and 7 give 5, then 12.
    int result = -1;
    for (const auto &s : fSubTables) {
        const int full = s->GetFullItemCount();
        if (full < 0)
            break;
        result = result < 0 ? full : result + full;
    }
    return result;
}

// The first subtable answers for the whole lookup; with none the input is taken as one glyph.
int TAbstractFeatureSetLookup::GetContextInputCount() const
{
    return fSubTables.IsEmpty() ? 1 : fSubTables[0]->GetContextInputCount();
}

// Each lookup kind has to override this. The base version raises an error, so adding, loading or
// copying subtables fails for a kind that does not.
std::unique_ptr<TAbstractFeatureSetLookupSub> TAbstractFeatureSetLookup::CreateSubTable()
{
    RaiseError(QStringLiteral("Implement me in ancestor, and DO NOT call inherited!! \"%s\""), {ClassName()});
}

bool TAbstractFeatureSetLookup::IsGPOS() const { return IsGPOSLookupKind(LookupKind()); }
bool TAbstractFeatureSetLookup::IsGSUB() const { return IsGSUBLookupKind(LookupKind()); }
bool TAbstractFeatureSetLookup::HasPlaceholderSubTables() const
{
    for (const auto &sub : fSubTables)
        if (sub->IsPlaceholder())
            return true;
    return false;
}

bool TAbstractFeatureSetLookup::IsChainedContext() const
{
    const int kind = LookupKind();
    return kind == 5 || kind == 8 || kind == 15 || kind == 16 || kind == 17;
}
QString TAbstractFeatureSetLookup::LookupTypeDescription() const { return LookupKindName(LookupKind()); }

// The unused remark relies on the reference count, so it is meaningful only after the references
// have been counted.
QString TAbstractFeatureSetLookup::DisplayNameEx() const
{
    const int items = GetItemCount();
    const int full = FullItemCount();
    QString text = Name();
    if (items >= 0)
        text += full < 0 ? QStringLiteral(" (%1)").arg(items) : QStringLiteral(" (%1/%2)").arg(items).arg(full);
    if (RefCount() == 0)
        text += QStringLiteral(" <- not used!");
    return text;
}

void TAbstractFeatureSetLookup::Clear()
{
    TAbstractFeatureSetObject::Clear();
    fFlags = 0;
    fFilterClass.reset();
    fSubTables.Clear();
}

// Being a lookup is not enough: subtables are copied one to one, and that works only between
// lookups of the same kind.
bool TAbstractFeatureSetLookup::AcceptsClassOf(const TAbstractFeatureSetObject *aSource) const
{
    const auto *lookup = dynamic_cast<const TAbstractFeatureSetLookup *>(aSource);
    return lookup && lookup->LookupKind() == LookupKind();
}

void TAbstractFeatureSetLookup::DoAssign(const TAbstractFeatureSetObject *aSource)
{
    TAbstractFeatureSetObject::DoAssign(aSource);
    const auto *source = static_cast<const TAbstractFeatureSetLookup *>(aSource);
    fFlags = source->fFlags;
    // The source may belong to another feature set, so its filter class is looked up among the
    // classes of this one instead of being shared.
    fFilterClass = TRefPtr<TGlyphClass>(FeatureSet()->GlyphClasses().GetClass(source->FilterClass()));
    fSubTables.Clear();
    for (const auto &s : source->fSubTables)
        fSubTables.Add(CreateSubTable())->AssignVX14(s.get());
}

void TAbstractFeatureSetLookup::DoAssignByRef(const TAbstractFeatureSetObject *aSource)
{
    TAbstractFeatureSetObject::DoAssignByRef(aSource);
    fFlags = static_cast<const TAbstractFeatureSetLookup *>(aSource)->fFlags;
}

void TAbstractFeatureSetLookup::SaveToProjectStreamVX14(QIODevice &aStream) const
{
    TAbstractFeatureSetObject::SaveToProjectStreamVX14(aStream);
    fss::WriteU16(aStream, fFlags);
    // The loader reads two class indexes. The first slot is filled with -1, which is no valid
    // index, and the second carries the filter class.
    fss::WriteI32(aStream, -1);
    fss::WriteI32(aStream, fFilterClass ? fFilterClass->Id234() : -1);
    fSubTables.SaveSubTables(aStream);
}

void TAbstractFeatureSetLookup::LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion)
{
    TAbstractFeatureSetObject::LoadFromProjectStreamVX13(aStream, aVersion);
    fFlags = 0;
    fFilterClass.reset();
    if (aVersion > 2)
        fFlags = fss::ReadU16(aStream);
    // From version 7 on, two class indexes follow the flags. Invalid ones are skipped and a valid
    // second index replaces the first, so -1 followed by 4 selects class 4. The glyph classes must
    // be loaded by now.
    if (aVersion > 6) {
        const TGlyphClassList &classes = FeatureSet()->GlyphClasses();
        for (int k = 0; k < 2; ++k) {
            const qint32 index = fss::ReadI32(aStream);
            if (classes.ValidIndex(index))
                fFilterClass = TRefPtr<TGlyphClass>(classes.Items(index));
        }
    }
    fSubTables.LoadSubTables(aStream, aVersion);
    // Comes last because it depends on both the flags and the class just read.
    NormalizeMarks();
}

TAbstractFeatureSetLookupSub *TAbstractFeatureSetLookup::AddSubTable()
{
    return AddSubTable(QStringLiteral("Subtable %1").arg(fSubTables.Count() + 1));
}

TAbstractFeatureSetLookupSub *TAbstractFeatureSetLookup::AddSubTable(const QString &aName)
{
    TAbstractFeatureSetLookupSub *sub = fSubTables.Add(CreateSubTable());
    sub->SetName(aName);
    return sub;
}

void TAbstractFeatureSetLookup::RemoveEmptySubTables()
{
    // Runs from the end, since a deletion moves the later subtables down by one.
    for (int i = fSubTables.Count() - 1; i >= 0; --i)
        if (fSubTables[i]->Empty())
            fSubTables.Delete(i);
}

int TAbstractFeatureSetLookup::GetMaxContext() const
{
    int result = 0;
    for (const auto &s : fSubTables)
        result = std::max(result, s->GetMaxContext());
    return result;
}

int TAbstractFeatureSetLookup::MarkGlyphFlags()
{
    int marked = 0;
    for (const auto &s : fSubTables)
        marked += s->MarkGlyphFlags();
    return marked;
}

// Subtables are compared pairwise in order, so the same subtables in another order do not match.
// Filter classes are compared by identity, which is meaningful within one feature set. The lookup
// names play no part.
bool TAbstractFeatureSetLookup::Matches(const TAbstractFeatureSetLookup &aLookup) const
{
    if (LookupKind() != aLookup.LookupKind() || fFlags != aLookup.fFlags || FilterClass() != aLookup.FilterClass()
        || fSubTables.Count() != aLookup.fSubTables.Count())
        return false;
    for (int i = 0; i < fSubTables.Count(); ++i)
        if (!fSubTables[i]->Matches(aLookup.fSubTables[i]))
            return false;
    return true;
}

// Copies the subtables by saving them to a buffer and loading them again. The indexes in the
// buffer are read against this feature set, so IDs are rebuilt first. The source must be another
// lookup, because Clear empties this one before the source is read.
void TAbstractFeatureSetLookup::Clone(const TAbstractFeatureSetLookup &aLookup)
{
    if (LookupKind() != aLookup.LookupKind())
        FeatureSet()->RaiseError(QStringLiteral("Lookup type mismatch"));
    Clear();
    SetName(aLookup.Name());
    fFlags = aLookup.fFlags;
    SetFilterClass(aLookup.FilterClass());
    FeatureSet()->RebuildIds();
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    aLookup.fSubTables.SaveSubTables(buffer);
    buffer.seek(0);
    // This version number must select a reading path that fits what SaveSubTables writes; a change
    // to the subtable format has to keep the two together.
    fSubTables.LoadSubTables(buffer, 12);
    ResolveLookupReferences(nullptr);
}

// Moves the subtables of the other lookup to the end of this one and leaves that lookup empty.
// They are named after their old lookup: one subtable of "kern" becomes "kern", two become
// "kern_1" and "kern_2".
void TAbstractFeatureSetLookup::MergeWith(TAbstractFeatureSetLookup &aLookup)
{
    const int count = aLookup.fSubTables.Count();
    for (int i = 0; i < count; ++i)
        aLookup.fSubTables[i]->SetName(count == 1 ? aLookup.Name() : QStringLiteral("%1_%2").arg(aLookup.Name()).arg(i + 1));
    // Merging a lookup with itself stops after the renaming; going on would adopt its own
    // subtables and then clear them all.
    if (&aLookup == this)
        return;
    // All subtables are adopted before the source list is cleared, so each is held by this list
    // when the other one lets go.
    for (int i = 0; i < count; ++i)
        fSubTables.Adopt(aLookup.fSubTables[i]);
    aLookup.fSubTables.Clear();
}

void TAbstractFeatureSetLookup::CreatePrettySubTableNames(bool aForce)
{
    for (int i = 0; i < fSubTables.Count(); ++i)
        if (aForce || fSubTables[i]->Name().trimmed().isEmpty())
            fSubTables[i]->SetName(QStringLiteral("Subtable %1").arg(i + 1));
}

// The filter class is counted whatever aIncludeSingle says; that choice concerns the subtables.
void TAbstractFeatureSetLookup::ReferenceClasses(bool aIncludeSingle)
{
    if (fFilterClass)
        fFilterClass->Reference();
    for (const auto &s : fSubTables)
        s->ReferenceClasses(aIncludeSingle);
}

void TAbstractFeatureSetLookup::ReferenceLookups(bool aIncludeRev)
{
    for (const auto &s : fSubTables)
        s->ReferenceLookups(aIncludeRev);
}

void TAbstractFeatureSetLookup::ReferenceAnchors()
{
    for (const auto &s : fSubTables)
        s->ReferenceAnchors();
}

void TAbstractFeatureSetLookup::DeleteMarkedGlyphs()
{
    for (const auto &s : fSubTables)
        s->DeleteMarkedGlyphs();
    if (fFilterClass && fFilterClass->Flags().Contains(kgfMarkedForDeletion))
        fFilterClass.reset();
}

void TAbstractFeatureSetLookup::BreakClass(TGlyphClass *aClass)
{
    for (const auto &s : fSubTables)
        s->BreakClass(aClass);
}

// Returns each reason for refusal once, even when several subtables give the same one.
QStringList TAbstractFeatureSetLookup::AutoClass()
{
    QStringList refusals;
    // A subtable may put what it made into a new subtable after itself,
    // which is not converted again.
    for (int i = 0; i < fSubTables.Count(); ++i) {
        const int before = fSubTables.Count();
        const QString refusal = fSubTables.Items(i)->AutoClass();
        if (!refusal.isEmpty() && !refusals.contains(refusal))
            refusals << refusal;
        // Steps over what was inserted. With subtables A and B, if A adds A', the count goes from
        // 2 to 3, i from 0 to 1, and the loop increment leads to B at index 2.
        i += fSubTables.Count() - before;
    }
    return refusals;
}

void TAbstractFeatureSetLookup::SortItems()
{
    for (const auto &s : fSubTables)
        s->SortItems();
}

void TAbstractFeatureSetLookup::RemoveClass(TGlyphClass *aClass)
{
    for (const auto &s : fSubTables)
        s->RemoveClass(aClass);
    // Goes through SetFilterClass so that the filtering flag is cleared along with the class.
    if (fFilterClass.get() == aClass)
        SetFilterClass(nullptr);
}

void TAbstractFeatureSetLookup::BreakReferencedClasses()
{
    for (const auto &s : fSubTables)
        s->BreakReferencedClasses();
}

void TAbstractFeatureSetLookup::CalculateDeletionFlags()
{
    for (const auto &s : fSubTables)
        s->CalculateDeletionFlags();
}

void TAbstractFeatureSetLookup::ClearValues()
{
    for (const auto &s : fSubTables)
        s->ClearValues();
}

void TAbstractFeatureSetLookup::MoveCodepoints()
{
    for (const auto &s : fSubTables)
        s->MoveCodepoints();
}

void TAbstractFeatureSetLookup::RemoveInvalidItems()
{
    for (const auto &s : fSubTables)
        s->RemoveInvalidItems();
}

void TAbstractFeatureSetLookup::RemoveAnchorClass(TAnchorClass *aAnchorClass)
{
    for (const auto &s : fSubTables)
        s->RemoveAnchorClass(aAnchorClass);
}

void TAbstractFeatureSetLookup::ReplaceAnchorClass(TAnchorClass *aOld, TAnchorClass *aNew)
{
    for (const auto &s : fSubTables)
        s->ReplaceAnchorClass(aOld, aNew);
}

void TAbstractFeatureSetLookup::ReplaceLookups(const TLookupReplacements &aReplacements)
{
    for (const auto &s : fSubTables)
        s->ReplaceLookups(aReplacements);
}

void TAbstractFeatureSetLookup::ResolveLookupReferences(const TFeatureSetLookupList *aLookups)
{
    for (const auto &s : fSubTables)
        s->ResolveLookupReferences(aLookups);
}

void TAbstractFeatureSetLookup::SplitForSave()
{
    // A subtable may insert the part it splits off right after itself; the
    // count is read anew so that the part is split in turn. Subtables too
    // large for their 16-bit offsets split first, then those whose rules
    // cannot be written as they stand.
    for (int i = 0; i < fSubTables.Count(); ++i) {
        fSubTables[i]->PrepareForSave();
        fSubTables[i]->SplitForSave();
    }
}

void TAbstractFeatureSetLookup::PrepareForFontSave()
{
    // Walks backwards, so a subtable that removes itself or inserts another after itself does not
    // disturb the indexes still to be visited.
    for (int i = fSubTables.Count() - 1; i >= 0; --i)
        fSubTables[i]->PrepareForFontSave();
}

// Stops at the first subtable that cannot answer. After false, aClass may already hold glyphs from
// earlier subtables and should not be used.
bool TAbstractFeatureSetLookup::GetInputClass(int aIndex, TGlyphClass *aClass) const
{
    for (const auto &s : fSubTables)
        if (!s->GetInputClass(aIndex, aClass))
            return false;
    return true;
}

void TAbstractFeatureSetLookup::SaveToUndoStreamMasters(QIODevice &aStream) const
{
    for (const auto &s : fSubTables)
        s->SaveToUndoStreamMasters(aStream);
}

void TAbstractFeatureSetLookup::LoadFromUndoStreamMasters(QIODevice &aStream)
{
    for (const auto &s : fSubTables)
        s->LoadFromUndoStreamMasters(aStream);
}

// Has the same two class slots as the project stream, the first fixed at -1, followed by a
// subtable count and the data of each.
void TAbstractFeatureSetLookup::SaveToUndoStream(QIODevice &aStream) const
{
    TAbstractFeatureSetObject::SaveToUndoStream(aStream);
    fss::WriteI32(aStream, -1);
    fss::WriteI32(aStream, fFilterClass ? fFilterClass->Id234() : -1);
    fss::WriteU32(aStream, quint32(fSubTables.Count()));
    for (const auto &s : fSubTables)
        s->SaveToUndoStream(aStream);
}

void TAbstractFeatureSetLookup::LoadFromUndoStream(QIODevice &aStream)
{
    TAbstractFeatureSetObject::LoadFromUndoStream(aStream);
    const TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    // Skips the unused first slot; the filter class is in the second.
    fss::ReadI32(aStream);
    const qint32 filter = fss::ReadI32(aStream);
    fFilterClass = classes.ValidIndex(filter) ? TRefPtr<TGlyphClass>(classes.Items(filter)) : TRefPtr<TGlyphClass>();
    const quint32 count = fss::ReadU32(aStream);
    // Restores into the subtables that exist, creating none, so the lookup must have at least as
    // many as when it was saved. LoadPlacedSubTablesFromUndoStream handles the case where some
    // have to be created again.
    for (quint32 i = 0; i < count; ++i)
        fSubTables.Items(int(i))->LoadFromUndoStream(aStream);
    ResolveLookupReferences(nullptr);
}

// Reads subtables together with their positions, so that only some need to be in the stream.
// Entries take effect one by one, and a position therefore counts the subtables inserted by
// earlier entries.
void TAbstractFeatureSetLookup::LoadPlacedSubTablesFromUndoStream(QIODevice &aStream)
{
    const TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    fss::ReadI32(aStream);
    const qint32 filter = fss::ReadI32(aStream);
    SetFilterClass(classes.ValidIndex(filter) ? classes.Items(filter) : nullptr);
    // An entry takes at least five bytes: four for the position and one for the recreate mark.
    const qint32 count = fss::ReadCount(aStream, 5);
    for (qint32 i = 0; i < count; ++i) {
        const qint32 position = fss::ReadI32(aStream);
        const bool recreate = fss::ReadU8(aStream) != 0;
        // A recreated subtable may go at the end; a kept one must exist.
        if (position < 0 || position > fSubTables.Count() || (!recreate && position == fSubTables.Count()))
            RaiseError(QStringLiteral("Undo/Redo stream error: Chain index out of bounds (%d)"), {int(position)});
        TAbstractFeatureSetLookupSub *sub =
            recreate ? fSubTables.Insert(position, CreateSubTable()) : fSubTables.Items(position);
        sub->LoadFromUndoStream(aStream);
    }
    ResolveLookupReferences(nullptr);
}

// ---- lookup list ----

void TFeatureSetLookupList::DeleteEmptySubTables()
{
    for (const auto &l : *this)
        l->RemoveEmptySubTables();
}

TAbstractFeatureSetLookup *TFeatureSetLookupList::FindByName(const QString &aName) const
{
    for (const auto &l : *this)
        if (l->Name() == aName)
            return l.get();
    return nullptr;
}

// Ignores case and surrounding blanks, so "Kern" and " kern" clash. A blank name never counts as
// unique, which makes ForceUniqueName give such a lookup a name.
bool TFeatureSetLookupList::HasUniqueName(const TAbstractFeatureSetLookup *aLookup) const
{
    const QString name = aLookup->Name().trimmed();
    if (name.isEmpty())
        return false;
    for (const auto &l : *this)
        if (l.get() != aLookup && l->Name().trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

void TFeatureSetLookupList::ForceUniqueName(TAbstractFeatureSetLookup *aLookup, bool aUseTypeDesc)
{
    // Numbers are appended to the original name, so "kern" becomes "kern_1", then "kern_2", rather
    // than "kern_1_2".
    const QString remembered = aLookup->Name();
    for (int n = 1; !HasUniqueName(aLookup); ++n)
        aLookup->SetName(aUseTypeDesc ? QStringLiteral("%1%2").arg(aLookup->LookupTypeDescription()).arg(n)
                                      : QStringLiteral("%1_%2").arg(remembered).arg(n));
}

// Collects the names in use once instead of searching the list for each candidate, which matters
// with many unnamed lookups. If the description followed by 1 is already taken, the lookup gets
// number 2.
void TFeatureSetLookupList::ForceUniqueNamesOfUnnamed()
{
    // Names compare as HasUniqueName compares them: trimmed, in any case.
    auto key = [](const QString &aName) { return aName.trimmed().toCaseFolded(); };
    QSet<QString> taken;
    for (const auto &l : *this)
        taken.insert(key(l->Name()));
    // The numbers below the last one given stay taken.
    QHash<QString, int> next;
    for (const auto &l : *this) {
        if (!l->Name().isEmpty())
            continue;
        const QString description = l->LookupTypeDescription();
        // A description seen for the first time starts at 0, and the loop increments before use,
        // so numbering begins at 1. The reference keeps the last number for the next lookup of
        // that description.
        int &number = next[description];
        QString name;
        do
            name = QStringLiteral("%1%2").arg(description).arg(++number);
        while (taken.contains(key(name)));
        l->SetName(name);
        taken.insert(key(name));
    }
}

void TFeatureSetLookupList::CreatePrettyNames(bool aForce)
{
    TLookupNamingCounter counter;
    for (const auto &l : *this) {
        // The counter also advances for lookups that keep their name, so a number reflects the
        // position in the list and not how many names were filled in.
        const int count = counter.IncGetCount(l->LookupKind());
        if (aForce || l->Name().trimmed().isEmpty())
            l->SetName(QStringLiteral("%1%2").arg(l->LookupTypeDescription()).arg(count));
        l->CreatePrettySubTableNames(aForce);
    }
}

void TFeatureSetLookupList::ForceValidNames()
{
    for (const auto &l : *this)
        l->ForceValidName();
    // Runs second so that a name left blank by ForceValidName is still filled in.
    CreatePrettyNames(false);
}

void TFeatureSetLookupList::InitForFirstUse(TAbstractFeatureSetLookup *aLookup)
{
    ForceUniqueName(aLookup, true);
    // A contextual subtable edits its classes into a rule: without one the
    // new lookup would take none until a rule was added by hand.
    auto *context = dynamic_cast<TAbstractContextBaseLookupSub *>(aLookup->AddSubTable());
    if (!context)
        return;
    context->AddRule({}, {}, {});
    context->CreatePrettyRuleNames(false);
}

void TFeatureSetLookupList::Assign(const TFeatureSetLookupList &aSource)
{
    // The old lookups are dropped first, so aSource must be a different list. Each copy is created
    // with the source's kind, which is what lets its Assign accept the source.
    Clear();
    for (const auto &source : aSource)
        Add(FeatureSet()->CreateLookup(source->LookupKind()))->Assign(source.get());
    // A lookup may refer to one further down the list, so references are resolved only once all
    // copies exist and have their IDs.
    RebuildIds();
    ResolveLookupReferences(nullptr);
}

quint16 TFeatureSetLookupList::UsedLookupFlags() const
{
    quint16 flags = 0;
    for (const auto &l : *this)
        flags |= l->Flags();
    return flags;
}

void TFeatureSetLookupList::ReferenceClasses(bool aIncludeSingle)
{
    for (const auto &l : *this)
        l->ReferenceClasses(aIncludeSingle);
}

void TFeatureSetLookupList::ReferenceAnchors()
{
    for (const auto &l : *this)
        l->ReferenceAnchors();
}

void TFeatureSetLookupList::ReferenceLookups(bool aIncludeRev)
{
    for (const auto &l : *this)
        l->ReferenceLookups(aIncludeRev);
}

void TFeatureSetLookupList::CalculateDeletionFlags()
{
    for (const auto &l : *this)
        l->CalculateDeletionFlags();
}

void TFeatureSetLookupList::RemoveInvalidItems()
{
    for (const auto &l : *this)
        l->RemoveInvalidItems();
}

void TFeatureSetLookupList::CheckRanges()
{
    ForEachSubTable([](TAbstractFeatureSetLookupSub &s) { s.CheckRanges(); });
}

void TFeatureSetLookupList::RemoveLookup(const TAbstractFeatureSetLookup *aLookup)
{
    for (const auto &l : *this)
        l->RemoveLookup(aLookup);
}

void TFeatureSetLookupList::ReplaceLookups(const TLookupReplacements &aReplacements)
{
    for (const auto &l : *this)
        l->ReplaceLookups(aReplacements);
}

void TFeatureSetLookupList::ResolveLookupReferences(const TFeatureSetLookupList *aLookups)
{
    for (const auto &l : *this)
        l->ResolveLookupReferences(aLookups);
}

void TFeatureSetLookupList::RemoveAnchorClass(TAnchorClass *aAnchorClass)
{
    for (const auto &l : *this)
        l->RemoveAnchorClass(aAnchorClass);
}

void TFeatureSetLookupList::ReplaceAnchorClass(TAnchorClass *aOld, TAnchorClass *aNew)
{
    for (const auto &l : *this)
        l->ReplaceAnchorClass(aOld, aNew);
}

void TFeatureSetLookupList::SplitForSave()
{
    for (const auto &l : *this)
        l->SplitForSave();
}

void TFeatureSetLookupList::PrepareForFontSave()
{
    for (const auto &l : *this)
        l->PrepareForFontSave();
}

void TFeatureSetLookupList::Optimize()
{
    for (const auto &l : *this)
        l->Optimize();
}

int TFeatureSetLookupList::GetMaxContext() const
{
    int result = 0;
    for (const auto &l : *this)
        result = std::max(result, l->GetMaxContext());
    return result;
}

int TFeatureSetLookupList::MarkGlyphFlags()
{
    int marked = 0;
    // Finishes the GSUB lookups before starting on the GPOS ones, whatever their order in the
    // list. Lookups without references are skipped, so ReferenceLookups or the like must have run
    // before.
    for (bool gsub : {true, false})
        for (const auto &l : *this)
            if (l->RefCount() > 0 && (gsub ? l->IsGSUB() : l->IsGPOS()))
                marked += l->MarkGlyphFlags();
    return marked;
}

void TFeatureSetLookupList::SaveLookups(QIODevice &aStream) const
{
    fss::WriteU32(aStream, quint32(Count()));
    for (const auto &l : *this) {
        // The kind goes in front of the lookup's own data, because the loader needs it to create
        // an object of the right type before reading on.
        fss::WriteU32(aStream, quint32(l->LookupKind()));
        l->SaveToProjectStreamVX14(aStream);
    }
}

void TFeatureSetLookupList::LoadLookups(QIODevice &aStream, int aVersion)
{
    Clear();
    // A lookup is at least its kind code, an empty name and comment.
    constexpr int kLookupRecordMinSize = 12;
    const qint32 count = fss::ReadCount(aStream, kLookupRecordMinSize);
    for (qint32 i = 0; i < count; ++i) {
        const quint32 kind = fss::ReadU32(aStream);
        Add(FeatureSet()->CreateLookup(int(kind)))->LoadFromProjectStreamVX13(aStream, aVersion);
    }
    // As in Assign, IDs and references are settled after the last lookup is in place, since an
    // index may point forward.
    RebuildIds();
    ResolveLookupReferences(nullptr);
}

// ---- lookup references ----

void TFeatureSetLookupReferenceList::Assign(const TFeatureSetLookupReferenceList &aSource)
{
    Clear();
    for (const auto &l : aSource)
        Add(FeatureSet()->Lookups().Items(l->Id234()));
}

void TFeatureSetLookupReferenceList::ReferenceLookups(bool aIncludeRev)
{
    for (const auto &l : *this)
        l->ReferenceLookups(aIncludeRev);
}

TAbstractFeatureSetLookup *TFeatureSetLookupReferenceList::FindByName(const QString &aName) const
{
    for (const auto &l : *this)
        if (l->Name() == aName)
            return l.get();
    return nullptr;
}

// Asks for GSUB when true and for GPOS when false.
bool TFeatureSetLookupReferenceList::ContainsLookupType(bool aGSUB) const
{
    for (const auto &l : *this)
        if (aGSUB ? l->IsGSUB() : l->IsGPOS())
            return true;
    return false;
}

// OpenType applies lookups in the order of the lookup list, not in the order a feature names them;
// sorting makes the references show the order that takes effect.
void TFeatureSetLookupReferenceList::ForceFeatureLookupOrder(const TFeatureSetLookupList &aLookups)
{
    Sort([&](const TAbstractFeatureSetLookup *a, const TAbstractFeatureSetLookup *b) {
        return aLookups.IndexOf(a) < aLookups.IndexOf(b);
    });
}

void TFeatureSetLookupReferenceList::SortByType()
{
    Sort([](const TAbstractFeatureSetLookup *a, const TAbstractFeatureSetLookup *b) {
        if (a->LookupKind() != b->LookupKind())
            return a->LookupKind() < b->LookupKind();
        // Lookups of one kind keep the order of their IDs, so the result does not depend on the
        // order before the sort.
        return a->Id234() < b->Id234();
    });
}

// The feature set's lookups must be loaded first, as the stream holds only indexes into them.
void TFeatureSetLookupReferenceList::LoadFromProjectStream(QIODevice &aStream)
{
    Clear();
    const qint32 count = fss::ReadCount(aStream, 4);
    for (qint32 i = 0; i < count; ++i) {
        const qint32 index = qint32(fss::ReadU32(aStream));
        // A bad index raises an error instead of being skipped, unlike the filter class of a
        // lookup. A stored 0xFFFFFFFF becomes -1 and is caught here as well.
        if (!FeatureSet()->Lookups().ValidIndex(index))
            FeatureSet()->RaiseError(QStringLiteral("Lookup index out of bounds (%d)"), {index});
        Add(FeatureSet()->Lookups().Items(index));
    }
}

} // namespace vt
