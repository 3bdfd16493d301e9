// TExportPreparation: reshapes the exporter's working copy of a font for the
// one file about to be written. The working copy is refilled from the
// document and gets a ".notdef" at index 0; the chosen master becomes the
// default; a static export loses every variation; glyphs this export leaves
// out go; composites, open contours, overlaps and colour data are converted
// as the options say; dates, ranges, metrics and names are recalculated. The
// document is never touched.
//
// The exporter calls MakeWorkingCopy, then chooses the master that becomes
// the exported default, then PrepareFont.
#pragma once

#include "sfnt/io/ExportStepEvents.h"

namespace vt {

class TAbstractTTFExportOptions;
class TFontContainer;
class TFontMaster;
class TGlyphContainer;

class TExportPreparation {
public:
    // aWorkingCopy is the exporter's own container; the options are read
    // only. The events must outlive the preparation.
    TExportPreparation(TFontContainer &aWorkingCopy, const TAbstractTTFExportOptions &aOptions,
                       const TExportStepEvents &aEvents);

    // Copies aDocument into the working copy, refuses a document without
    // glyphs with FontException "Can't save font files with zero glyphs." and
    // forces ".notdef" (when the setting asks).
    void MakeWorkingCopy(TFontContainer &aDocument);
    // Reshapes the working copy for an export whose default is aMasterDst (a
    // master of the working copy). Raises FontException "There are no glyphs
    // included for this export. Can't save font files without glyphs." or
    // "Can't save font files with more than 65535 glyphs." after the glyph
    // selection.
    void PrepareFont(TFontMaster &aMasterDst);
    // Whether the glyph belongs to this export: its export choices hold eoAll
    // or the options' ExportOption.
    bool IsGlyphIncluded(const TGlyphContainer &aGlyph) const;

private:
    void forceNotdef();
    // One pass; the number of glyphs left.
    int selectGlyphs();
    void removeVariations(TFontMaster &aMasterDst);
    void convertColor();
    void reshapeGlyphs();
    void recalculate();
    void applyNames();

    TFontContainer &fWorkingCopy;
    const TAbstractTTFExportOptions &fOptions;
    const TExportStepEvents &fEvents;
};

} // namespace vt
