// The expression scanner and grammar on their own: what the callback is asked
// (function name and parameters) and how numbers, operators and failures
// come out, with a callback that knows a few names.
#include "model/outlines/BasicExpression.h"

#include <gtest/gtest.h>

using namespace vt;

namespace {

struct Asked {
    QString function;
    QStringList params;
};

// Answers every call with 100 plus the number of parameters, except names
// beginning with "x"; records what it was asked.
struct Recorder {
    QList<Asked> asked;

    TBasicExpressionCallback callback()
    {
        return [this](TBasicExpression &, TExpressionDestination, const QString &aFunction,
                      const QStringList &aParams, bool &aValid, double &aValue) {
            asked.append({aFunction, aParams});
            aValid = !aParams.value(0).startsWith(QLatin1Char('x'));
            aValue = 100 + aParams.size();
        };
    }
};

TEST(BasicExpression, TheCallbackIsAskedFunctionsAndParameters)
{
    struct Case {
        const char *input;
        const char *function;
        QStringList params;
    } const cases[] = {
        {"lsb(a.sc)", "lsb", {"a.sc"}},
        {"lsb( a.sc , Bold )", "lsb", {"a.sc", "Bold"}},
        {"lsb()", "lsb", {}},
        {"rsb(_part)", "rsb", {"_part"}},
        {"comp(\"uni00E9\")", "comp", {"uni00E9"}},
        {"a.sc", "", {"a.sc"}},
        {"uni00E9", "", {"uni00E9"}},
        {"\"_part\"", "", {"_part"}},
        {"\u00e9t\u00e9", "", {}},
        {"self()", "self", {}},
    };
    for (const Case &c : cases) {
        Recorder r;
        TBasicExpression e(r.callback(), edLSB);
        const bool ok = e.Process(QString::fromUtf8(c.input));
        SCOPED_TRACE(c.input);
        if (c.params.isEmpty() && QByteArray(c.function).isEmpty()) {
            EXPECT_FALSE(ok); // a name must begin with A..Z or a..z
            continue;
        }
        ASSERT_EQ(r.asked.size(), 1);
        EXPECT_TRUE(ok);
        EXPECT_EQ(r.asked[0].function, QString::fromLatin1(c.function));
        EXPECT_EQ(r.asked[0].params, c.params);
    }
}

TEST(BasicExpression, ValuesAndFailures)
{
    struct Case {
        const char *input;
        bool ok;
        int value;
    } const cases[] = {
        {"1+2*3", true, 7},     {"(1+2)*3", true, 9},    {"7/2", true, 4},          {"5/2", true, 2},
        {"-3 + +5", true, 2},   {"round(2.5)", true, 2}, {"round(3.5)", true, 4},   {"abs(-4)", true, 4},
        {"min(3, 4)", true, 3}, {"max(3,4)", true, 4},   {"1.25*4", true, 5},       {"=o", true, 101},
        {"+=1", true, 101},     {"-=1", true, 99},       {"1/0", false, 0},         {"min(5 6)", false, 0},
        {"max(1,2", false, 0},  {"(1", false, 0},        {"1 2", false, 0},         {"", false, 0},
        {"#", false, 0},        {"x1", false, 0},        {"lsb(o, p, q)", true, 103}, {"lsb(o;p)", false, 0},
        {"\"open", false, 0},   {"lsb(\"o)", false, 0},  {"Min(1,2)", false, 0},   {"Min(a,b)", true, 102}, {"1.", true, 1},
    };
    for (const Case &c : cases) {
        Recorder r;
        TBasicExpression e(r.callback(), edRSB);
        SCOPED_TRACE(c.input);
        EXPECT_EQ(e.Process(QString::fromUtf8(c.input)), c.ok);
        if (c.ok)
            EXPECT_EQ(e.Value(), c.value);
    }
    TBasicExpression noCallback(nullptr, edAW);
    EXPECT_FALSE(noCallback.Process(QStringLiteral("aw(o)")));
}

} // namespace
