// "compose FONT TEXT": a new glyph whose default master outline holds one
// component per character of TEXT (the glyph the cmap maps it to), with
// automatic attachment on, positioned as the program positions composites;
// prints {"advance":…,"members":[{"gid":…,"x":…,"y":…},…]}. The font is
// read as the shaping subcommands read it (outlines, advance widths, GDEF,
// GSUB and GPOS), and the kerning between bases is the font's 'kern'.
#include "RawSfnt.h"
#include "ShapingFont.h"
#include "VtCommand.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "layout/shaping/CompositeKerning.h"
#include "model/outlines/CompositeMember.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayers.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace vt::tool {

namespace {

QJsonObject Composed(TGlyphContainer &aGlyph)
{
    QJsonArray members;
    const TOutlineElements &elements = aGlyph.Layers().MainOutline()->Elements();
    for (int i = 0; i < elements.Count(); ++i) {
        const TOutlineComponent *component = elements[i]->AsComponent();
        if (!component)
            continue;
        const TCompositeMember &member = component->Component();
        members.append(QJsonObject{{QStringLiteral("gid"), member.fGlyph ? member.fGlyph->GlyphIndex() : -1},
                                   {QStringLiteral("x"), member.offsetX},
                                   {QStringLiteral("y"), member.offsetY}});
    }
    return {{QStringLiteral("advance"), aGlyph.Layers().DefaultMaster()->Metrics().IntValueAW()},
            {QStringLiteral("members"), members}};
}

void RunCompose(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    const TShapingReferenceData referenceData(QCoreApplication::applicationDirPath() + QStringLiteral("/Unicode"));
    TFontContainer font;
    LoadShapingFont(TRawSfnt::Load(aArguments.Positional()[0]), font, true);
    InstallCompositeKerning();
    font.BeginUpdate();
    TGlyphContainer *glyph = font.AddGlyph(QStringLiteral("composed"));
    TOutlineElements &elements = glyph->Layers().MainOutline()->Elements();
    for (uint codePoint : aArguments.Positional()[1].toUcs4()) {
        TGlyphContainer *member = nullptr;
        if (!font.GlyphByCodepoint(codePoint, member)) {
            font.EndUpdate(false);
            throw VtError(QStringLiteral("the font maps no glyph to U+%1").arg(codePoint, 4, 16, QLatin1Char('0')));
        }
        elements.AddComponent()->Component().SetGlyph(member);
    }
    glyph->SetAutoAttach(true);
    glyph->DoPositionGlyphMembers();
    const QJsonObject result = Composed(*glyph);
    font.EndUpdate(false);
    QTextStream(stdout) << QJsonDocument(result).toJson(QJsonDocument::Compact) << '\n';
}

const VtCommandRegistrar composeCommand({
    QStringLiteral("compose"),
    QStringLiteral("FONT TEXT"),
    QStringLiteral("a composite of TEXT's glyphs positioned by automatic attachment (kerning, marks, cursive "
                   "joins): {\"advance\":…,\"members\":[{\"gid\":…,\"x\":…,\"y\":…},…]}"),
    {},
    RunCompose,
});

} // namespace

} // namespace vt::tool
