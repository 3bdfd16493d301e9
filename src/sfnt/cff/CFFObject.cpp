/*
 * Converts integers, reals, 16.16 numbers and offsets between memory and their byte forms in CFF
 * data. The readers of the first three start after the leading byte, which the caller has taken,
 * while the integer and real writers put that byte out themselves. Reals pass through text both
 * ways: RealText() finds a short spelling, WriteReal() packs it into nibbles and ReadRealText()
 * unpacks them. Only the stream positions change.
 */
#include "sfnt/cff/CFFObject.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <cmath>

namespace vt {

qint32 TCFFObject::ReadInteger(quint8 aB0, TByteReader &aReader)
{
    if (aB0 >= 32 && aB0 <= 246)
        return qint32(aB0) - 139;
    // In the two-byte forms the first byte also carries the upper part of the value: 247 and 0
    // give 108, 250 and 255 give 3 * 256 + 255 + 108 = 1131, and 251 and 0 give -108.
    if (aB0 >= 247 && aB0 <= 250)
        return (qint32(aB0) - 247) * 256 + aReader.ReadUInt8() + 108;
    if (aB0 >= 251 && aB0 <= 254)
        return -(qint32(aB0) - 251) * 256 - aReader.ReadUInt8() - 108;
    if (aB0 == 28)
        return aReader.ReadInt16();
    if (aB0 == 29)
        return aReader.ReadInt32();
    RaiseFontExceptionFmt(QStringLiteral("Wrong DICT byte %d"), {int(aB0)});
}

double TCFFObject::ReadRealText(TByteReader &aReader, bool &aOk, QString &aText)
{
    aText.clear();
    const auto appendNibble = [&aText](int aNibble) {
        if (aNibble <= 9)
            aText += QChar(u'0' + aNibble);
        else if (aNibble == 0xA)
            aText += u'.';
        else if (aNibble == 0xB)
            aText += u'E';
        else if (aNibble == 0xC)
            aText += QStringLiteral("E-");
        else if (aNibble == 0xE)
            aText += u'-';
    };
    // A real without its end nibble stops at the end of the data.
    while (!aReader.AtEnd()) {
        // Two nibbles per byte, the high one first: E2 A2 5F reads as "-2.25". After an end nibble
        // in the high half the low half is not looked at.
        const quint8 b = aReader.ReadUInt8();
        if ((b >> 4) == 0xF)
            break;
        appendNibble(b >> 4);
        if ((b & 0xF) == 0xF)
            break;
        appendNibble(b & 0xF);
    }
    const double value = aText.toDouble(&aOk);
    return aOk ? value : 0.0;
}

double TCFFObject::ReadReal(TByteReader &aReader)
{
    bool ok = false;
    QString text;
    return ReadRealText(aReader, ok, text);
}

double TCFFObject::ReadFixed(TByteReader &aReader)
{
    // The fraction is added even to a negative integer part, so -1.5 is held as -2 and 32768.
    // Separate statements fix the order of the two reads.
    const qint16 integerPart = aReader.ReadInt16();
    const quint16 fraction = aReader.ReadUInt16();
    return integerPart + fraction / 65536.0;
}

namespace {

// The one- and two-byte forms; false when aValue needs a longer one.
bool writeCompactInteger(TByteWriter &aWriter, qint32 aValue)
{
    if (aValue >= -107 && aValue <= 107) {
        aWriter.WriteUInt8(quint8(aValue + 139));
        return true;
    }
    if (aValue >= 108 && aValue <= 1131) {
        // The inverse of ReadInteger(): for 1131, 1131 - 108 = 1023 splits into 3 and 255, stored
        // as the bytes 250 and 255.
        aWriter.WriteUInt8(quint8((aValue - 108) / 256 + 247));
        aWriter.WriteUInt8(quint8((aValue - 108) % 256));
        return true;
    }
    if (aValue >= -1131 && aValue <= -108) {
        aWriter.WriteUInt8(quint8((-aValue - 108) / 256 + 251));
        aWriter.WriteUInt8(quint8((-aValue - 108) % 256));
        return true;
    }
    if (aValue >= -32768 && aValue <= 32767) {
        aWriter.WriteUInt8(28);
        aWriter.WriteInt16(qint16(aValue));
        return true;
    }
    return false;
}

} // namespace

// In a charstring the byte 29 calls a global subroutine, so the long DICT form cannot be used and
// a wider value raises before anything is written.
void TCFFObject::WriteShortInteger(TByteWriter &aWriter, qint32 aValue)
{
    if (!writeCompactInteger(aWriter, aValue))
        throw Exception(QStringLiteral("Can't store this value %1").arg(aValue));
}

void TCFFObject::WriteInteger(TByteWriter &aWriter, qint32 aValue)
{
    if (!writeCompactInteger(aWriter, aValue))
        WriteLongInteger(aWriter, aValue);
}

void TCFFObject::WriteLongInteger(TByteWriter &aWriter, qint32 aValue)
{
    aWriter.WriteUInt8(29);
    aWriter.WriteInt32(aValue);
}

QString TCFFObject::RealText(double aValue)
{
    if (!std::isfinite(aValue))
        aValue = 0;
    QString text;
    // Precision grows until the text reads back closely enough: 100 passes with one digit as
    // "1e+02" and leaves as "1E2", while 1/3 needs 11 digits.
    for (int precision = 1; precision <= 15; ++precision) {
        text = QString::number(aValue, 'g', precision);
        const double back = text.toDouble();
        if (back == aValue || std::fabs(back - aValue) <= std::fabs(aValue) * 5e-11)
            break;
    }
    // Qt writes "1e-05" or "1e+20"; a CFF real holds "1E-5" and "1E20".
    const qsizetype e = text.indexOf(u'e');
    if (e < 0)
        return text;
    QString exponent = text.mid(e + 1);
    const bool negative = exponent.startsWith(u'-');
    if (negative || exponent.startsWith(u'+'))
        exponent.remove(0, 1);
    while (exponent.size() > 1 && exponent.startsWith(u'0'))
        exponent.remove(0, 1);
    return text.left(e) + (negative ? QStringLiteral("E-") : QStringLiteral("E")) + exponent;
}

void TCFFObject::WriteReal(TByteWriter &aWriter, double aValue)
{
    aWriter.WriteUInt8(30);
    const QString text = RealText(aValue);
    QByteArray nibbles;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'-')
            nibbles.append(char(0xE));
        else if (c == u'.')
            nibbles.append(char(0xA));
        else if (c == u'E' && i + 1 < text.size() && text[i + 1] == u'-') {
            // The nibble C stands for both characters, so the minus is skipped; otherwise it would
            // be written again as E.
            nibbles.append(char(0xC));
            ++i;
        } else if (c == u'E')
            nibbles.append(char(0xB));
        else
            nibbles.append(char(c.unicode() - u'0'));
    }
    // The text needs an end nibble and an even number of nibbles: "1.5" becomes 1A 5F and "12"
    // becomes 12 FF.
    if (nibbles.size() % 2 == 0)
        nibbles.append(char(0xF)).append(char(0xF));
    else
        nibbles.append(char(0xF));
    for (qsizetype i = 0; i < nibbles.size(); i += 2)
        aWriter.WriteUInt8(quint8((nibbles[i] << 4) | nibbles[i + 1]));
}

quint32 TCFFObject::ReadOffset(TByteReader &aReader, int aSize)
{
    switch (aSize) {
    case 1: return aReader.ReadUInt8();
    case 2: return aReader.ReadUInt16();
    case 3: return aReader.ReadUInt24();
    default: return aReader.ReadUInt32();
    }
}

void TCFFObject::WriteOffset(TByteWriter &aWriter, int aSize, quint32 aValue)
{
    // The value is cut to the size without a check, so the caller must choose aSize wide enough:
    // 300 in one byte would be stored as 44.
    switch (aSize) {
    case 1: aWriter.WriteUInt8(quint8(aValue)); break;
    case 2: aWriter.WriteUInt16(quint16(aValue)); break;
    case 3: aWriter.WriteUInt24(aValue); break;
    default: aWriter.WriteUInt32(aValue); break;
    }
}

} // namespace vt
