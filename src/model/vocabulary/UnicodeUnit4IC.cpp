/*
 * Answers which glyph a font's cmap table gives a character, and keeps the code-page conversions,
 * mirroring pairs and Arabic joining types that go with such look-ups. The raw table lies in
 * TheMappingStream, filled by SetMappingTable or the two font loaders, and one of these must run
 * before a cmap query can find anything. A query picks a Microsoft subtable by its encoding, turns
 * it into a list of TCmapRange, and walks that list either by character or by position in a grid.
 * The mirroring and joining lists are parsed from text, sorted once on loading, and then searched
 * by bisection.
 */
#include "model/vocabulary/UnicodeUnit4IC.h"

#include "model/vocabulary/FontDataTypes.ansi.h"
#include "model/vocabulary/FontDataTypes.chartables.h"
#include "model/vocabulary/ReferenceText.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeNames.h"
#include "platform/PlatformCodePages.h"

#include <QFont>
#include <QIODevice>
#include <QRawFont>
#include <algorithm>
#include <functional>

namespace vt {

TUnicodeOMPL *GlobalUnicodeMirroring = nullptr;
TUnicodeArabicShapingEntries *GlobalArabicShaping = nullptr;

namespace {

// Checked big-endian reads from the table; a read outside it gives false.
class TCmapView {
public:
    // Keeps a reference and copies nothing, so the byte array must outlive the view and stay
    // unchanged while the view is in use.
    explicit TCmapView(const QByteArray &aData) : fData(aData) {}
    qint64 Size() const { return fData.size(); }
    // On failure aValue is left untouched. Callers rely on this: they preset it to 0 and sometimes
    // ignore the result. Positions are 64-bit, so adding to a 32-bit offset taken from the table
    // cannot wrap past the check.
    bool U16(qint64 aPos, quint32 &aValue) const
    {
        if (aPos < 0 || aPos + 2 > fData.size())
            return false;
        // Read as unsigned bytes, because char may be signed and a byte such as 0xFF would
        // otherwise widen to a negative number.
        const auto *p = reinterpret_cast<const quint8 *>(fData.constData() + aPos);
        aValue = (quint32(p[0]) << 8) | p[1];
        return true;
    }
    bool U32(qint64 aPos, quint32 &aValue) const
    {
        if (aPos < 0 || aPos + 4 > fData.size())
            return false;
        const auto *p = reinterpret_cast<const quint8 *>(fData.constData() + aPos);
        // Each byte is widened before its shift; left as int, a first byte of 0x80 or more would
        // be shifted into the sign bit.
        aValue = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
        return true;
    }
    bool U8(qint64 aPos, quint32 &aValue) const
    {
        if (aPos < 0 || aPos >= fData.size())
            return false;
        aValue = quint8(fData[aPos]);
        return true;
    }

private:
    const QByteArray &fData;
};

// One mapped range of a subtable: its characters and how a character's glyph is found.
struct TCmapRange {
    // Start and End are both inclusive, so a range holds End - Start + 1 characters.
    qint64 Start;
    qint64 End;
    // To be called only with a character from Start to End. It gives 0 for the missing glyph and
    // -1 when the glyph entry lies outside the table. The functions made for formats 2 and 4 refer
    // to the TCmapView, so the ranges must not outlive it.
    std::function<qint32(qint64)> Glyph;
};

// The format 4 segments, the final 0xFFFF segment left out; empty when the
// subtable has one segment or fewer or does not fit the table.
std::vector<TCmapRange> Format4Ranges(const TCmapView &aView, qint64 aOffset)
{
    std::vector<TCmapRange> ranges;
    quint32 segX2 = 0;
    if (!aView.U16(aOffset + 6, segX2))
        return ranges;
    // The table stores twice the segment count. The four arrays follow a 14-byte header, with two
    // padding bytes after the end codes. With 3 segments at offset 0, the end codes start at 14,
    // the start codes at 22, the deltas at 28 and the range offsets at 34, ending at 40.
    const qint64 segCount = segX2 / 2;
    const qint64 endCodes = aOffset + 14;
    const qint64 startCodes = endCodes + 2 * segCount + 2;
    const qint64 deltas = startCodes + 2 * segCount;
    const qint64 rangeOffsets = deltas + 2 * segCount;
    // This one test covers all four arrays, since the range offsets come last. That is why the
    // reads in the loop below need no checks of their own.
    if (segCount <= 1 || rangeOffsets + 2 * segCount > aView.Size())
        return ranges;
    for (qint64 i = 0; i < segCount - 1; ++i) {
        quint32 end = 0, start = 0, delta = 0, rangeOffset = 0;
        aView.U16(endCodes + 2 * i, end);
        aView.U16(startCodes + 2 * i, start);
        aView.U16(deltas + 2 * i, delta);
        aView.U16(rangeOffsets + 2 * i, rangeOffset);
        // An inverted segment would give a negative length and upset the character counts made
        // from the ranges.
        if (start > end)
            continue;
        // A range offset is counted from the position of its own field, so that position has to be
        // kept for each segment.
        const qint64 rangeOffsetPos = rangeOffsets + 2 * i;
        ranges.push_back({start, end, [&aView, start, delta, rangeOffset, rangeOffsetPos](qint64 c) -> qint32 {
                              // Without a range offset the glyph is the character plus the delta,
                              // modulo 65536, which lets a delta act as a negative number:
                              // character 65 with delta 65508 gives 65573, hence glyph 37.
                              if (rangeOffset == 0)
                                  return qint32((delta + c) % 65536);
                              quint32 entry = 0;
                              if (!aView.U16(rangeOffsetPos + rangeOffset + 2 * (c - start), entry))
                                  return -1;
                              // An entry of 0 means the missing glyph and must stay 0; adding the
                              // delta would turn it into some unrelated glyph.
                              if (entry != 0 && delta != 0)
                                  return qint32((entry + delta) % 65536);
                              return qint32(entry);
                          }});
    }
    return ranges;
}

// The format 12 groups; empty when their count does not fit the table.
std::vector<TCmapRange> Format12Ranges(const TCmapView &aView, qint64 aOffset)
{
    std::vector<TCmapRange> ranges;
    quint32 count = 0;
    // A group takes 12 bytes after a 16-byte header, so a 40-byte subtable at the end of the table
    // has room for (40 - 16) / 12 = 2 groups. Once the count passes, the reads in the loop stay
    // inside the table.
    if (!aView.U32(aOffset + 12, count) || qint64(count) > (aView.Size() - aOffset - 16) / 12)
        return ranges;
    for (quint32 i = 0; i < count; ++i) {
        quint32 start = 0, end = 0, startGlyph = 0;
        const qint64 pos = aOffset + 16 + 12 * qint64(i);
        aView.U32(pos, start);
        aView.U32(pos + 4, end);
        aView.U32(pos + 8, startGlyph);
        if (start > end)
            continue;
        // Glyphs run in step with the characters: a group starting at 0x41 with glyph 36 gives 38
        // for 0x43. Only values are captured, so these functions do not depend on the view.
        ranges.push_back({start, end, [start, startGlyph](qint64 c) { return qint32(startGlyph + (c - start)); }});
    }
    return ranges;
}

// The format 2 ranges in code order: the single bytes of sub-header 0 and the
// two-byte codes of every high byte with a sub-header of its own.
std::vector<TCmapRange> Format2Ranges(const TCmapView &aView, qint64 aOffset)
{
    std::vector<TCmapRange> ranges;
    const qint64 keys = aOffset + 6;
    // The 256 keys of two bytes each fill the 512 bytes before the sub-headers.
    const qint64 subHeaders = keys + 512;
    quint32 probe = 0;
    // Reading the last key proves that all 256 are inside the table, so the key reads in the loop
    // below may ignore their result.
    if (!aView.U16(subHeaders - 2, probe))
        return ranges;
    // Adds the range of one sub-header; a sub-header that is outside the table or has no entries
    // adds nothing.
    auto rangeOf = [&](qint64 aSubHeader, qint64 aHigh, bool aSingle) {
        const qint64 pos = subHeaders + 8 * aSubHeader;
        quint32 firstCode = 0, entryCount = 0, delta = 0, rangeOffset = 0;
        if (!aView.U16(pos, firstCode) || !aView.U16(pos + 2, entryCount) || !aView.U16(pos + 4, delta) ||
            !aView.U16(pos + 6, rangeOffset) || entryCount == 0)
            return;
        // Two-byte codes carry the high byte in front: high byte 0x81 with first code 0x40 and 3
        // entries gives the range 0x8140 to 0x8142.
        const qint64 base = aSingle ? 0 : aHigh * 256;
        // The range offset counts from its own field, which is at byte 6 of the 8-byte sub-header.
        const qint64 arrayPos = pos + 6 + rangeOffset;
        ranges.push_back({base + firstCode, base + firstCode + entryCount - 1,
                          [&aView, base, firstCode, delta, arrayPos](qint64 c) -> qint32 {
                              quint32 entry = 0;
                              if (!aView.U16(arrayPos + 2 * (c - base - firstCode), entry))
                                  return -1;
                              return entry == 0 ? 0 : qint32((entry + delta) % 65536);
                          }});
    };
    for (qint64 high = 0; high < 256; ++high) {
        quint32 key = 0;
        aView.U16(keys + 2 * high, key);
        // A key is the sub-header number times 8, so key 16 selects sub-header 2. Key 0 marks a
        // single-byte code; all of those share sub-header 0, whose range is added just once, at
        // high byte 0.
        if (key / 8 != 0)
            rangeOf(key / 8, high, false);
        else if (high == 0)
            rangeOf(0, 0, true);
    }
    return ranges;
}

// Finds aChar and its mapped neighbours; the ranges must be ascending and must not overlap. With
// ranges 0x20 to 0x7E and 0xA0 to 0xFF, character 0xA1 has index 95 + 1 = 96 and neighbours 0xA0
// and 0xA2. An unmapped 0x90 gets neighbours 0x7E and 0xA0, while its index and glyph stay as they
// came in aInfo.
TCharacterMappingInfo SearchRanges(const std::vector<TCmapRange> &aRanges, qint64 aChar, TCharacterMappingInfo aInfo)
{
    qint64 count = 0;
    for (const TCmapRange &range : aRanges) {
        if (range.End < aChar) {
            aInfo.PreviousCharacterValue = range.End;
            count += range.End - range.Start + 1;
        } else if (range.Start > aChar) {
            // Only the first range after the character counts, so NextCharacterValue has to be
            // negative on entry to be filled here.
            if (aInfo.NextCharacterValue < 0)
                aInfo.NextCharacterValue = range.Start;
        } else {
            aInfo.UnicodeMappingIndex = qint32(count + (aChar - range.Start));
            aInfo.GlyphIndex = range.Glyph(aChar);
            // At the first character of a range the value set by an earlier range stands, so the
            // previous character may lie across a gap.
            if (range.Start < aChar)
                aInfo.PreviousCharacterValue = aChar - 1;
            if (range.End > aChar)
                aInfo.NextCharacterValue = aChar + 1;
        }
    }
    return aInfo;
}

} // namespace

TAvailableUnicodeBlock::~TAvailableUnicodeBlock()
{
    // The flag decides ownership: when it is set, the block is deleted with this entry and must
    // have been allocated with new; otherwise it belongs to someone else.
    if (FreeTheUnicodeBlock)
        delete TheUnicodeBlock;
}

TFontCharacterMappings::TFontCharacterMappings()
    : TheMappingStream(std::make_unique<QBuffer>()), TheUnicodeBlocksExtended(std::make_unique<TUnicodeBlocks>())
{
    // The buffer stays open for the life of the object; Clear and the loaders replace its bytes
    // without reopening it.
    TheMappingStream->open(QIODevice::ReadWrite);
}

TFontCharacterMappings::~TFontCharacterMappings() = default;

void TFontCharacterMappings::Clear()
{
    TheMappingStream->buffer().clear();
    TheMappingStream->seek(0);
    TheAvailableUnicodeBlocks.clear();
    TheUnicodeBlocksExtended->Clear();
}

// Returns 0 when a cmap was loaded, -3 when the face has none, and -4 when the named face is not
// available.
int TFontCharacterMappings::GetFontDataMappings(const QString &aFontName, bool aIsBold, bool aIsItalic)
{
    QFont font(aFontName);
    // The size does not affect the cmap bytes; any valid one would do.
    font.setPixelSize(11);
    font.setWeight(aIsBold ? QFont::Bold : QFont::Normal);
    font.setItalic(aIsItalic);
    // Keeps Qt from bringing in other fonts for characters this face lacks.
    font.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont raw = QRawFont::fromFont(font);
    // The font system substitutes another family for an unknown name; the
    // map of a substitute would not be the repertoire of the named face.
    if (!raw.isValid() || raw.familyName().compare(aFontName, Qt::CaseInsensitive) != 0) {
        Clear();
        return -4;
    }
    return GetFontDataMappingsFromRawFont(raw);
}

int TFontCharacterMappings::GetFontDataMappingsFromRawFont(const QRawFont &aFont)
{
    // The old table is dropped before the font is tested, so a failed call cannot leave the
    // mappings of the previous font behind.
    TheMappingStream->buffer().clear();
    TheMappingStream->seek(0);
    if (!aFont.isValid())
        return -4;
    return SetMappingTable(aFont.fontTable("cmap"));
}

int TFontCharacterMappings::SetMappingTable(const QByteArray &aCmap)
{
    // Any bytes are accepted here, and only an empty table is reported, as -3. Malformed contents
    // come to light later, in the checked reads of the queries.
    TheMappingStream->buffer() = aCmap;
    TheMappingStream->seek(0);
    return aCmap.isEmpty() ? -3 : 0;
}

// Walks the encoding records, 8 bytes each after a 4-byte header. The first recognised Microsoft
// encoding wins, except that encoding 10 wins wherever it stands: encodings 1 then 10 give
// pmMicrosoftFull, while 0 then 1 give pmSymbol.
TPreferredMapping TFontCharacterMappings::GetPreferredMappingFromStream() const
{
    const QByteArray &data = TheMappingStream->buffer();
    if (data.isEmpty())
        return pmUndefined;
    TCmapView view(data);
    quint32 count = 0;
    if (!view.U16(2, count))
        return pmUndefined;
    TPreferredMapping result = pmUndefined;
    for (quint32 i = 0; i < count; ++i) {
        quint32 platform = 0, encoding = 0;
        if (!view.U16(4 + 8 * qint64(i), platform) || !view.U16(6 + 8 * qint64(i), encoding))
            break;
        FPrefPlatformID = int(platform);
        FPrefPlatformSpecificEncodingID = int(encoding);
        if (platform != 3)
            continue;
        TPreferredMapping kind = pmUndefined;
        switch (encoding) {
        // This continue goes on with the next record and so skips the first-wins test below, which
        // lets encoding 10 replace an earlier choice.
        case 10: result = pmMicrosoftFull; continue;
        case 1: kind = pmMicrosoftBMP; break;
        case 0: kind = pmSymbol; break;
        case 2: kind = pmMicrosoftShiftJis; break;
        case 3: kind = pmMicrosoftPRC; break;
        case 4: kind = pmMicrosoftBig5; break;
        case 5: kind = pmMicrosoftWansung; break;
        case 6: kind = pmMicrosoftJohab; break;
        default: continue;
        }
        if (result == pmUndefined)
            result = kind;
    }
    return result;
}

// Turns the preference back into its encoding number and returns the offset of the first Microsoft
// subtable that has it. The result is -1 for pmUndefined, for an encoding not in the table, or for
// an offset at or past the table's end.
qint64 TFontCharacterMappings::PreferredSubtableOffset(TPreferredMapping aPreference) const
{
    static const std::pair<TPreferredMapping, quint32> kEncodings[] = {
        {pmMicrosoftBMP, 1}, {pmMicrosoftFull, 10}, {pmSymbol, 0}, {pmMicrosoftShiftJis, 2},
        {pmMicrosoftPRC, 3}, {pmMicrosoftBig5, 4}, {pmMicrosoftWansung, 5}, {pmMicrosoftJohab, 6}};
    qint64 wanted = -1;
    for (const auto &[kind, encoding] : kEncodings)
        if (kind == aPreference)
            wanted = encoding;
    if (wanted < 0)
        return -1;
    TCmapView view(TheMappingStream->buffer());
    quint32 count = 0;
    // If this read fails, count stays 0, the loop is skipped and the result is -1.
    view.U16(2, count);
    for (quint32 i = 0; i < count; ++i) {
        quint32 platform = 0, encoding = 0, offset = 0;
        const qint64 pos = 4 + 8 * qint64(i);
        if (!view.U16(pos, platform) || !view.U16(pos + 2, encoding) || !view.U32(pos + 4, offset))
            break;
        if (platform == 3 && encoding == wanted)
            return offset < view.Size() ? qint64(offset) : -1;
    }
    return -1;
}

// A Type 1 font is answered from its fixed character list, any other font from the cmap. When no
// usable subtable is found, the result keeps its initial glyph value.
TCharacterMappingInfo TFontCharacterMappings::GetGlyphIndexFromStream(qint64 CharacterValue) const
{
    TCharacterMappingInfo info;
    if (FIsType1) {
        const int index = Type1CodePointToIndex(int(CharacterValue));
        info.GlyphIndex = index;
        info.UnicodeMappingIndex = qint32(CharacterValue);
        if (index >= 0) {
            // The neighbours are those in index order, not the adjacent code points; -1 marks
            // either end of the list.
            info.PreviousCharacterValue = index > 0 ? Type1IndexToCodePoint(index - 1) : -1;
            info.NextCharacterValue = index + 1 < kType1CharacterCount ? Type1IndexToCodePoint(index + 1) : -1;
        }
        return info;
    }
    const QByteArray &data = TheMappingStream->buffer();
    if (data.isEmpty()) {
        info.UnicodeMappingIndex = qint32(CharacterValue);
        return info;
    }
    // The preference and the ranges are worked out anew on each call, so a table set in between
    // takes effect at once.
    const TPreferredMapping preference = GetPreferredMappingFromStream();
    const qint64 offset = PreferredSubtableOffset(preference);
    if (offset < 0)
        return info;
    TCmapView view(data);
    quint32 format = 0;
    if (!view.U16(offset, format))
        return info;
    qint64 character = CharacterValue;
    switch (preference) {
    case pmMicrosoftBMP:
        if (format == 4)
            return SearchRanges(Format4Ranges(view, offset), character, info);
        return info;
    case pmSymbol:
        // Symbol characters are addressed by their low byte: 0x41 is looked up as 0xF041, and a
        // caller passing 0xF041 itself gets no glyph. The neighbours returned are in the 0xF000
        // form as well.
        if (character >= 0xF000 && character <= 0xF0FF)
            return info;
        if (character >= 0 && character < 256)
            character += 0xF000;
        if (format == 4)
            return SearchRanges(Format4Ranges(view, offset), character, info);
        return info;
    case pmMicrosoftFull:
    case pmMicrosoftShiftJis:
        if (format == 4)
            return SearchRanges(Format4Ranges(view, offset), character, info);
        if (format == 12)
            return SearchRanges(Format12Ranges(view, offset), character, info);
        return info;
    default:
        return info;
    }
}

// Finds the character that lies Offset mapped characters after the first one at or beyond
// StartCharacterValue, skipping gaps. With ranges 0x20 to 0x7E and 0xA0 to 0xFF, start 0x70 and
// offset 20, the first range uses up 15, and the remaining 5 lead from 0xA0 to 0xA5.
TGlyphIndexAndCharMapping TFontCharacterMappings::GetGlyphIndexFromGridUnicodeBlock(qint64 StartCharacterValue,
                                                                                    qint64 Offset) const
{
    TGlyphIndexAndCharMapping result;
    const QByteArray &data = TheMappingStream->buffer();
    if (data.isEmpty()) {
        // A glyph index of -2 tells a missing table apart from a position that was not found.
        result.GlyphIndex = -2;
        return result;
    }
    const TPreferredMapping preference = GetPreferredMappingFromStream();
    const qint64 offset = PreferredSubtableOffset(preference);
    if (offset < 0)
        return result;
    TCmapView view(data);
    quint32 format = 0, length = 0;
    view.U16(offset, format);
    std::vector<TCmapRange> ranges;
    switch (format) {
    case 0: {
        view.U16(offset + 2, length);
        const qint64 target = StartCharacterValue + Offset;
        quint32 glyph = 0;
        // Format 0 is a 6-byte header and one glyph byte for each of 256 codes, 262 bytes in all.
        // Every code counts as mapped, so the position is a plain sum and no ranges are needed.
        if (length == 262 && target >= 0 && target <= 255 && view.U8(offset + 6 + target, glyph)) {
            result.GlyphIndex = qint32(glyph);
            result.CharMapping = target;
        }
        break;
    }
    case 2: ranges = Format2Ranges(view, offset); break;
    case 4: ranges = Format4Ranges(view, offset); break;
    case 12: ranges = Format12Ranges(view, offset); break;
    default: break;
    }
    qint64 cursor = StartCharacterValue;
    qint64 remaining = Offset;
    for (const TCmapRange &range : ranges) {
        if (range.End < cursor)
            continue;
        // Start may fall in a gap; moving up to the range keeps unmapped characters from being
        // counted.
        if (range.Start > cursor)
            cursor = range.Start;
        if (cursor + remaining <= range.End) {
            result.CharMapping = cursor + remaining;
            result.GlyphIndex = range.Glyph(result.CharMapping);
            break;
        }
        // Takes off the characters passed in this range, counted from the cursor and including
        // both ends.
        remaining -= range.End - cursor + 1;
        cursor = range.End + 1;
    }
    if (result.CharMapping >= 0) {
        int codePage = 0;
        // In these subtables the codes belong to a Windows code page, not to Unicode. The glyph
        // was found with the original code, so the conversion must come after the search; it can
        // yield -1 while the glyph index stays valid.
        switch (preference) {
        case pmMicrosoftPRC: codePage = 936; break;
        case pmMicrosoftBig5: codePage = 950; break;
        case pmMicrosoftWansung: codePage = 949; break;
        default: break;
        }
        if (codePage != 0)
            result.CharMapping = CodePageCharToUnicode(result.CharMapping, codePage);
    }
    return result;
}

// --- code pages ---------------------------------------------------------------

qint64 CodePageCharToUnicode(qint64 aCode, int aCodePage)
{
    if (aCode < 0 || aCode > 0xFFFF)
        return -1;
    QByteArray bytes;
    // A code of 256 or more is a double-byte character, lead byte first: 0x8140 becomes the bytes
    // 81 40, while 0x41 stays a single byte.
    if (aCode >= 256)
        bytes.append(char(aCode >> 8));
    bytes.append(char(aCode & 0xFF));
    QString text;
    // The result must be exactly one UTF-16 unit, so a code that converts to several is refused.
    if (!PlatformCodePageToUnicode(bytes, aCodePage, text) || text.size() != 1)
        return -1;
    return text[0].unicode();
}

qint64 UnicodeToCodePageChar(qint64 aCodePoint, int aCodePage)
{
    if (aCodePoint < 0 || aCodePoint > 0xFFFF)
        return -1;
    QByteArray bytes;
    if (!PlatformUnicodeToCodePage(QString(QChar(char16_t(aCodePoint))), aCodePage, bytes))
        return -1;
    // The lead byte becomes the high byte again, as CodePageCharToUnicode expects: 81 40 gives
    // 0x8140. Without the casts, bytes from 0x80 up could count as negative.
    if (bytes.size() == 2)
        return quint8(bytes[0]) * 256 + quint8(bytes[1]);
    if (bytes.size() == 1)
        return quint8(bytes[0]);
    return -1;
}

QString UnicodeToCodePageString(const QString &aText, int aCodePage)
{
    QByteArray bytes;
    if (!PlatformUnicodeToCodePage(aText, aCodePage, bytes))
        return QString();
    return AnsiToString(bytes);
}

QString CodePageStringToUnicode(const QString &aText, int aCodePage)
{
    QByteArray bytes;
    // The first character decides how the text is read. Above 255, it marks a text whose
    // characters hold whole codes, so U+8140 gives the bytes 81 40; otherwise each character
    // stands for one byte. The test for empty text keeps aText[0] from being read when there is
    // none.
    const bool wide = aText.isEmpty() || aText[0].unicode() > 255;
    for (QChar c : aText) {
        const char16_t u = c.unicode();
        if (wide && u > 255)
            bytes.append(char(u >> 8));
        bytes.append(char(u & 0xFF));
    }
    QString text;
    return PlatformCodePageToUnicode(bytes, aCodePage, text) ? text : QString();
}

// Without block data nothing is reported as undefined; with it, a code point outside every block
// is. In a block with known names, a missing entry or a control character counts as undefined.
bool IsUndefinedCodePoint(qint64 aCodePoint)
{
    if (!GlobalUnicodeBlocks)
        return false;
    const TUnicodeBlock *block = GlobalUnicodeBlocks->GetUnicodeBlock(aCodePoint);
    if (!block)
        return true;
    if (block->HasKnownUnicodeNames) {
        const TUnicodeMapping *entry = GlobalUnicodeNames ? GlobalUnicodeNames->GetUnicodeCodePointInfo(aCodePoint) : nullptr;
        return !entry || entry->IsControl();
    }
    // Without known names the block's last character is the limit, and a LastChar of 0 sets no
    // limit.
    return block->LastChar > 0 && aCodePoint > block->LastChar;
}

// --- mirroring pairs ------------------------------------------------------------

namespace {

// Gives -1 for empty or non-hexadecimal text; callers treat any negative value as no number.
qint64 HexValue(QStringView aText)
{
    bool ok = false;
    const qint64 value = aText.trimmed().toLongLong(&ok, 16);
    return ok ? value : -1;
}

} // namespace

void TUnicodeOMPL::Clear()
{
    fItems.clear();
    fSortedByCodepoint = false;
}

void TUnicodeOMPL::LoadFromFile(const QString &Filename)
{
    // Clearing first means that an unreadable file leaves the list empty instead of keeping the
    // old pairs.
    Clear();
    bool ok = false;
    const QByteArray data = ReadReferenceFile(Filename, &ok);
    if (ok)
        LoadFromBytes(data);
}

void TUnicodeOMPL::LoadFromStream(QIODevice &fsData)
{
    LoadFromBytes(fsData.readAll());
}

void TUnicodeOMPL::LoadFromBytes(const QByteArray &aData)
{
    Clear();
    for (const QString &line : Utf8TextLines(aData)) {
        const qsizetype semicolon = line.indexOf(u';');
        if (semicolon < 0)
            continue;
        // A line such as "0028; 0029 # note" gives 0x28 and 0x29. A comment line that happens to
        // contain a semicolon fails here as a number and is dropped below.
        const qint64 value = HexValue(QStringView(line).left(semicolon));
        QStringView rest = QStringView(line).mid(semicolon + 1);
        // The trailing comment has to go first, because HexValue rejects text with anything after
        // the digits.
        const qsizetype hash = rest.indexOf(u'#');
        if (hash >= 0)
            rest = rest.left(hash);
        const qint64 mirror = HexValue(rest);
        // The range is tested before the values are narrowed to 32 bits, where a larger number
        // would turn into a different character.
        if (value >= 0 && mirror >= 0 && value <= 0xFFFFFFFF && mirror <= 0xFFFFFFFF)
            fItems.push_back(std::make_unique<TOMPLPair>(quint32(value), quint32(mirror)));
    }
    // Sorted once here rather than at the first look-up, so that the
    // process-wide instance is never changed while other threads read it.
    std::stable_sort(fItems.begin(), fItems.end(),
                     [](const auto &a, const auto &b) { return a->UnicodeValue < b->UnicodeValue; });
    fSortedByCodepoint = true;
}

// vMirror is written only when the result is true. The stable sort keeps equal characters in file
// order and the search stops at the first, so the earliest line wins for a duplicate.
bool TUnicodeOMPL::Exists(qint64 aCharMapping, quint32 &vMirror) const
{
    auto it = std::lower_bound(fItems.begin(), fItems.end(), aCharMapping,
                               [](const auto &item, qint64 key) { return qint64(item->UnicodeValue) < key; });
    if (it == fItems.end() || qint64((*it)->UnicodeValue) != aCharMapping)
        return false;
    vMirror = (*it)->Mirror;
    return true;
}

// --- Arabic joining types ---------------------------------------------------------

void TUnicodeArabicShapingEntries::Clear()
{
    fItems.clear();
    fSortedByCodepoint = false;
}

void TUnicodeArabicShapingEntries::LoadFromFile(const QString &TheFilename)
{
    Clear();
    bool ok = false;
    const QByteArray data = ReadReferenceFile(TheFilename, &ok);
    if (ok)
        LoadFromBytes(data);
}

void TUnicodeArabicShapingEntries::LoadFromStream(QIODevice &fsData)
{
    LoadFromBytes(fsData.readAll());
}

void TUnicodeArabicShapingEntries::LoadFromBytes(const QByteArray &aData)
{
    Clear();
    for (const QString &line : ReferenceTextLines(aData)) {
        const QStringList fields = line.split(u';');
        const QString first = fields.value(0).trimmed();
        // Requiring three fields also protects the access to fields[2] below.
        if (first.isEmpty() || first.startsWith(u'#') || fields.size() < 3)
            continue;
        const qint64 codePoint = HexValue(first);
        if (codePoint < 0 || codePoint > 0x10FFFF)
            continue;
        const QString kind = fields[2].trimmed();
        // An unknown letter still makes an entry, but with OTJTUndefined, so a look-up gives the
        // same answer as for a character that is not listed. The letters are case-sensitive.
        TOpenTypeJoiningTypes type = OTJTUndefined;
        if (kind == u"R")
            type = OTJTRightJoining;
        else if (kind == u"L")
            type = OTJTLeftJoining;
        else if (kind == u"D")
            type = OTJTDualJoining;
        else if (kind == u"C")
            type = OTJTJoinCausing;
        else if (kind == u"U")
            type = OTJTNonJoining;
        else if (kind == u"T")
            type = OTJTTransparent;
        fItems.push_back(std::make_unique<TKVUnicodeArabicShapingEntry>(quint32(codePoint), type));
    }
    std::stable_sort(fItems.begin(), fItems.end(),
                     [](const auto &a, const auto &b) { return a->CodePoint < b->CodePoint; });
    fSortedByCodepoint = true;
}

TOpenTypeJoiningTypes TUnicodeArabicShapingEntries::GetArabicShapingEntry(qint64 aCharMapping) const
{
    // Needs the order set up by LoadFromBytes. The comparison is in 64 bits, so a negative or
    // oversized aCharMapping is simply not found.
    auto it = std::lower_bound(fItems.begin(), fItems.end(), aCharMapping,
                               [](const auto &item, qint64 key) { return qint64(item->CodePoint) < key; });
    if (it == fItems.end() || qint64((*it)->CodePoint) != aCharMapping)
        return OTJTUndefined;
    return (*it)->JoiningType;
}

} // namespace vt
