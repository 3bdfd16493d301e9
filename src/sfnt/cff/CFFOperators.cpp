/*
 * Translates between operator byte codes, enum ordinals and printable labels. Each vocabulary has
 * one constant table whose row number is the enum value, so finding an operator is a linear search
 * for its code and finding a code is plain indexing. One-byte codes and escaped codes share a
 * single number range, the escaped ones starting at CFFEscape(0) = 3072. The DICT tables also
 * carry the names from which labels are made.
 */
#include "sfnt/cff/CFFOperators.h"

#include <array>
#include <iterator>

namespace vt {

namespace {

// Marks rows that have no byte code; it lies below every real code.
constexpr int kNone = -1;

// The order must follow TType2Operator: code 21 stands at index 13, which is tt2rmoveto. The
// assertion below catches a missing or extra entry but not two swapped ones.
constexpr int kType2Codes[] = {
    1, 3, 4, 5, 6, 7, 8, 10, 11, 14, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 29, 30, 31,
    CFFEscape(0), CFFEscape(3), CFFEscape(4), CFFEscape(5), CFFEscape(9), CFFEscape(10), CFFEscape(11),
    CFFEscape(12), CFFEscape(14), CFFEscape(15), CFFEscape(18), CFFEscape(20), CFFEscape(21), CFFEscape(22),
    CFFEscape(23), CFFEscape(24), CFFEscape(26), CFFEscape(27), CFFEscape(28), CFFEscape(29), CFFEscape(30),
    CFFEscape(34), CFFEscape(35), CFFEscape(36), CFFEscape(37)};
static_assert(std::size(kType2Codes) == tt2NoOperator);

struct TDictRow {
    const char *name;
    int code;
};

// Rows stand in the order of TCFFTopDictOperator, not of their codes, and the assertion checks
// only their number. A new operator needs its enum value and its row at the same place.
constexpr TDictRow kTopRows[] = {
    {"Version", 0}, {"Notice", 1}, {"Copyright", CFFEscape(0)}, {"FullName", 2}, {"FamilyName", 3},
    {"Weight", 4}, {"IsFixedPitch", CFFEscape(1)}, {"ItalicAngle", CFFEscape(2)},
    {"UnderlinePosition", CFFEscape(3)}, {"UnderlineThickness", CFFEscape(4)}, {"PaintType", CFFEscape(5)},
    {"CharstringType", CFFEscape(6)}, {"FontMatrix", CFFEscape(7)}, {"UniqueID", 13}, {"FontBBox", 5},
    {"StrokeWidth", CFFEscape(8)}, {"XUID", 14}, {"Charset", 15}, {"Encoding", 16}, {"CharStrings", 17},
    {"Private", 18}, {"SyntheticBase", CFFEscape(20)}, {"PostScript", CFFEscape(21)},
    {"BaseFontName", CFFEscape(22)}, {"BaseFontBlend", CFFEscape(23)}, {"ROS", CFFEscape(30)},
    {"CIDFontVersion", CFFEscape(31)}, {"CIDFontRevision", CFFEscape(32)}, {"CIDFontType", CFFEscape(33)},
    {"CIDCount", CFFEscape(34)}, {"UIDBase", CFFEscape(35)}, {"FDArray", CFFEscape(36)},
    {"FDSelect", CFFEscape(37)}, {"FontName", CFFEscape(38)}, {"ETC", kNone}, {"NoOperator", kNone},
    {"Unknown", kNone}};
static_assert(std::size(kTopRows) == tdoUnknown + 1);

constexpr TDictRow kPrivateRows[] = {
    {"BlueValues", 6}, {"OtherBlues", 7}, {"FamilyBlues", 8}, {"FamilyOtherBlue", 9},
    {"BlueScale", CFFEscape(9)}, {"BlueShift", CFFEscape(10)}, {"BlueFuzz", CFFEscape(11)}, {"StdHW", 10},
    {"StdVW", 11}, {"StemSnapH", CFFEscape(12)}, {"StemSnapV", CFFEscape(13)}, {"ForceBold", CFFEscape(14)},
    {"12_15", CFFEscape(15)}, {"LanguageGroup", CFFEscape(17)}, {"ExpansionFactor", CFFEscape(18)},
    {"InitialRandomSeed", CFFEscape(19)}, {"Subrs", 19}, {"DefaultWidthX", 20}, {"NominalWidthX", 21},
    {"NoOperator", kNone}, {"Unknown", kNone}};
static_assert(std::size(kPrivateRows) == pdoUnknown + 1);

template <std::size_t N>
int ordinalOfCode(const TDictRow (&aRows)[N], int aCode, int aUnknown)
{
    // The row index doubles as the enum value, so the callers can cast the result directly.
    for (std::size_t i = 0; i < N; ++i)
        if (aRows[i].code == aCode)
            return int(i);
    return aUnknown;
}

template <std::size_t N>
QString labelOf(const TDictRow (&aRows)[N], int aOrdinal)
{
    if (aOrdinal < 0 || aOrdinal >= int(N))
        return QStringLiteral("Out of bounds %1").arg(aOrdinal);
    const TDictRow &row = aRows[aOrdinal];
    const QString name = QString::fromLatin1(row.name);
    // Tested first because -1 would otherwise pass for a one-byte code and be printed.
    if (row.code == kNone)
        return name;
    // Escaped codes are shown as their two bytes: 3073 gives "IsFixedPitch (12.1)".
    if (row.code >= CFFEscape(0))
        return QStringLiteral("%1 (12.%2)").arg(name).arg(row.code - CFFEscape(0));
    return QStringLiteral("%1 (%2)").arg(name).arg(row.code);
}

} // namespace

TType2Operator Type2OperatorFromCode(int aCode)
{
    for (int i = 0; i < int(std::size(kType2Codes)); ++i)
        if (kType2Codes[i] == aCode)
            return TType2Operator(i);
    return tt2Reserved;
}

bool Type2OperatorTakesWidth(TType2Operator aOperator)
{
    // The masks belong here because they can open a charstring, with stem hints as their operands.
    switch (aOperator) {
    case tt2hstem: case tt2vstem: case tt2vmoveto: case tt2endchar: case tt2hstemhm: case tt2hintmask:
    case tt2cntrmask: case tt2rmoveto: case tt2hmoveto: case tt2vstemhm:
        return true;
    default:
        return false;
    }
}

int Type2OperatorCode(TType2Operator aOperator)
{
    // tt2NoOperator and tt2Reserved lie past the end of the table and must not index it.
    return aOperator < tt2NoOperator ? kType2Codes[aOperator] : kNone;
}

TCFFTopDictOperator TopDictOperatorFromCode(int aCode)
{
    return TCFFTopDictOperator(ordinalOfCode(kTopRows, aCode, tdoUnknown));
}

int TopDictOperatorCode(TCFFTopDictOperator aOperator)
{
    // Indexed without a range check, so aOperator must be one of the enum's values.
    return kTopRows[aOperator].code;
}

TCFFPrivateDictOperator PrivateDictOperatorFromCode(int aCode)
{
    return TCFFPrivateDictOperator(ordinalOfCode(kPrivateRows, aCode, pdoUnknown));
}

int PrivateDictOperatorCode(TCFFPrivateDictOperator aOperator)
{
    return kPrivateRows[aOperator].code;
}

QString TopDictOperatorLabel(int aOrdinal)
{
    return labelOf(kTopRows, aOrdinal);
}

QString PrivateDictOperatorLabel(int aOrdinal)
{
    return labelOf(kPrivateRows, aOrdinal);
}

} // namespace vt
