/*
 * Keeps the nodes of a parsed source and converts their text to typed values at each call. A node
 * owns its children through a TGlyphsItems list, and each list points back to its node, so Path
 * climbs node, list, node up to the root. Find and Value set the found flag that Info prints. A
 * conversion raises, falls back to a default or returns false, depending on the method, and what
 * it finds wrong is not stored in the node.
 */
#include "formats/glyphs/GlyphsItem.h"

#include "framework/Format.h"
#include "framework/ValueFormat.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.names.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <QDateTime>

namespace vt {

namespace {

[[noreturn]] void RaiseNotInteger(const QString &aText)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(aText));
}

// The numbers sources hold by the million: a sign, up to fifteen digits and
// a decimal point. The quotient of two exact doubles is correctly rounded,
// so the result equals the general conversion's, which takes everything else.
bool TryPlainDecimal(const QString &aText, double &aValue)
{
    // Powers of ten up to 1e15 and mantissas of fifteen digits are both exact in a double. "12.50"
    // gives mantissa 1250 and two decimals, so 1250 / 100 = 12.5.
    static constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const qsizetype n = aText.size();
    qsizetype i = 0;
    const bool negative = n > 0 && aText[0] == u'-';
    if (negative)
        ++i;
    qint64 mantissa = 0;
    int digits = 0;
    int decimals = -1;
    for (; i < n; ++i) {
        const char16_t c = aText[i].unicode();
        if (c == u'.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        // Leading zeros count as digits too. A sixteenth digit, a second point, a plus sign or an
        // exponent leaves the text to the general conversion.
        if (c < u'0' || c > u'9' || digits == 15)
            return false;
        mantissa = mantissa * 10 + (c - u'0');
        ++digits;
        if (decimals >= 0)
            ++decimals;
    }
    if (digits == 0)
        return false;
    const double value = decimals > 0 ? double(mantissa) / kPowers[decimals] : double(mantissa);
    // The sign is applied to the double, so "-0" stays negative zero, which the integer mantissa
    // could not hold.
    aValue = negative ? -value : value;
    return true;
}

quint8 ColorByte(TGlyphsItem &aItem) { return quint8(std::clamp(aItem.ValueAsInteger(), 0, 255)); }

} // namespace

void RaiseGlyphsError(const QString &aMessage) { throw EInternalParserError(aMessage); }

TGlyphsItem *FindCustomParameter(const TGlyphsItem *aParameters, const QString &aName)
{
    if (!aParameters)
        return nullptr;
    for (const auto &parameter : aParameters->Children()) {
        const TGlyphsItems &entries = parameter->Children();
        TGlyphsItem *name = entries.Find(QStringLiteral("name"));
        if (!name || name->Value() != aName)
            continue;
        // A disabled parameter ends the search, even if an enabled one of the same name follows.
        // An entry without "value" does not end it.
        if (TGlyphsItem *disabled = entries.Find(QStringLiteral("disabled")); disabled && disabled->ValueAsBoolean())
            return nullptr;
        if (TGlyphsItem *value = entries.Find(QStringLiteral("value")))
            return value;
    }
    return nullptr;
}

// Takes ownership. The returned reference survives later additions, because growing the vector
// moves the pointers and not the nodes; the parser relies on this when it remembers nodes by
// address.
TGlyphsItem &TGlyphsItems::Add(std::unique_ptr<TGlyphsItem> aItem)
{
    // Most dictionaries and arrays of a source hold a few entries.
    if (fItems.empty())
        fItems.reserve(4);
    fItems.push_back(std::move(aItem));
    return *fItems.back();
}

TGlyphsItem *TGlyphsItems::Find(const QString &aKey) const
{
    for (const auto &item : fItems) {
        if (item->Key() == aKey) {
            item->MarkFound();
            return item.get();
        }
    }
    return nullptr;
}

TGlyphsItem &TGlyphsItems::Needed(const QString &aKey) const
{
    if (TGlyphsItem *item = Find(aKey))
        return *item;
    // The root has no key, so its path is empty and the shorter message is used.
    const QString path = fParent ? fParent->Path() : QString();
    if (path.isEmpty())
        RaiseGlyphsError(Format(QStringLiteral("Key %s not found."), {aKey}));
    RaiseGlyphsError(Format(QStringLiteral("Key %s not found in %s. (%s)"), {aKey, path, fParent->Info()}));
}

QString TGlyphsItems::ValueAsText(const QString &aKey) const { return Needed(aKey).Value(); }
TTag TGlyphsItems::ValueAsTag(const QString &aKey) const { return Needed(aKey).ValueAsTag(); }
qint32 TGlyphsItems::ValueAsInteger(const QString &aKey) const { return Needed(aKey).ValueAsInteger(); }

QString TGlyphsItems::ValueAsTextDef(const QString &aKey, const QString &aDefault) const
{
    TGlyphsItem *item = Find(aKey);
    return item ? item->Value() : aDefault;
}

qint32 TGlyphsItems::ValueAsIntegerDef(const QString &aKey, qint32 aDefault) const
{
    TGlyphsItem *item = Find(aKey);
    return item ? item->ValueAsInteger() : aDefault;
}

void TGlyphsItems::ValueAsCoordinates(const QString &aKey, const TVariationAxes &aAxes,
                                      TVarCoordinates &aCoordinates) const
{
    aCoordinates.clear();
    if (TGlyphsItem *item = Find(aKey)) {
        // The result is ignored on purpose of the fallback: a list of the wrong length leaves
        // zeros, not the 100s of a missing key.
        item->TryValueAsCoordinates(aAxes, aCoordinates);
        return;
    }
    for (int i = 0; i < aAxes.Count(); ++i)
        aCoordinates.append(i < 2 ? 100.0f : 0.0f);
}

TGlyphsItem &TGlyphsItem::AddChild(const QString &aKey, const TAbstractToken *aToken)
{
    TGlyphsItem &child = fChildren.Add(std::make_unique<TGlyphsItem>(&fChildren));
    child.fKey = aKey;
    if (aToken)
        child.SetPosition(aToken->Line(), aToken->Col());
    return child;
}

QString TGlyphsItem::Debug() const
{
    if (fLine == 0)
        return QString();
    return QStringLiteral("(%1, %2) ").arg(fLine).arg(fCol);
}

QString TGlyphsItem::Info() const
{
    const QString text = Debug() + u' ' + fKey + QStringLiteral("-> ") + fValue;
    return fFound ? QStringLiteral("[#] ") + text : text;
}

// Array elements have an empty key and leave a gap: "layers" in a glyph record reads "glyphs ->
// -> layers".
QString TGlyphsItem::Path() const
{
    const QString parentPath = fParent && fParent->Parent() ? fParent->Parent()->Path() : QString();
    return parentPath.isEmpty() ? fKey : parentPath + QStringLiteral(" -> ") + fKey;
}

// Only the exact text "1" is true; an empty value, "0" and "true" are all false.
bool TGlyphsItem::ValueAsBoolean() { return Value() == QLatin1String("1"); }

qint32 TGlyphsItem::ValueAsInteger()
{
    qint32 value = 0;
    if (!TryValueAsInteger(value))
        RaiseNotInteger(fValue);
    return value;
}

// Only an empty value becomes 0; other text that is no integer still raises.
qint32 TGlyphsItem::ValueAsIntegerDef() { return Value().isEmpty() ? 0 : ValueAsInteger(); }

bool TGlyphsItem::TryValueAsInteger(qint32 &aValue)
{
    int value = 0;
    if (!TryPlatformStrToInt(Value(), value))
        return false;
    aValue = value;
    return true;
}

qint32 TGlyphsItem::ValueAsHex()
{
    // The source writes the digits without a prefix; the "$" asks the conversion for hexadecimal,
    // so "1F" gives 31.
    int value = 0;
    if (!TryPlatformStrToInt(u'$' + Value(), value))
        RaiseNotInteger(u'$' + fValue);
    return value;
}

double TGlyphsItem::ValueAsFloat()
{
    double value = 0;
    // Value() has to come first because it marks the node found; fValue is then the same text.
    return TryPlainDecimal(Value(), value) ? value : StrToFloatInvariant(fValue);
}

bool TGlyphsItem::TryValueAsFloat(double &aValue)
{
    return TryPlainDecimal(Value(), aValue) || TryStrToFloatInvariant(fValue, aValue);
}

double TGlyphsItem::KeyAsFloat() const { return StrToFloatInvariant(fKey); }

TTag TGlyphsItem::KeyAsTag() const { return StringToTag(fKey.left(4)); }

TTag TGlyphsItem::ValueAsTag() { return StringToTag(Value().left(4)); }

QString TGlyphsItem::ValueUncurled()
{
    // "{5}" gives "5". Text without both braces gives an empty string, and so does "{}", so
    // callers cannot tell these two apart.
    const QString &value = Value();
    if (value.size() >= 2 && value.startsWith(u'{') && value.endsWith(u'}'))
        return value.mid(1, value.size() - 2);
    return QString();
}

qint64 TGlyphsItem::ValueAsDate()
{
    const QString &value = Value();
    // Read as universal time: a local clock's summer hour would shift the count.
    const QDate date = QDate::fromString(value.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(value.mid(11, 8), QStringLiteral("HH:mm:ss"));
    // The length is tested before value[10], which keeps the index in range. "1904-01-02 00:00:10"
    // passes and gives 86410.
    if (!date.isValid() || !time.isValid() || value.size() < 19 || value[10] != u' ')
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(value));
    return QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC).secsTo(QDateTime(date, time, Qt::UTC));
}

quint32 TGlyphsItem::ValueAsBits()
{
    // Each child is a bit number: 0, 1 and 8 give 1 + 2 + 256 = 259. Numbers outside 0 to 31 are
    // skipped, and repeats change nothing.
    quint32 bits = 0;
    for (const auto &child : fChildren) {
        const qint32 bit = child->ValueAsInteger();
        if (bit >= 0 && bit < 32)
            bits |= 1u << bit;
    }
    return bits;
}

TAlphaColor TGlyphsItem::ValueAsColor()
{
    auto argb = [](quint32 aRed, quint32 aGreen, quint32 aBlue, quint32 aAlpha) {
        return TAlphaColor(aAlpha << 24 | aRed << 16 | aGreen << 8 | aBlue);
    };
    // Two children are grey and alpha, four are red, green, blue and alpha, and any other count
    // gives opaque black. (255, 128) becomes 0x80FFFFFF.
    if (fChildren.Count() == 2) {
        const quint8 grey = ColorByte(fChildren[0]);
        return argb(grey, grey, grey, ColorByte(fChildren[1]));
    }
    if (fChildren.Count() == 4)
        return argb(ColorByte(fChildren[0]), ColorByte(fChildren[1]), ColorByte(fChildren[2]),
                    ColorByte(fChildren[3]));
    return argb(0, 0, 0, 255);
}

QString TGlyphsItem::ValueAsMetric(const QString &, int) const { return QString(); }

std::array<quint8, 10> TGlyphsItem::AsPanose()
{
    std::array<quint8, 10> panose{};
    // A short list gives ten zeros and not a partly filled array; elements after the tenth are
    // ignored.
    if (fChildren.Count() < 10)
        return panose;
    for (int i = 0; i < 10; ++i)
        panose[size_t(i)] = quint8(fChildren[i].ValueAsInteger());
    return panose;
}

bool TGlyphsItem::TryValueAsCoordinates(const TVariationAxes &aAxes, TVarCoordinates &aCoordinates)
{
    aCoordinates.clear();
    for (const auto &child : fChildren)
        aCoordinates.append(float(child->ValueAsFloat()));
    // The count is compared after all children are converted, so a child that is no number raises
    // even in a list of the wrong length. Two values for three used axes give three zeros and
    // false.
    if (aCoordinates.size() == aAxes.Used())
        return true;
    aCoordinates.clear();
    for (int i = 0; i < aAxes.Used(); ++i)
        aCoordinates.append(0.0f);
    return false;
}

} // namespace vt
