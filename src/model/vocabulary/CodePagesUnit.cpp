/*
 * Works out the two code-page range words of a font by checking reference tables of code points
 * against the font's glyph lookup. CalculatedCodePageRanges fills both words; apart from a few
 * bits that are fixed or carried over, a bit depends on CodePageCovered, which loads the named
 * table into a TCodePageList and counts the characters that have a glyph. A table is loaded afresh
 * for each test, as nothing is cached here. GlobalCodePagesResource has to be set beforehand, or
 * no table counts as covered.
 */
#include "model/vocabulary/CodePagesUnit.h"

#include "framework/KvcResourceGroupInline.h"
#include "model/vocabulary/FontContainerLookups.h"
#include "model/vocabulary/ReferenceText.h"

#include <QBuffer>
#include <QFile>

namespace vt {

TCodePages *GlobalCodePages = nullptr;
TkvcResourceGroupInline *GlobalCodePagesResource = nullptr;

bool IsWindowsLatin1Character(quint32 aCodePoint)
{
    // Values from 128 to 159 match neither this test nor the switch, so they are not in the
    // repertoire. The switch lists the characters that Windows-1252 places at those byte
    // positions.
    if (aCodePoint <= 127 || (aCodePoint >= 160 && aCodePoint <= 255))
        return true;
    switch (aCodePoint) {
    case 0x0152: case 0x0153: case 0x0160: case 0x0161: case 0x0178: case 0x017D: case 0x017E: case 0x0192:
    case 0x02C6: case 0x02DC: case 0x2013: case 0x2014: case 0x2018: case 0x2019: case 0x201A: case 0x201C:
    case 0x201D: case 0x201E: case 0x2020: case 0x2021: case 0x2022: case 0x2026: case 0x2030: case 0x2039:
    case 0x203A: case 0x20AC: case 0x2122:
        return true;
    default:
        return false;
    }
}

void TCodePageList::LoadFromStream(QIODevice &Stream)
{
    fItems.clear();
    QByteArray data;
    // CodePageCovered passes a buffer that has just been written, so its position is at the end;
    // without the seek nothing would be read. A failed seek leaves the data empty and so the list
    // too.
    if (Stream.seek(0))
        data = Stream.readAll();
    LoadFromBytes(data);
}

void TCodePageList::LoadFromFile(const QString &TheFilename)
{
    fItems.clear();
    LoadFromBytes(ReadReferenceFile(TheFilename));
}

void TCodePageList::LoadFromBytes(const QByteArray &aData)
{
    fItems.clear();
    for (const QString &line : ReferenceTextLines(aData)) {
        const qsizetype semicolon = line.indexOf(u';');
        const QStringView index = semicolon < 0 ? QStringView(line) : QStringView(line).left(semicolon);
        if (index.isEmpty() || index.startsWith(u'#') || semicolon < 0)
            continue;
        QStringView rest = QStringView(line).mid(semicolon + 1);
        // Only the second field counts; further fields are cut off, so "C0;0410;x" yields 0x0410.
        const qsizetype next = rest.indexOf(u';');
        if (next >= 0)
            rest = rest.left(next);
        bool ok = false;
        quint32 value = rest.trimmed().toUInt(&ok, 16);
        // Zero fails the range test below, so a line with an unreadable number is skipped.
        if (!ok)
            value = 0;
        // Leaves out control characters, 127 to 159, and everything from the surrogates through
        // the private use area (0xD800 to 0xF8FF). Repeated values stay in the list and count each
        // time.
        const bool usable = (value >= 32 && value <= 126) || (value >= 160 && value <= 0xD7FF) ||
                            (value >= 0xF900 && value <= 0x10FFFF);
        if (!usable || (FIgnoreLatin1 && IsWindowsLatin1Character(value)))
            continue;
        fItems.append(value);
    }
}

bool TCodePages::CodePageCovered(const TFontContainerLookups &aFontContainerList, const QString &aName) const
{
    // Every failure answers "not covered": a font must not claim a code page
    // whose table could not be read.
    if (!GlobalCodePagesResource)
        return false;
    try {
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        GlobalCodePagesResource->SaveResourceToStream(aName + QStringLiteral(".dat"), stream);
        TCodePageList list;
        // Latin 1 characters are shared by many code pages; counted here, they would help a purely
        // Latin font towards the threshold of an unrelated table.
        list.SetIgnoreLatin1(true);
        list.LoadFromStream(stream);
        const int n = list.Count();
        if (n == 0)
            return false;
        int m = 0;
        // Glyph 0 is the missing-glyph shape, so an index of 0 does not count as support.
        for (int i = 0; i < n; ++i)
            if (aFontContainerList.GlyphIndexByCodepoint(list.GetUnicodeValue(i)) > 0)
                ++m;
        // A table of 128 characters needs 105 glyphs (104.96 rounded up by the comparison), one of
        // 7000 needs 980. Exactly 1000 characters already falls under the lower share.
        const double share = n < 1000 ? 82.0 : 14.0;
        return m > 0 && double(m) >= double(n) * share / 100.0;
    } catch (...) {
        return false;
    }
}

quint32 TCodePages::CalculatedCodePageRange1(const TFontContainerLookups &aFontContainerList,
                                             quint32 aCurrenTCodePageRange) const
{
    // A symbol font gets bit 31 alone; no table is consulted.
    if (aFontContainerList.fIsSymbol)
        return 0x80000000u;
    auto covered = [&](const char *aName) { return CodePageCovered(aFontContainerList, QString::fromLatin1(aName)); };
    auto bit = [](int aBit) { return quint32(1) << aBit; };
    quint32 range = bit(0);
    if (covered("MSWC1250"))
        range |= bit(1);
    if (covered("MSWC1251"))
        range |= bit(2);
    if (covered("MSWC1253"))
        range |= bit(3);
    if (covered("MSWC1254"))
        range |= bit(4);
    // For bits 5 and 6 either the character range or the table is enough, and the table is not
    // loaded when the range test succeeds.
    if (aFontContainerList.SupportsCharacterRange(0x0590, 0x05FF) || covered("MSWC1255"))
        range |= bit(5);
    if (aFontContainerList.SupportsCharacterRange(0x0600, 0x06FF) || covered("MSWC1256"))
        range |= bit(6);
    if (covered("MSWC1257"))
        range |= bit(7);
    if (covered("MSWC1258"))
        range |= bit(8);
    if (covered("MSWC874"))
        range |= bit(16);
    const quint32 present = aCurrenTCodePageRange;
    // Bit 17 is kept untested when already present. Otherwise its table is tried only if none of
    // bits 18 to 20 is present: a present word of 0 leads to the test, one with bit 18 does not.
    if ((present & bit(17)) || ((present & (bit(18) | bit(19) | bit(20))) == 0 && covered("MSWC932")))
        range |= bit(17);
    // Bits 18 to 20 can only be confirmed, never gained: each needs both its present bit and a
    // covered table.
    if ((present & bit(18)) && covered("MSWC936"))
        range |= bit(18);
    if ((present & bit(19)) && covered("MSWC949"))
        range |= bit(19);
    if ((present & bit(20)) && covered("MSWC950"))
        range |= bit(20);
    // Carried over from the present word without any test.
    range |= present & bit(21);
    if (covered("MCROMAN"))
        range |= bit(29);
    if (covered("OEM"))
        range |= bit(30);
    return range;
}

quint32 TCodePages::CalculatedCodePageRange2(const TFontContainerLookups &aFontContainerList) const
{
    if (aFontContainerList.fIsSymbol)
        return 0;
    // Pairs a bit number with its table name. Bits 0 to 15 of the second word have no entry and
    // stay clear.
    static const std::pair<int, const char *> kBits[] = {
        {16, "MSWC869"}, {17, "MSWC866"}, {18, "MSWC865"}, {19, "MSWC864"}, {20, "MSWC863"}, {21, "MSWC862"},
        {22, "MSWC861"}, {23, "MSWC860"}, {24, "MSWC857"}, {25, "MSWC855"}, {26, "MSWC852"}, {27, "MSWC775"},
        {28, "MSWC737"}, {29, "MSWC708"}, {30, "MSWC850"}, {31, "MSWC437"}};
    quint32 range = 0;
    for (const auto &[bit, name] : kBits)
        if (CodePageCovered(aFontContainerList, QString::fromLatin1(name)))
            range |= quint32(1) << bit;
    return range;
}

TCodePageRanges TCodePages::CalculatedCodePageRanges(const TFontContainerLookups &aFontContainerList) const
{
    TCodePageRanges ranges;
    ranges.Range1 = CalculatedCodePageRange1(aFontContainerList, aFontContainerList.fGlobalMetrics.CodePageRange1());
    ranges.Range2 = CalculatedCodePageRange2(aFontContainerList);
    return ranges;
}

void InitializeCodePagesUnit()
{
    if (!GlobalCodePages)
        GlobalCodePages = new TCodePages;
}

void FinalizeCodePagesUnit()
{
    delete GlobalCodePages;
    // Cleared so that a later InitializeCodePagesUnit makes a new instance and a repeated call
    // here deletes nothing.
    GlobalCodePages = nullptr;
}

} // namespace vt
