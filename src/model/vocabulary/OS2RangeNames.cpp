/*
 * Finds display names for the OS/2 range bits in the generated tables pulled into the unnamed
 * namespace below. Unicode ranges are searched by bit number in the table chosen for the OS/2
 * version, while code pages index one array directly.
 */
#include "model/vocabulary/OS2RangeNames.h"

#include <algorithm>

namespace vt {

namespace {

#include "model/vocabulary/generated/OS2RangeNames.inc"

const QString UnassignedUnicodeRange = QStringLiteral("Reserved for Unicode SubRanges");

} // namespace

std::span<const TUnicodeRangesEntry> UnicodeRangeEntries(int aOS2Version)
{
    switch (aOS2Version) {
    case 1:
        return UnicodeRangesVersion1;
    case 2:
        return UnicodeRangesVersion2;
    case 3:
        return UnicodeRangesVersion3;
    default:
        if (aOS2Version >= 4)
            return UnicodeRangesVersion4;
        return {};
    }
}

QString UnicodeRangeName(int aOS2Version, int aBit)
{
    const std::span<const TUnicodeRangesEntry> entries = UnicodeRangeEntries(aOS2Version);
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [aBit](const TUnicodeRangesEntry &aEntry) { return aEntry.Bit == aBit; });
    return entry == entries.end() ? UnassignedUnicodeRange : QString::fromLatin1(entry->Description);
}

QString CodePageRangeName(int aBit)
{
    // The array access below has no check of its own, so -1 or 64 must leave here with an empty
    // string.
    if (aBit < 0 || aBit >= kCodePageRangeBitCount)
        return {};
    return QString::fromLatin1(CodePageRangeNames[aBit]);
}

} // namespace vt
