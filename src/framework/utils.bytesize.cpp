/*
 * Turns byte counts into short texts in three styles. Each function first picks a unit and then
 * divides once; they differ in rounding, in prefixes and in whether the user's locale shapes the
 * number.
 */
#include "framework/utils.bytesize.h"

#include "framework/Format.h"

#include <QLocale>
#include <cmath>

namespace vt {

namespace {

// Rounds up when the next whole number lies within 1 % of x, otherwise to the
// nearest whole number.
double wholeUnits(double x)
{
    const double up = std::ceil(x);
    // The 1 % rule changes the result only above 50, where the gap may exceed one half: 60.45 is
    // 0.55 below 61 and 1 % of it is 0.6045, so it gives 61, while plain rounding would give 60.
    if (up - x <= x * 0.01)
        return up;
    return std::round(x);
}

} // namespace

QString FormatByteSize(uint64_t aCount)
{
    constexpr uint64_t kKB = 1024, kMB = kKB * 1024, kGB = kMB * 1024;
    // Units are tested from the largest down and chosen before rounding, so 1048575 bytes stay in
    // the KB branch and read "1024 KB".
    if (aCount >= kGB)
        return Format(QStringLiteral("%.*f GB"), {0, wholeUnits(double(aCount) / double(kGB))});
    if (aCount >= kMB)
        return Format(QStringLiteral("%.*f MB"), {0, wholeUnits(double(aCount) / double(kMB))});
    if (aCount >= kKB)
        return Format(QStringLiteral("%.*f KB"), {0, wholeUnits(double(aCount) / double(kKB))});
    if (aCount == 1)
        return Format(QStringLiteral("%d byte"), {1});
    // Fewer than 1024 bytes remain here, so the cast to int loses nothing.
    return Format(QStringLiteral("%d bytes"), {int(aCount)});
}

QString FormatPrefixedSize(TSizePrefixKind aKind, int aDecimals, uint64_t aCount)
{
    static const char *const kDecimal[] = {"k", "M", "G", "T", "P", "E"};
    static const char *const kBinary[] = {"Ki", "Mi", "Gi", "Ti", "Pi", "Ei"};
    static const char *const kBinaryShort[] = {"K", "M", "G", "T", "P", "E"};
    const char *const *prefixes = aKind == TSizePrefixKind::spkDecimal ? kDecimal
                                  : aKind == TSizePrefixKind::spkBinary ? kBinary
                                                                         : kBinaryShort;
    const uint64_t base = aKind == TSizePrefixKind::spkDecimal ? 1000 : 1024;
    // The blank stays even without a prefix, so the caller can append its unit in either case.
    if (aCount < base)
        return QString::number(aCount) + QLatin1Char(' ');
    int step = 0;
    uint64_t factor = base;
    // The largest of the six steps not greater than the count; 1024^6 still
    // fits in 64 bits, so the loop never overflows.
    while (step < 5 && aCount / base >= factor) {
        // With decimal steps, 5000000 / 1000 = 5000 reaches the factor 1000, so the factor becomes
        // 1000000 and the prefix M; 5000 is below that, and the loop stops at 5 M.
        factor *= base;
        ++step;
    }
    QLocale locale;
    // The decimal point still follows the user's locale; only the thousands separators are left
    // out.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(double(aCount) / double(factor), 'f', qMax(0, aDecimals)) + QLatin1Char(' ')
           + QLatin1String(prefixes[step]);
}

QString FormatKilobytes(int64_t aSize)
{
    int64_t kilobytes = 0;
    // Any started kilobyte counts: 1025 gives 1 + 1 = 2. Zero and negative sizes stay at 0.
    if (aSize > 0)
        kilobytes = aSize / 1024 + (aSize % 1024 != 0 ? 1 : 0);
    return Format(QStringLiteral("%.0n KB"), {double(kilobytes)});
}

} // namespace vt
