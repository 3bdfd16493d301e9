/*
 * Checks what TObjectEx gives its subclasses (class name, errors raised in the class's own
 * exception family, log tags) and the way a warning travels. A warning goes to the innermost
 * capture open on the calling thread, or else to the listener; the collector stores nothing.
 * TDeferredOutcome holds back the warnings and the exception of work done elsewhere until PassOn
 * delivers them. The listener is shared by the whole process and refers to a local list here, so
 * each test that sets it must remove it again.
 */
#include "framework/FontLogger.h"
#include "framework/UnitWarningCollector.h"
#include "framework/debug.logging.h"
#include "framework/threading.threadex.h"
#include "framework/utils.exceptions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace vt {
namespace {

VT_DECLARE_EXCEPTION(ETestFamilyException, Exception);

class TPlainObject : public TObjectEx {
};

// Overrides both the tag and the exception family, while TPlainObject keeps the defaults.
class TTaggedObject : public TObjectEx {
public:
    VT_LOG_TAG("ObjectExTest.Tagged")
    TExceptionClass ExceptionClass() const override { return &ThrowAs<ETestFamilyException>; }
};

class TIdleThread : public TThreadEx {
public:
    TIdleThread() : TThreadEx(QStringLiteral("TIdleThread")) {}

protected:
    void Execute() override {}
};

TEST(ObjectExTest, NeverEqualAndNoText)
{
    TPlainObject a;
    // Equals is false even for the object itself, so it cannot serve as an identity test.
    EXPECT_FALSE(a.Equals(&a));
    EXPECT_TRUE(a.ToString().isEmpty());
    EXPECT_EQ(a.ClassName(), "TPlainObject");
    // The assert calls hand their condition back and do not throw when it is false.
    EXPECT_TRUE(a.LogAssert(true, "x"));
    EXPECT_FALSE(a.LogAssertFmt(false, "%d", {1}));
}

TEST(ObjectExTest, RaiseErrorUsesTheClassFamily)
{
    TPlainObject plain;
    try {
        plain.RaiseError(QStringLiteral("plain text"));
        FAIL();
    } catch (const Exception &e) {
        // The handler would also catch a derived class, so the exact type is checked by name.
        EXPECT_EQ(ClassNameOf(typeid(e)), "Exception");
        EXPECT_EQ(e.Message(), "plain text");
    }

    TIdleThread thread;
    EXPECT_THROW(thread.RaiseError(QStringLiteral("thread text")), EThreadExException);
    thread.Terminate();

    TTaggedObject tagged;
    try {
        // The "%s" has no argument, so formatting fails. The error still comes out in the class's
        // family, with the format text in its message.
        tagged.RaiseError(QStringLiteral("%d of %s"), {3});
        FAIL();
    } catch (const ETestFamilyException &e) {
        EXPECT_TRUE(e.Message().startsWith("Format raised an EConvertError exception for %d of %s Message: "))
            << e.Message().toStdString();
    }
    try {
        // Here the caller picks the exception class instead of the family, and the class name and
        // a dot are put before the text.
        tagged.RaiseQualifiedError(&ThrowAs<EConvertError>, QStringLiteral("Load: broken"));
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), "TTaggedObject.Load: broken");
    }
}

TEST(ObjectExTest, LogTagsAreNumberedFrom1000AndCachedPerClass)
{
    // The number depends on what was registered earlier in the process, so only the lower bound
    // and the step to the next tag are fixed.
    const int first = TLogCollector::RegLogTag(QStringLiteral("ObjectExTest.First"));
    EXPECT_GE(first, 1000);
    // Tag names are matched without regard to case, so this finds the existing tag and uses up no
    // number.
    EXPECT_EQ(TLogCollector::RegLogTag(QStringLiteral("objectextest.FIRST")), first);
    EXPECT_EQ(TLogCollector::RegLogTag(QStringLiteral("ObjectExTest.Second")), first + 1);

    TTaggedObject a, b;
    const int tag = a.LogTag();
    EXPECT_GE(tag, 1000);
    EXPECT_EQ(b.LogTag(), tag);
    EXPECT_EQ(TLogCollector::RegLogTag(QStringLiteral("ObjectExTest.Tagged")), tag);
    TPlainObject plain;
    EXPECT_EQ(plain.LogTag(), TLogCollector::RegLogTag(QStringLiteral("Default")));
    EXPECT_NE(plain.LogTag(), tag);
}

TEST(ObjectExTest, WarningCollectorKeepsNothing)
{
    InitializeWarningCollectorUnit();
    QStringList heard;
    TWarningCollector::SetListener([&heard](const QString &text) { heard << text; });
    for (int i = 0; i < 5; ++i)
        TWarningCollector::Add(QStringLiteral("[fixed] something"));
    TWarningCollector::AddFmt(QStringLiteral("glyph %d"), {7});
    TWarningCollector::SetListener({});
    TWarningCollector::Add(QStringLiteral("unheard"));
    EXPECT_TRUE(TWarningCollector::Warnings().isEmpty());
    // Repeated texts are not merged: 5 equal ones and 1 formatted one make 6, and "unheard" comes
    // after the listener was removed.
    EXPECT_EQ(heard.size(), 6);
    EXPECT_EQ(heard.last(), QStringLiteral("glyph 7"));
    // A bad argument throws at the caller instead of being swallowed as a warning.
    EXPECT_THROW(TWarningCollector::AddFmt(QStringLiteral("glyph %d"), {"seven"}), EConvertError);
    TWarningCollector::Clear();
    FinalizeWarningCollectorUnit();
    EXPECT_TRUE(TWarningCollector::Warnings().isEmpty());

    TFontLogger logger;
    logger.Log(flkWarning, &logger, QStringLiteral("text"));
    EXPECT_TRUE(logger.LogLines().isEmpty());
}

TEST(ObjectExTest, WarningCaptureKeepsItsThreadsWarningsInOrder)
{
    QStringList heard;
    TWarningCollector::SetListener([&heard](const QString &text) { heard << text; });
    QStringList fromWorker;
    {
        TWarningCapture outer;
        TWarningCollector::Add(QStringLiteral("first"));
        {
            // While it is open the inner capture takes the warnings alone; "inner" never shows up
            // in the outer one.
            TWarningCapture inner;
            TWarningCollector::Add(QStringLiteral("inner"));
            EXPECT_EQ(inner.Take(), QStringList{QStringLiteral("inner")});
        }
        // Another thread's warnings are not captured here.
        std::thread worker([] { TWarningCollector::Add(QStringLiteral("elsewhere")); });
        // The worker's warning appends to heard on the worker's thread, so the join must come
        // before anything reads the list.
        worker.join();
        TWarningCollector::Add(QStringLiteral("second"));
        fromWorker = outer.Take();
    }
    EXPECT_EQ(heard, QStringList{QStringLiteral("elsewhere")});
    EXPECT_EQ(fromWorker, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    TWarningCollector::Add(QStringLiteral("after"));
    TWarningCollector::SetListener({});
    EXPECT_EQ(heard.last(), QStringLiteral("after"));
}

// Work run on another thread hands on its warnings and its failure only
// where PassOn is called, and only once.
TEST(ObjectExTest, DeferredOutcomePassesOnWarningsAndFailureOnce)
{
    QStringList heard;
    TWarningCollector::SetListener([&heard](const QString &text) { heard << text; });
    TDeferredOutcome outcome;
    // Run has to catch the exception, as one that leaves a thread's function ends the process.
    std::thread worker([&outcome] {
        outcome.Run([] {
            TWarningCollector::Add(QStringLiteral("read"));
            throw std::runtime_error("damaged");
        });
    });
    worker.join();
    EXPECT_TRUE(heard.isEmpty());
    // Added after "read" was produced but heard before it, because held warnings are delivered
    // only at PassOn.
    TWarningCollector::Add(QStringLiteral("before"));
    EXPECT_THROW(outcome.PassOn(), std::runtime_error);
    EXPECT_NO_THROW(outcome.PassOn());
    TWarningCollector::SetListener({});
    EXPECT_EQ(heard, (QStringList{QStringLiteral("before"), QStringLiteral("read")}));
}

} // namespace
} // namespace vt
