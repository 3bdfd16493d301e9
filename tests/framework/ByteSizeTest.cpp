/*
 * Checks the size formatters against fixed texts, and the A/B test manager through the info lines
 * it leaves in the exception handler. The formatter cases need no setup beyond the default locale
 * that one of them sets. The A/B case works on state shared by the whole process, so it clears the
 * active test and the stored info lines both before and after its own steps.
 */
#include "framework/utils.abtest.h"
#include "framework/utils.bytesize.h"
#include "framework/utils.exceptionhandler.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace vt;

TEST(ByteSize, FormatByteSize)
{
    const struct {
        uint64_t count;
        const char *expected;
    } cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {1023, "1023 bytes"},
        {1024, "1 KB"},
        {1536, "2 KB"},
        {10650, "10 KB"}, // 10.4: rounding up would change it by more than 1 %
        {101888, "100 KB"}, // 99.5: rounding up changes it by less than 1 %
        {1048576, "1 MB"},
        {2147483648ull, "2 GB"},
        {uint64_t(2.3 * 1073741824.0), "2 GB"},
        {uint64_t(2.995 * 1073741824.0), "3 GB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatByteSize(c.count), QString(c.expected)) << c.count;
}

TEST(ByteSize, FormatPrefixedSizeAndKilobytes)
{
    // The expected texts have a point as decimal separator, so the default locale is set to C; it
    // stays set for later tests in the process.
    QLocale::setDefault(QLocale::c());
    // Below 1024 there is neither prefix nor decimals, but the space stays, so a unit can follow
    // directly.
    EXPECT_EQ(FormatPrefixedSize(TSizePrefixKind::spkBinary, 2, 512), "512 ");
    EXPECT_EQ(FormatPrefixedSize(TSizePrefixKind::spkBinary, 2, 1536), "1.50 Ki");
    EXPECT_EQ(FormatPrefixedSize(TSizePrefixKind::spkBinary, 2, uint64_t(1) << 60), "1.00 Ei");
    // The largest 64-bit value is just under 2^64, and 2^64 / 2^60 = 16, which one decimal shows
    // as 16.0.
    EXPECT_EQ(FormatPrefixedSize(TSizePrefixKind::spkBinary, 1, ~uint64_t(0)), "16.0 Ei");
    EXPECT_EQ(FormatPrefixedSize(TSizePrefixKind::spkDecimal, 1, 1500000), "1.5 M");
    EXPECT_EQ(FormatPrefixedSize(TSizePrefixKind::spkBinaryShort, 0, 3 * 1024 * 1024), "3 M");
    EXPECT_EQ(FormatKilobytes(0), "0 KB");
    EXPECT_EQ(FormatKilobytes(1), "1 KB");
    // Kilobytes round up: 1025 / 1024 is barely over 1 and gives 2.
    EXPECT_EQ(FormatKilobytes(1025), "2 KB");
}

namespace {

class TestExperiment : public TAbstractABTest {
public:
    QString TestId() const override { return "toolbar-2"; }
    bool Active() const override { return fActive; }

protected:
    void DoSetActive(bool aValue) override { fActive = aValue; }

private:
    bool fActive = true;
};

} // namespace

TEST(ABTest, HolderRecordsTheExperiment)
{
    TExceptionHandler::ResetForTesting();
    TABTestManager::SetActiveTest(nullptr);
    EXPECT_FALSE(IsABTestActive());
    EXPECT_EQ(ABTestVariant(), QChar(' '));
    EXPECT_TRUE(TExceptionHandler::InfoLines().filter("ab.").isEmpty());

    TABTestManager::SetActiveTest(std::make_unique<TestExperiment>());
    EXPECT_TRUE(IsABTestActive());
    EXPECT_EQ(ABTestVariant(), QChar('A'));
    TABTestManager::ActiveTest()->SetActive(false);
    EXPECT_FALSE(IsABTestActive());
    const QStringList lines = TExceptionHandler::InfoLines();
    // Three lines although the active flag was recorded as true and then as false: the second
    // value replaces the first under its key, and the [2] counts both.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("ab.id: toolbar-2 ("));
    EXPECT_TRUE(lines[1].startsWith("ab.active: False (")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("- [2] -"));
    EXPECT_TRUE(lines[2].startsWith("ab.variant: A ("));
    TABTestManager::Clear();
    TExceptionHandler::ResetForTesting();
}
