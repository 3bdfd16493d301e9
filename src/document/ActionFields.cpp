/*
 * Maps field names to setters that parse a text and store the result in a bound variable. Bind
 * adds an entry that captures the variable by reference, and Set later finds the entry by name and
 * runs it. The variables must therefore outlive the table and stay at the same address. List and
 * point fields share SplitList and the two number parsers, and a text that does not parse raises a
 * font exception.
 */
#include "document/ActionFields.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.records.h"

namespace vt {

namespace {

// Blanks around the number are accepted; an empty text or "1.5" raises, naming the field and the
// untrimmed text.
int parseInt(const QString &aName, const QString &aText)
{
    bool ok = false;
    const int value = aText.trimmed().toInt(&ok);
    if (!ok)
        TActionFields::RaiseInvalid(aName, aText);
    return value;
}

double parseDouble(const QString &aName, const QString &aText)
{
    bool ok = false;
    const double value = aText.trimmed().toDouble(&ok);
    if (!ok)
        TActionFields::RaiseInvalid(aName, aText);
    return value;
}

} // namespace

// Names are not checked for duplicates; Set runs the first match.
void TActionFields::Add(const QString &aName, TSetter aSetter)
{
    fFields.push_back({aName, std::move(aSetter)});
}

void TActionFields::Bind(const QString &aName, bool &aField)
{
    Add(aName, [&aField, aName](const QString &aText) {
        const QString text = aText.trimmed().toLower();
        if (text == u"true" || text == u"1")
            aField = true;
        else if (text == u"false" || text == u"0")
            aField = false;
        else
            RaiseInvalid(aName, aText);
    });
}

void TActionFields::Bind(const QString &aName, int &aField)
{
    Add(aName, [&aField, aName](const QString &aText) { aField = parseInt(aName, aText); });
}

void TActionFields::Bind(const QString &aName, double &aField)
{
    Add(aName, [&aField, aName](const QString &aText) { aField = parseDouble(aName, aText); });
}

void TActionFields::Bind(const QString &aName, QString &aField)
{
    // The text is taken as it stands, with its outer blanks, unlike in the other bindings.
    Add(aName, [&aField](const QString &aText) { aField = aText; });
}

void TActionFields::Bind(const QString &aName, QList<int> &aField)
{
    Add(aName, [&aField, aName](const QString &aText) {
        // The old list is emptied first, so an empty text gives an empty list.
        aField.clear();
        for (const QString &word : SplitList(aText))
            aField.append(parseInt(aName, word));
    });
}

void TActionFields::Bind(const QString &aName, QList<double> &aField)
{
    Add(aName, [&aField, aName](const QString &aText) {
        aField.clear();
        for (const QString &word : SplitList(aText))
            aField.append(parseDouble(aName, word));
    });
}

void TActionFields::Bind(const QString &aName, QStringList &aField)
{
    Add(aName, [&aField](const QString &aText) { aField = SplitList(aText); });
}

void TActionFields::Bind(const QString &aName, TCoordinatePoint &aField)
{
    Add(aName, [&aField, aName](const QString &aText) {
        const QStringList words = SplitList(aText);
        // Exactly two words are needed: "10, 20" gives X = 10 and Y = 20, a lone "10" raises.
        if (words.size() != 2)
            RaiseInvalid(aName, aText);
        aField.X = parseDouble(aName, words[0]);
        aField.Y = parseDouble(aName, words[1]);
    });
}

bool TActionFields::Contains(const QString &aName) const
{
    for (const TField &field : fFields)
        if (field.name == aName)
            return true;
    return false;
}

QStringList TActionFields::Names() const
{
    QStringList names;
    for (const TField &field : fFields)
        names.append(field.name);
    return names;
}

// Can be const because it writes to the bound variables and leaves the table itself alone.
void TActionFields::Set(const QString &aName, const QString &aText) const
{
    for (const TField &field : fFields)
        if (field.name == aName) {
            field.setter(aText);
            return;
        }
    RaiseFontException(QStringLiteral("Unknown field %1").arg(aName));
}

int TActionFields::EnumValue(const QString &aName, const QString &aText, const QStringList &aValueNames)
{
    const QString text = aText.trimmed();
    // A name takes precedence over a number and must match in case. With three names, the second
    // name gives 1, "2" gives 2 and "3" raises.
    const int index = aValueNames.indexOf(text);
    if (index >= 0)
        return index;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0 || value >= aValueNames.size())
        RaiseInvalid(aName, aText);
    return value;
}

QStringList TActionFields::SplitList(const QString &aText)
{
    QStringList words;
    // Empty parts are dropped before trimming: "1,,2" gives two words, but "1, ,2" gives three
    // with an empty one in the middle, which the number parsers reject.
    for (const QString &word : aText.split(u',', Qt::SkipEmptyParts))
        words.append(word.trimmed());
    return words;
}

void TActionFields::RaiseInvalid(const QString &aName, const QString &aText)
{
    // Both arguments go in with one call, so a "%2" inside the user's text is not replaced.
    RaiseFontException(QStringLiteral("Invalid value %1 for field %2").arg(aText, aName));
}

} // namespace vt
