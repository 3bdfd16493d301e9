/*
 * Turns property-list elements into typed values and reports what does not fit. Each reader checks
 * the element's tag first, then converts its text, then checks the range or count. A wrong tag,
 * range or count goes through RaiseError, whereas text that cannot be converted throws
 * EConvertError directly. WalkDict feeds the keys and values of a dict to a callback, which can
 * apply these readers to the value.
 */
#include "formats/ufo/UFOXml.h"

#include <QDate>

#include <cmath>

namespace vt {

namespace {

// Blanks around the digits are accepted, but "12.0" or an empty text throws.
qint64 toInteger(const QString &aText)
{
    bool ok = false;
    const qint64 value = aText.trimmed().toLongLong(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(aText));
    return value;
}

} // namespace

void TBaseXML::RaiseError(const QString &aMessage) const
{
    // The virtual ExceptionClass picks the exception, so a derived reader can throw its own class.
    // The throw below keeps the noreturn promise should that call ever come back.
    ExceptionClass()(aMessage);
    throw EUFOException(aMessage);
}

void TBaseXML::RaiseError(const QString &aFormat, const FormatArgs &aArguments) const
{
    RaiseError(Format(aFormat, aArguments));
}

void TBaseXML::RaiseNotFound(const QString &aName) const
{
    RaiseError(QStringLiteral("%s not found"), {aName});
}

double TBaseXML::ParseReal(const QString &aText)
{
    // Coordinates are whole numbers nearly always; the general conversion
    // costs far more than the digits.
    qsizetype i = 0;
    const bool negative = !aText.isEmpty() && aText[0] == u'-';
    i += negative;
    qint64 whole = 0;
    // Stopping at 16 characters keeps the sum far inside qint64. "-120" starts at index 1,
    // collects 120 and ends at the text's size, giving -120. "12.5" stops at the point and is left
    // to the general conversion.
    for (; i < aText.size() && i < 16 && aText[i] >= u'0' && aText[i] <= u'9'; ++i)
        whole = whole * 10 + (aText[i].unicode() - u'0');
    // At least one digit is required, so "" and "-" fall through and throw below.
    if (i == aText.size() && i > qsizetype(negative))
        return double(negative ? -whole : whole);
    bool ok = false;
    const double value = aText.trimmed().toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(aText));
    return value;
}

QString TBaseXML::ReadText(const TXmlElement &aNode) const
{
    if (aNode.tagName() != QLatin1String("string"))
        RaiseError(QStringLiteral("Expecting a string: %s - %s"), {aNode.tagName(), aNode.text()});
    QString text = aNode.text();
    // Trimmed of control characters and blanks, line breaks as CR LF.
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] <= u' ')
        ++first;
    while (last > first && text[last - 1] <= u' ')
        --last;
    text = text.mid(first, last - first);
    // Every line break is first reduced to a line feed, so an existing CR LF does not get a second
    // CR. "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

qint32 TBaseXML::ReadInt(const TXmlElement &aNode, bool aNonNegative) const
{
    if (aNode.tagName() != QLatin1String("integer"))
        RaiseError(QStringLiteral("Expecting an integer: %s - %s"), {aNode.tagName(), aNode.text()});
    const qint32 value = qint32(toInteger(aNode.text()));
    if (aNonNegative && value < 0)
        RaiseError(QStringLiteral("Negative integer value not allowed: %s - %s"), {aNode.tagName(), aNode.text()});
    return value;
}

qint32 TBaseXML::ReadNum(const TXmlElement &aNode, bool aNonNegative) const
{
    const QString name = aNode.tagName();
    if (name != QLatin1String("integer") && name != QLatin1String("real"))
        RaiseError(QStringLiteral("Expecting an integer or real: %s - %s"), {name, aNode.text()});
    // Rounding comes before the sign check: 2.5 gives 2, 3.5 gives 4, and -0.4 gives 0, which
    // passes as non-negative.
    const qint32 value = qint32(std::nearbyint(ParseReal(aNode.text())));
    if (aNonNegative && value < 0)
        RaiseError(QStringLiteral("Negative integer value not allowed: %s - %s"), {name, aNode.text()});
    return value;
}

double TBaseXML::ReadValue(const TXmlElement &aNode) const
{
    const QString name = aNode.tagName();
    if (name != QLatin1String("integer") && name != QLatin1String("real"))
        RaiseError(QStringLiteral("Expecting a value: %s - %s"), {name, aNode.text()});
    return ParseReal(aNode.text());
}

void TBaseXML::CheckRange(qint32 aValue, qint32 aLower, qint32 aUpper) const
{
    if (aValue < aLower || aValue > aUpper)
        RaiseError(QStringLiteral("Integer out of range: %d [%d-%d]"), {aValue, aLower, aUpper});
}

// Bits are passed on while the array is read, so a bad item raises after the earlier ones have
// been set. With aHighest 15, the list 3, 16 sets bit 3 and then fails. An empty array sets
// nothing, and a number listed twice is passed twice.
void TBaseXML::ReadBits(const TXmlElement &aNode, int aHighest, const std::function<void(int)> &aSetBit) const
{
    if (aNode.tagName() != QLatin1String("array"))
        RaiseError(QStringLiteral("Expecting bit numbers: %s - %s"), {aNode.tagName(), aNode.text()});
    for (TXmlElement item = aNode.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
        const qint32 bit = ReadInt(item, true);
        if (bit > aHighest)
            RaiseError(QStringLiteral("Bit number out of range: %d"), {bit});
        aSetBit(bit);
    }
}

// Negative items are refused, and the count must match exactly: both a shorter and a longer array
// raise.
QList<qint32> TBaseXML::ReadIntegerList(const TXmlElement &aNode, int aCount) const
{
    if (aNode.tagName() != QLatin1String("array"))
        RaiseError(QStringLiteral("Expecting array of integers: %s - %s"), {aNode.tagName(), aNode.text()});
    QList<qint32> values;
    for (TXmlElement item = aNode.firstChildElement(); !item.isNull(); item = item.nextSiblingElement())
        values.append(ReadInt(item, true));
    if (values.size() != aCount)
        RaiseError(QStringLiteral("Expecting %d integers"), {aCount});
    return values;
}

qint64 TBaseXML::ReadDate(const TXmlElement &aNode) const
{
    if (aNode.tagName() != QLatin1String("string"))
        RaiseError(QStringLiteral("Expecting a string: %s - %s"), {aNode.tagName(), aNode.text()});
    // In Qt's format MM is the month and mm the minutes. The whole text must fit the pattern, so a
    // date without a time is refused.
    const QDateTime when = QDateTime::fromString(aNode.text().trimmed(), QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    if (!when.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(aNode.text()));
    // The epoch takes the time spec of the parsed value, so both ends of the difference are the
    // same kind of time.
    const QDateTime epoch(QDate(1904, 1, 1), QTime(0, 0), when.timeSpec());
    return epoch.secsTo(when);
}

TXmlElement TBaseXML::RequiredChild(const TXmlElement &aParent, const QString &aName) const
{
    const TXmlElement child = aParent.firstChildElement(aName);
    if (child.isNull())
        RaiseNotFound(aName);
    return child;
}

void TBaseXML::WalkDict(const TXmlElement &aDict,
                        const std::function<void(const QString &, const TXmlElement &)> &aEntry) const
{
    // The children are collected first so that an odd count raises before any entry is delivered.
    // A misplaced key is found only on reaching its pair, after earlier pairs have gone to the
    // callback. An empty dict makes no calls, and repeated keys are each delivered in document
    // order.
    QList<TXmlElement> children;
    for (TXmlElement item = aDict.firstChildElement(); !item.isNull(); item = item.nextSiblingElement())
        children.append(item);
    if (children.size() % 2 != 0)
        RaiseError(QStringLiteral("Not an even number of nodes in dict"));
    for (qsizetype i = 0; i < children.size(); i += 2) {
        if (children[i].tagName() != QLatin1String("key"))
            RaiseNotFound(QStringLiteral("key"));
        aEntry(children[i].text(), children[i + 1]);
    }
}

} // namespace vt
