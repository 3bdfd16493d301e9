/*
 * Turns what the user typed or chose in classification fields into a property change record, and
 * values back into field text or list positions. Each reader works out its value first and touches
 * the record only once the input is accepted, so after false the record still holds what it held
 * before. Integer results share one helper that sets property, type and value together.
 */
#include "gui/panels/InstancePropertyConversions.h"

#include "model/vocabulary/FamilyClassNames.h"
#include "model/vocabulary/FontDataTypes.names.h"
#include "model/vocabulary/PanoseNames.h"

#include <array>

namespace vt {

namespace {

constexpr int MinWeightClass = 1;
constexpr int MaxWeightClass = 1000;

void SetInteger(TUniversalFontProperty aProperty, qint64 aValue, TChangedFontData &aData)
{
    aData.FontProperty = aProperty;
    aData.PropertyType = fptInteger;
    aData.ValueInteger = aValue;
}

} // namespace

bool ReadWeightClass(const QString &aText, TChangedFontData &aData)
{
    int value = 0;
    // The bounds are tested on the parsed number, so "0" and "1001" are refused while "1000 - x"
    // passes.
    if (!TryLeadingInteger(aText.trimmed(), value) || value < MinWeightClass || value > MaxWeightClass)
        return false;
    SetInteger(ufpInstanceWeightClass, value, aData);
    return true;
}

int WeightClassItemIndex(int aValue)
{
    const QStringList &items = WeightClassItems();
    for (int i = 0; i < items.size(); ++i)
        if (int value = 0; TryLeadingInteger(items[i], value) && value == aValue)
            return i;
    return -1;
}

bool ReadWidthClass(int aPosition, TChangedFontData &aData)
{
    if (aPosition < 0)
        return false;
    // List positions count from 0 and classes from 1: position 4 gives class 5.
    SetInteger(ufpInstanceWidthClass, aPosition + 1, aData);
    return true;
}

bool ReadFamilyClass(int aClassPosition, int aShownClass, int aSubclassPosition, TChangedFontData &aData)
{
    if (aClassPosition < 0)
        return false;
    aData.FontProperty = ufpInstanceFamilyClassification;
    aData.PropertyType = fptRanges;
    aData.ValueRanges = {aClassPosition, FamilySubclassAt(aShownClass, aSubclassPosition), 0, 0};
    return true;
}

bool ReadPanoseText(const QString &aText, bool aHexadecimal, TChangedFontData &aData)
{
    QString rest = aText.trimmed();
    if (rest.isEmpty())
        return false;
    TPanose panose;
    for (int digit = 1; digit <= PanoseDigitCount; ++digit) {
        QString part;
        if (digit < PanoseDigitCount)
            SplitAtFirst(rest, QStringLiteral("-"), part);
        else
            part = rest;
        int value = 0;
        // The "$" prefix marks a hexadecimal part, so "B" is parsed as "$B", which is 11.
        const QString number = (aHexadecimal ? QStringLiteral("$") : QString()) + part.trimmed();
        // A bad part costs only its own digit: in decimal, "2-300-6" starts 2, 0, 6.
        if (!TryPlatformStrToInt(number, value) || value < 0 || value > 255)
            value = 0;
        PanoseDigit(panose, digit) = quint8(value);
    }
    aData.FontProperty = ufpInstancePanose;
    aData.PropertyType = fptPanose;
    aData.ValuePanose = panose;
    return true;
}

QString PanoseText(const TPanose &aPanose, bool aHexadecimal)
{
    QStringList digits;
    // Digits 2 and 11 give "2-11" in decimal and "2-B" in hexadecimal.
    for (int digit = 1; digit <= PanoseDigitCount; ++digit)
        digits << QString::number(PanoseDigit(aPanose, digit), aHexadecimal ? 16 : 10).toUpper();
    return digits.join(u'-');
}

} // namespace vt
