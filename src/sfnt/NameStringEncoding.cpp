/*
 * Translates name record texts between Unicode and the form each platform and encoding stores.
 * Writing takes two steps: the text is first turned into stored units, then those units are
 * written as two bytes or one each. Reading does both in one call. Platform and encoding must be
 * the same in both steps, since they decide the unit width and the code page.
 */
#include "sfnt/NameStringEncoding.h"

#include "model/vocabulary/FontDataTypes.ansi.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.chartables.h"
#include "model/vocabulary/UnicodeUnit4IC.h"
#include "platform/PlatformCodePages.h"

namespace vt {

namespace {

QString BytesAsUnits(const QByteArray &aBytes)
{
    QString units(aBytes.size(), Qt::Uninitialized);
    // Going through quint8 keeps bytes above 127 positive: 0xE9 becomes U+00E9, not U+FFE9.
    for (qsizetype i = 0; i < aBytes.size(); ++i)
        units[i] = QChar(char16_t(quint8(aBytes[i])));
    return units;
}

QByteArray UnitsAsBytes(const QString &aUnits)
{
    QByteArray bytes(aUnits.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < aUnits.size(); ++i)
        bytes[i] = char(aUnits[i].unicode());
    return bytes;
}

} // namespace

int NameUnitWidth(int aPlatformID)
{
    return aPlatformID == 0 || aPlatformID == 3 ? 2 : 1;
}

int NameCodePage(int aPlatformID, int aEncodingID)
{
    // Zero stands for "no code page": the caller then goes by the platform alone.
    if (aPlatformID != 3)
        return 0;
    switch (aEncodingID) {
    case 3:
        return 936;
    case 4:
        return 950;
    case 5:
        return 949;
    default:
        return 0;
    }
}

QString NameTextToStoredUnits(int aPlatformID, int aEncodingID, const QString &aText)
{
    if (const int codePage = NameCodePage(aPlatformID, aEncodingID)) {
        QByteArray bytes;
        // Each code-page byte gets a unit of its own, so bytes B0 A1 are later written as 00 B0 00
        // A1. A failed conversion gives an empty text.
        return PlatformUnicodeToCodePage(aText, codePage, bytes) ? BytesAsUnits(bytes) : QString();
    }
    if (NameUnitWidth(aPlatformID) == 2)
        return aText;
    if (aPlatformID == 1)
        return BytesAsUnits(StringToMacRoman(aText));
    return BytesAsUnits(StringToAnsi(aText));
}

QString ReadNameText(TByteReader &aReader, int aPlatformID, int aEncodingID, qint64 aByteLength)
{
    if (NameUnitWidth(aPlatformID) == 2) {
        const QString units = aReader.ReadUTF16BE(aByteLength);
        const int codePage = NameCodePage(aPlatformID, aEncodingID);
        // Code-page units: a unit above 255 is two bytes, high first, unless
        // the text opens with a single byte, in which case every unit is one.
        return codePage ? CodePageStringToUnicode(units, codePage) : units;
    }
    const QByteArray bytes = aReader.ReadBytes(aByteLength);
    return aPlatformID == 1 ? MacRomanToString(bytes) : AnsiToString(bytes);
}

void WriteNameStoredUnits(TByteWriter &aWriter, int aPlatformID, const QString &aUnits)
{
    // Expects the result of NameTextToStoredUnits; raw Unicode text would lose its high bytes on a
    // one-byte platform.
    if (NameUnitWidth(aPlatformID) == 2)
        aWriter.WriteUTF16BE(aUnits);
    else
        aWriter.WriteBytes(UnitsAsBytes(aUnits));
}

} // namespace vt
