/*
 * Answers the positioning code's questions about one font by forwarding them to its container,
 * feature set and anchor store, and writes anchors back there. Anchors are read by two routes:
 * AnchorAt takes component 0 at a master's location through an instance, while HasBaseAnchor and
 * MarkOffset look up the anchor of a given component. Offsets are the attaching point of the fixed
 * glyph minus that of the moved one. Kerning goes instead to one process-wide function, shared by
 * all fonts.
 */
#include "document/GlyphAttachment.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "layout/AnchorClasses.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMasters.h"

namespace vt {

namespace {

// A function-local static is constructed on first use, so installing a function works even during
// static initialisation. Until then it is an empty std::function.
TCompositeKerning &InstalledKerning()
{
    static TCompositeKerning kerning;
    return kerning;
}

} // namespace

void SetCompositeKerning(TCompositeKerning aKerning)
{
    InstalledKerning() = std::move(aKerning);
}

TGlyphAnchors &TFontCompositeAttachment::Anchors() const
{
    return fFont.GetFeatureSet().Anchors();
}

TFontMaster *TFontCompositeAttachment::DefaultMaster() const
{
    return fFont.FontMasters().DefaultMaster();
}

// A null master stands for the font's default one, which must then exist because it is
// dereferenced.
const TFontMaster &TFontCompositeAttachment::MasterOrDefault(TFontMaster *aMaster) const
{
    return aMaster ? *aMaster : *DefaultMaster();
}

TGlyphOpenTypeType TFontCompositeAttachment::OTTypeUsed(int aGlyph) const
{
    return fFont.OTTypeUsed(aGlyph);
}

int TFontCompositeAttachment::LigaCompCountUsed(int aGlyph) const
{
    return fFont.LigaCompCountUsed(aGlyph);
}

// Adds to what the caller already collected, so several glyphs can share one list; a master
// already present is not repeated.
void TFontCompositeAttachment::CollectAnchorMasters(int aGlyph, QList<TFontMaster *> &aMasters) const
{
    TFontMasterReferenceList masters;
    Anchors().CollectMasters(aGlyph, masters);
    for (TFontMaster *master : masters)
        if (!aMasters.contains(master))
            aMasters << master;
}

// An unknown glyph, or one without a layer at that location, counts as zero width rather than as
// an error.
int TFontCompositeAttachment::AdvanceWidth(int aGlyph, TFontMaster *aMaster) const
{
    if (!fFont.ValidGlyphId(aGlyph))
        return 0;
    const auto instance = fFont.Items(aGlyph)->Layers().InstanceNeededEx(MasterOrDefault(aMaster));
    return instance && instance->Layer() ? instance->Layer()->Metrics().IntValueAW() : 0;
}

// The outputs are written only on success, so callers keep their own values when it returns false.
bool TFontCompositeAttachment::AnchorAt(int aGlyph, const TAnchorClass *aClass, bool aMark, TFontMaster *aMaster,
                                        int &aX, int &aY) const
{
    const auto instance = Anchors().InstanceNeededEx(aGlyph, aClass, aMark, MasterOrDefault(aMaster));
    TOTGPOSAnchor *anchor = instance && instance->Layer() ? instance->Layer()->Anchors().FindAnchor(0) : nullptr;
    if (!IsValidAnchor(anchor))
        return false;
    aX = anchor->XCoord();
    aY = anchor->YCoord();
    return true;
}

// The shift that puts the entry point of aGlyph on the exit point of aPrevious: exit (600, 100)
// and entry (50, 20) give (550, 80). Both anchors must be valid, otherwise the outputs stay as
// they were.
bool TFontCompositeAttachment::CursiveJoin(int aPrevious, int aGlyph, TFontMaster *aMaster, int &aDx, int &aDy) const
{
    TAnchorClass *cursive = fFont.GetFeatureSet().AnchorClasses().EntryExitClass();
    int exitX = 0, exitY = 0, entryX = 0, entryY = 0;
    if (!AnchorAt(aPrevious, cursive, false, aMaster, exitX, exitY) || !AnchorAt(aGlyph, cursive, true, aMaster, entryX, entryY))
        return false;
    aDx = exitX - entryX;
    aDy = exitY - entryY;
    return true;
}

bool TFontCompositeAttachment::Kerning(int aFirst, int aSecond, TFontMaster *aMaster, int &aXAdvance,
                                       int &aXPlacement)
{
    const TCompositeKerning &kerning = InstalledKerning();
    // Calling an empty std::function would throw, so it is tested first and counts as no kerning.
    return kerning && kerning(fFont, aFirst, aSecond, aMaster, aXAdvance, aXPlacement);
}

void TFontCompositeAttachment::AssignKnownBaseMarks(int aFrom, int aTo, int aComponent, double aDx, double aDy,
                                                    TFontMaster *aMaster)
{
    Anchors().AssignKnownBaseMarks(aFrom, aTo, aComponent, aDx, aDy, aMaster);
}

void TFontCompositeAttachment::AssignKnownCursiveEntry(int aFrom, int aTo, double aDx, double aDy,
                                                       TFontMaster *aMaster)
{
    Anchors().AssignKnownCursiveEntry(aFrom, aTo, aDx, aDy, aMaster);
}

void TFontCompositeAttachment::AssignKnownCursiveExit(int aFrom, int aTo, double aDx, double aDy,
                                                      TFontMaster *aMaster)
{
    Anchors().AssignKnownCursiveExit(aFrom, aTo, aDx, aDy, aMaster);
}

void TFontCompositeAttachment::AssignKnownMarkMarks(int aFrom, int aTo, TAnchorClass *aClass, int aComponent)
{
    Anchors().AssignKnownMarkMarksCool(aFrom, aTo, aClass, aComponent);
}

TAnchorClass *TFontCompositeAttachment::BestMarkAnchorClass(int aBase, int aMark)
{
    return Anchors().GetBestMarkAnchorClass(-1, aBase, aMark);
}

bool TFontCompositeAttachment::HasBaseAnchor(int aGlyph, TAnchorClass *aClass, int aComponent,
                                             TFontMaster *aMaster) const
{
    return IsValidAnchor(Anchors().FindAnchor(aGlyph, aClass, false, aComponent, aMaster));
}

// The base point may belong to any ligature component, while the mark's own point is read at
// component 0. Base (300, 700) and mark (120, 500) give an offset of (180, 200).
bool TFontCompositeAttachment::MarkOffset(int aGlyph, int aComponent, int aMark, TAnchorClass *aClass,
                                          TFontMaster *aMaster, double &aDx, double &aDy) const
{
    const TOTGPOSAnchor *base = Anchors().FindAnchor(aGlyph, aClass, false, aComponent, aMaster);
    int markX = 0, markY = 0;
    if (!IsValidAnchor(base) || !AnchorAt(aMark, aClass, true, aMaster, markX, markY))
        return false;
    aDx = double(base->XCoord()) - markX;
    aDy = double(base->YCoord()) - markY;
    return true;
}

bool TFontCompositeAttachment::CopyAnchor(int aFrom, int aTo, TAnchorClass *aClass, bool aMark,
                                          TFontMaster *aMaster)
{
    int x = 0, y = 0;
    // The source is read before the target is forced into being, so a missing source anchor leaves
    // aTo untouched.
    if (!AnchorAt(aFrom, aClass, aMark, aMaster, x, y))
        return false;
    TOTGPOSAnchor *anchor = Anchors().ForceAnchor(aTo, aClass, aMark, 0, aMaster);
    // The anchor may be one flagged as null, so the flag is cleared along with setting the point.
    // Coordinates are narrowed to 16 bits, and the copy goes to component 0, where AnchorAt reads.
    anchor->SetIsNULL(false);
    anchor->SetXCoord(qint16(x));
    anchor->SetYCoord(qint16(y));
    return true;
}

} // namespace vt
