// outlines: the outlines of a font as JSON point lists, for the oracle tests
// against fontTools: glyf, CFF and CFF2 through the importer (a project as
// the program opens it). FONT#N names face N of a collection.
#include "ImportedFont.h"
#include "OutlineJson.h"
#include "VtCommand.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationAxes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <optional>

namespace vt::tool {

namespace {

// "0,5,10-20" as a set of glyph numbers; all glyphs without a list.
std::optional<QList<int>> parseGlyphList(const QString &aText)
{
    if (aText.isEmpty())
        return std::nullopt;
    QList<int> glyphs;
    for (const QString &part : aText.split(u',', Qt::SkipEmptyParts)) {
        const QStringList range = part.split(u'-');
        bool ok1 = false, ok2 = true;
        const int first = range[0].toInt(&ok1);
        const int last = range.size() > 1 ? range[1].toInt(&ok2) : first;
        if (!ok1 || !ok2 || range.size() > 2 || last < first)
            throw VtError(QStringLiteral("bad glyph list: %1").arg(aText));
        for (int g = first; g <= last; ++g)
            glyphs << g;
    }
    return glyphs;
}

QJsonObject glyphJson(int aIndex, const QString &aName, const TOutlineElements &aElements)
{
    QJsonObject glyph = OutlineElementsJson(aElements);
    glyph.insert(QStringLiteral("index"), aIndex);
    glyph.insert(QStringLiteral("name"), aName);
    return glyph;
}

// A location given to a font without variations names no master unless it
// is the default location.
void requireDefaultLocation(const QString &aLocation)
{
    for (const QString &pair : aLocation.split(u',', Qt::SkipEmptyParts))
        if (pair.section(u'=', 1).toDouble() != 0)
            throw VtError(QStringLiteral("no master at %1").arg(aLocation));
}

void printJson(int aUnitsPerEm, const QJsonArray &aGlyphs)
{
    const QJsonObject result{{"unitsPerEm", aUnitsPerEm}, {"glyphs", aGlyphs}};
    const QByteArray json = QJsonDocument(result).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout);
    std::fputc('\n', stdout);
}

// The master at a user location ("wght=700,wdth=75"); axes left out stand at
// their defaults. Raises "no master at ..." when the font has none there.
TFontMaster *masterAt(TFontContainer &aFont, const QString &aLocation)
{
    TVariationAxes &axes = aFont.VariationAxes();
    TVarTuple tuple;
    axes.DefaultTuple(tuple);
    for (const QString &pair : aLocation.split(u',', Qt::SkipEmptyParts)) {
        const int axis = axes.IndexByTag(pair.section(u'=', 0, 0));
        bool ok = false;
        const double value = pair.section(u'=', 1).toDouble(&ok);
        if (axis < 0 || axis >= tuple.Count() || !ok)
            throw VtError(QStringLiteral("no master at %1").arg(aLocation));
        tuple[axis] = axes[axis]->UserToNormalized(value);
    }
    TFontMaster *master = nullptr;
    if (!aFont.FontMasters().FindByTuple(tuple, master))
        throw VtError(QStringLiteral("no master at %1").arg(aLocation));
    return master;
}

// The outlines as the importer leaves them: glyf outlines moved to their
// hmtx side bearings; at a location, the layers of the master there.
void printImported(const QString &aArgument, const std::optional<QList<int>> &aGlyphs, const QString &aLocation)
{
    const auto imported = ImportFontFile(aArgument, fgnNever);
    TFontContainer &font = imported->font;
    TFontMaster *master = nullptr;
    if (font.VariationAxes().Used() > 0 && !aLocation.isEmpty())
        master = masterAt(font, aLocation);
    else
        requireDefaultLocation(aLocation);
    QJsonArray glyphs;
    for (int i = 0; i < font.Count(); ++i) {
        if (aGlyphs && !aGlyphs->contains(i))
            continue;
        TOutlineBase *outline = master ? font[i]->Layers().ForceMaster(master, false)->Outline()
                                       : font[i]->Layers().MainOutline();
        glyphs.append(glyphJson(i, font[i]->Name(), outline->Elements()));
    }
    printJson(font.fGlobalMetrics.UnitsPerEm(), glyphs);
}

void RunOutlines(const VtArguments &aArguments)
{
    aArguments.RequirePositional(1);
    if (!aArguments.HasFlag(QStringLiteral("--json")))
        throw VtError(QStringLiteral("outlines prints JSON only: give --json"));
    const QString argument = aArguments.Positional()[0];
    const auto glyphs = parseGlyphList(aArguments.Value(QStringLiteral("--glyphs")));
    const QString location = aArguments.Value(QStringLiteral("--location"));
    printImported(argument, glyphs, location);
}

const VtCommandRegistrar outlinesCommand({
    QStringLiteral("outlines"),
    QStringLiteral("FONT[#N] --json [--glyphs LIST] [--location TAG=V[,TAG=V...]]"),
    QStringLiteral("glyf, CFF or CFF2 outlines (or a project's) as JSON point lists (face N of a collection; LIST like "
                   "0,5,10-20)"),
    {QStringLiteral("--glyphs"), QStringLiteral("--location")},
    RunOutlines,
});

} // namespace

} // namespace vt::tool
