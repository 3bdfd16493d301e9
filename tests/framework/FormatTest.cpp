/*
 * Runs Format and SafeFormat over tables of formats, arguments and expected text. A row goes to
 * Format, and the outcome is compared either with the formatted string or with the message of the
 * EConvertError it raises. SafeFormat is tried apart, because it hands the error back as text
 * instead of raising it.
 */
#include "framework/Format.h"

#include <gtest/gtest.h>

using namespace vt;

namespace {

struct FormatCase {
    const char *format;
    FormatArgs args;
    const char *expected;
};

TEST(Format, Directives)
{
    // Precision on %d pads with zeros, width pads with spaces, and a minus puts those on the
    // right. For %u, -1 wraps to 4294967295. The index in %1:s counts from zero, so it picks "y".
    const FormatCase cases[] = {
        {"%d.%.3d", {1, 500}, "1.500"},
        {"%5d|%-5d|", {42, 42}, "   42|42   |"},
        {"%x", {255}, "FF"},
        {"%.4x", {10}, "000A"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%u", {-1}, "4294967295"},
        {"%f", {1.0 / 3}, "0.33"},
        {"%.*f", {3, 2.5}, "2.500"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%.0n", {-1234.0}, "-1,234"},
        {"%e", {1000.0}, "1.00000000000000E+003"},
        {"%g", {0.5}, "0.5"},
        {"%s and %s", {"a", QString("b")}, "a and b"},
        {"%.2s", {"abc"}, "ab"},
        {"%1:s %0:s", {"x", "y"}, "y x"},
        {"100%%", {}, "100%"},
        {"%d", {qint64(-5000000000LL)}, "-5000000000"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(Format(c.format, c.args).toStdString(), c.expected) << c.format;
}

TEST(Format, MismatchesRaiseConvertError)
{
    const FormatCase cases[] = {
        {"%d", {"text"}, "Format '%d' invalid or incompatible with argument"},
        {"%s", {3}, "Format '%s' invalid or incompatible with argument"},
        {"%f", {3}, "Format '%f' invalid or incompatible with argument"},
        {"%d %d", {1}, "No argument for format '%d %d'"},
        {"%q", {1}, "Format '%q' invalid or incompatible with argument"},
        {"50%", {}, "Format '50%' invalid or incompatible with argument"},
    };
    for (const FormatCase &c : cases) {
        try {
            Format(c.format, c.args);
            // Reached when Format returns normally; without it a row that wrongly succeeds would
            // pass unnoticed.
            ADD_FAILURE() << "no error for " << c.format;
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.Message().toStdString(), c.expected);
        }
    }
}

TEST(Format, SafeFormatDescribesTheError)
{
    EXPECT_EQ(SafeFormat("%d", {"x"}),
              "Format raised an EConvertError exception for %d Message: Format '%d' invalid or incompatible with argument");
    EXPECT_EQ(SafeFormat("%d items", {3}), "3 items");
}

} // namespace
