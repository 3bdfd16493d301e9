// The option record of an export: outline format, variable-font data,
// composites, contours, colour tables, glyph names, hinting, which glyphs
// belong to the destination, where the output goes and what happens to
// existing files. TCustomTTFExportOptions holds the defaults only;
// TIniFileTTFExportOptions reads a project's export settings section
// ("options.ttf" for desktop exports, "options.woff" for web exports) and
// the shared section "options".
#pragma once

#include "sfnt/FontOptions.h"

#include <QString>

namespace vt {

class TCustomIniFile;

// The three-way choice of the hinting setting: keep the font's own TrueType
// hinting, run the auto-hinter over the written font, or write no hinting.
enum TTTFETriStateValue : quint8 { tsvDefault, tsvAlways, tsvNever };
using TTTFEIncludeHinting = TTTFETriStateValue;
// Glyph names in post: none, made valid PostScript names, or as they are.
enum TGlyphNameStyle : quint8 { gnsNone, gnsRelease, gnsProduction };
using TExportAutoCalcs = TEnumSet<TExportAutoCalc, quint8>;

class TAbstractTTFExportOptions {
public:
    virtual ~TAbstractTTFExportOptions() = default;

    TGlyphNameStyle IncludeGlyphNames = gnsNone;
    bool ExportAsCFF = false;
    TComponentAction ComponentAction = comNoChange;
    TContourAction ContourAction = conNoChange;
    TTTFEIncludeHinting IncludeHinting = tsvDefault;
    TColorFormat ColorFormat = cfNone;
    QString Folder;
    // When set, the export writes exactly this file instead of into Folder.
    QString FileName;
    // When set, replaces the family, full and PostScript names (test fonts).
    QString FontFamily;
    TExportAutoCalcs AutoCalcs;
    TGlyphExportOption ExportOption = eoAll;
    TOpenContours OpenContours = ocClose;
    bool ExcludeLegacyFontData = true;
    // Set together with ExcludeLegacyFontData; no export step reads it.
    bool ExcludeMacMappings = true;
    bool ExcludeDSIG = false;
    // A legacy kern table beside GPOS, filled from the pair kerning: asked
    // for by the "kerning" key, which opening a font with a kern table sets.
    bool IncludeLegacyKern = false;
    TFontDestination FontDestination = fdDesktop;
    TExportVar ExportVar = evVariable;
    TExistingFileAction ExistingFiles = efaRenameExisting;
    // Web output: 0 WOFF 1.0 and WOFF 2.0, 1 WOFF 1.0 only, 2 WOFF 2.0 only.
    qint32 WOFFVersions = 0;

    // ".otf" for CFF outlines, else ".ttf", as the record is at the moment.
    QString FileExtension() const;

protected:
    // Every field zero, false or empty, except ExportOption (eoAll) and the
    // two legacy flags, which take the FontExportExcludeLegacy setting.
    TAbstractTTFExportOptions();
};

class TCustomTTFExportOptions : public TAbstractTTFExportOptions {
public:
    TCustomTTFExportOptions() = default;
};

class TIniFileTTFExportOptions : public TAbstractTTFExportOptions {
public:
    // The defaults, then the keys of aSection and of the section "options";
    // a missing or malformed key keeps its default.
    TIniFileTTFExportOptions(const TCustomIniFile &aSettings, const QString &aSection);
};

} // namespace vt
