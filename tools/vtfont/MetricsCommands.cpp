// metrics and expr: the glyph layers' metrics and linked metric expressions
// run over whole fonts for the oracle tests. Advance widths come from hmtx,
// the italic angle from post; the outlines from glyf.
#include "GlyfCodec.h"
#include "VtCommand.h"

#include "model/vocabulary/FontDataTypes.bytes.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vt::tool {

namespace {

constexpr int kItalicAngleOffset = 4;
// Project version with masks and expressions, used to put a glyph back.
constexpr int kSnapshotVersion = 20;

void applyItalicAngle(const TRawSfnt &aSfnt, TFontContainer &aFont)
{
    if (!aSfnt.Has("post"))
        return;
    TByteReader post(aSfnt.Table("post"));
    post.Require(kItalicAngleOffset + 4, 1, "post");
    post.Seek(kItalicAngleOffset);
    aFont.fFontMasters->DefaultMaster()->MetricsEx().SetItalicAngle(post.ReadInt32() / 65536.0);
}

void loadFont(const VtArguments &aArguments, TFontContainer &aFont)
{
    const TRawSfnt sfnt = TRawSfnt::Load(aArguments.Positional()[0]);
    applyItalicAngle(sfnt, aFont);
    DecodeGlyf(sfnt, TGlyphNameFile(aArguments.Value(QStringLiteral("--names"))), aFont);
    ApplyAdvanceWidths(sfnt, aFont);
}

QJsonArray boxArray(const TDoubleRect &aBox)
{
    // Left, bottom (yMin), right, top (yMax).
    return QJsonArray{aBox.Left, aBox.Top, aBox.Right, aBox.Bottom};
}

void runMetrics(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    TFontContainer font;
    loadFont(aArguments, font);
    QJsonObject glyphs;
    for (int i = 0; i < font.Count(); ++i) {
        TGlyphLayerMaster *layer = font[i]->Layers().DefaultMaster();
        TOutlineMetrics &m = layer->Metrics();
        glyphs.insert(QString::number(i), QJsonObject{
                                              {QStringLiteral("aw"), m.IntValueAW()},
                                              {QStringLiteral("lsb"), m.ValueLSB()},
                                              {QStringLiteral("rsb"), m.ValueRSB()},
                                              {QStringLiteral("ink"), boxArray(layer->Outline()->BoundingBoxInk())},
                                              {QStringLiteral("box"), boxArray(layer->Outline()->BoundingBox())},
                                          });
    }
    WriteWholeFile(aArguments.Positional()[1], QJsonDocument(glyphs).toJson(QJsonDocument::Compact));
}

TExpressionDestination targetOf(const QString &aTarget)
{
    if (aTarget == QLatin1String("lsb"))
        return edLSB;
    if (aTarget == QLatin1String("rsb"))
        return edRSB;
    if (aTarget == QLatin1String("aw"))
        return edAW;
    throw VtError(QStringLiteral("unknown target \"%1\" (lsb, rsb or aw)").arg(aTarget));
}

QJsonObject runCase(TFontContainer &aFont, const QJsonObject &aCase)
{
    const QString name = aCase.value(QStringLiteral("glyph")).toString();
    TGlyphContainer *glyph = nullptr;
    if (!aFont.GlyphByName(name, glyph))
        throw VtError(QStringLiteral("no glyph named \"%1\"").arg(name));
    const TExpressionDestination metric = targetOf(aCase.value(QStringLiteral("target")).toString());

    // Each case starts from the font as read: the glyph is put back after it.
    QBuffer snapshot;
    snapshot.open(QIODevice::ReadWrite);
    glyph->Layers().SaveToStreamVX14(snapshot);

    TOutlineMetrics &m = glyph->Layers().DefaultMaster()->Metrics();
    m.SetExpression(metric, aCase.value(QStringLiteral("expr")).toString());
    m.SetTarget(metric, etLayer);
    m.UpdateLinkedMetrics();
    const QJsonObject result{
        {QStringLiteral("valid"), m.ExpressionValid(metric)},
        {QStringLiteral("lsb"), m.IntValueLSB()},
        {QStringLiteral("rsb"), m.IntValueRSB()},
        {QStringLiteral("aw"), m.IntValueAW()},
    };

    snapshot.seek(0);
    glyph->Layers().LoadGlyphFromStreamVX14(snapshot, kSnapshotVersion);
    for (int i = 0; i < aFont.Count(); ++i)
        aFont[i]->ChangeStates({}, {gsProcessedLinkedMetrics});
    return result;
}

void runExpr(const VtArguments &aArguments)
{
    aArguments.RequirePositional(3);
    TFontContainer font;
    loadFont(aArguments, font);
    const QJsonDocument cases = QJsonDocument::fromJson(ReadWholeFile(aArguments.Positional()[1]));
    if (!cases.isArray())
        throw VtError(QStringLiteral("%1 holds no JSON array").arg(aArguments.Positional()[1]));
    QJsonArray results;
    for (const QJsonValue &c : cases.array())
        results.append(runCase(font, c.toObject()));
    WriteWholeFile(aArguments.Positional()[2], QJsonDocument(results).toJson(QJsonDocument::Compact));
}

const VtCommandRegistrar metrics({
    QStringLiteral("metrics"),
    QStringLiteral("IN.ttf OUT.json [--names FILE]"),
    QStringLiteral("writes each glyph's advance, side bearings, ink and point boxes, by glyph index"),
    {QStringLiteral("--names")},
    runMetrics,
});

const VtCommandRegistrar expr({
    QStringLiteral("expr"),
    QStringLiteral("IN.ttf CASES.json OUT.json [--names FILE]"),
    QStringLiteral("evaluates metric expressions on glyphs' default layers, each case on the font as read"),
    {QStringLiteral("--names")},
    runExpr,
});

} // namespace

} // namespace vt::tool
