/*
 * Makes the exception handler write reports and reads them back from disk. The fixture gives each
 * case a temporary report folder, a reset handler and a recent build date; its helpers list the
 * report files and decode them. Most cases call the handler directly in the test process, while
 * failures that end a process happen in vt_crashtool, run as a child with a folder of its own and
 * judged by its exit code and report. The handler's state is static and shared by all cases, so
 * TearDown detaches it from the fixture again.
 */
#include "framework/CallStackSymbols.h"
#include "framework/Exception.h"
#include "framework/utils.exceptionhandler.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using vt::TExceptionHandler;

namespace {

class ExceptionHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        TExceptionHandler::ResetForTesting();
        TExceptionHandler::SetReportFolder(fDir.path());
        TExceptionHandler::SetStartTime(QDateTime::currentDateTime());
        // One day between build and start is well inside the 100 days after which no reports are
        // written.
        TExceptionHandler::SetBuildDate(QDateTime::currentDateTime().addDays(-1));
    }
    void TearDown() override
    {
        // The temporary folder disappears with the fixture, so the handler must not keep its path.
        TExceptionHandler::SetReportFolder(QString());
        TExceptionHandler::SetBuildDate(QDateTime::currentDateTime());
        TExceptionHandler::ResetForTesting();
        // A case may have installed a lambda that refers to its own locals, which are gone by now.
        TExceptionHandler::SetMessageShower(nullptr);
    }

    // Names start with date and time, so sorting by name puts reports of different times in order
    // of writing.
    QStringList reports() const { return QDir(fDir.path()).entryList({"*.dat"}, QDir::Files, QDir::Name); }

    // Decodes a report after checking its byte-order mark and line ends.
    static QString readReport(const QString &path)
    {
        // The checks here are EXPECTs because the fatal ASSERT macros cannot be used in a function
        // that returns a value; a bad file therefore fails the test but is still decoded.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("\xFF\xFE")) << "no UTF-16LE byte-order mark";
        EXPECT_EQ(bytes.size() % 2, 0);
        // Skips the two bytes of the mark and counts in 16-bit units: a file of 10 bytes holds (10
        // - 2) / 2 = 4 of them.
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                                (bytes.size() - 2) / 2);
        EXPECT_TRUE(text.endsWith("\r\n"));
        return text;
    }
    // With no report the test fails and the text is empty, so callers can search it without a
    // check of their own. With several, the first by name is read.
    QString onlyReport() const
    {
        const QStringList files = reports();
        EXPECT_EQ(files.size(), 1);
        return files.isEmpty() ? QString() : readReport(fDir.filePath(files.first()));
    }

    QTemporaryDir fDir;
};

} // namespace

TEST_F(ExceptionHandlerTest, ReportLayout)
{
    // StoreInfo and StoreInfoAlways differ for a repeated key. The first keeps one line with the
    // latest value and a count, checked below as Running with [2]; the second adds a line per
    // call, so both a.ttf and b.ttf appear.
    TExceptionHandler::StoreInfo("Veltrane", "Initialize");
    TExceptionHandler::StoreInfo("Veltrane", "Running");
    TExceptionHandler::StoreInfoAlways("FileOpen.Font", "a.ttf");
    TExceptionHandler::StoreInfoAlways("FileOpen.Font", "b.ttf");
    // The lock is left open on purpose of the layout check: true shows as W, and an item not yet
    // ended shows as Active.
    TExceptionHandler::BeginDBLock("glyphs", true);
    TExceptionHandler::StoreException("Something broke\nsecond line");

    const QStringList files = reports();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression("^Veltrane \\d{8} \\d{6} \\d{3}\\.dat$").match(files[0]).hasMatch()) << files[0].toStdString();
    const QString text = onlyReport();
    const QStringList lines = text.split("\r\n");
    EXPECT_EQ(lines.first(), "- Computer and Operating System -");
    for (const char *expected : {"- Application -", "Name         : Veltrane (", "Version      : 15.0.0.0",
                                 "- Error -", "Address      : 0000000000000000", "Source       : 1",
                                 "Error Count  : 1", "- Message -", "Something broke\nsecond line",
                                 "- Threads -", "- Info -", "- DBLock Items -"})
        EXPECT_TRUE(text.contains(expected)) << expected;
    EXPECT_EQ(lines.filter(QRegularExpression("^Veltrane: Running \\(.* - \\[2\\] - .*\\)$")).size(), 1);
    // The pattern allows no opening bracket within the parentheses, so these lines must come
    // without a count.
    EXPECT_EQ(lines.filter(QRegularExpression("^FileOpen.Font: [ab].ttf \\([^\\[]*\\)$")).size(), 2);
    EXPECT_EQ(lines.filter(QRegularExpression("^[0-9A-F]{8} : glyphs \\(.*\\) W -  \\[Active\\]$")).size(), 1);
}

TEST_F(ExceptionHandlerTest, AtMostTenReportsPerRun)
{
    for (int i = 0; i < 12; ++i)
        TExceptionHandler::StoreException(QString("error %1").arg(i));
    const QStringList files = reports();
    EXPECT_EQ(files.size(), 10); // also: names taken again within one millisecond
    // The counter runs on past the limit: twelve errors, but ten files.
    EXPECT_EQ(TExceptionHandler::ErrorCount(), 12u);
    int tenth = 0;
    // A bool adds 0 or 1, so a sum of 1 means that exactly one file carries number 10, wherever
    // its name sorts. The line end keeps longer numbers from matching.
    for (const QString &file : files)
        tenth += readReport(fDir.filePath(file)).contains("Error Count  : 10\r\n");
    EXPECT_EQ(tenth, 1);
}

TEST_F(ExceptionHandlerTest, NoReportsLongAfterTheBuild)
{
    const QDateTime start = QDateTime::currentDateTime();
    // Start and build date derive from one moment, so the distance is exact: 101 days are too
    // many, 100 are still accepted.
    TExceptionHandler::SetStartTime(start);
    TExceptionHandler::SetBuildDate(start.addDays(-101));
    TExceptionHandler::StoreException("late");
    EXPECT_TRUE(reports().isEmpty());
    TExceptionHandler::SetBuildDate(start.addDays(-100));
    TExceptionHandler::StoreException("just in time");
    EXPECT_EQ(reports().size(), 1);
}

TEST_F(ExceptionHandlerTest, CaughtAndMessageLoopExceptions)
{
    try {
        throw vt::EConvertError("'x' is not a number");
    } catch (...) {
        // Must be called inside the catch block: only the context text is passed, and the type and
        // message in the report come from the exception being handled.
        TExceptionHandler::StoreCaughtException("Timer event failed");
    }
    EXPECT_TRUE(onlyReport().contains("Timer event failed\nException EConvertError\n'x' is not a number"));
    // onlyReport accepts a single file, so the first report has to go before the next one is
    // written.
    QFile::remove(fDir.filePath(reports().value(0)));

    QStringList shown;
    TExceptionHandler::SetErrorMessagesSuppressed(false);
    // Stands in for the message display. The user's text is the bare message, whereas the report
    // adds the type and the address.
    TExceptionHandler::SetMessageShower([&](const QString &message) { shown << message; });
    TExceptionHandler::HandleMessageLoopException(std::make_exception_ptr(std::runtime_error("bad state")));
    const QString text = onlyReport();
    // The source number tells which way an error came in: 1 for StoreException, 3 for the fatal
    // failures further down, 4 for the message loop.
    EXPECT_TRUE(text.contains("Source       : 4"));
    EXPECT_TRUE(text.contains("Exception runtime_error\nbad state at address 00000000"));
    EXPECT_EQ(shown, QStringList {"bad state"});
}

TEST_F(ExceptionHandlerTest, LockItems)
{
    TExceptionHandler::BeginDBLock("font", false);
    // A name that was not locked releases nothing, so the font lock is still there for the next
    // call.
    EXPECT_FALSE(TExceptionHandler::EndDBLock("other"));
    EXPECT_TRUE(TExceptionHandler::EndDBLock("font"));
    EXPECT_FALSE(TExceptionHandler::EndDBLock("font")); // released already
    TExceptionHandler::StoreException("x");
    // An ended item is not removed at once; a report still lists it, marked for deletion. R comes
    // from the false passed to BeginDBLock.
    EXPECT_TRUE(onlyReport().contains(QRegularExpression(" : font \\(.*\\) R -  \\[Marked For Deletion\\] since ")));
}

// The developer tool installs the handler, then fails in the way asked for.
TEST_F(ExceptionHandlerTest, FatalFailuresEndTheProcessWithOneReport)
{
    const struct {
        const char *mode;
        const char *expected;
    } cases[] = {
        {"throw", "Exception EConvertError\nunhandled on purpose"},
        {"segv", "Fatal signal 11: SIGSEGV"},
    };
    for (const auto &c : cases) {
        QTemporaryDir folder;
        QProcess tool;
        // Puts stderr into the same stream, so that readAll below shows all the tool printed if
        // the exit code is wrong.
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(vt::test::binaryPath("tests/framework/vt_crashtool"), {c.mode, folder.path()});
        ASSERT_TRUE(tool.waitForFinished(30000));
        // Holds for the signal as well: the handler ends the process itself with code 1, whereas a
        // process killed by the signal would count as CrashExit.
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << c.mode;
        EXPECT_EQ(tool.exitCode(), 1) << c.mode << tool.readAll().toStdString();
        const QStringList files = QDir(folder.path()).entryList({"*.dat"}, QDir::Files);
        ASSERT_EQ(files.size(), 1) << c.mode;
        const QString text = readReport(folder.filePath(files[0]));
        EXPECT_TRUE(text.contains("- Error -")) << c.mode;
        EXPECT_TRUE(text.contains("Source       : 3")) << c.mode;
        EXPECT_TRUE(text.contains(c.expected)) << c.mode << text.toStdString();
        // The state and the up time are those of the moment of failure.
        EXPECT_TRUE(text.contains("\r\n- Info -\r\nVeltrane: Running (")) << c.mode;
        EXPECT_TRUE(text.contains("\r\nState        : Running\r\n")) << c.mode << text.toStdString();
        const QRegularExpressionMatch upTime =
            QRegularExpression("Start Date   : [-0-9: ]+\r\nUp Time      : (\\d+) seconds\r\n").match(text);
        ASSERT_TRUE(upTime.hasMatch()) << c.mode << text.toStdString();
        // The tool sleeps 1100 ms before it fails, so whole seconds give at least 1; a time taken
        // when the handler was installed would give 0.
        EXPECT_GE(upTime.captured(1).toInt(), 1) << c.mode;
    }
}

namespace {

// Must not be inlined, or it would have no frame of its own and its name would be missing from the
// stack.
[[gnu::noinline]] QStringList CallStackSeenFromANamedFunction()
{
    return vt::CurrentCallStack();
}

// Kept out of line for the same reason. It reports with no exception being handled, and a report
// with the call stack is still expected.
[[gnu::noinline]] void ReportFromANamedFunction()
{
    TExceptionHandler::StoreCaughtException(QStringLiteral("reported on purpose"));
}

} // namespace

// Each frame names its module and the offset in it, and the function.
TEST_F(ExceptionHandlerTest, CallStackFramesNameModuleOffsetAndFunction)
{
    const QStringList stack = CallStackSeenFromANamedFunction();
    ASSERT_FALSE(stack.isEmpty());
    // A frame reads as 16 hex digits of address, then module, plus sign and offset, then the
    // function.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{16} vt_framework_tests\\+0x[0-9A-F]+ "))
                    .match(stack.first())
                    .hasMatch())
        << stack.first().toStdString();
    // The first frame is the caller, so CurrentCallStack leaves itself out of the list.
    EXPECT_TRUE(stack.first().contains(QStringLiteral("CallStackSeenFromANamedFunction()")))
        << stack.first().toStdString();

    ReportFromANamedFunction();
    const QString report = onlyReport();
    EXPECT_TRUE(report.contains(QStringLiteral("ReportFromANamedFunction()"))) << report.toStdString();
}

// A fatal signal's report holds bare addresses and the memory map; reading
// it names the function that faulted.
TEST_F(ExceptionHandlerTest, AFatalSignalsReportIsNamedWhenItIsRead)
{
    QTemporaryDir folder;
    QProcess tool;
    tool.start(vt::test::binaryPath("tests/framework/vt_crashtool"), {QStringLiteral("segv"), folder.path()});
    ASSERT_TRUE(tool.waitForFinished(30000));
    const QStringList files = QDir(folder.path()).entryList({"*.dat"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString text = readReport(folder.filePath(files[0]));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nMemory map:\r\n"))) << text.toStdString();
    // The name must be absent before and present after SymbolizeReport, which shows that it is
    // found from address and memory map and not copied from the text.
    EXPECT_FALSE(text.contains(QStringLiteral("FaultOnPurpose")));
    const QString named = vt::SymbolizeReport(text);
    EXPECT_TRUE(named.contains(QStringLiteral("vt_crashtool+0x"))) << named.toStdString();
    EXPECT_TRUE(named.contains(QStringLiteral("FaultOnPurpose()"))) << named.toStdString();
    EXPECT_EQ(vt::SymbolizeReport(QStringLiteral("GetCallStack:\r\n00007F0000001000\r\n")),
              QStringLiteral("GetCallStack:\r\n00007F0000001000\r\n"))
        << "without a memory map the report stays as it is";
}

