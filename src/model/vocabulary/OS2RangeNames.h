// The names of the OS/2 table's range bits: the Unicode ranges of
// ulUnicodeRange1-4, whose meaning depends on the version of the table, and
// the code pages of ulCodePageRange1-2. The tables are generated
// (tools/vocabulary/gen_os2_range_names.py).
#pragma once

#include <QString>
#include <QtGlobal>
#include <span>

namespace vt {

inline constexpr int kUnicodeRangeBitCount = 128;
inline constexpr int kCodePageRangeBitCount = 64;

struct TUnicodeRangesEntry {
    quint8 Bit;
    const char *Description;
};

// The bits that version of the OS/2 table assigns, in bit order; versions
// above 4 share version 4's table, version 0 (and below) assigns none.
std::span<const TUnicodeRangesEntry> UnicodeRangeEntries(int aOS2Version);
// The name of the bit in that version; "Reserved for Unicode SubRanges" for
// a bit the version leaves unassigned.
QString UnicodeRangeName(int aOS2Version, int aBit);
// "Latin 1 (1252)" for bit 0 ... "US (437)" for bit 63; empty outside 0..63.
QString CodePageRangeName(int aBit);

} // namespace vt
