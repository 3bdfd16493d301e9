/*
 * Keeps one maker of import workers and one of export workers per source format, and creates
 * workers through them. Source formats register their makers first; the controller then asks by
 * format and gets a new worker that it owns. The registries are plain maps without a lock, so
 * registering must not overlap with other calls.
 */
#include "document/controller/SourceFormatThreads.h"

#include "framework/Format.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <map>

namespace vt {

namespace {

// A local static is built on first use, so a maker can be registered even while other units'
// static objects are still being set up.
std::map<TSourceFormat, TSourceImportMaker> &importers()
{
    static std::map<TSourceFormat, TSourceImportMaker> makers;
    return makers;
}

std::map<TSourceFormat, TSourceExportMaker> &exporters()
{
    static std::map<TSourceFormat, TSourceExportMaker> makers;
    return makers;
}

} // namespace

QString SourceFormatName(TSourceFormat aFormat)
{
    switch (aFormat) {
    case TSourceFormat::sfUFO: return QStringLiteral("UFO");
    case TSourceFormat::sfDesignspace: return QStringLiteral("designspace");
    case TSourceFormat::sfGlyphs: return QStringLiteral("Glyphs");
    }
    // Reached only by a value outside the enumeration.
    return QString();
}

void RegisterSourceImporter(TSourceFormat aFormat, TSourceImportMaker aMaker)
{
    // A later maker replaces the earlier one. Since empty makers are erased and not stored, a
    // maker found in the map can be called without another test.
    if (aMaker)
        importers()[aFormat] = std::move(aMaker);
    else
        importers().erase(aFormat);
}

void RegisterSourceExporter(TSourceFormat aFormat, TSourceExportMaker aMaker)
{
    if (aMaker)
        exporters()[aFormat] = std::move(aMaker);
    else
        exporters().erase(aFormat);
}

std::unique_ptr<TSourceImportThread> CreateSourceImporter(TSourceFormat aFormat, TFontContainer &aFont,
                                                          const QString &aPath)
{
    // Uses find because operator[] would insert an empty maker for an unknown format, and calling
    // that would raise std::bad_function_call instead of the FontException.
    const auto found = importers().find(aFormat);
    if (found == importers().end())
        throw FontException(Format(QStringLiteral("No importer for %s sources is installed."), {SourceFormatName(aFormat)}));
    return found->second(aFont, aPath);
}

std::unique_ptr<TProgressThreadEx> CreateSourceExporter(TSourceFormat aFormat, TFontContainer &aFont,
                                                        const TBaseLayer *aLayer,
                                                        const TCustomIniFile &aExportSettings, const QString &aTarget)
{
    const auto found = exporters().find(aFormat);
    if (found == exporters().end())
        throw FontException(Format(QStringLiteral("No exporter for %s sources is installed."), {SourceFormatName(aFormat)}));
    // The layer is passed on unchecked, null included; the maker has to know whether its format
    // needs one.
    return found->second(aFont, aLayer, aExportSettings, aTarget);
}

} // namespace vt
