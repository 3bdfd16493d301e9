// vtfont act with --undo-check for every glyph and glyph-set action type on
// three real fonts (TrueType with layout tables, TrueType, CFF): undo gives
// back the project stream before the step and redo the one after it. CI runs
// a sample of glyphs; VT_ACT_ALL=1 selects every glyph.
#include "support/TestPaths.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <iterator>
#include <gtest/gtest.h>

using namespace vt;

namespace {

// A few glyphs by index and letters with accented composites built on them.
const char *const kSample = "#3,#10,#20,A,a,e,o";

struct TActCase {
    const char *type;
    QStringList fields;
    const char *target;
};

const TActCase kCases[] = {
    {"atFontDeleteGlyphs", {}, nullptr},
    {"atFontAddCharacters", {QStringLiteral("fCodePoints=57344,57345")}, nullptr},
    {"atFontGlyphNew", {QStringLiteral("fInsertGlyphTarget=igtAfter"), QStringLiteral("fCount=2")}, nullptr},
    {"atFontFormulaNew", {QStringLiteral("fStartIndex=3"), QStringLiteral("fFormulas=A_B=A+B;Aacute.alt=A+acute")},
     nullptr},
    {"atFontGlyphsFromStream", {QStringLiteral("fStreamGlyphData=glyphs:A,B,a")}, nullptr},
    {"atFontGlyphsFromStream",
     {QStringLiteral("fStreamGlyphData=glyphs:A,a"), QStringLiteral("fPasteDestination=pdNewGlyphs"),
      QStringLiteral("fGlyphPropertyFlags=gpAllLayers,gpfName,gpOutline,gpMetrics,gpAnchors,gpType")},
     nullptr},
    {"atFontTurnElementsIntoComponent", {QStringLiteral("fGlyphName=part")}, nullptr},
    {"atGlyphCustomFormula", {QStringLiteral("fFormula=B+C")}, nullptr},
    {"atGlyphAutoAttach", {QStringLiteral("fAutoAttach=true")}, nullptr},
    {"atGlyphPropertyChange", {QStringLiteral("fGlyphProperty=gpName"), QStringLiteral("fValueStr=A")}, nullptr},
    {"atGlyphPropertyChange", {QStringLiteral("fGlyphProperty=gpNote"), QStringLiteral("fValueStr=note")}, nullptr},
    {"atGlyphPropertyChange", {QStringLiteral("fGlyphProperty=gpLigaCount"), QStringLiteral("fValueInt=3")},
     nullptr},
    {"atGlyphColorize", {}, nullptr},
    {"atGlyphDecolorize", {}, nullptr},
    {"atGlyphCOLRtoSVG", {}, nullptr},
    {"atGlyphColorSVGFromStream", {QStringLiteral("fStream=<svg/>")}, nullptr},
    {"atTagChange", {QStringLiteral("fTagObject=2"), QStringLiteral("fToggle=true")}, nullptr},
    {"atTagChange", {QStringLiteral("fTagObject=#FF8000")}, "stActiveLayer"},
};

// CI gives each font every third case (from aFirst), so that every case
// runs on one font; VT_ACT_ALL runs every case on every font with every glyph.
void checkFont(const QString &aFont, int aFirst)
{
    const bool all = qEnvironmentVariableIsSet("VT_ACT_ALL");
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.qzp"));
    const QString selection = all ? QStringLiteral("all") : QString::fromLatin1(kSample);
    for (int i = all ? 0 : aFirst; i < int(std::size(kCases)); i += all ? 1 : 3) {
        const TActCase &c = kCases[i];
        const QStringList &fields = c.fields;
        SCOPED_TRACE((QString::fromLatin1(c.type) + u' ' + fields.join(u' ')).toStdString());
        QStringList arguments{QStringLiteral("act"), aFont, out, QString::fromLatin1(c.type)};
        arguments << fields << QStringLiteral("--select") << selection << QStringLiteral("--undo-check");
        if (c.target)
            arguments << QStringLiteral("--target") << QString::fromLatin1(c.target);
        const test::ProgramRun run = test::runProgram(test::vtfontPath(), arguments);
        EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString() << run.standardOutput.toStdString();
        const QJsonObject report = QJsonDocument::fromJson(run.standardOutput).object();
        EXPECT_TRUE(report[QStringLiteral("undoIdentical")].toBool());
        EXPECT_TRUE(report[QStringLiteral("redoIdentical")].toBool());
    }
}

} // namespace

TEST(GlyphActCommand, UndoAndRedoRestoreDejaVuSans)
{
    checkFont(test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")), 0);
}

TEST(GlyphActCommand, UndoAndRedoRestoreLiberationSerif)
{
    checkFont(test::systemFont(QStringLiteral("truetype/liberation2/LiberationSerif-Regular.ttf")), 1);
}

TEST(GlyphActCommand, UndoAndRedoRestoreNimbusSans)
{
    checkFont(test::systemFont(QStringLiteral("opentype/urw-base35/NimbusSans-Regular.otf")), 2);
}
