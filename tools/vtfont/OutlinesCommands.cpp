// outlines: the outlines of a font as JSON point lists, for the oracle tests
// against fontTools: glyf and CFF through the importer, CFF2 read straight
// into a scratch font container. FONT#N names face N of a collection.
#include "FvarAxes.h"
#include "ImportedFont.h"
#include "OutlineJson.h"
#include "RawSfnt.h"
#include "VtCommand.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationAxes.h"
#include "sfnt/cff/CFF2Importer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <cstdio>
#include <optional>

namespace vt::tool {

namespace {

constexpr int kUnitsPerEmOffset = 18;
constexpr int kNumGlyphsOffset = 4;

// "FONT#N": face N of a collection; the face's offset table is placed at the
// start of a copy of the file so its file offsets still point at its tables.
TRawSfnt loadFace(const QString &aArgument)
{
    const qsizetype hash = aArgument.lastIndexOf(u'#');
    if (hash < 0)
        return TRawSfnt::Load(aArgument);
    bool ok = false;
    const int face = aArgument.mid(hash + 1).toInt(&ok);
    QByteArray bytes = ReadWholeFile(aArgument.left(hash));
    TByteReader reader(bytes);
    if (!ok || reader.ReadUInt32() != 0x74746366) // 'ttcf'
        throw VtError(QStringLiteral("%1 is no font collection").arg(aArgument.left(hash)));
    reader.ReadUInt32();
    const quint32 count = reader.ReadUInt32();
    if (face < 0 || quint32(face) >= count || !reader.CanRead(qint64(count) * 4))
        throw VtError(QStringLiteral("face %1 is out of range: the collection holds %2").arg(face).arg(count));
    reader.Skip(qint64(face) * 4);
    const quint32 offset = reader.ReadUInt32();
    TByteReader directory(bytes);
    if (offset > quint32(bytes.size()) - 12)
        throw VtError(QStringLiteral("face %1 lies outside the file").arg(face));
    directory.Seek(offset + 4);
    const qint64 length = 12 + qint64(directory.ReadUInt16()) * 16;
    if (length > bytes.size() - qint64(offset))
        throw VtError(QStringLiteral("face %1 lies outside the file").arg(face));
    bytes.replace(0, int(length), bytes.mid(offset, length));
    return TRawSfnt::FromBytes(bytes);
}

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

struct TOutlineFont {
    int unitsPerEm = 1000;
    int glyphCount = 0;
    TRawSfnt sfnt;
};

TOutlineFont openFont(const QString &aArgument)
{
    TOutlineFont font{1000, 0, loadFace(aArgument)};
    TByteReader head(font.sfnt.Table("head"));
    head.Require(kUnitsPerEmOffset + 2, 1, "head");
    head.Seek(kUnitsPerEmOffset);
    font.unitsPerEm = head.ReadUInt16();
    TByteReader maxp(font.sfnt.Table("maxp"));
    maxp.Require(kNumGlyphsOffset + 2, 1, "maxp");
    maxp.Seek(kNumGlyphsOffset);
    font.glyphCount = maxp.ReadUInt16();
    return font;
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

void printCff2(const TOutlineFont &aFont, const std::optional<QList<int>> &aGlyphs, const QString &aLocation)
{
    TFontContainer container;
    LoadAxes(aFont.sfnt, container.VariationAxes());
    TVarTuple origin;
    container.VariationAxes().DefaultTuple(origin);
    container.FontMasters().DefaultMaster()->SetTuple(origin);
    for (int i = 0; i < aFont.glyphCount; ++i)
        container.AddGlyph(QStringLiteral("glyph%1").arg(i));
    cff2::TCFF2Importer importer(container);
    TByteReader reader(aFont.sfnt.Table("CFF2"));
    importer.LoadFromCFF2Table(reader);
    TFontMaster *master = masterAt(container, aLocation);
    QJsonArray glyphs;
    for (int i = 0; i < container.Count(); ++i) {
        if (aGlyphs && !aGlyphs->contains(i))
            continue;
        TGlyphLayerMaster *layer = container[i]->Layers().ForceMaster(master, false);
        glyphs.append(glyphJson(i, container[i]->GlyphName(), layer->Outline()->Elements()));
    }
    printJson(aFont.unitsPerEm, glyphs);
}

// Glyf and CFF outlines as the importer leaves them: on the default master,
// glyf outlines moved to their hmtx side bearings.
void printImported(const QString &aArgument, const std::optional<QList<int>> &aGlyphs)
{
    const auto imported = ImportFontFile(aArgument, fgnNever);
    TFontContainer &font = imported->font;
    QJsonArray glyphs;
    for (int i = 0; i < font.Count(); ++i) {
        if (aGlyphs && !aGlyphs->contains(i))
            continue;
        glyphs.append(glyphJson(i, font[i]->Name(), font[i]->Layers().MainOutline()->Elements()));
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
    // A project holds the outlines as the program keeps them.
    if (!argument.contains(u'#') && IsProjectFile(argument)) {
        requireDefaultLocation(location);
        printImported(argument, glyphs);
        return;
    }
    // CFF2 masters need the font's axes, which the importer does not read
    // yet; until it does, CFF2 outlines come from the CFF2 reader directly.
    const TOutlineFont font = openFont(argument);
    if (font.sfnt.Has("CFF2")) {
        printCff2(font, glyphs, location);
        return;
    }
    requireDefaultLocation(location);
    printImported(argument, glyphs);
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
