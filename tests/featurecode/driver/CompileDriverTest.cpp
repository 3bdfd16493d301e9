// The compile driver and the compile thread: message order, status texts,
// the recompile rules, cancellation and the font's update bracket.
#include "../otlfd/OtlfdTestSupport.h"
#include "document/DocumentUI.h"
#include "featurecode/compiler.thread.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace vt::test {
namespace {

// The source holds one ligature rule, so a set compiled from it has exactly one lookup, which the
// tests below count on. Its rule needs f, i and f_i among the glyphs of LatinTestGlyphs().
const QString kFeaSource = QStringLiteral("languagesystem DFLT dflt;\nfeature liga {\n    sub f i by f_i;\n} liga;\n");

// Every message as the tool prints it, elapsed time included.
struct TAllMessages {
    QStringList lines;
    // The returned closure captures this, so the object has to stay in place for as long as the
    // driver may report.
    TOnCompilerMessage Handler()
    {
        return [this](TCompilerMessageLevel aLevel, const QString &aText, int aLine, int aCol) {
            lines << FormatCompilerMessage(aLevel, aText, aLine, aCol);
        };
    }
};

TEST(CompileDriverTest, WholeSetCompileReportsInOrder)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    // The driver gets the font's own set by pointer, while the compiled set comes back through a
    // separate unique_ptr. That is why both can be counted afterwards.
    TOpenTypeCompiler driver(&font.font.GetFeatureSet());
    TAllMessages messages;
    driver.Output().SetOnMessage(messages.Handler());
    std::unique_ptr<TOpenTypeFeatureSet> result;
    driver.CompileFeatureSet(dcFEA, kFeaSource, result);
    ASSERT_EQ(driver.Status(), csSucceeded) << messages.lines.join(u'\n').toStdString();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Lookups().Count(), 1);
    EXPECT_EQ(font.font.GetFeatureSet().Lookups().Count(), 0) << "the input set stays as it was";
    // The check on the last line but one needs this: with three lines, size() - 2 is index 1, the
    // line between the opening text and the status.
    ASSERT_GE(messages.lines.size(), 3);
    EXPECT_EQ(messages.lines.first(), QStringLiteral("Compile script"));
    // Only the prefix is compared, since the seconds differ from run to run. It still fixes hours
    // and minutes at zero, so a run of a minute or more fails here.
    EXPECT_TRUE(messages.lines[messages.lines.size() - 2].startsWith(QStringLiteral("Elapsed time: 00:00:")));
    EXPECT_EQ(messages.lines.last(), QStringLiteral("Succeeded"));
}

// A source of no statements (nothing, blanks, comments) compiles in no
// language: the error stands at the end of the text and no set is made.
TEST(CompileDriverTest, EmptySourcesFailInEveryLanguage)
{
    // Positions are "(line: column)", counted from 1, and name the place just after the last
    // character. "// and another" has 14 characters and stands on the second line, hence (2: 15).
    // A final line break moves the position to column 1 of the next line, and "\r\n" counts as one
    // break, hence (2: 1) for the last case.
    const struct {
        TOpenTypeCompilerType language;
        const char *source;
        const char *position;
    } cases[] = {
        {dcOTLFD, "", "(1: 1)"},
        {dcOTLFD, "  \n", "(2: 1)"},
        {dcOTLFD, "# only a comment\n// and another", "(2: 15)"},
        {dcFEA, "", "(1: 1)"},
        {dcFEA, "\t\n\n", "(3: 1)"},
        {dcFEA, "# only a comment\n", "(2: 1)"},
        {dcVOLT, "", "(1: 1)"},
        {dcVOLT, " \r\n", "(2: 1)"},
    };
    TNamedGlyphFont font(LatinTestGlyphs());
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.language) << " \"" << c.source << '"');
        // Driver and message list are new for each case, so no status or line of an earlier
        // language can satisfy the checks. The font is shared, as no set comes out of these runs.
        TOpenTypeCompiler driver(&font.font.GetFeatureSet());
        TAllMessages messages;
        driver.Output().SetOnMessage(messages.Handler());
        std::unique_ptr<TOpenTypeFeatureSet> result;
        driver.CompileFeatureSet(c.language, QString::fromLatin1(c.source), result);
        EXPECT_EQ(driver.Status(), csFailed);
        EXPECT_FALSE(result);
        // The error is looked for anywhere in the list because the closing status follows it. For
        // the third case the text begins "[Error] (2: 15): Syntax error".
        EXPECT_TRUE(messages.lines.contains(QStringLiteral("[Error] %1: Syntax error: Declaration expected but end of "
                                                           "file found")
                                               .arg(QLatin1String(c.position))))
            << messages.lines.join(u'\n').toStdString();
        EXPECT_EQ(messages.lines.last(), QStringLiteral("Failed"));
    }
}

TEST(CompileDriverTest, SyntaxCheckKeepsNothing)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    TOpenTypeFeatureSet &set = font.font.GetFeatureSet();
    TOpenTypeCompiler driver(&set);
    TAllMessages messages;
    driver.Output().SetOnMessage(messages.Handler());
    // A syntax check has no result parameter, so the one place where a lookup could turn up is the
    // set the driver was given. Its count is checked below for that reason.
    driver.SyntaxCheckFeatureSet(int(dcFEA), kFeaSource);
    EXPECT_EQ(driver.Status(), csSucceeded);
    EXPECT_EQ(messages.lines.first(), QStringLiteral("Syntax check script"));
    EXPECT_EQ(set.Lookups().Count(), 0);
}

TEST(CompileDriverTest, UnknownLanguageFailsTheCall)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    TOpenTypeCompiler driver(&font.font.GetFeatureSet());
    TAllMessages messages;
    driver.Output().SetOnMessage(messages.Handler());
    std::unique_ptr<TOpenTypeFeatureSet> result;
    // 7 is the value of no language. The call has to fail through status and message, not by an
    // exception.
    driver.CompileFeatureSet(7, kFeaSource, result);
    EXPECT_EQ(driver.Status(), csFailed);
    EXPECT_FALSE(result);
    // The whole list is compared: an unknown language ends the run after the error, without an
    // elapsed time or a closing "Failed" line. The error belongs to no place in the source, so
    // nothing stands between "[Error]" and the colon.
    EXPECT_EQ(messages.lines, (QStringList{QStringLiteral("Compile script"),
                                           QStringLiteral("[Error] : Unknown compiler type!")}));
}

TEST(CompileDriverTest, OwnersAbortQueryCancelsAndReportsCancelled)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    TOpenTypeCompiler driver(&font.font.GetFeatureSet());
    TAllMessages messages;
    driver.Output().SetOnMessage(messages.Handler());
    // The callback says yes each time it is asked, so the compile is given up at its first query.
    // The result is csCancelled, a status of its own beside csFailed, and no set is handed out.
    driver.SetOnCheckAbortEx([](TObjectEx *, bool &aAbort) { aAbort = true; });
    std::unique_ptr<TOpenTypeFeatureSet> result;
    driver.CompileFeatureSet(dcFEA, kFeaSource, result);
    EXPECT_EQ(driver.Status(), csCancelled);
    EXPECT_FALSE(result);
    EXPECT_EQ(messages.lines.last(), QStringLiteral("Cancelled"));
}

TEST(CompileDriverTest, AbortStopsWholeSetCompilesButNotLookupCompiles)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    TOpenTypeFeatureSet &set = font.font.GetFeatureSet();
    const TOtlfdCompileRun base = CompileOtlfd(font.font, QStringLiteral("lookup first { sub a -> b; }"));
    ASSERT_EQ(base.status, csSucceeded);
    // CompileOtlfd returns its lookups in a set of its own. Without this assignment the font's set
    // would have no lookup at index 0 to recompile below.
    set.AssignVX14(*base.set);

    TOpenTypeCompiler driver(&set);
    // The request is made before any compile starts, so this also checks that starting a run
    // doesn't clear it.
    driver.Abort();
    std::unique_ptr<TOpenTypeFeatureSet> result;
    driver.CompileFeatureSet(dcFEA, kFeaSource, result);
    EXPECT_EQ(driver.Status(), csCancelled);
    EXPECT_FALSE(result);
    // A single lookup's parser never asks; the run ends with its own status.
    EXPECT_TRUE(driver.CompileLookup(dcOTLFD, set.Lookups()[0], QStringLiteral("lookup first { sub a -> c; }")));
    // The same driver is used with the abort request still made, so csSucceeded shows that the
    // status is set anew by each run and csCancelled doesn't linger.
    EXPECT_EQ(driver.Status(), csSucceeded);
}

// The original source fills the font's set, then source is compiled against the first lookup of
// that set. A null message means that no particular line is expected.
struct TRecompileCase {
    const char *language;
    const char *original;
    const char *source;
    TCompileStatus status;
    const char *message;
};

TEST(CompileDriverTest, RecompiledLookupKeepsKindAndNameRules)
{
    // A change from single substitution to ligature passes with a warning, while one from pair to
    // single adjustment is refused. Names are compared without regard to case, so "OTHER" collides
    // with "other". The last case shows that a lookup may keep its own name: "first" is no
    // duplicate of the lookup being recompiled.
    const TRecompileCase cases[] = {
        {"otlfd", "lookup first { sub a -> b; }", "lookup first { sub f i -> f_i; }", csSucceeded,
         "[Warning] : Lookuptype has changed from \"SingleSubstitution\" to \"Ligature\""},
        {"otlfd", "lookup first { pos a b <-20>; }", "lookup first { pos a <-20>; }", csFailed,
         "[Error] : Cannot change lookuptype from \"PairAdjustment\" to \"SingleAdjustment\""},
        {"otlfd", "lookup first { sub a -> b; } lookup other { sub c -> d; }", "lookup OTHER { sub a -> c; }",
         csFailed, "[Error] : Lookup name \"OTHER\" is not unique"},
        {"otlfd", "lookup first { sub a -> b; } lookup other { sub c -> d; }", "lookup first { sub a -> c; }",
         csSucceeded, nullptr},
    };
    for (const TRecompileCase &c : cases) {
        // Each case needs its own font, since a successful compile adds to the set and would
        // change the count and the names the next case meets.
        TNamedGlyphFont font(LatinTestGlyphs());
        TOpenTypeFeatureSet &set = font.font.GetFeatureSet();
        const TOtlfdCompileRun base = CompileOtlfd(font.font, QString::fromLatin1(c.original));
        ASSERT_EQ(base.status, csSucceeded) << base.log.Text();
        set.AssignVX14(*base.set);
        const int before = set.Lookups().Count();
        TOpenTypeCompiler driver(&set);
        TAllMessages messages;
        driver.Output().SetOnMessage(messages.Handler());
        TAbstractFeatureSetLookup *lookup = driver.CompileLookup(dcOTLFD, set.Lookups()[0], QString::fromLatin1(c.source));
        EXPECT_EQ(driver.Status(), c.status) << c.source << "\n" << messages.lines.join(u'\n').toStdString();
        EXPECT_EQ(messages.lines.first(), QStringLiteral("Compile lookup"));
        if (c.message)
            EXPECT_TRUE(messages.lines.contains(QString::fromLatin1(c.message))) << messages.lines.join(u'\n').toStdString();
        EXPECT_EQ(lookup != nullptr, c.status == csSucceeded);
        // The recompiled lookup is added and the old one stays. In the last case the set goes from
        // 2 lookups to 3, and a failed case leaves the count at before.
        EXPECT_EQ(set.Lookups().Count(), before + (c.status == csSucceeded ? 1 : 0)) << c.source;
        if (c.status == csSucceeded) {
            // A syntax check of the same source leaves the set as it is.
            driver.SyntaxCheckLookup(dcOTLFD, set.Lookups()[0], QString::fromLatin1(c.source));
            EXPECT_EQ(driver.Status(), csSucceeded);
            // The one extra lookup is that of the compile above. In the first case the count went
            // from 1 to 2 and has to stay at 2 after the syntax check.
            EXPECT_EQ(set.Lookups().Count(), before + 1);
        }
    }
}

// --- The compile thread ---

struct TThreadRun {
    QStringList messages;
    QStringList progress;
};

// Both handlers hold aRun by reference, so it has to live until the thread has delivered its last
// report. The script set here is a default that a test may replace before it starts the thread.
void Wire(TOpenTypeCompilerThread &aThread, TThreadRun &aRun)
{
    aThread.SetCompilerType(dcFEA);
    aThread.SetScript(kFeaSource);
    aThread.SetOnMessage([&aRun](TCompilerMessageLevel aLevel, const QString &aText, int aLine, int aCol) {
        aRun.messages << FormatCompilerMessage(aLevel, aText, aLine, aCol);
    });
    aThread.SetOnProgress([&aRun](TProgressThreadEx *, const QString &aTitle, int aPercent) {
        aRun.progress << QStringLiteral("%1 %2").arg(aTitle).arg(aPercent);
    });
}

TEST(CompileThreadTest, DirectRunDeliversMessagesAndProgress)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    TThreadRun run;
    {
        // The inner block ends the thread's life before the font is looked at again: the
        // constructor opens the font's update and the destructor closes it, so UpdateCount() is
        // back at 0 after the brace.
        TOpenTypeCompilerThread thread(&font.font.GetFeatureSet(), &font.font);
        EXPECT_GT(font.font.UpdateCount(), 0u) << "the font's update is open for the thread's life";
        Wire(thread, run);
        // No document UI takes part here. When the call returns, the status and the output set are
        // ready to be read.
        thread.ExecuteDirect();
        EXPECT_EQ(thread.CompilerStatus(), csSucceeded);
        ASSERT_TRUE(thread.FeatureSetOutput());
        EXPECT_EQ(thread.FeatureSetOutput()->Lookups().Count(), 1);
    }
    EXPECT_EQ(font.font.UpdateCount(), 0u);
    EXPECT_EQ(run.messages.first(), QStringLiteral("Compile script"));
    EXPECT_EQ(run.messages.last(), QStringLiteral("Succeeded"));
    // Reports that come soon after another and move little are dropped.
    ASSERT_FALSE(run.progress.isEmpty());
    // Which reports get through depends on timing, so neither their number nor their percentages
    // are checked, just that each starts with a known title.
    for (const QString &report : run.progress)
        EXPECT_TRUE(report.startsWith(QLatin1String("Compiling script... ")) ||
                    report.startsWith(QLatin1String("Parsing ")) || report.startsWith(QLatin1String("Done. ")))
            << report.toStdString();
}

TEST(CompileThreadTest, WorkerHandsMessagesOverInOrderWithPositions)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    TOpenTypeCompilerThread thread(&font.font.GetFeatureSet(), &font.font);
    TThreadRun run;
    Wire(thread, run);
    // This replaces the script from Wire(). In the third line four blanks, "sub", a blank, "f" and
    // another blank fill columns 1 to 10, so "nothere" starts at column 11, the position expected
    // in the warning.
    thread.SetScript(QStringLiteral("languagesystem DFLT dflt;\nfeature liga {\n    sub f nothere by f_i;\n} liga;\n"));
    // With this option a glyph missing from the font gives a warning and the compile still
    // succeeds.
    thread.SetIgnoreUnknownGlyphs(true);
    TScriptedDocumentUI ui;
    TActionStatus status;
    ui.RunProgress(thread, QString(), false, status);
    EXPECT_EQ(status.fResult, TActionResult::arSucceeded);
    EXPECT_EQ(thread.CompilerStatus(), csSucceeded);
    ASSERT_GE(run.messages.size(), 4);
    EXPECT_EQ(run.messages[0], QStringLiteral("Compile script"));
    // Index 1 matters: the warning has to arrive straight after the opening line, with its line
    // and column intact.
    EXPECT_EQ(run.messages[1], QStringLiteral("[Warning] (3: 11): Glyph \"nothere\" not found"));
    EXPECT_EQ(run.messages.last(), QStringLiteral("Succeeded"));
}

TEST(CompileThreadTest, CancelledCompileEndsAsAbortedWithoutSet)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    {
        TOpenTypeCompilerThread thread(&font.font.GetFeatureSet(), &font.font);
        TThreadRun run;
        Wire(thread, run);
        // The abort query is set on the thread here, not on a driver, and has to reach the compile
        // from there.
        thread.SetOnCheckAbort([](TObjectEx *, bool &aAbort) { aAbort = true; });
        TScriptedDocumentUI ui;
        TActionStatus status;
        ui.RunProgress(thread, QString(), false, status);
        // Run through the UI, the abort ends as a status and a finished state, and no exception
        // leaves RunProgress.
        EXPECT_EQ(status.fResult, TActionResult::arCancelled);
        EXPECT_EQ(thread.FinishedState(), TProgressThreadState::tfAbortedByUser);
        EXPECT_EQ(thread.CompilerStatus(), csCancelled);
        EXPECT_FALSE(thread.FeatureSetOutput());
        EXPECT_EQ(run.messages.last(), QStringLiteral("Cancelled"));
    }
    {
        TOpenTypeCompilerThread thread(&font.font.GetFeatureSet(), &font.font);
        TThreadRun run;
        Wire(thread, run);
        thread.SetOnCheckAbort([](TObjectEx *, bool &aAbort) { aAbort = true; });
        // Run directly, the same abort reaches the caller as an exception. The compiler status
        // must already be csCancelled by then, as the next line reads it after the throw.
        EXPECT_THROW(thread.ExecuteDirect(), EProgressThreadAborted);
        EXPECT_EQ(thread.CompilerStatus(), csCancelled);
    }
}

TEST(CompileThreadTest, PadStreamToMultiple)
{
    // The padded size is the smallest multiple that isn't below the size: 5 bytes to a multiple of
    // 4 become 8, so three are added. A size that fits already, 0 included, stays as it is, and a
    // multiple of 1 adds nothing.
    const struct {
        int size;
        quint8 multiple;
        int padded;
    } cases[] = {{0, 4, 0}, {1, 4, 4}, {4, 4, 4}, {5, 4, 8}, {7, 2, 8}, {3, 1, 3}};
    for (const auto &c : cases) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        buffer.write(QByteArray(c.size, 'x'));
        PadStreamToMultiple(buffer, c.multiple);
        EXPECT_EQ(buffer.size(), c.padded) << c.size << " to " << int(c.multiple);
        // The data is all 'x', so zero bytes after it can come only from the padding. Where
        // nothing is added, both sides are empty.
        EXPECT_EQ(buffer.data().mid(c.size), QByteArray(c.padded - c.size, '\0'));
    }
}

} // namespace
} // namespace vt::test
