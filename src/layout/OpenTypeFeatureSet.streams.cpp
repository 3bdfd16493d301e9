// The feature set's project stream (a version word, then eight section
// offsets and the sections) and its undo streams. References are ids into
// lists read earlier in the stream, which fixes the order of the sections:
// classes before lookups, lookups before features, features before scripts
// and variations.
#include "layout/OpenTypeFeatureSet.h"

#include "framework/utils.streams.h"
#include "layout/FeatureSetLookup.h"
#include "layout/FeatureSetStream.h"
#include "layout/LayoutFont.h"

#include <array>

namespace vt {

namespace {

// The sections in header order.
enum TFeatureSetSection {
    // Each value is the section's slot in the offset header, so inserting or reordering entries
    // would change the layout of streams already written.
    fsAnchorClasses,
    fsAnchors,
    fsGlyphClasses,
    fsLookups,
    fsFeatures,
    fsScripts,
    fsFeatureParams,
    fsVariations,
    // Eight slots of four bytes make a header of 32 bytes, so the first section present starts at
    // offset 32 and a real offset is never 0.
    fsSectionCount
};

using TSectionOffsets = std::array<qint32, fsSectionCount>;

constexpr int kOldestVersion = 2;
// Versions 12 and 13 differ only in the language-system record.
constexpr int kFirstVersionWithOffsets = 12;
// Versions 2 to 10 have no header and no anchors or variations.
constexpr int kFirstVersionWithSections = 11;
// Streams of versions 9 and 10 end with the older parameters.
constexpr int kFirstVersionWithOldParams = 9;
// Streams before this version did not mark single-glyph classes.
constexpr int kFirstVersionWithSingleSources = 5;
// Glyph-class undo entries.
constexpr quint8 kUndoClassDeleted = 1;
constexpr quint8 kUndoClassGlyphs = 2;

// The range is tested first because some devices accept a seek past their end. A position equal to
// the size is allowed: the writer returns to the end of its data that way.
void SeekTo(QIODevice &aStream, qint64 aPosition)
{
    if (aPosition < 0 || aPosition > aStream.size() || !aStream.seek(aPosition))
        throw EReadError(QStringLiteral("Stream read error: position %1 lies outside the data").arg(aPosition));
}

} // namespace

void TOpenTypeFeatureSet::SaveToProjectStreamEx(QIODevice &aStream)
{
    const qint32 version = fAnchorClasses.CursiveClassCount() > 0 ? kFirstVersionWithCursiveClasses
                                                                   : kFirstVersionWithRequiredFeatures;
    // The same version goes into the word and into the body, since the loader decides from the
    // word alone whether the cursive class block is there to be read.
    fss::WriteI32(aStream, version);
    SaveToProjectStreamRecent(aStream, version);
}

// Versions 12 to 14 go to the reader with offsets, 11 to the sequential one and 2 to 10 to the
// oldest. Any other, such as 1 or 15, raises before the set's content is touched.
void TOpenTypeFeatureSet::LoadFromProjectStreamEx(QIODevice &aStream)
{
    const qint32 version = fss::ReadI32(aStream);
    if (version >= kFirstVersionWithOffsets && version <= kProjectStreamVersion)
        LoadFromProjectStreamRecent(aStream, version);
    else if (version == kFirstVersionWithSections)
        LoadFromProjectStreamVX14(aStream, version);
    else if (version >= kOldestVersion && version < kFirstVersionWithSections)
        LoadFromProjectStreamVX13(aStream, version);
    else
        RaiseError(QStringLiteral("Unsupported OpenType feature format %.8x"), {quint32(version)});
}

void TOpenTypeFeatureSet::SaveToProjectStreamRecent(QIODevice &aStream, int aVersion)
{
    // References are written as ids, so the ids have to agree with the list positions before the
    // first section goes out.
    RebuildIds();
    // Offsets count from here and not from the start of the device, so the set can sit anywhere
    // inside a larger stream.
    const qint64 header = aStream.pos();
    TSectionOffsets offsets{};
    for (qint32 offset : offsets)
        fss::WriteI32(aStream, offset);

    // A section that is not present writes nothing and keeps offset 0, which the loader takes as
    // absent.
    const auto section = [&](TFeatureSetSection aSection, bool aPresent, auto aWrite) {
        if (!aPresent)
            return;
        offsets[aSection] = qint32(aStream.pos() - header);
        aWrite();
    };
    const bool cursiveClasses = aVersion >= kFirstVersionWithCursiveClasses;
    // A set may have cursive classes but no anchor classes. The section is still needed then, as
    // the cursive classes are stored inside it.
    section(fsAnchorClasses, fAnchorClasses.Count() > 0 || (cursiveClasses && fAnchorClasses.CursiveClassCount() > 0),
            [&] {
                fAnchorClasses.SaveToStreamVX14(aStream);
                if (cursiveClasses)
                    fAnchorClasses.SaveCursiveClassesToStream(aStream);
            });
    section(fsAnchors, fAnchors.Count() > 0, [&] { fAnchors.SaveToProjectStream(aStream); });
    section(fsGlyphClasses, !fGlyphClasses.IsEmpty(), [&] { fGlyphClasses.SaveClassesToProjectStream(aStream); });
    section(fsLookups, !fLookups.IsEmpty(), [&] { fLookups.SaveLookups(aStream); });
    section(fsFeatures, !fFeatures.IsEmpty(), [&] { fFeatures.SaveToProjectStream(aStream); });
    section(fsScripts, !fScripts.IsEmpty(), [&] { fScripts.SaveToProjectStream(aStream); });
    section(fsFeatureParams, true, [&] { fFeatureParams.SaveToProjectStream(aStream); });
    section(fsVariations, !fVariations.IsEmpty(), [&] { fVariations.SaveVariations(aStream); });

    // The offsets are known only now, so the zeros in the header are overwritten. The position
    // then goes back to the end, or whatever the caller writes next would land on the first
    // section.
    const qint64 end = aStream.pos();
    SeekTo(aStream, header);
    for (qint32 offset : offsets)
        fss::WriteI32(aStream, offset);
    SeekTo(aStream, end);
}

void TOpenTypeFeatureSet::LoadFromProjectStreamRecent(QIODevice &aStream, int aVersion)
{
    // The old content goes before anything is read, so a read error further on leaves the set
    // partly loaded, not as it was.
    Clear(true);
    const qint64 header = aStream.pos();
    TSectionOffsets offsets{};
    for (qint32 &offset : offsets)
        offset = fss::ReadI32(aStream);
    // Each section is found by its own offset, so its start does not depend on where the reader
    // before it stopped.
    const auto section = [&](TFeatureSetSection aSection, auto aRead) {
        if (offsets[aSection] <= 0)
            return;
        SeekTo(aStream, header + offsets[aSection]);
        aRead();
    };
    section(fsAnchorClasses, [&] {
        fAnchorClasses.LoadFromStreamVX14(aStream);
        // Streams of versions 12 and 13 have no such block; reading one there would take bytes of
        // the following section for cursive classes.
        if (aVersion >= kFirstVersionWithCursiveClasses)
            fAnchorClasses.LoadCursiveClassesFromStream(aStream);
    });
    section(fsAnchors, [&] { fAnchors.LoadFromStreamVX14(aStream); });
    section(fsGlyphClasses, [&] { fGlyphClasses.LoadClassesFromProjectStream(aStream, aVersion); });
    section(fsLookups, [&] { fLookups.LoadLookups(aStream, aVersion); });
    section(fsFeatures, [&] { fFeatures.LoadFeatures(aStream, aVersion); });
    section(fsScripts, [&] { fScripts.LoadScripts(aStream, aVersion); });
    section(fsFeatureParams, [&] { fFeatureParams.LoadFromProjectStream(aStream); });
    section(fsVariations, [&] { fVariations.LoadVariations(aStream, aVersion); });
}

// Without offsets each reader has to stop exactly where the next section begins, and all eight are
// read even when their lists are empty.
void TOpenTypeFeatureSet::LoadFromProjectStreamVX14(QIODevice &aStream, int aVersion)
{
    Clear(true);
    fAnchorClasses.LoadFromStreamVX14(aStream);
    fAnchors.LoadFromStreamVX14(aStream);
    fGlyphClasses.LoadClassesFromProjectStream(aStream, aVersion);
    fLookups.LoadLookups(aStream, aVersion);
    fFeatures.LoadFeatures(aStream, aVersion);
    fScripts.LoadScripts(aStream, aVersion);
    fFeatureParams.LoadFromProjectStream(aStream);
    fVariations.LoadVariations(aStream, aVersion);
}

void TOpenTypeFeatureSet::LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion)
{
    fGlyphClasses.LoadClassesFromProjectStream(aStream, aVersion);
    // This applies to versions 2 to 4 and runs before the lookups that refer to the classes are
    // read.
    if (aVersion < kFirstVersionWithSingleSources)
        fGlyphClasses.FixSingleSources();
    fLookups.LoadLookups(aStream, aVersion);
    fFeatures.LoadFeatures(aStream, aVersion);
    fScripts.LoadScripts(aStream, aVersion);
    // Streams of versions 2 to 8 end with the scripts, so a further read would run past the set's
    // data.
    if (aVersion >= kFirstVersionWithOldParams)
        fFeatureParams.LoadFromProjectStreamVX13(aStream);
}

// --- Undo streams --------------------------------------------------------------

void TOpenTypeFeatureSet::SaveToUndoStream(QIODevice &aStream)
{
    PrepareForGlyphDeletion();
    RebuildIds();
    // The number of entries is known only after the loop; the 0 written here is replaced then.
    const qint64 countAt = aStream.pos();
    fss::WriteI32(aStream, 0);
    qint32 entries = 0;
    for (int i = 0; i < fGlyphClasses.Count(); ++i) {
        const TGlyphClass *glyphClass = fGlyphClasses.Items(i);
        if (!glyphClass->Flags().Contains(kgfHasGlyphsDeleting))
            continue;
        const bool whole = glyphClass->Flags().Contains(kgfMarkedForDeletion);
        fss::WriteU8(aStream, whole ? kUndoClassDeleted : kUndoClassGlyphs);
        // The index is the position while all classes are still in the list, and entries go out in
        // ascending order. LoadFromUndoStream depends on both.
        fss::WriteI32(aStream, i);
        if (whole)
            glyphClass->SaveToProjectStreamVX14(aStream);
        else
            glyphClass->SaveGlyphsToUndoStream(aStream);
        ++entries;
    }
    fss::WriteI32At(aStream, countAt, entries);
    // No count or lookup id is written here, so undo must find the same lookups in the same order.
    for (const auto &lookup : fLookups)
        lookup->SaveToUndoStream(aStream);
    fAnchors.SaveToUndoStream(aStream);
}

void TOpenTypeFeatureSet::LoadFromUndoStream(QIODevice &aStream)
{
    // An entry is at least its kind, its class index and a count.
    const qint32 entries = fss::ReadCount(aStream, 9);
    for (qint32 e = 0; e < entries; ++e) {
        const quint8 kind = fss::ReadU8(aStream);
        const qint32 index = fss::ReadI32(aStream);
        // An index equal to the count is valid for a deleted class, which is then appended.
        if (index < 0 || index > fGlyphClasses.Count())
            RaiseError(QStringLiteral("Undo/Redo data corrupted: Invalid class index %d"), {index});
        if (kind == kUndoClassDeleted) {
            auto glyphClass = std::make_unique<TGlyphClass>(this, gcsUndefined);
            // Undo streams carry no version word, so the entry is read as the newest format.
            glyphClass->LoadFromProjectStreamVX13(aStream, kProjectStreamVersion);
            // Ascending insertion restores the old positions. If B and D were deleted from A, B,
            // C, D, the entries hold 1 and 3: B goes in at 1 to give A, B, C, and D at 3, now the
            // count, goes to the end.
            fGlyphClasses.Insert(index, std::move(glyphClass));
        } else {
            // A glyph entry needs a class that exists, so here the count itself is out of range.
            if (index == fGlyphClasses.Count())
                RaiseError(QStringLiteral("Undo/Redo data corrupted: Invalid class index %d"), {index});
            fGlyphClasses.Items(index)->LoadGlyphsFromUndoStream(aStream);
        }
    }
    // The insertions moved later classes, so ids are renumbered before lookups and anchors read
    // their parts.
    RebuildIds();
    for (const auto &lookup : fLookups)
        lookup->LoadFromUndoStream(aStream);
    fAnchors.LoadFromUndoStream(aStream);
}

void TOpenTypeFeatureSet::SaveToUndoStreamMasters(QIODevice &aStream)
{
    // As in the loader, ids are rebuilt first and the lookups go in list order before the anchors;
    // no count is stored that could reveal a changed list.
    RebuildIds();
    for (const auto &lookup : fLookups)
        lookup->SaveToUndoStreamMasters(aStream);
    fAnchors.SaveToUndoStreamMasters(aStream);
}

void TOpenTypeFeatureSet::LoadFromUndoStreamMasters(QIODevice &aStream)
{
    RebuildIds();
    for (const auto &lookup : fLookups)
        lookup->LoadFromUndoStreamMasters(aStream);
    fAnchors.LoadFromUndoStreamMasters(aStream);
}

} // namespace vt
