// The STAT table block: the elided fallback name, the design axes with
// their order and names, and the axis values that replace the font's.
#include "featurecode/fea/fea.parser.h"

#include "document/FontContainer.h"
#include "model/variations/VariationAxes.h"

namespace vt {

using namespace fea;

namespace {

// Reads the statements of a STAT block and stores them in the font's style attributes and
// variation axes. ParseSTATTable picks the statement and hands an AxisValue to ParseSTATAxisValue,
// which in turn hands a location to ParseSTATLocation. The three share the token walker, so a
// handler has to stop on the last token of its statement, from where the enclosing block loop
// steps on.
constexpr quint16 kOlderSiblingFontAttribute = 1;
constexpr quint16 kElidableAxisValueName = 2;

} // namespace

void TFEAParser::ParseSTATTable()
{
    // Without a font the block is read and checked, and changes nothing.
    TFontContainer *font = fIgnoreTables ? nullptr : fFontContainer;
    // These locals take the results when there is no font, so the parsing below needs no second
    // path. The value list is built on the axes and therefore comes after them.
    TVariationAxes noAxes;
    TStatAxisValues noValues(noAxes);
    TSingleNameList noNames;
    TStatAxisValues &values = font ? font->StyleAttributes().StatAxisValues : noValues;
    TSingleNameList &fallbackNames = font ? font->StyleAttributes().ElidedFallbackNames : noNames;
    // The block replaces the axis values the font had, so a second STAT block also drops those of
    // the first.
    values.Clear();
    ReadTableBlock([&](TFEAToken *aToken) {
        const QString statement = aToken->Value();
        if (!aToken->IsType(ttIdentifier))
            Errors().RaiseUnExpectError(*aToken);
        if (statement == QLatin1String("ElidedFallbackName")) {
            ReadNameBlock([&fallbackNames](const TNameRecord &aRecord) {
                fallbackNames.ForceName(aRecord.LanguageId, aRecord.Content);
            });
        } else if (statement == QLatin1String("ElidedFallbackNameID")) {
            fWalker.NextCheckEOF();
            const int id = ReadNameNumber();
            // ReadNameNumber has already stepped past the number, so the semicolon is checked on
            // the current token instead of the next.
            fWalker.CheckPivotType(ttSemicolon);
            if (font)
                font->AssignNameValuesByID(fallbackNames, id);
        } else if (statement == QLatin1String("DesignAxis")) {
            fWalker.NextExpectType(ttIdentifier);
            // The tag is cut to four characters, so "weight" would be looked up as "weig".
            const QString tag = WithoutBackslash(CurrentToken()->Value()).left(4);
            fWalker.NextCheckEOF();
            const int order = ReadPlainInteger();
            TVariationAxis *axis = font ? font->VariationAxes().FindByTag(tag) : nullptr;
            // An axis the font does not vary along is named in STAT only.
            if (font && !axis) {
                axis = font->AddVariationAxis(-1, true);
                axis->InitByTag(tag);
            }
            if (axis)
                axis->axisOrdering = quint16(order);
            // The names are read even when the axis is null, which keeps the walker in step and
            // the syntax checked.
            ReadNameBlock([axis](const TNameRecord &aRecord) {
                if (axis)
                    axis->Names.ForceName(aRecord.LanguageId, aRecord.Content);
            });
        } else if (statement == QLatin1String("AxisValue")) {
            TStatAxisValue *value = values.AddStatAxisValue();
            ParseSTATAxisValue(*value);
        } else {
            Errors().RaiseUnExpectError(*aToken);
        }
    });
}

void TFEAParser::ParseSTATAxisValue(TStatAxisValue &aValue)
{
    ReadIdentifierBlock([&](TFEAToken *aToken) {
        const QString entry = aToken->Value();
        if (entry == QLatin1String("flag")) {
            // The flags are gathered afresh for each statement, so a second flag statement
            // replaces the first. Both names together give 1 | 2 = 3, and an unsupported name adds
            // nothing but a warning.
            quint16 flags = 0;
            while (!fWalker.NextIfType(ttSemicolon)) {
                fWalker.NextExpectType(ttIdentifier);
                const QString flag = CurrentToken()->Value();
                if (flag == QLatin1String("OlderSiblingFontAttribute"))
                    flags |= kOlderSiblingFontAttribute;
                else if (flag == QLatin1String("ElidableAxisValueName"))
                    flags |= kElidableAxisValueName;
                else
                    Errors().RaiseWarning(CurrentToken(), QStringLiteral("axis flag value \"%s\" is not supported"),
                                          {flag});
            }
            aValue.SetFlags(flags);
        } else if (entry == QLatin1String("name")) {
            fWalker.NextCheckEOF();
            const TNameRecord record = ReadNameRecord();
            if (IsWindowsName(record))
                aValue.ValueNames.ForceName(record.LanguageId, record.Content);
        } else if (entry == QLatin1String("location")) {
            ParseSTATLocation(aValue);
        } else {
            Errors().RaiseUnExpectError(*aToken);
        }
    });
    // The ";" after the block.
    fWalker.NextCheckEOF();
}

// The count of numbers after the axis tag picks the format. One number is a plain value, "400 700"
// is a value with a linked value (format 3), and "400 300 500" is the value 400 with the range 300
// to 500 (format 2).
void TFEAParser::ParseSTATLocation(TStatAxisValue &aValue)
{
    fWalker.NextCheckEOF();
    TVariationAxis *axis = ReadAxis();
    fWalker.NextCheckEOF();
    const double value = ReadAxisBound(*axis);
    // The count is taken before this location is added: the first location finds none and gives
    // format 1, a further one gives format 4.
    aValue.format = aValue.axisCombinations.Count() > 0 ? 4 : 1;
    aValue.AddAxisValue(axis, value);
    if (fWalker.NextIfType(ttSemicolon))
        return;
    fWalker.NextCheckEOF();
    const double second = axis->axisUsed ? ReadAxisBound(*axis) : ReadDecimal();
    if (fWalker.NextIfType(ttSemicolon)) {
        aValue.format = 3;
        aValue.linkedValue = second;
        return;
    }
    fWalker.NextCheckEOF();
    const double third = ReadAxisBound(*axis);
    aValue.format = 2;
    aValue.rangeMinValue = DoubleToFixedRec(second);
    aValue.rangeMaxValue = DoubleToFixedRec(third);
    fWalker.NextExpectType(ttSemicolon);
}

} // namespace vt
