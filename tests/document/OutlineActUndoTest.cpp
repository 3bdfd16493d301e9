// vtfont act --undo-check --select all for the outline action types on real
// fonts: undo must give back the FONT block from before the step and redo the
// one after it. A sample of types and fonts runs by default; VT_ACT_ALL=1 runs
// every outline type on all three fonts.
#include "support/TestPaths.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

using namespace vt;

namespace {

// sample() picks its fonts by position in this array, so a changed order moves its runs to other
// fonts.
const char *const kFonts[] = {"truetype/dejavu/DejaVuSans.ttf", "truetype/liberation2/LiberationSerif-Regular.ttf",
                              "opentype/urw-base35/NimbusSans-Regular.otf"};

// Only everything() walks this list. Each name goes to the command line as it stands and must
// match the spelling in fieldsOf(), or the step runs without its fields.
const char *const kTypes[] = {
    "atOutlineMakeEmpty", "atOutlineDecompose", "atOutlineDecomposeComponents", "atOutlineOutlineContoursOperation",
    "atOutlineConvertCurves", "atOutlineDeleteElements", "atOutlineDuplicateElements", "atOutlineAddElements",
    "atOutlineImportFromFiles", "atOutlineTransformElements", "atOutlineJoinContours", "atOutlineSplitContours",
    "atOutlineSplitSelfIntersectingContours", "atOutlineOptimizeContours", "atOutlineValidationAddOnCurveExtremes",
    "atOutlineValidationFixDuplicateKnots", "atOutlineValidationRemoveRedundantPoints",
    "atOutlineValidationRemoveDuplicateElements", "atOutlineValidationCorrectContourDirections",
    "atOutlineValidationRemoveMarginalElements", "atOutlineFirstPoint", "atOutlineToggleOpenContours",
    "atOutlineContoursDirection", "atOutlineTransformPoints", "atOutlineAddPoints", "atOutlineDeletePoints",
    "atOutlineMovePoints", "atOutlineExtendCorner", "atOutlineAddOverlap", "atOutlineContourSplitSegment",
    "atOutlineContourMoveSegment", "atOutlineContourKnifeOperation", "atOutlinePointsAlign",
    "atOutlinePointsDistribute", "atOutlineElementsOrder", "atOutlineElementsAlign", "atOutlineElementsDistribute",
    "atOutlineAddGlyphMembers", "atOutlineReplaceGlyphMember", "atOutlineClearMask", "atOutlineAddToMask",
    "atOutlineSetAsMask", "atOutlineSwapWithMask"};

// Fields that make a step do something on every glyph.
QStringList fieldsOf(const QString &aType)
{
    if (aType == u"atOutlineTransformElements" || aType == u"atOutlineTransformPoints")
        return {QStringLiteral("fMatrix=2,0,10,0,2,-6")};
    if (aType == u"atOutlineDuplicateElements")
        return {QStringLiteral("fOffset=20,10")};
    if (aType == u"atOutlineAddElements")
        return {QStringLiteral("fOutlineElements=0,0:100,0:100,100;10,10:20,10:15,30~")};
    if (aType == u"atOutlineAddGlyphMembers")
        return {QStringLiteral("fGlyphList=3,5")};
    // The knife line enters at x -100, left of the origin, and climbs just 10 units over its 2100
    // unit length, so it crosses a glyph almost level.
    if (aType == u"atOutlineContourKnifeOperation")
        return {QStringLiteral("fPosStart=-100,300"), QStringLiteral("fPosEnd=2000,310")};
    if (aType == u"atOutlineMovePoints")
        return {QStringLiteral("fOffset=3,4")};
    if (aType == u"atOutlineReplaceGlyphMember")
        return {QStringLiteral("fGlyphIndex=3")};
    if (aType == u"atOutlineElementsOrder")
        return {QStringLiteral("fOrderAction=oaSendToBack")};
    // The remaining types get no extra arguments and run with whatever their fields hold by
    // default.
    return {};
}

// One call of the command line tool: the action type, a font path from kFonts and the value for
// --target.
struct TRun {
    QString type;
    QString font;
    QString target;
};

// The most used types, spread over the fonts and both kinds of target.
std::vector<TRun> sample()
{
    const QString layer = QStringLiteral("stActiveLayer");
    const QString glyphs = QStringLiteral("stGlyphs");
    const auto font = [](int i) { return QString::fromLatin1(kFonts[i]); };
    return {{"atOutlineDecompose", font(0), glyphs},
            {"atOutlineDecomposeComponents", font(1), layer},
            {"atOutlineTransformElements", font(0), layer},
            {"atOutlineTransformPoints", font(2), glyphs},
            {"atOutlineDeleteElements", font(1), glyphs},
            {"atOutlineDuplicateElements", font(2), layer},
            {"atOutlineConvertCurves", font(2), glyphs},
            {"atOutlineValidationCorrectContourDirections", font(1), layer}};
}

std::vector<TRun> everything()
{
    // 43 types on 3 fonts give 129 runs. They all use the active layer; the stGlyphs target occurs
    // only in sample().
    std::vector<TRun> runs;
    for (const char *font : kFonts)
        for (const char *type : kTypes)
            runs.push_back({QString::fromLatin1(type), QString::fromLatin1(font), QStringLiteral("stActiveLayer")});
    return runs;
}

} // namespace

TEST(OutlineActUndo, UndoAndRedoRestoreTheFontBlock)
{
    // An unset or non-numeric variable reads as 0, so the sample stays the default unless
    // fullSweeps() asks for more.
    const std::vector<TRun> runs = qEnvironmentVariableIntValue("VT_ACT_ALL") == 1 || test::fullSweeps() ? everything() : sample();
    // Declared before the processes, the directory is destroyed after them, also when an ASSERT
    // leaves the test early.
    QTemporaryDir dir;
    // Two at a time: each run spends most of its time opening the font.
    std::deque<std::size_t> waiting;
    for (std::size_t i = 0; i < runs.size(); ++i)
        waiting.push_back(i);
    // A QProcess can be neither copied nor moved, so the vector holds it through a pointer. The
    // index leads back to the run for the trace text.
    struct TActive {
        std::size_t index;
        std::unique_ptr<QProcess> process;
    };
    std::vector<TActive> active;
    // Each pass fills up to two slots and then waits for the oldest process. If the second one
    // ends first, its slot stays taken until the first has been collected.
    while (!waiting.empty() || !active.empty()) {
        while (active.size() < 2 && !waiting.empty()) {
            const TRun &run = runs[waiting.front()];
            auto process = std::make_unique<QProcess>();
            // The run's index names its .qzp file, so two processes working at once never share a
            // path.
            QStringList arguments{QStringLiteral("act"), test::systemFont(run.font),
                                  dir.filePath(QStringLiteral("%1.qzp").arg(waiting.front())), run.type};
            arguments << fieldsOf(run.type)
                      << QStringList{QStringLiteral("--select"), QStringLiteral("all"), QStringLiteral("--target"),
                                     run.target, QStringLiteral("--undo-check")};
            process->start(test::vtfontPath(), arguments);
            active.push_back({waiting.front(), std::move(process)});
            waiting.pop_front();
        }
        // The entry is moved out before the erase, which would otherwise destroy the process that
        // is about to be waited for.
        TActive current = std::move(active.front());
        active.erase(active.begin());
        const TRun &run = runs[current.index];
        SCOPED_TRACE((run.type + u' ' + run.font + u' ' + run.target).toStdString());
        // The limit is ten minutes per wait. A program that could not be started gives false here
        // too.
        ASSERT_TRUE(current.process->waitForFinished(600000));
        const QByteArray output = current.process->readAllStandardOutput();
        EXPECT_EQ(current.process->exitCode(), 0) << current.process->readAllStandardError().toStdString();
        // Output that is not JSON parses to an empty object, whose missing keys read as false.
        // Both checks below then fail and print the raw text.
        const QJsonObject report = QJsonDocument::fromJson(output).object();
        EXPECT_TRUE(report[QStringLiteral("undoIdentical")].toBool()) << output.toStdString();
        EXPECT_TRUE(report[QStringLiteral("redoIdentical")].toBool()) << output.toStdString();
    }
}
