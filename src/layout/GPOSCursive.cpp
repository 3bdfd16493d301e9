#include "layout/GPOSCursive.h"

#include "framework/UnitWarningCollector.h"
#include "layout/GlyphAnchors.h"
#include "layout/LayoutFont.h"
#include "layout/LookupApplication.h"
#include "layout/OpenTypeCoverageTable.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/TableOptimizer.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <algorithm>
#include <optional>

namespace vt {

namespace {

constexpr int kCursiveKind = 7;
constexpr qint64 kRecordsStart = 6;
constexpr qint64 kRecordSize = 4;

// The glyphs of the classes, each once, by glyph index.
QList<int> FlatGlyphs(const TGlyphClassReferenceList &aClasses, TOpenTypeFeatureSet *aFeatureSet)
{
    TGlyphClass flat(aFeatureSet, gcsAuto);
    aClasses.GetFlatClass(flat, true);
    flat.SortByGlyphId();
    return flat.Glyphs();
}

std::optional<std::pair<int, int>> Coordinates(const TOTGPOSAnchor *aAnchor)
{
    if (!IsValidAnchor(aAnchor))
        return std::nullopt;
    return std::make_pair(int(aAnchor->XCoord()), int(aAnchor->YCoord()));
}

// The first valid anchor of the glyph's entry or exit set at the location
// being shaped (nil: the default master); aInstance keeps an interpolated
// layer alive for as long as the anchor is used.
const TOTGPOSAnchor *CursiveAnchor(const TGlyphAnchors &aAnchors, int aGlyph, bool aEntry, const TBaseLayer *aLayer,
                                   std::unique_ptr<TVarAnchorLayerInstance> &aInstance)
{
    const TOTGPOSAnchorList *list = nullptr;
    if (aLayer) {
        aInstance = aEntry ? aAnchors.InstanceNeededEntry(aGlyph, *aLayer) : aAnchors.InstanceNeededExit(aGlyph, *aLayer);
        list = aInstance->Layer() ? &aInstance->Layer()->Anchors() : nullptr;
    } else if (const TVarAnchorSet *set = aEntry ? aAnchors.FindAnchorSetEntry(aGlyph)
                                                 : aAnchors.FindAnchorSetExit(aGlyph)) {
        const TVarAnchorLayerPrimary *layer = set->AnchorsLayers().DefaultMaster();
        list = layer ? &layer->Anchors() : nullptr;
    }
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
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto &x, const auto &y) { return x.get() == y.get(); });
}

} // namespace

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
    const qint64 start = aStream.Position() - 2;
    aStream.Seek(start);
    if (aStream.ReadUInt16() != 1)
        return;
    LogInfo(QStringLiteral("    - Begin processing of Cursive Attachement table Format 1"));
    const quint16 coverageOffset = aStream.ReadUInt16();
    const quint16 count = aStream.ReadUInt16();
    aStream.Require(count, kRecordSize, "EntryExitRecords");
    TOpenTypeCoverageTable coverage(FeatureSet());
    aStream.Seek(start + coverageOffset);
    coverage.LoadFromStream(aStream);
    if (coverage.Count() != count)
        RaiseError(QStringLiteral("Expecting coverage table to be the same size as number of EntryExit records"));

    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    for (int i = 0; i < count; ++i) {
        const int glyph = ValidGlyph(coverage[i]);
        aStream.Seek(start + kRecordsStart + kRecordSize * i);
        const quint16 entryOffset = aStream.ReadUInt16();
        const quint16 exitOffset = aStream.ReadUInt16();
        if (entryOffset != 0) {
            aStream.Seek(start + entryOffset);
            ReadCursiveAnchor(aStream, glyph, true);
            fMarks.Add(classes.ForceByGlyphId(glyph));
        }
        if (exitOffset != 0) {
            aStream.Seek(start + exitOffset);
            ReadCursiveAnchor(aStream, glyph, false);
            fBases.Add(classes.ForceByGlyphId(glyph));
        }
    }
}

void TGPOSCursiveLookupSub::ReadCursiveAnchor(TByteReader &aStream, int aGlyph, bool aEntry)
{
    TGlyphAnchors &anchors = FeatureSet()->Anchors();
    TAnchorClass *entryExit = FeatureSet()->AnchorClasses().EntryExitClass();
    // Entry anchors take the mark role of the class, exit anchors the base role.
    const auto before = Coordinates(anchors.FindAnchor(aGlyph, entryExit, aEntry, 0, nullptr));
    ReadAnchor(aStream, aGlyph, aEntry, entryExit);
    const auto after = Coordinates(anchors.FindAnchor(aGlyph, entryExit, aEntry, 0, nullptr));
    if (!before || before == after)
        return;
    // All cursive lookups share a glyph's entry and exit anchor, so the
    // earlier lookup now attaches by these coordinates too.
    const TLayoutFont *font = FeatureSet()->Font();
    TWarningCollector::Add(
        QStringLiteral("Cursive attachment: the %1 anchor (%2, %3) of glyph \"%4\" is replaced by (%5, %6) of a later "
                       "subtable")
            .arg(aEntry ? QStringLiteral("entry") : QStringLiteral("exit"))
            .arg(before->first)
            .arg(before->second)
            .arg(font ? font->GlyphName(aGlyph) : QString::number(aGlyph))
            .arg(after ? after->first : 0)
            .arg(after ? after->second : 0));
}

void TGPOSCursiveLookupSub::SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer)
{
    if (Empty())
        return;
    const qint64 start = aStream.Position();
    const QList<int> exits = FlatGlyphs(fBases, FeatureSet());
    const QList<int> entries = FlatGlyphs(fMarks, FeatureSet());
    QList<int> glyphs = exits + entries;
    std::sort(glyphs.begin(), glyphs.end());
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
    TOpenTypeCoverageTable coverage(FeatureSet());
    QList<int> written;
    for (int glyph : glyphs) {
        written << ValidGlyph(glyph);
        coverage.Add(GlyphID(written.last()));
    }

    aStream.WriteUInt16(1);
    aStream.WriteUInt16(quint16(aOptimizer.OptStoreCoverage(aStream, start + 2, ofuint16, coverage)));
    aStream.WriteUInt16(quint16(written.size()));
    const TAnchorClass *entryExit = FeatureSet()->AnchorClasses().EntryExitClass();
    // A listed glyph without its anchor gets a NULL offset: an anchor at
    // (0, 0) would join the glyphs at the origin.
    for (qsizetype i = 0; i < written.size(); ++i) {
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

void TGPOSCursiveLookupSub::BreakClass(TGlyphClass *aClass)
{
    fBases.BreakClass(aClass);
    fMarks.BreakClass(aClass);
}

void TGPOSCursiveLookupSub::RemoveClass(TGlyphClass *aClass)
{
    fBases.RemoveAll(aClass);
    fMarks.RemoveAll(aClass);
}

bool TGPOSCursiveLookupSub::Matches(const TAbstractFeatureSetLookupSub *aSub) const
{
    if (!IsOtherOfSameKind(aSub))
        return false;
    const auto *other = dynamic_cast<const TGPOSCursiveLookupSub *>(aSub);
    return other && SameClasses(fBases, other->fBases) && SameClasses(fMarks, other->fMarks);
}

void TGPOSCursiveLookupSub::DeleteMarkedGlyphs()
{
    fBases.DeleteMarkedGlyphs();
    fMarks.DeleteMarkedGlyphs();
}

void TGPOSCursiveLookupSub::ReferenceAnchors()
{
    TGlyphAnchors &anchors = FeatureSet()->Anchors();
    const TAnchorClass *entryExit = FeatureSet()->AnchorClasses().EntryExitClass();
    for (const auto &exitClass : fBases)
        for (int glyph : exitClass->Glyphs())
            anchors.ReferenceAnchor(glyph, entryExit, false, 0);
    for (const auto &entryClass : fMarks)
        for (int glyph : entryClass->Glyphs())
            anchors.ReferenceAnchor(glyph, entryExit, true, 0);
}

bool TGPOSCursiveLookupSub::ApplyAt(TLookupApplication &aSegment, int aIndex, int)
{
    const TAbstractFeatureSetLookup *lookup = Parent();
    if (!lookup || aSegment.AtBreakPoint() || aIndex <= 0 || aIndex >= aSegment.ApplicationGlyphCount())
        return false;
    const int before =
        aSegment.GetPrecedingBaseGlyph(aIndex, lookup->Flags(), kCursiveKind, lookup->FilterClass());
    if (before < 0)
        return false;
    const int exitGlyph = aSegment.ApplicationGlyphAt(before);
    const int entryGlyph = aSegment.ApplicationGlyphAt(aIndex);
    if (!fBases.FindClassByGlyph(exitGlyph) || !fMarks.FindClassByGlyph(entryGlyph))
        return false;
    const TGlyphAnchors &anchors = FeatureSet()->Anchors();
    std::unique_ptr<TVarAnchorLayerInstance> exitLayer, entryLayer;
    const TOTGPOSAnchor *exit = CursiveAnchor(anchors, exitGlyph, false, aSegment.ApplicationLayer(), exitLayer);
    const TOTGPOSAnchor *entry = CursiveAnchor(anchors, entryGlyph, true, aSegment.ApplicationLayer(), entryLayer);
    aSegment.StoreMark(before, aIndex, (lookup->Flags() & kLookupFlagRightToLeft) != 0, true, entry, exit, 0);
    return true;
}

} // namespace vt
