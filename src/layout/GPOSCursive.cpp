/*
 * Reads, writes, edits and applies a cursive attachment subtable, which joins the exit anchor of
 * one glyph to the entry anchor of a following one. fBases lists the glyphs with exits and fMarks
 * those with entries, while the anchors themselves lie in the feature set's shared list under
 * glyph, anchor class and role. Since subtables share that list, loading from a font first files
 * the anchors under a private anchor class; SettleAnchorClass then moves them to a shared class
 * that does not contradict them. A null fAnchorClass stands for the set's entry/exit class, which
 * AnchorClass() resolves.
 */
#include "layout/GPOSCursive.h"

#include "framework/UnitWarningCollector.h"
#include "layout/GlyphAnchors.h"
#include "layout/LayoutFont.h"
#include "layout/LookupApplication.h"
#include "layout/OpenTypeCoverageTable.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/TableOptimizer.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <algorithm>

namespace vt {

namespace {

constexpr int kCursiveKind = 7;
// The format, the coverage offset and the record count take two bytes each. A record is two 16-bit
// offsets, entry then exit, so record 2 starts at 6 + 4 * 2 = 14.
constexpr qint64 kRecordsStart = 6;
constexpr qint64 kRecordSize = 4;

// The glyphs of the classes, each once, by glyph index.
QList<int> FlatGlyphs(const TGlyphClassReferenceList &aClasses, TOpenTypeFeatureSet *aFeatureSet)
{
    // The temporary class merges the lists; the sorting matters because SaveToFontStream runs
    // binary searches on the result.
    TGlyphClass flat(aFeatureSet, gcsAuto);
    aClasses.GetFlatClass(flat, true);
    flat.SortByGlyphId();
    return flat.Glyphs();
}

// The first valid anchor of the glyph's entry or exit set at the location
// being shaped (nil: the default master); aInstance keeps an interpolated
// layer alive for as long as the anchor is used.
const TOTGPOSAnchor *CursiveAnchor(const TGlyphAnchors &aAnchors, const TAnchorClass *aClass, int aGlyph, bool aEntry,
                                   const TBaseLayer *aLayer, std::unique_ptr<TVarAnchorLayerInstance> &aInstance)
{
    // Entry anchors take the mark role of the class, exit anchors the base role.
    const TOTGPOSAnchorList *list = nullptr;
    if (aLayer) {
        aInstance = aAnchors.InstanceNeededEx(aGlyph, aClass, aEntry, *aLayer);
        list = aInstance->Layer() ? &aInstance->Layer()->Anchors() : nullptr;
    } else if (const TVarAnchorSet *set = aAnchors.FindAnchorSet(aGlyph, aClass, aEntry)) {
        const TVarAnchorLayerPrimary *layer = set->AnchorsLayers().DefaultMaster();
        list = layer ? &layer->Anchors() : nullptr;
    }
    // Reached with null when the glyph has no set for this role, or when no layer exists for the
    // location.
    if (!list)
        return nullptr;
    for (int k = 0; k < list->Count(); ++k)
        if (IsValidAnchor(list->Items(k)))
            return list->Items(k);
    return nullptr;
}

// The very same class objects in the same order.
bool SameClasses(const TGlyphClassReferenceList &a, const TGlyphClassReferenceList &b)
{
    // With both ends given, lists of different length compare unequal and neither is read past its
    // end. Two classes with equal glyphs but separate objects count as different.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto &x, const auto &y) { return x.get() == y.get(); });
}

} // namespace

TAnchorClass *TGPOSCursiveLookupSub::AnchorClass() const
{
    return fAnchorClass ? fAnchorClass.get() : FeatureSet()->AnchorClasses().EntryExitClass();
}

void TGPOSCursiveLookupSub::SetAnchorClass(TAnchorClass *aClass)
{
    // The entry/exit class is stored as null, so there is one way to say it. Replacing the
    // reference also gives up a private class, which is why the flag is cleared.
    fAnchorClass = TRefPtr<TAnchorClass>(aClass == FeatureSet()->AnchorClasses().EntryExitClass() ? nullptr : aClass);
    fOwnAnchorClass = false;
}

// Makes the private class on the first call and returns the same one until SetAnchorClass replaces
// it. It is not entered in the feature set's class list, so anchors filed under it cannot mix with
// those of other subtables.
TAnchorClass *TGPOSCursiveLookupSub::OwnAnchorClass()
{
    if (!fOwnAnchorClass) {
        fAnchorClass = TRefPtr<TAnchorClass>(std::make_unique<TAnchorClassCursive>());
        fOwnAnchorClass = true;
    }
    return fAnchorClass.get();
}

void TGPOSCursiveLookupSub::SettleAnchorClass()
{
    // Makes a second call harmless: once settled, the subtable has no private class to move.
    if (!fOwnAnchorClass)
        return;
    // The raw pointer stays valid because fAnchorClass holds the class until SetAnchorClass at the
    // end.
    const TAnchorClass *own = fAnchorClass.get();
    TGlyphClass listed(FeatureSet(), gcsAuto);
    // Both lists go into one class, since a glyph may have only an entry, only an exit, or both.
    fBases.GetFlatClass(listed, true);
    fMarks.GetFlatClass(listed, true);
    const QList<int> glyphs = listed.Glyphs();
    TAnchorClassList &classes = FeatureSet()->AnchorClasses();
    TAnchorClass *settled = classes.EntryExitClass();
    // Tries the entry/exit class, then the existing cursive classes in order, then a new one. With
    // one cursive class and conflicts in both, k = 0 tries that class and k = 1 creates another; a
    // new class has no anchors to disagree with, so the loop ends.
    for (int k = 0; !AgreesWith(settled, glyphs); ++k)
        settled = k < classes.CursiveClassCount() ? classes.CursiveClass(k) : classes.CreateCursiveClass();
    // Where the class already has the glyph's anchor, it is the same one.
    TGlyphAnchors &anchors = FeatureSet()->Anchors();
    for (int glyph : glyphs) {
        TVarAnchorSetList *sets = nullptr;
        if (anchors.FindByGlyph(glyph, sets))
            sets->ReplaceAnchorClass(own, settled);
    }
    // Has to come last: AgreesWith and the replacement above still need the private class.
    SetAnchorClass(settled);
}

// A conflict takes an anchor set in both classes for the same glyph and role, with a difference in
// at least one master. A glyph that has anchors in just one of the classes is no obstacle, so
// subtables over separate glyphs can share a class.
bool TGPOSCursiveLookupSub::AgreesWith(const TAnchorClass *aCandidate, const QList<int> &aGlyphs) const
{
    const TGlyphAnchors &anchors = FeatureSet()->Anchors();
    for (int glyph : aGlyphs)
        for (const bool entry : {true, false}) {
            const TVarAnchorSet *own = anchors.FindAnchorSet(glyph, fAnchorClass.get(), entry);
            const TVarAnchorSet *other = own ? anchors.FindAnchorSet(glyph, aCandidate, entry) : nullptr;
            if (other && !other->AnchorsLayers().SameInEveryMaster(own->AnchorsLayers()))
                return false;
        }
    return true;
}

// Replaces a number outside the font by glyph 0 and records a warning. Without a font there is
// nothing to check against, and the number passes unchanged.
int TGPOSCursiveLookupSub::ValidGlyph(int aGlyph) const
{
    const TLayoutFont *font = FeatureSet()->Font();
    if (!font || font->ValidGlyphId(aGlyph))
        return aGlyph;
    TWarningCollector::Add(QStringLiteral("[fixed] invalid glyph id %1 → 0").arg(aGlyph));
    return 0;
}

void TGPOSCursiveLookupSub::LoadFromFontStream(TByteReader &aStream)
{
    // The stream arrives two bytes into the subtable, just past the format word. Offsets count
    // from the subtable's first byte, so the start is set back and the format read again.
    const qint64 start = aStream.Position() - 2;
    aStream.Seek(start);
    // Any other format leaves the subtable without glyphs and without a private class.
    if (aStream.ReadUInt16() != 1)
        return;
    LogInfo(QStringLiteral("    - Begin processing of Cursive Attachement table Format 1"));
    OwnAnchorClass();
    // What was read before a failure joins as the records read say.
    try {
        ReadRecords(aStream, start);
    } catch (...) {
        // Without this, anchors already read would stay under the private class, which the feature
        // set's class list does not contain.
        SettleAnchorClass();
        throw;
    }
    SettleAnchorClass();
}

void TGPOSCursiveLookupSub::ReadRecords(TByteReader &aStream, qint64 aStart)
{
    const quint16 coverageOffset = aStream.ReadUInt16();
    const quint16 count = aStream.ReadUInt16();
    aStream.Require(count, kRecordSize, "EntryExitRecords");
    TOpenTypeCoverageTable coverage(FeatureSet());
    aStream.Seek(aStart + coverageOffset);
    coverage.LoadFromStream(aStream);
    // Record i belongs to glyph i of the coverage. The check comes before the loop, so a mismatch
    // raises before any anchor or class is added.
    if (coverage.Count() != count)
        RaiseError(QStringLiteral("Expecting coverage table to be the same size as number of EntryExit records"));

    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    TAnchorClass *own = AnchorClass();
    for (int i = 0; i < count; ++i) {
        const int glyph = ValidGlyph(coverage[i]);
        // An absolute seek is needed in each round, because reading the anchors moves the stream
        // away. For the same reason both offsets are read before the first anchor.
        aStream.Seek(aStart + kRecordsStart + kRecordSize * i);
        const quint16 entryOffset = aStream.ReadUInt16();
        const quint16 exitOffset = aStream.ReadUInt16();
        // Entry anchors take the mark role of the class, exit anchors the base role.
        if (entryOffset != 0) {
            aStream.Seek(aStart + entryOffset);
            ReadAnchor(aStream, glyph, true, own);
            // A glyph is listed only on the side whose offset is present, so the two lists also
            // record which anchors the font had.
            fMarks.Add(classes.ForceByGlyphId(glyph));
        }
        if (exitOffset != 0) {
            aStream.Seek(aStart + exitOffset);
            ReadAnchor(aStream, glyph, false, own);
            fBases.Add(classes.ForceByGlyphId(glyph));
        }
    }
}

void TGPOSCursiveLookupSub::SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer)
{
    if (Empty())
        return;
    const qint64 start = aStream.Position();
    const QList<int> exits = FlatGlyphs(fBases, FeatureSet());
    const QList<int> entries = FlatGlyphs(fMarks, FeatureSet());
    // A glyph with both roles gets a single record: exits 5 and 9 with entries 5 and 7 give
    // records for 5, 7 and 9.
    QList<int> glyphs = exits + entries;
    std::sort(glyphs.begin(), glyphs.end());
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
    TOpenTypeCoverageTable coverage(FeatureSet());
    QList<int> written;
    // glyphs and written stay in step by index: the first keeps the number the class lists know,
    // the second the one that goes into the font.
    for (int glyph : glyphs) {
        written << ValidGlyph(glyph);
        coverage.Add(GlyphID(written.last()));
    }

    aStream.WriteUInt16(1);
    aStream.WriteUInt16(quint16(aOptimizer.OptStoreCoverage(aStream, start + 2, ofuint16, coverage)));
    aStream.WriteUInt16(quint16(written.size()));
    const TAnchorClass *entryExit = AnchorClass();
    // A listed glyph without its anchor gets a NULL offset: an anchor at
    // (0, 0) would join the glyphs at the origin.
    for (qsizetype i = 0; i < written.size(); ++i) {
        // This is the position of the entry offset field; the exit offset follows two bytes later.
        // Record 3 lies 18 bytes after the start, so its fields are at 18 and 20.
        const qint64 record = start + kRecordsStart + kRecordSize * i;
        const bool entry = std::binary_search(entries.begin(), entries.end(), glyphs[i]);
        const bool exit = std::binary_search(exits.begin(), exits.end(), glyphs[i]);
        aStream.WriteUInt16(entry ? quint16(aOptimizer.OptStoreAnchorEx(aStream, record, ofuint16, written[i],
                                                                          entryExit, true, 0, true))
                                  : 0);
        aStream.WriteUInt16(exit ? quint16(aOptimizer.OptStoreAnchorEx(aStream, record + 2, ofuint16, written[i],
                                                                        entryExit, false, 0, true))
                                 : 0);
    }
}

// The anchor class is not part of the undo record, so loading one leaves the current class in
// place. LoadFromUndoStream has to read the two lists in this same order.
void TGPOSCursiveLookupSub::SaveToUndoStream(QIODevice &aStream) const
{
    fBases.SaveToUndoStream(aStream);
    fMarks.SaveToUndoStream(aStream);
}

void TGPOSCursiveLookupSub::LoadFromUndoStream(QIODevice &aStream)
{
    fBases.LoadFromUndoStream(aStream);
    fMarks.LoadFromUndoStream(aStream);
}

void TGPOSCursiveLookupSub::AssignVX14(const TAbstractFeatureSetObject *aSource)
{
    TGPOSXXXLookupSub::AssignVX14(aSource);
    const auto *source = static_cast<const TGPOSCursiveLookupSub *>(aSource);
    // The source's class belongs to the source's feature set, so its counterpart in this set is
    // taken instead of the pointer. Null stays null and then means this set's own entry/exit
    // class.
    SetAnchorClass(source->fAnchorClass ? FeatureSet()->AnchorClasses().ForceLike(*source->fAnchorClass) : nullptr);
}

void TGPOSCursiveLookupSub::LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion)
{
    TGPOSXXXLookupSub::LoadFromProjectStreamVX13(aStream, aVersion);
    TAnchorClassList &classes = FeatureSet()->AnchorClasses();
    // Mirrors the condition in SaveToProjectStreamVX14: the id is in the stream only when the set
    // has cursive classes. The anchor classes must therefore be loaded before the lookups, or the
    // stream would be read out of step.
    if (aVersion < TOpenTypeFeatureSet::kFirstVersionWithCursiveClasses || classes.CursiveClassCount() == 0)
        return;
    const qint32 id = fdt::ReadInteger(aStream);
    // Only negative ids are looked up; zero or above leads to the error like an unknown id.
    TAnchorClass *anchorClass = id < 0 ? classes.FindClassByIndex(id) : nullptr;
    if (!anchorClass)
        RaiseError(QStringLiteral("Invalid cursive anchor class %d"), {id});
    SetAnchorClass(anchorClass);
}

// Once the set has cursive classes, the id is written even for a subtable on the entry/exit class,
// because the loader then expects one in each record.
void TGPOSCursiveLookupSub::SaveToProjectStreamVX14(QIODevice &aStream) const
{
    TGPOSXXXLookupSub::SaveToProjectStreamVX14(aStream);
    // Without further classes the record is the older version's.
    if (FeatureSet()->AnchorClasses().CursiveClassCount() > 0)
        fdt::WriteInteger(aStream, AnchorClass()->Id());
}

void TGPOSCursiveLookupSub::RemoveAnchorClass(TAnchorClass *aAnchorClass)
{
    // Falls back to the entry/exit class. A subtable already on that class stores null and is left
    // alone.
    if (fAnchorClass.get() == aAnchorClass)
        SetAnchorClass(nullptr);
}

void TGPOSCursiveLookupSub::ReplaceAnchorClass(TAnchorClass *aOld, TAnchorClass *aNew)
{
    // Compares the resolved class, not the stored pointer, so a subtable that uses the entry/exit
    // class by default can be moved as well.
    if (AnchorClass() == aOld)
        SetAnchorClass(aNew);
}

void TGPOSCursiveLookupSub::BreakClass(TGlyphClass *aClass)
{
    fBases.BreakClass(aClass);
    fMarks.BreakClass(aClass);
}

void TGPOSCursiveLookupSub::RemoveClass(TGlyphClass *aClass)
{
    // The same class may serve for exits and entries, so it is taken out of both lists.
    fBases.RemoveAll(aClass);
    fMarks.RemoveAll(aClass);
}

bool TGPOSCursiveLookupSub::Matches(const TAbstractFeatureSetLookupSub *aSub) const
{
    if (!IsOtherOfSameKind(aSub))
        return false;
    const auto *other = dynamic_cast<const TGPOSCursiveLookupSub *>(aSub);
    // The anchors need no comparison of their own: under the same anchor class both subtables use
    // the same shared anchors.
    return other && other->AnchorClass() == AnchorClass() && SameClasses(fBases, other->fBases) &&
           SameClasses(fMarks, other->fMarks);
}

void TGPOSCursiveLookupSub::DeleteMarkedGlyphs()
{
    fBases.DeleteMarkedGlyphs();
    fMarks.DeleteMarkedGlyphs();
}

void TGPOSCursiveLookupSub::ReferenceAnchors()
{
    TGlyphAnchors &anchors = FeatureSet()->Anchors();
    const TAnchorClass *entryExit = AnchorClass();
    // Exits are referenced in the base role and entries in the mark role, as they were read; with
    // the roles swapped, other anchor sets would be referenced.
    for (const auto &exitClass : fBases)
        for (int glyph : exitClass->Glyphs())
            anchors.ReferenceAnchor(glyph, entryExit, false, 0);
    for (const auto &entryClass : fMarks)
        for (int glyph : entryClass->Glyphs())
            anchors.ReferenceAnchor(glyph, entryExit, true, 0);
}

// aIndex is the glyph with the entry anchor, and the exit is sought backwards from it, so the
// first glyph of a run cannot attach.
bool TGPOSCursiveLookupSub::ApplyAt(TLookupApplication &aSegment, int aIndex, int)
{
    const TAbstractFeatureSetLookup *lookup = Parent();
    if (!lookup || aSegment.AtBreakPoint() || aIndex <= 0 || aIndex >= aSegment.ApplicationGlyphCount())
        return false;
    // The lookup's flags and filter class take part in the search, so the glyph found need not be
    // the direct neighbour.
    const int before =
        aSegment.GetPrecedingBaseGlyph(aIndex, lookup->Flags(), kCursiveKind, lookup->FilterClass());
    if (before < 0)
        return false;
    const int exitGlyph = aSegment.ApplicationGlyphAt(before);
    const int entryGlyph = aSegment.ApplicationGlyphAt(aIndex);
    // The exit glyph must be in fBases and the entry glyph in fMarks; the reverse pairing does not
    // attach.
    if (!fBases.FindClassByGlyph(exitGlyph) || !fMarks.FindClassByGlyph(entryGlyph))
        return false;
    const TGlyphAnchors &anchors = FeatureSet()->Anchors();
    const TAnchorClass *anchorClass = AnchorClass();
    const TBaseLayer *layer = aSegment.ApplicationLayer();
    // Declared here so that interpolated layers outlive the StoreMark call, which gets pointers
    // into them.
    std::unique_ptr<TVarAnchorLayerInstance> exitLayer, entryLayer;
    const TOTGPOSAnchor *exit = CursiveAnchor(anchors, anchorClass, exitGlyph, false, layer, exitLayer);
    const TOTGPOSAnchor *entry = CursiveAnchor(anchors, anchorClass, entryGlyph, true, layer, entryLayer);
    // The right-to-left flag goes along because in OpenType it decides which of the two joined
    // glyphs is shifted across the line.
    aSegment.StoreMark(before, aIndex, (lookup->Flags() & kLookupFlagRightToLeft) != 0, true, entry, exit, 0);
    return true;
}

// Affects subtables that still have a private class; those loaded through LoadFromFontStream have
// settled already. The order of the lookups matters, since each subtable is compared with the
// anchors that earlier ones have moved.
void SettleCursiveAnchorClasses(TOpenTypeFeatureSet &aFeatureSet)
{
    for (const auto &lookup : aFeatureSet.Lookups())
        for (const auto &sub : lookup->SubTables())
            if (auto *cursive = dynamic_cast<TGPOSCursiveLookupSub *>(sub.get()))
                cursive->SettleAnchorClass();
}

} // namespace vt
