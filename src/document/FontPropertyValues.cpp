/*
 * Turns the text fields of an action into typed font property values, and reads and writes
 * fixed-point numbers and Panose digits as stream records. DescribeChangedFontData registers the
 * fields of a TChangedFontData; when the value text arrives, SetValue interprets it in every form
 * the struct offers. BindNameList does the same for a list of localized names. The registered
 * setters hold references, so the bound objects must outlive the use of the fields.
 */
#include "document/FontPropertyValues.h"

#include "document/ActionFields.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.namelists.h"
#include "model/vocabulary/FontDataTypes.streams.h"
#include "model/vocabulary/PanoseNames.h"

#include <array>
#include <cmath>

namespace vt {

namespace {

// Only this list ties a name to its TUniversalFontProperty value, so a name's position matters: a
// new name belongs at the place its value has in the enumeration. The First and Last names take up
// positions too.
const QStringList kPropertyNames{
    "ufpUndefined", "ufpFontFirst", "ufpFontName", "ufpFontUnitsPerEm", "ufpFontRevision", "ufpFontCreated",
    "ufpFontModified", "ufpFontCopyright", "ufpFontTrademark", "ufpFontDescription", "ufpFontLicense",
    "ufpFontLicenseURL", "ufpFontEmbedding", "ufpFontVendorID", "ufpFontVendor", "ufpFontVendorURL",
    "ufpFontDesigner", "ufpFontDesignerURL", "ufpFontSample", "ufpFontVarPostScriptPrefix",
    "ufpFontUnicodeCharacterRanges", "ufpFontCodePageRanges", "ufpFontLastResort", "ufpFontDesignLanguages",
    "ufpFontSupportedLanguages", "ufpFontElidedFallbackName", "ufpFontUseTypoMetrics", "ufpFontLast",
    "ufpAxisFirst", "ufpAxisTag", "ufpAxisName", "ufpAxisOrdering", "ufpAxisHidden", "ufpAxisDiscrete",
    "ufpAxisMapping", "ufpAxisLast", "ufpAxisValueFirst", "ufpAxisValueFormat", "ufpAxisValueName",
    "ufpAxisValueAxis", "ufpAxisValueMin", "ufpAxisValueDefault", "ufpAxisValueMax", "ufpAxisValueLinked",
    "ufpAxisValueElidable", "ufpAxisValueOlderSiblingFont", "ufpAxisValueLast", "ufpMasterFirst",
    "ufpMasterName", "ufpMasterIncludeMetrics", "ufpMasterLocation", "ufpMasterTypoAscender",
    "ufpMasterTypoDescender", "ufpMasterTypoLineGap", "ufpMasterWinAscent", "ufpMasterWinDescent",
    "ufpMasterAscender", "ufpMasterDescender", "ufpMasterLineGap", "ufpMasterCapHeight", "ufpMasterxHeight",
    "ufpMasterItalicAngle", "ufpMasterCaretSlope", "ufpMasterCaretOffset", "ufpMasterVertTypoAscender",
    "ufpMasterVertTypoDescender", "ufpMasterVertTypoLineGap", "ufpMasterVertCaretSlope",
    "ufpMasterVertCaretOffset", "ufpMasterSubscriptXSize", "ufpMasterSubscriptYSize",
    "ufpMasterSubscriptXOffset", "ufpMasterSubscriptYOffset", "ufpMasterSuperscriptXSize",
    "ufpMasterSuperscriptYSize", "ufpMasterSuperscriptXOffset", "ufpMasterSuperscriptYOffset",
    "ufpMasterStrikeoutPosition", "ufpMasterStrikeoutSize", "ufpMasterUnderlinePosition",
    "ufpMasterUnderlineThickness", "ufpMasterHinting", "ufpMasterNote", "ufpMasterLast", "ufpInstanceFirst",
    "ufpInstanceInclude", "ufpInstanceName", "ufpInstanceLocation", "ufpInstanceWeightClass",
    "ufpInstanceWidthClass", "ufpInstanceTypographicFamily", "ufpInstanceTypographicSubfamily",
    "ufpInstanceFontFamily", "ufpInstanceFontSubfamily", "ufpInstanceFullFontName", "ufpInstanceVersion",
    "ufpInstanceUniqueFontID", "ufpInstancePostScript", "ufpInstanceWWSFamily", "ufpInstanceWWSSubfamily",
    "ufpInstancePostScriptCIDFindfontName", "ufpInstanceCompatibleFull", "ufpInstancePanose",
    "ufpInstancePanoseField", "ufpInstanceFamilyClassification", "ufpInstanceLast",
};

// Accepts decimal and 0x-prefixed hexadecimal text with surrounding blanks: "0x1F" gives 31 and
// "-0x10" gives -16. The minus sign needs a branch of its own because it stands before the prefix.
// On failure the result is false and aValue is 0.
bool ParseInteger(const QString &aText, qint64 &aValue)
{
    const QString text = aText.trimmed();
    bool ok = false;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        aValue = text.mid(2).toLongLong(&ok, 16);
    else if (text.startsWith(QLatin1String("-0x"), Qt::CaseInsensitive))
        aValue = -text.mid(3).toLongLong(&ok, 16);
    else
        aValue = text.toLongLong(&ok);
    return ok;
}

// Does not look at the property, so the property and value fields may arrive in either order. Text
// that does not suit a form sets it to false or zero instead of raising an error; only ValuePanose
// can keep its old content.
void SetValue(TChangedFontData &aData, const QString &aText)
{
    aData.ValueText = aText;
    const QString lower = aText.trimmed().toLower();
    // Only "true", in any case, and "1" count as true; "yes" or "2" gives false.
    aData.ValueBoolean = lower == QLatin1String("true") || lower == QLatin1String("1");
    bool isReal = false;
    const double real = aText.trimmed().toDouble(&isReal);
    aData.ValueDouble = isReal ? real : 0;
    aData.ValueFixed = DoubleToFixedRec(aData.ValueDouble);
    qint64 integer = 0;
    // Integer text is parsed directly because a double loses digits beyond 2^53. Other numbers are
    // rounded, halves away from zero: "2.5" gives 3 and "-2.5" gives -3.
    if (ParseInteger(aText, integer))
        aData.ValueInteger = integer;
    else
        aData.ValueInteger = isReal ? qint64(std::llround(real)) : 0;
    const QStringList parts = aText.split(QLatin1Char(','));
    // Cleared first so that missing or unreadable parts read as zero: "1,x,0x4" gives 1, 0, 4.
    // Parts beyond the array's size are ignored.
    aData.ValueRanges.fill(0);
    for (int i = 0; i < parts.size() && i < int(aData.ValueRanges.size()); ++i)
        if (qint64 word = 0; ParseInteger(parts[i], word))
            aData.ValueRanges[std::size_t(i)] = word;
    // Only text with exactly PanoseDigitCount parts is taken as a Panose value. Digits are
    // numbered from 1, hence i + 1, and a part that is not a number becomes 0.
    if (parts.size() == PanoseDigitCount)
        for (int i = 0; i < parts.size(); ++i)
            PanoseDigit(aData.ValuePanose, i + 1) = quint8(parts[i].trimmed().toUInt());
}

} // namespace

void WriteFixedRecord(QIODevice &aStream, const TFixedRec &aValue)
{
    // Stores the raw fixed-point value, so no rounding through a double takes place;
    // ReadFixedRecord rebuilds it with FromRaw.
    fdt::WriteFixed(aStream, aValue.Raw());
}

TFixedRec ReadFixedRecord(QIODevice &aStream)
{
    return TFixedRec::FromRaw(fdt::ReadFixed(aStream));
}

void WritePanoseRecord(QIODevice &aStream, const TPanose &aPanose)
{
    // One byte per digit, from digit 1 up and without a length in front; ReadPanoseRecord relies
    // on the same order and number.
    for (int digit = 1; digit <= PanoseDigitCount; ++digit)
        fdt::WriteByte(aStream, PanoseDigit(aPanose, digit));
}

TPanose ReadPanoseRecord(QIODevice &aStream)
{
    TPanose panose;
    for (int digit = 1; digit <= PanoseDigitCount; ++digit)
        PanoseDigit(panose, digit) = fdt::ReadByte(aStream);
    return panose;
}

void BindFontProperty(TActionFields &aFields, const QString &aName, TUniversalFontProperty &aProperty)
{
    aFields.BindEnum(aName, aProperty, kPropertyNames);
}

void DescribeChangedFontData(TActionFields &aFields, TChangedFontData &aData)
{
    BindFontProperty(aFields, QStringLiteral("property"), aData.FontProperty);
    // The lambda captures aData by reference and fills several members from one text, which a
    // plain Bind to a single member could not do.
    aFields.Add(QStringLiteral("value"), [&aData](const QString &aText) { SetValue(aData, aText); });
    aFields.Bind(QStringLiteral("index"), aData.Index);
}

void BindNameList(TActionFields &aFields, const QString &aName, TSingleNameList &aList)
{
    // Reads entries of the form language:text separated by semicolons, so
    // "1033:Regular;1031:Normal" sets two names. The field name is captured by value, since the
    // setter may run after the caller's string is gone.
    aFields.Add(aName, [&aList, aName](const QString &aText) {
        // The text replaces the whole list, and an empty text leaves it empty. The old names are
        // gone before the entries are checked, so an invalid entry does not bring them back.
        aList.Clear();
        for (const QString &entry : aText.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const qsizetype colon = entry.indexOf(QLatin1Char(':'));
            bool ok = false;
            // A missing colon, or one at the very start, leaves ok false and the entry is refused,
            // as is a language that is not a decimal number.
            const int language = colon > 0 ? entry.left(colon).trimmed().toInt(&ok) : 0;
            if (!ok)
                TActionFields::RaiseInvalid(aName, aText);
            // Only the first colon separates, so "1033:A:B" gives the text "A:B". The text is not
            // trimmed, and it cannot contain a semicolon.
            aList.ForceName(language, entry.mid(colon + 1));
        }
    });
}

} // namespace vt
