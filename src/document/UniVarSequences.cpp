/*
 * Holds a font's Unicode variation sequences as base, selector and glyph, and carries them to and
 * from text files and out to a binary stream. LoadFromFile decodes the bytes and passes the text
 * to LoadFromText, which cuts each line at blanks and gives AddSequence just those whose numbers
 * are in range and whose glyph name the font container knows. The entries refer to glyphs by
 * pointer, so DeleteMarkedGlyphs must run while the marked glyphs still exist. The binary form
 * stores glyph indexes instead, and EqualsBinary compares lists through it.
 */
#include "document/UniVarSequences.h"

#include "document/UniVarSequenceCodes.h"

#include "document/FontContainer.h"
#include "framework/utils.streams.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace vt {

namespace {

// Decimal digits, or hexadecimal after "$" or "0x"; -1 when the text is
// neither or the number is negative or too large.
qint64 ParseSequenceNumber(const QString &aText)
{
    QString digits = aText;
    int base = 10;
    if (digits.startsWith(QLatin1Char('$'))) {
        digits.remove(0, 1);
        base = 16;
    } else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        digits.remove(0, 2);
        base = 16;
    }
    // Signs are refused here because toLongLong would accept them, also after a prefix as in
    // "$+41".
    if (digits.isEmpty() || digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+')))
        return -1;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok, base);
    return ok && value <= 0x7FFFFFFF ? value : -1;
}

// The part of aRest before its first blank (all of it without one); aRest
// keeps what follows the blank.
QString CutAtBlank(QString &aRest)
{
    // Only the space character separates: "0x4E00 0xFE00 uni4E00" gives "0x4E00" and leaves the
    // other two. Two spaces in a row make the next part empty.
    const qsizetype blank = aRest.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return std::exchange(aRest, QString());
    const QString head = aRest.left(blank);
    aRest = aRest.mid(blank + 1);
    return head;
}

QString TrimControls(const QString &aText)
{
    qsizetype first = 0, last = aText.size();
    while (first < last && aText.at(first) <= QLatin1Char(' '))
        ++first;
    while (last > first && aText.at(last - 1) <= QLatin1Char(' '))
        --last;
    return aText.mid(first, last - first);
}

// A byte-order mark selects UTF-8 or UTF-16; without one the text is the
// platform's default, UTF-8.
QString DecodeText(const QByteArray &aBytes)
{
    const auto encoding = QStringConverter::encodingForData(aBytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    QString text = decoder.decode(aBytes);
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    return text;
}

// "0x" and at least four upper-case hexadecimal digits.
QString HexCodepoint(qint32 aValue)
{
    // Padding does not shorten: 0x41 becomes "0x0041", while 0xE0100 keeps its five digits.
    return QStringLiteral("0x") + QString::number(aValue, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

} // namespace

qint64 ParseSequenceCodepoint(const QString &aText)
{
    return ParseSequenceNumber(TrimControls(aText));
}

// Also refuses the -1 of a failed parse, so callers need no separate test for it.
bool ValidSequenceBase(qint64 aBase)
{
    return aBase >= 0 && aBase <= 0x10FFFF;
}

bool ValidSequenceSelector(qint64 aSelector)
{
    return (aSelector >= 0xFE00 && aSelector <= 0xFE0F) || (aSelector >= 0xE0100 && aSelector <= 0xE01EF);
}

void TUniVarSequences::AddSequence(qint32 aBase, qint32 aSelector, TGlyphContainer *aGlyph)
{
    fItems.append({aBase, aSelector, aGlyph});
}

bool TUniVarSequences::Exists(qint32 aBase, qint32 aSelector) const
{
    return std::any_of(fItems.begin(), fItems.end(), [&](const TUniVarSequence &s) { return s.IsSame(aBase, aSelector); });
}

void TUniVarSequences::Assign(const TUniVarSequences &aSource)
{
    if (&aSource == this)
        return;
    fItems.clear();
    // Each glyph is looked up by its index in this list's own font container, so the copy refers
    // to this font's glyphs: glyph 12 there becomes glyph 12 here. Both fonts must therefore
    // number their glyphs alike.
    for (const TUniVarSequence &s : aSource.fItems)
        AddSequence(s.Base, s.Selector, fFontContainer->Items(s.Glyph ? s.Glyph->GetGlyphIndex() : -1));
}

void TUniVarSequences::DeleteMarkedGlyphs()
{
    // Runs backwards so that a removal shifts only entries already visited.
    for (qsizetype i = fItems.size() - 1; i >= 0; --i)
        if (!fItems[i].Glyph || fItems[i].Glyph->fStates.Contains(gsDeletePending))
            fItems.removeAt(i);
}

void TUniVarSequences::SortByBase()
{
    std::stable_sort(fItems.begin(), fItems.end(), [](const TUniVarSequence &a, const TUniVarSequence &b) {
        return a.Base != b.Base ? a.Base < b.Base : a.Selector < b.Selector;
    });
}

// The order of the entries counts, and glyphs are compared by index, so lists of two fonts can be
// equal. An entry without a glyph equals one on glyph 0, as both are written as 0.
bool TUniVarSequences::EqualsBinary(const TUniVarSequences &aOther) const
{
    QBuffer mine, other;
    mine.open(QIODevice::WriteOnly);
    other.open(QIODevice::WriteOnly);
    SaveToStream(mine);
    aOther.SaveToStream(other);
    return mine.data() == other.data();
}

void TUniVarSequences::SaveToStream(QIODevice &aStream) const
{
    // Two entries take 4 + 2 * 12 = 28 bytes.
    fdt::WriteUInt32(aStream, quint32(fItems.size()));
    for (const TUniVarSequence &s : fItems) {
        fdt::WriteUInt32(aStream, quint32(s.Base));
        fdt::WriteUInt32(aStream, quint32(s.Selector));
        fdt::WriteUInt32(aStream, quint32(s.Glyph ? s.Glyph->GetGlyphIndex() : 0));
    }
}

// Base and selector are written as "0x" and four or more upper-case
// hexadecimal digits whatever the display notation, so that the file reads
// back alike under every notation; the text is UTF-8 without a mark.
void TUniVarSequences::SaveToFile(const QString &aFileName) const
{
    QString text = QStringLiteral("# Unicode Variation Sequences\r\n# Base Selector GlyphName\r\n");
    for (const TUniVarSequence &s : fItems)
        text += QStringLiteral("%1 %2 %3\r\n").arg(HexCodepoint(s.Base), HexCodepoint(s.Selector), s.Glyph ? s.Glyph->Name() : QString());
    QFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(aFileName, file.errorString()));
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Stream write error"));
}

void TUniVarSequences::LoadFromFile(const QString &aFileName)
{
    QFile file(aFileName);
    // LoadFromText does the clearing, so a file that cannot be opened leaves the present entries
    // as they are.
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(aFileName, file.errorString()));
    LoadFromText(DecodeText(file.readAll()));
}

void TUniVarSequences::LoadFromText(const QString &aText)
{
    fItems.clear();
    static const QRegularExpression lineEnds(QStringLiteral("\r\n|\r|\n"));
    for (const QString &line : aText.split(lineEnds)) {
        QString rest = line;
        const QString baseText = TrimControls(CutAtBlank(rest));
        if (baseText.isEmpty() || baseText.startsWith(QLatin1Char('#')))
            continue;
        const qint64 base = ParseSequenceNumber(baseText);
        if (!ValidSequenceBase(base))
            continue;
        // Each CutAtBlank call consumes part of rest, so base, selector and name must be taken in
        // this order.
        const qint64 selector = ParseSequenceNumber(TrimControls(CutAtBlank(rest)));
        if (!ValidSequenceSelector(selector))
            continue;
        TGlyphContainer *glyph = nullptr;
        // The name ends at the next blank, and whatever follows it on the line is ignored.
        if (fFontContainer->GlyphByName(CutAtBlank(rest), glyph) && glyph)
            AddSequence(qint32(base), qint32(selector), glyph);
    }
}

} // namespace vt
