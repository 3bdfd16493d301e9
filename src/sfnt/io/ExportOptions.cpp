#include "sfnt/io/ExportOptions.h"

#include "framework/inifiles.h"
#include "sfnt/io/FontExportSettings.h"

namespace vt {

namespace {

const QString kSharedSection = QStringLiteral("options");

// The stored numbers of "color" follow the settings dialog's list, not the
// enumeration.
TColorFormat IntToColorFormat(int aValue)
{
    switch (aValue) {
    case 1: return cfCOLR;
    case 2: return cfSVG;
    case 3: return cfSVGCPAL;
    case 4: return cfBoth;
    default: return cfNone;
    }
}

// A stored 0 means no hinting; a value the dialog never writes keeps the
// font's own hinting.
TTTFEIncludeHinting IntToIncludeHinting(int aValue)
{
    switch (aValue) {
    case 0: return tsvNever;
    case 1: return tsvAlways;
    default: return tsvDefault;
    }
}

// Ordinal fields take the stored number as it is; a number outside the
// enumeration would leave the field with no meaning, so it keeps its default.
template <class T> T IntToOrdinal(int aValue, T aLast, T aDefault)
{
    return aValue >= 0 && aValue <= int(aLast) ? T(aValue) : aDefault;
}

} // namespace

TAbstractTTFExportOptions::TAbstractTTFExportOptions()
{
    ExcludeLegacyFontData = FontExportSettings().FontExportExcludeLegacy();
    ExcludeMacMappings = ExcludeLegacyFontData;
}

QString TAbstractTTFExportOptions::FileExtension() const
{
    return ExportAsCFF ? QStringLiteral(".otf") : QStringLiteral(".ttf");
}

TIniFileTTFExportOptions::TIniFileTTFExportOptions(const TCustomIniFile &aSettings, const QString &aSection)
{
    const auto readInt = [&](const char *aKey, int aDefault) {
        return aSettings.ReadInteger(aSection, QString::fromLatin1(aKey), aDefault);
    };
    ExportVar = FontOptions::IntToExportVar(readInt("instances", 0));
    ExportAsCFF = readInt("outlinefmt", 0) == 1;
    ComponentAction = IntToOrdinal(readInt("components", 2), comDecomposeAll, comDecomposeScaled);
    ContourAction = IntToOrdinal(readInt("contours", 0), conRemoveOverlap, conNoChange);
    ColorFormat = IntToColorFormat(readInt("color", 0));
    IncludeGlyphNames = IntToOrdinal(readInt("psnames", 0), gnsProduction, gnsNone);
    IncludeHinting = IntToIncludeHinting(readInt("hinting", 0));
    OpenContours = IntToOrdinal(readInt("opencontours", 0), ocDoubleStroke, ocClose);
    Folder = aSettings.ReadString(aSection, QStringLiteral("path"), QString());
    ExistingFiles = IntToOrdinal(readInt("files", 0), efaForceUnique, efaRenameExisting);
    WOFFVersions = readInt("versions", 0);
    IncludeLegacyKern = readInt("kerning", 0) == 1;

    const std::pair<const char *, std::pair<bool, TExportAutoCalc>> autoCalcs[] = {
        {"automodified", {true, eacModified}},       {"autocharranges", {true, eacCharRanges}},
        {"autocalcnaming", {true, eacExtendedNames}}, {"autocalcnaming2", {true, eacFamilyNames}},
        {"autometrics", {false, eacMetrics}},
    };
    for (const auto &[key, entry] : autoCalcs)
        if (aSettings.ReadBool(kSharedSection, QString::fromLatin1(key), entry.first))
            AutoCalcs.Include(entry.second);
}

} // namespace vt
