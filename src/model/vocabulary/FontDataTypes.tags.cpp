/*
 * Handles four-character OpenType tags and the numbering of layout lookups. A tag keeps the length
 * it was given; comparison, packing into a number, display and writing go through a copy padded
 * with spaces, so short and padded spellings agree there. Lookups in the two constant tables
 * compare the stored characters without padding, so a short tag finds nothing. The second half
 * maps the program's own lookup kinds to names, OpenType lookup types and icons, and decodes value
 * format flags. The functions share no mutable state and need no order of calls.
 */
#include "model/vocabulary/FontDataTypes.tags.h"

#include "model/vocabulary/FontDataTypes.ansi.h"
#include "model/vocabulary/FontDataTypes.streams.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

namespace vt {

// The ids do not follow the row order, so rows can be moved but an id has to stay with its tag. No
// row may use id 0, because TableIdOfTag returns 0 for an unknown tag. Tags are written with their
// trailing spaces ("cvt ", "CFF "), since FindKnownTable compares lengths too. Adding or removing
// a row means changing kKnownTableTagCount with it.
const TKnownTableTag KnownTableTags[kKnownTableTagCount] = {
    {"cmap", 1, "Character to glyph mapping"},
    {"head", 6, "Font header"},
    {"hhea", 7, "Horizontal header"},
    {"hmtx", 8, "Horizontal metrics"},
    {"maxp", 11, "Maximum profile"},
    {"name", 13, "Naming table"},
    {"OS/2", 19, "OS/2 and Windows specific metrics"},
    {"post", 14, "PostScript information"},
    {"cvt ", 2, "Control value table"},
    {"fpgm", 3, "Font program"},
    {"glyf", 5, "Glyph data"},
    {"loca", 10, "Index to location"},
    {"prep", 15, "CVT program"},
    {"CFF ", 20, "Compact Font Format 1.0"},
    {"CFF2", 21, "Compact Font Format 2.0"},
    {"VORG", 39, "Vertical Origin"},
    {"MMSD", 17, "Multiple master supplementary data"},
    {"MMFX", 18, "Multiple master font metrics"},
    {"BASE", 23, "Baseline data"},
    {"GDEF", 24, "Glyph definition data"},
    {"GPOS", 25, "Glyph positioning data"},
    {"GSUB", 26, "Glyph substitution data"},
    {"JSTF", 27, "Justification data"},
    {"MATH", 28, "Math layout data"},
    {"EBDT", 29, "Embedded bitmap data"},
    {"EBLC", 30, "Embedded bitmap location data"},
    {"EBSC", 31, "Embedded bitmap scaling data"},
    {"DSIG", 32, "Digital signature"},
    {"gasp", 4, "Grid-fitting/Scan-conversion"},
    {"hdmx", 33, "Horizontal device metrics"},
    {"kern", 9, "Kerning"},
    {"LTSH", 34, "Linear threshold data"},
    {"PCLT", 35, "PCL 5 data"},
    {"VDMX", 36, "Vertical device metrics"},
    {"vhea", 37, "Vertical Metrics header"},
    {"vmtx", 38, "Vertical Metrics"},
    {"acnt", 40, "Accent attachment"},
    {"ankr", 97, "Anchor point"},
    {"bdat", 42, "Bitmap data"},
    {"bhed", 43, "Bitmap font header"},
    {"bloc", 44, "Bitmap location"},
    {"bsln", 45, "Baseline"},
    {"fdsc", 47, "Font descriptor"},
    {"fmtx", 49, "Font metrics"},
    {"fond", 98, "Font family compatibility"},
    {"gcid", 99, "Characters to CIDs"},
    {"hsty", 56, "horizontal style"},
    {"just", 57, "Justification"},
    {"kerx", 58, "Extended kerning"},
    {"lcar", 59, "Ligature caret"},
    {"ltag", 60, "Numeric code to IETF language tag mapping"},
    {"opbd", 63, "Optical bounds"},
    {"prop", 64, "Properties"},
    {"feat", 48, "Layout feature"},
    {"mort", 61, "Metamorphosis"},
    {"morx", 62, "Extended metamorphosis"},
    {"sbix", 96, "Standard bitmap graphics"},
    {"trak", 65, "Tracking"},
    {"xref", 100, "Cross-reference"},
    {"Zapf", 66, "Glyph reference"},
    {"PfEd", 67, "FontForge extensions table"},
    {"TeX ", 68, "TeX metrics table"},
    {"BDF ", 69, "BDF properties table"},
    {"FFTM", 70, "FontForge time stamp table"},
    {"COLR", 71, "Color"},
    {"CPAL", 72, "Color palette"},
    {"CBDT", 73, "Color bitmap data"},
    {"CBLC", 74, "Color bitmap location data"},
    {"SVG ", 95, "Scalable Vector Graphics"},
    {"Silf", 88, "Graphite \"Silf\" table"},
    {"Sile", 89, "Graphite \"Sile\" table"},
    {"Sill", 90, "Graphite \"Sill\" table"},
    {"Silt", 91, "Graphite \"Silt\" table"},
    {"Gloc", 92, "Graphite \"Gloc\" table"},
    {"Glat", 93, "Graphite \"Glat\" table"},
    {"Feat", 94, "Graphite \"Feat\" table"},
    {"TSI0", 75, "Microsoft VTT data 0"},
    {"TSI1", 76, "Microsoft VTT data 1"},
    {"TSI2", 77, "Microsoft VTT data 2"},
    {"TSI3", 78, "Microsoft VTT data 3"},
    {"TSI4", 79, "Microsoft VTT data 4"},
    {"TSI5", 80, "Microsoft VTT data 5"},
    {"TSIB", 81, "Microsoft VOLT BASE table"},
    {"TSID", 82, "Microsoft VOLT GDEF table"},
    {"TSIJ", 83, "Microsoft VOLT JSTF table"},
    {"TSIP", 84, "Microsoft VOLT GPOS table"},
    {"TSIS", 85, "Microsoft VOLT GSUB table"},
    {"TSIV", 86, "Microsoft VOLT table"},
    {"TSI\xA9", 87, "Microsoft VTT/VOLT copyright"},
    {"meta", 12, "Metadata"},
    {"avar", 41, "Axis variations"},
    {"cvar", 46, "CVT variations (TrueType outlines only)"},
    {"fvar", 22, "Font variations"},
    {"gvar", 50, "Glyph variations (TrueType outlines only)"},
    {"HVAR", 51, "Horizontal metrics variations"},
    {"MVAR", 52, "Metrics variations"},
    {"STAT", 53, "Style attributes"},
    {"VVAR", 54, "Vertical metrics variations"},
    {"MERG", 55, "Merge"},
    {"clas", 101, "Glyph classes"},
};

// The flag is true for the axes registered in OpenType: ital, opsz, slnt, wght and wdth. Rows are
// sorted by name, not by tag, and TryGetAxisNameByTag scans them in sequence, so the order has no
// effect on a search. Keep kVariationAxisCount in step with the rows.
const TVariationAxisRecord VariationAxes[kVariationAxisCount] = {
    {false, "YTAS", "Ascender Height", ""},
    {false, "BNCE", "Bounce", ""},
    {false, "CASL", "Casual", ""},
    {false, "XTRA", "Counter Width", ""},
    {false, "CRSV", "Cursive", ""},
    {false, "YTDE", "Descender Depth", ""},
    {false, "EHLT", "Edge Highlight", ""},
    {false, "ELGR", "Element Grid", ""},
    {false, "ELSH", "Element Shape", ""},
    {false, "EDPT", "Extrusion Depth", ""},
    {false, "YTFI", "Figure Height", ""},
    {false, "FILL", "Fill", ""},
    {false, "FLAR", "Flare", ""},
    {false, "GRAD", "Grade", ""},
    {false, "HEXP", "Hyper Expansion", ""},
    {false, "INFM", "Informality", ""},
    {true, "ital", "Italic", ""},
    {false, "YTLC", "Lowercase Height", ""},
    {false, "MONO", "Monospace", ""},
    {false, "MORF", "Morph", ""},
    {true, "opsz", "Optical Size", ""},
    {false, "XROT", "Rotation in X", ""},
    {false, "YROT", "Rotation in Y", ""},
    {false, "ZROT", "Rotation in Z", ""},
    {false, "ROND", "Roundness", ""},
    {false, "SHRP", "Sharpness", ""},
    {true, "slnt", "Slant", ""},
    {false, "SOFT", "Softness", ""},
    {false, "SPAC", "Spacing", ""},
    {false, "XOPQ", "Thick Stroke", ""},
    {false, "YOPQ", "Thin Stroke", ""},
    {false, "YTUC", "Uppercase Height", ""},
    {false, "YELA", "Vertical Element Alignment", ""},
    {false, "VOLM", "Volume", ""},
    {true, "wght", "Weight", ""},
    {true, "wdth", "Width", ""},
    {false, "WONK", "Wonky", ""},
    {false, "XTFI", "X transparent figures", ""},
    {false, "YEAR", "Year", ""},
};

TTag::TTag(const char *bytes)
{
    // The limit of 4 lets a four-byte array without a terminator be passed. Null gives length 0,
    // and FromBytes then never touches the pointer. "cvt" yields length 3, not a padded tag.
    const int n = bytes ? int(strnlen(bytes, 4)) : 0;
    *this = FromBytes(bytes, n);
}

// Copies by count and does not stop at a zero byte, so tags read from binary data keep their
// zeros. A negative length becomes 0 and one above 4 becomes 4; the caller must supply that many
// readable bytes.
TTag TTag::FromBytes(const char *bytes, int length)
{
    TTag t;
    t.Length = quint8(std::clamp(length, 0, 4));
    for (int i = 0; i < t.Length; ++i)
        t.Chars[size_t(i)] = bytes[i];
    return t;
}

bool TTag::operator==(const TTag &other) const
{
    return SameTag(*this, other);
}

// Orders by the padded bytes, consistent with operator==: two tags that differ only in trailing
// padding are equivalent in a sorted container as well.
bool TTag::operator<(const TTag &other) const
{
    return CompareTags(*this, other) < 0;
}

// Overwrites the positions from Length on, so whatever they held before cannot leak into a
// comparison or a file. For example, "cvt" with length 3 becomes "cvt " with length 4, and an
// empty tag becomes four spaces.
TTag NormalizeTag(const TTag &tag)
{
    TTag t = tag;
    for (int i = tag.Length; i < 4; ++i)
        t.Chars[size_t(i)] = ' ';
    t.Length = 4;
    return t;
}

QString TagToString(const TTag &tag)
{
    const TTag t = NormalizeTag(tag);
    QString s(4, Qt::Uninitialized);
    // Each byte becomes the code point of the same value. The cast to quint8 comes first because
    // char may be signed: byte 0xA9 must give U+00A9, not a sign-extended U+FFA9.
    for (int i = 0; i < 4; ++i)
        s[i] = QChar(char16_t(quint8(t.Chars[size_t(i)])));
    return s;
}

// For "ss01" this gives "01". TagToString returns four characters even for a short tag, so the
// result has two, possibly spaces.
QString TagLastTwoChars(const TTag &tag)
{
    return TagToString(tag).mid(2, 2);
}

// Accepts any text: it cuts after four characters, pads with spaces and does not validate. Use
// TryTextToTag where bad input has to be refused. The padding comes before the conversion because
// FromBytes reads four bytes from the result.
TTag StringToTag(const QString &text)
{
    QString padded = text.left(4);
    while (padded.size() < 4)
        padded += QLatin1Char(' ');
    const QByteArray bytes = StringToAnsi(padded);
    return TTag::FromBytes(bytes.constData(), 4);
}

TTag TextToTag(const QString &text)
{
    return StringToTag(text);
}

// Packs the first character into the top byte, so numeric order equals byte order of the text:
// "cmap" gives 0x636D6170. The quint8 casts stop a byte such as 0xA9 from setting all the higher
// bits through sign extension.
quint32 TagToUInt32(const TTag &tag)
{
    const TTag t = NormalizeTag(tag);
    return (quint32(quint8(t.Chars[0])) << 24) | (quint32(quint8(t.Chars[1])) << 16) |
           (quint32(quint8(t.Chars[2])) << 8) | quint32(quint8(t.Chars[3]));
}

TTag UInt32ToTag(quint32 v)
{
    const char bytes[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    return TTag::FromBytes(bytes, 4);
}

bool SameTag(const TTag &a, const TTag &b)
{
    return TagToUInt32(a) == TagToUInt32(b);
}

// The comparison is unsigned and case-sensitive, so capitals sort before small letters: "OS/2"
// (0x4F...) comes before "cmap" (0x63...). The values are compared rather than subtracted, as a
// 32-bit difference could wrap and give the wrong sign.
int CompareTags(const TTag &a, const TTag &b)
{
    const quint32 x = TagToUInt32(a);
    const quint32 y = TagToUInt32(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// When the text is refused, tag keeps its previous value. On success the tag has length 4, with
// spaces filling the places of a shorter text.
bool TryTextToTag(const QString &text, TTag &tag)
{
    if (!IsValidTagText(text))
        return false;
    char c[4] = {' ', ' ', ' ', ' '};
    for (int i = 0; i < text.size() && i < 4; ++i)
        c[i] = char(UnicodeToAnsiByte(text[i].unicode()));
    tag = TTag::FromBytes(c, 4);
    return true;
}

// Matches a small z followed by three digits ("z012") or two small z and two digits ("zz01").
// "zzz1" and "Z012" do not match, nor does a tag shorter than four characters.
bool IsTemporaryZTag(const TTag &tag)
{
    if (tag.Length != 4)
        return false;
    const auto digit = [&](int i) { return tag.Chars[size_t(i)] >= '0' && tag.Chars[size_t(i)] <= '9'; };
    if (tag.Chars[0] != 'z')
        return false;
    if (digit(1) && digit(2) && digit(3))
        return true;
    return tag.Chars[1] == 'z' && digit(2) && digit(3);
}

namespace {

const TKnownTableTag *FindKnownTable(const TTag &tag)
{
    // Exact comparison of the given characters; the last matching row wins.
    const TKnownTableTag *found = nullptr;
    for (const TKnownTableTag &row : KnownTableTags) {
        // The length test comes first so that memcmp never runs past the shorter tag. It also
        // means that "cvt" with length 3 misses the row "cvt ", although SameTag calls them equal;
        // pass the tag through NormalizeTag if it may be short.
        if (int(strlen(row.Tag)) == tag.Length && std::memcmp(row.Tag, tag.Chars.data(), tag.Length) == 0)
            found = &row;
    }
    return found;
}

} // namespace

int TableIdOfTag(const TTag &tag)
{
    const TKnownTableTag *row = FindKnownTable(tag);
    return row ? row->Id : 0;
}

QString TableDescriptionOfTag(const TTag &tag)
{
    const TKnownTableTag *row = FindKnownTable(tag);
    return row ? QString::fromLatin1(row->Description) : QString();
}

// Case matters: "wght" is found, "WGHT" is not. On a miss name is cleared, so the caller cannot go
// on using an earlier result.
bool TryGetAxisNameByTag(const TTag &tag, QString &name)
{
    for (const TVariationAxisRecord &axis : VariationAxes) {
        if (tag.Length == 4 && std::memcmp(axis.Tag, tag.Chars.data(), 4) == 0) {
            name = QString::fromLatin1(axis.Name);
            return true;
        }
    }
    name.clear();
    return false;
}

namespace fdt {

// The tag has length 4 even when the stream ends early, because ReadUInt8 supplies zeros. With
// only "cv" left, the last two characters are zero bytes, which do not compare equal to the spaces
// of a padded "cv".
TTag ReadTag(QIODevice &stream)
{
    char c[4];
    for (char &ch : c)
        ch = char(ReadUInt8(stream));
    return TTag::FromBytes(c, 4);
}

void WriteTag(QIODevice &stream, const TTag &tag)
{
    // Padding first keeps the field at its full width; a short tag would otherwise put undefined
    // filler into the font.
    const TTag t = NormalizeTag(tag);
    for (char ch : t.Chars)
        WriteUInt8(stream, quint8(ch));
}

} // namespace fdt

TTag ReadTag(TByteReader &reader)
{
    const quint32 v = reader.ReadUInt32();
    // Unpacks in the same order as TagToUInt32 packs, top byte first: 0x636D6170 gives "cmap".
    const char c[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return TTag::FromBytes(c, 4);
}

void WriteTag(TByteWriter &writer, const TTag &tag)
{
    writer.WriteUInt32(TagToUInt32(tag));
}

// Kinds are the program's own numbers: 1 to 8 for GPOS, 11 to 17 for GSUB. Numbers without a case,
// such as 9 and 10, give a null string, whereas kind 0 has the name "Unknown".
QString LookupKindName(int kind)
{
    switch (kind) {
    case 0: return QStringLiteral("Unknown");
    case 1: return QStringLiteral("SingleAdjustment");
    case 2: return QStringLiteral("PairAdjustment");
    case 3: return QStringLiteral("MarkToBase");
    case 4: return QStringLiteral("MarkToMark");
    case 5: return QStringLiteral("ChainedContextPositioning");
    case 6: return QStringLiteral("MarkToLigature");
    case 7: return QStringLiteral("CursiveAttachment");
    case 8: return QStringLiteral("ContextPositioning");
    case 11: return QStringLiteral("SingleSubstitution");
    case 12: return QStringLiteral("MultipleSubstitution");
    case 13: return QStringLiteral("Alternate");
    case 14: return QStringLiteral("Ligature");
    case 15: return QStringLiteral("ChainingContext");
    case 16: return QStringLiteral("Context");
    case 17: return QStringLiteral("ReverseChainingContext");
    case 255: return QStringLiteral("Extension");
    default: return QString();
    }
}

bool IsGPOSLookupKind(int kind) { return kind >= 1 && kind <= 8; }
bool IsGSUBLookupKind(int kind) { return kind >= 11 && kind <= 17; }
bool IsUnknownLookupKind(int kind) { return kind == 0; }
bool IsContextLookupKind(int kind) { return kind == 5 || kind == 8 || kind == 15 || kind == 16; }
// Adds reverse chaining (17) to the kinds of IsContextLookupKind, which leaves it out.
bool IsAnyContextLookupKind(int kind) { return IsContextLookupKind(kind) || kind == 17; }

// Returns the lookup type number used in the font. Types repeat between the tables: kinds 3 and 14
// both give 4, mark-to-base in GPOS and ligature in GSUB, so the result means something only
// together with the table. Kinds 0 and 255 and undefined numbers give 0, which is no valid type.
int LookupKindToLookupType(int kind)
{
    switch (kind) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    case 4: return 6;
    case 5: return 8;
    case 6: return 5;
    case 7: return 3;
    case 8: return 7;
    case 11: return 1;
    case 12: return 2;
    case 13: return 3;
    case 14: return 4;
    case 15: return 6;
    case 16: return 5;
    case 17: return 8;
    default: return 0;
    }
}

void LookupKindToTableAndType(int kind, int &table, int &lookupType)
{
    lookupType = LookupKindToLookupType(kind);
    // Table 0 stands for GPOS and 1 for everything else, including kinds 0 and 255. For those
    // lookupType is 0, so test it before relying on table.
    table = IsGPOSLookupKind(kind) ? 0 : 1;
}

int LookupKindIconIndex(int kind)
{
    // Fallback for kinds without an icon of their own, among them 8, 16 and 17. The base is added
    // to the fallback as well.
    int icon = 3;
    switch (kind) {
    case 1: icon = 4; break;
    case 2: icon = 5; break;
    case 3: icon = 6; break;
    case 4: icon = 7; break;
    case 5: icon = 10; break;
    case 6: icon = 8; break;
    case 7: icon = 9; break;
    case 11: icon = 11; break;
    case 12: icon = 12; break;
    case 13: icon = 13; break;
    case 14: icon = 14; break;
    case 15: icon = 15; break;
    default: break;
    }
    return icon + kLookupKindIconBase;
}

// Bit 0 comes first: 0x0005 gives "[XPlacement,XAdvance]" and 0 gives "[]". Bits above the low
// eight are ignored, as in ValueRecordSize.
QString ValueFormatToString(quint16 flags)
{
    static const char *const kNames[8] = {"XPlacement", "YPlacement", "XAdvance",   "YAdvance",
                                          "XPlaDevice", "YPlaDevice", "XAdvDevice", "YAdvDevice"};
    QStringList names;
    for (int bit = 0; bit < 8; ++bit) {
        if (flags & (1u << bit))
            names.append(QString::fromLatin1(kNames[bit]));
    }
    return QLatin1Char('[') + names.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Each set flag stands for one 16-bit field, so 0x0005 gives 4 bytes and 0x00FF gives 16. For the
// device flags this counts the offset in the record, not the device table it points to.
int ValueRecordSize(quint16 flags)
{
    int size = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (flags & (1u << bit))
            size += 2;
    }
    return size;
}

} // namespace vt
