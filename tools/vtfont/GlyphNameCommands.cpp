// "glyph-names": builds a font from a glyph list (names, code points, glyph
// types and components), sorts it with SortGlyphs and writes each glyph's
// former index, name, preferred code point, production name and sort key.
#include "VtCommand.h"

#include "document/FontContainer.h"
#include "model/outlines/CompositeMember.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/vocabulary/dmGlobalNon.h"

#include <QFile>
#include <QHash>

#include <memory>

namespace vt::tool {

namespace {

// One parsed line of the list. Components stay plain names here because a line may refer to a
// glyph listed further down; BuildFont turns them into glyphs once all of them exist.
struct TListedGlyph {
    QString fName;
    QList<qint32> fCodepoints;
    TGlyphOpenTypeType fType = gotAuto;
    QStringList fComponents;
};

// Takes four TAB-separated fields per line: name, hexadecimal code points split by spaces, type
// number and component names joined by '+'. A line with A, "41 391", 1 and an empty last field
// gives the code points 0x41 and 0x391, type 1 and no components. The first bad line ends the
// whole read with an error.
QList<TListedGlyph> ReadGlyphList(const QString &aPath)
{
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        throw VtError(QStringLiteral("cannot read %1").arg(aPath));
    QList<TListedGlyph> glyphs;
    int lineNumber = 0;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        // Counted before blank lines are skipped, so that the number in an error message is the
        // line's place in the file.
        ++lineNumber;
        // With CRLF line ends the carriage return would otherwise stick to the last component
        // name, and a blank line would not count as empty.
        const QString line = QString::fromUtf8(raw).remove(QLatin1Char('\r'));
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        // Empty fields are kept by the split, so a glyph without code points or components still
        // needs all three TABs.
        if (fields.size() != 4)
            throw VtError(QStringLiteral("line %1: 4 TAB-separated fields expected").arg(lineNumber));
        TListedGlyph glyph;
        glyph.fName = fields[0];
        for (const QString &hex : fields[1].split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            bool ok = false;
            glyph.fCodepoints << qint32(hex.toUInt(&ok, 16));
            if (!ok)
                throw VtError(QStringLiteral("line %1: bad code point %2").arg(lineNumber).arg(hex));
        }
        bool ok = false;
        const int type = fields[2].toInt(&ok);
        // Checked before the cast, which would turn any integer into an enum value without
        // complaint.
        if (!ok || type < 0 || type > 5)
            throw VtError(QStringLiteral("line %1: glyph type 0-5 expected").arg(lineNumber));
        glyph.fType = TGlyphOpenTypeType(type);
        glyph.fComponents = fields[3].split(QLatin1Char('+'), Qt::SkipEmptyParts);
        glyphs << glyph;
    }
    return glyphs;
}

// Without --sort the order is the recommended one. An unknown name is an error; it is tested with
// contains() because value() would quietly return a default order for it.
TGlyphSortBy SortOrder(const VtArguments &aArguments)
{
    static const QHash<QString, TGlyphSortBy> orders = {{QStringLiteral("recommended"), gsbRecommended},
                                                        {QStringLiteral("codepoint"), gsbCodepoint},
                                                        {QStringLiteral("name"), gsbName},
                                                        {QStringLiteral("type"), gsbGlyphType},
                                                        {QStringLiteral("alphanumeric"), gsbAlphanumeric}};
    if (!aArguments.HasValue(QStringLiteral("--sort")))
        return gsbRecommended;
    const QString name = aArguments.Value(QStringLiteral("--sort"));
    if (!orders.contains(name))
        throw VtError(QStringLiteral("unknown order %1").arg(name));
    return orders.value(name);
}

// Works in two passes under one update: the first adds all glyphs with their code points, the
// second links components. A composite can therefore precede its parts in the list.
void BuildFont(const QList<TListedGlyph> &aGlyphs, TFontContainer &aFont)
{
    aFont.BeginUpdate();
    for (const TListedGlyph &listed : aGlyphs) {
        TGlyphContainer *glyph = aFont.AddGlyph(listed.fName);
        glyph->fOTType = listed.fType;
        glyph->fGlyphReorderIndex = glyph->GetGlyphIndex(); // the former index, written out after sorting
        for (qint32 cp : listed.fCodepoints)
            aFont.AddCharacter(cp, glyph->GetGlyphIndex());
    }
    aFont.BeginFastGlyphNameSearch();
    // The index serves both lists: aFont[i] is taken as the glyph made from aGlyphs[i]. This holds
    // for a font that was empty at the start and has not been sorted yet.
    for (int i = 0; i < aGlyphs.size(); ++i)
        for (const QString &name : aGlyphs[i].fComponents) {
            TGlyphContainer *component = nullptr;
            if (!aFont.GlyphByName(name, component))
                throw VtError(QStringLiteral("glyph %1: no component %2").arg(aGlyphs[i].fName, name));
            aFont[i]->MainOutline()->Elements().AddComponent()->Component().SetGlyph(component);
        }
    aFont.EndFastGlyphNameSearch();
    aFont.EndUpdate();
}

void runGlyphNames(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    // Read first, so that a wrong --sort fails before any data is loaded.
    const TGlyphSortBy order = SortOrder(aArguments);
    TdmGlobalNon referenceData;
    referenceData.InitFontData();

    TFontContainer font;
    BuildFont(ReadGlyphList(aArguments.Positional()[0]), font);
    font.SortGlyphs(order);

    // Opened only after the list was read and sorted: opening truncates, so an error in the list
    // leaves an existing output file as it was.
    QFile out(aArguments.Positional()[1]);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw VtError(QStringLiteral("cannot write %1").arg(out.fileName()));
    font.BeginFastGlyphNameSearch();
    for (int i = 0; i < font.Count(); ++i) {
        TGlyphContainer *glyph = font[i];
        const qint32 preferred = glyph->PreferredCodePoint();
        // The code point is written as upper-case hexadecimal without a prefix, 233 as E9, and a
        // glyph that has none gets -1.
        const QStringList fields = {QString::number(glyph->fGlyphReorderIndex), glyph->Name(),
                                    preferred < 0 ? QStringLiteral("-1") : QString::number(preferred, 16).toUpper(),
                                    glyph->ReleaseName(), font.GetGlyphSortKey(glyph)};
        out.write(fields.join(QLatin1Char('\t')).toUtf8() + '\n');
    }
    font.EndFastGlyphNameSearch();
}

// The list after the help text names the options that take a value.
const VtCommandRegistrar glyphNames({
    QStringLiteral("glyph-names"),
    QStringLiteral("LIST OUT [--sort recommended|codepoint|name|type|alphanumeric]"),
    QStringLiteral("sorts the glyphs of a glyph list; writes former index, name, code point, production name, sort key"),
    {QStringLiteral("--sort")},
    runGlyphNames,
});

} // namespace

} // namespace vt::tool
