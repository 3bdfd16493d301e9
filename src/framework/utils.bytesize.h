// Byte counts as short texts for people: whole units for problem reports and
// the About dialog, prefixed units with decimals for the system-information
// pages, and kilobytes for the installed-fonts list.
#pragma once

#include <QString>
#include <cstdint>

namespace vt {

// Unit prefixes of FormatPrefixedSize.
enum class TSizePrefixKind : int {
    spkDecimal = 0, // k M G T P E, steps of 1000
    spkBinary = 1, // Ki Mi Gi Ti Pi Ei, steps of 1024
    spkBinaryShort = 2, // K M G T P E, steps of 1024
};

// "1 byte", "1023 bytes", "1 KB", "2 GB": whole units, rounded up when that
// changes the number by no more than 1 %.
QString FormatByteSize(uint64_t aCount);
// "512 ", "1.50 Ki": the count in the largest step not above it; the caller
// appends its unit.
QString FormatPrefixedSize(TSizePrefixKind aKind, int aDecimals, uint64_t aCount);
// "1,234 KB": kilobytes rounded up, with the user's thousands separators.
QString FormatKilobytes(int64_t aSize);

} // namespace vt
