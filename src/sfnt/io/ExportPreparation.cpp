/*
 * Turns the exporter's working copy into the font one export will write. MakeWorkingCopy fills it
 * and settles glyph 0; PrepareFont then drops what the options leave out and reshapes the rest.
 * The steps pass no results to each other except through the working copy, which they edit in
 * place, so their order matters: glyphs are selected before reshaping, and recalculation and
 * naming come last to see the final outlines. Edits after the copy run inside TFontSilentUpdate
 * scopes.
 */
#include "sfnt/io/ExportPreparation.h"

#include "document/FontContainer.h"
#include "document/FontSilentUpdate.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "sfnt/TableHead.h"
#include "sfnt/io/ExportOptions.h"
#include "sfnt/io/FontExportSettings.h"

namespace vt {

namespace {

const QString kPreparing = QStringLiteral("Preparing font for export...");
const QString kNotdef = QStringLiteral(".notdef");
// The maxp table stores the glyph count in 16 bits, so 65535 still passes and 65536 is refused.
constexpr int kMaxGlyphs = 65535;

bool IsStroked(TOpenContours aOpenContours)
{
    return aOpenContours == ocSingleStroke || aOpenContours == ocDoubleStroke;
}

} // namespace

// Keeps references, so the working copy and the options must outlive this object too.
TExportPreparation::TExportPreparation(TFontContainer &aWorkingCopy, const TAbstractTTFExportOptions &aOptions,
                                       const TExportStepEvents &aEvents)
    : fWorkingCopy(aWorkingCopy), fOptions(aOptions), fEvents(aEvents)
{
}

// With ExportOption at its default eoAll, a glyph lacking eoAll is left out, as is one with no
// export choice at all.
bool TExportPreparation::IsGlyphIncluded(const TGlyphContainer &aGlyph) const
{
    return aGlyph.fExportOptions.Contains(eoAll) || aGlyph.fExportOptions.Contains(fOptions.ExportOption);
}

// --- Working copy ------------------------------------------------------------

void TExportPreparation::MakeWorkingCopy(TFontContainer &aDocument)
{
    fEvents.Check();
    fEvents.Report(kPreparing, 1);
    fWorkingCopy.AssignVX14(aDocument);
    // Asked of the document's glyphs, before a forced .notdef would make one.
    if (fWorkingCopy.Count() == 0)
        RaiseFontException(QStringLiteral("Can't save font files with zero glyphs."));
    if (FontExportSettings().FontExportForceNotdef())
        forceNotdef();
}

void TExportPreparation::forceNotdef()
{
    TFontSilentUpdate update(fWorkingCopy);
    TGlyphContainer *notdef = nullptr;
    // An excluded .notdef is not taken, because selectGlyphs would remove it again.
    if (fWorkingCopy.GlyphByName(kNotdef, notdef) && IsGlyphIncluded(*notdef)) {
        if (notdef->GetGlyphIndex() != 0)
            fWorkingCopy.MoveGlyph(notdef->GetGlyphIndex(), 0);
    } else if (fWorkingCopy.Count() > 0 && fWorkingCopy[0]->fCodepoints.IsEmpty() &&
               IsGlyphIncluded(*fWorkingCopy[0])) {
        // An included first glyph without a code point is taken over and renamed; an encoded one
        // stays, and a new glyph goes in before it.
        notdef = fWorkingCopy[0];
    } else {
        notdef = fWorkingCopy.InsertGlyph(0);
    }
    notdef->SetName(kNotdef);
    fWorkingCopy.ForceNotdefOutline(notdef);
    // A move or an insertion shifts the glyphs behind index 0, so the indexes are refreshed last.
    fWorkingCopy.UpdateIndexes();
}

// --- Font preparation --------------------------------------------------------

void TExportPreparation::PrepareFont(TFontMaster &aMasterDst)
{
    fEvents.Check();
    fEvents.Report(kPreparing, 3);
    {
        TFontSilentUpdate update(fWorkingCopy);
        fWorkingCopy.VariationAxes().FixOrder();
        fWorkingCopy.ForceDefault(&aMasterDst);
        if (fOptions.ExportVar != evVariable)
            removeVariations(aMasterDst);
        if (FontExportSettings().FontExportFlattenComponents()) {
            fEvents.Report(QStringLiteral("Flatten components..."), 4);
            fWorkingCopy.FlattenComponents();
        }
        // A CFF export decomposes its composites later, in TExportTableAssembly::convertOutlines,
        // so this step is for glyf output.
        if (!fOptions.ExportAsCFF)
            fWorkingCopy.ForceSupportedComponents();
        // Comes before the selection, so colour data this format does without is already cleared
        // when glyph usage is counted.
        convertColor();
        fWorkingCopy.GetFeatureSet().CheckRanges();
    }
    // Removing a glyph can leave others unused, so the selection runs until
    // a pass removes nothing.
    int count = fWorkingCopy.Count();
    // For example, 100 glyphs may become 97, then 96; the third pass marks nothing, returns 96
    // again and ends the loop.
    for (;;) {
        fEvents.Check();
        const int left = selectGlyphs();
        if (left == count)
            break;
        count = left;
    }
    if (count == 0)
        RaiseFontException(
            QStringLiteral("There are no glyphs included for this export. Can't save font files without glyphs."));
    // Tested after the selection, so a document of 70000 glyphs can be exported when 10000 of them
    // are left out.
    if (count > kMaxGlyphs)
        RaiseFontException(QStringLiteral("Can't save font files with more than 65535 glyphs."));
    fEvents.Check();
    {
        TFontSilentUpdate update(fWorkingCopy);
        reshapeGlyphs();
        recalculate();
        applyNames();
    }
    fEvents.Report(9);
}

// Makes the font static at aMasterDst. OpenType reserves rvrn for substitutions chosen by the
// position on the variation axes, so the feature has no role here.
void TExportPreparation::removeVariations(TFontMaster &aMasterDst)
{
    TOpenTypeFeatureSet &features = fWorkingCopy.GetFeatureSet();
    // Must precede the clearing below, while the feature variations are still there.
    fWorkingCopy.ApplyVariations(aMasterDst);
    features.Variations().Clear();
    // From the last feature to the first: deleting shifts the later ones.
    const quint32 rvrn = TagToUInt32(TTag("rvrn"));
    for (int i = features.Features().Count() - 1; i >= 0; --i)
        if (features.Features()[i]->Tag() == rvrn)
            features.DeleteFeature(features.Features()[i]);
    fWorkingCopy.ForceSingleInstance();
}

void TExportPreparation::convertColor()
{
    const TColorFormat format = fOptions.ColorFormat;
    // Open contours drawn as strokes in the outline are drawn as strokes in
    // the SVG documents too.
    if (format == cfBoth || format == cfSVGCPAL || format == cfSVG)
        fWorkingCopy.ConvertCOLRtoSVG(format == cfSVGCPAL, IsStroked(fOptions.OpenContours));
    // Must follow the SVG conversion, which reads the colour glyphs cleared here. cfSVG and
    // cfSVGCPAL convert and then clear, cfBoth converts and keeps, cfCOLR just keeps, and cfNone
    // just clears.
    if (format != cfBoth && format != cfCOLR)
        fWorkingCopy.ClearColorGlyphs();
}

// Marks first and deletes afterwards, so indexes stay valid while the loops run.
int TExportPreparation::selectGlyphs()
{
    TFontSilentUpdate update(fWorkingCopy);
    // IsUsed below relies on these flags; they are renewed on each pass because the previous one
    // may have removed a glyph's last user.
    fWorkingCopy.UpdateUsageFlags(false);
    // Kept tables (MATH, BASE, ...) refer to glyphs by index in ways the
    // program cannot follow; removing a glyph nothing else uses would make
    // them name the wrong glyphs. A font with such tables keeps its unused
    // glyphs.
    const bool excludeUnused =
        FontExportSettings().FontExportExcludeUnusedGlyphs() && fWorkingCopy.UnknownTables().empty();
    int marked = 0;
    for (int i = 0; i < fWorkingCopy.Count(); ++i) {
        TGlyphContainer *glyph = fWorkingCopy[i];
        if (!IsGlyphIncluded(*glyph) || (excludeUnused && !glyph->IsUsed())) {
            glyph->ChangeStates({gsDeletePending}, {});
            ++marked;
        }
    }
    if (marked == 0)
        return fWorkingCopy.Count();
    // Needs a loop of its own: a composite at index 2 may use glyph 50, whose mark is known only
    // once the first loop has ended.
    for (int i = 0; i < fWorkingCopy.Count(); ++i) {
        TGlyphContainer *glyph = fWorkingCopy[i];
        if (!glyph->fStates.Contains(gsDeletePending) && glyph->Layers().HasComponentsMarkedForDeletion())
            glyph->Layers().DecomposedComponentsMarkedForDeletion();
    }
    fWorkingCopy.RemoveDeletedGlyphsFromColor();
    fWorkingCopy.PrepareForGlyphDeletion();
    fWorkingCopy.DataForUndoStored();
    // The marked glyphs are taken as still listed here, hence the subtraction; the next pass
    // compares this number with a list they have left.
    return fWorkingCopy.Count() - marked;
}

// Strokes are made before overlaps are removed, so overlaps that the stroking creates are merged
// as well.
void TExportPreparation::reshapeGlyphs()
{
    switch (fOptions.OpenContours) {
    case ocExclude:
        fWorkingCopy.DeleteOpenContours();
        break;
    case ocSingleStroke:
        fWorkingCopy.PerformSingleStroke();
        break;
    case ocDoubleStroke:
        fWorkingCopy.PerformDoubleStroke();
        break;
    case ocClose:
        break;
    }
    fEvents.Report(QStringLiteral("Processing components..."), 6);
    fWorkingCopy.ProcessComponentAction(fOptions.ComponentAction);
    if (fOptions.ContourAction != conRemoveOverlap)
        return;
    for (int i = 0; i < fWorkingCopy.Count(); ++i) {
        // Lets an abort take effect between two glyphs instead of after the whole font.
        fEvents.Check();
        TGlyphContainer *glyph = fWorkingCopy[i];
        fEvents.Report(QStringLiteral("Removing overlap glyph %1 (%2)").arg(i).arg(glyph->Name()), 8, false);
        glyph->Layers().RemoveOverlap();
    }
}

// Runs after reshapeGlyphs, so ranges and metrics come from the outlines as they will be written.
// A value whose flag is absent stays as the font holds it.
void TExportPreparation::recalculate()
{
    if (fOptions.AutoCalcs.Contains(eacCharRanges))
        fWorkingCopy.AutoCalcCharRanges();
    if (fOptions.AutoCalcs.Contains(eacMetrics))
        fWorkingCopy.AutoCalcAdditionalMetrics();
    if (fOptions.AutoCalcs.Contains(eacModified))
        fWorkingCopy.fGlobalMetrics.SetModified(LongDateTimeNowUTC());
}

void TExportPreparation::applyNames()
{
    // A test font replaces the family, full and PostScript names of the
    // default instance.
    if (!fOptions.FontFamily.isEmpty())
        fWorkingCopy.SetFontTestName(fOptions.FontFamily);
    // Follows the test name and precedes the calculated naming, so both the replacement and the
    // calculation work on the names finally chosen.
    fWorkingCopy.ReplaceNameVariables();
    // Called even when both flags are off; the first argument tells it whether the export is
    // variable.
    fWorkingCopy.AutoCalcNaming(fOptions.ExportVar == evVariable, fOptions.AutoCalcs.Contains(eacFamilyNames),
                                fOptions.AutoCalcs.Contains(eacExtendedNames));
}

} // namespace vt
