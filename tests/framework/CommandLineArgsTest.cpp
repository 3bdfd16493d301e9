// Splitting of handed-over argument texts and their delivery to the handler.
#include "framework/module.commandlineargs.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace vt;

TEST(CommandLineArgs, Splitting)
{
    // Tabs, line ends and the character 0x14 separate arguments but spaces do not, so a path with
    // spaces stays whole. Outer blanks, empty parts and double quotes are dropped.
    const struct {
        QString text;
        QStringList expected;
    } cases[] = {
        {"", {}},
        {" /home/me/My Fonts/a b.ttf", {"/home/me/My Fonts/a b.ttf"}},
        {"a.ttf\tb.otf", {"a.ttf", "b.otf"}},
        {"\"quoted path.ttf\"", {"quoted path.ttf"}},
        {"\ta b.ttf\t\tc.otf\t", {"a b.ttf", "c.otf"}},
        {QString("x") + QChar(0x14) + "y", {"x", "y"}},
        {"  \r\n", {}},
        {" say \"hi\" ", {"say hi"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TCommandLineArgsProcessor::Split(c.text), c.expected) << c.text.toStdString();
}

TEST(CommandLineArgs, DeliveryToTheHandler)
{
    // The handler below refers to locals of this test, so the global must be cleared on every way
    // out of it.
    struct TRestore {
        ~TRestore() { module_commandlineargs::OnProcessArgs = nullptr; }
    } restore;

    int calls = 0;
    TCommandLineArgsSource lastSource = casUnknown;
    // Starts filled, so that an empty list afterwards proves the handler was given one.
    QStringList lastArgs{"stale"};
    module_commandlineargs::OnProcessArgs = [&](TCommandLineArgsSource source, const QStringList &args) {
        ++calls;
        lastSource = source;
        lastArgs = args;
    };
    TCommandLineArgsProcessor::ProcessManually(casOtherInstance, QString());
    EXPECT_EQ(calls, 1); // an empty list still reaches the handler
    EXPECT_TRUE(lastArgs.isEmpty());
    EXPECT_EQ(lastSource, casOtherInstance);

    TCommandLineArgsProcessor::ProcessDefault();
    EXPECT_EQ(lastSource, casShell);
    QStringList own = QCoreApplication::arguments();
    // The first argument is the program itself, which ProcessDefault does not pass on.
    own.removeFirst();
    EXPECT_EQ(lastArgs, own);

    module_commandlineargs::OnProcessArgs = nullptr;
    EXPECT_NO_THROW(TCommandLineArgsProcessor::ProcessManually(casInternal, "dropped"));
    // One manual and one default call were counted; without a handler the third is dropped
    // quietly.
    EXPECT_EQ(calls, 2);
}
