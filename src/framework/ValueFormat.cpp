/*
 * Converts integers and floating-point numbers to and from text and tidies strings. Integer output
 * and input both follow one atomic display mode shared by all threads. The float functions use
 * either the default QLocale or the C locale; output goes through TrimmedFixed and input through a
 * Try function. The Try functions report bad text by their result, which the wrappers turn into a
 * default value or an exception.
 */
#include "framework/ValueFormat.h"

#include <QLocale>
#include <atomic>
#include <cmath>
#include <optional>

namespace vt {

namespace {

std::atomic<uint8_t> gDisplayMode{1};

QLocale UserLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QLocale InvariantLocale()
{
    QLocale locale = QLocale::c();
    // Rejecting group separators makes "1,234.5" fail to parse instead of being read as 1234.5.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

QString SpecialFloatText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Fixed-point text with at most `decimals` decimals and no trailing zeros.
QString TrimmedFixed(const QLocale &locale, double value, int decimals)
{
    if (!std::isfinite(value))
        return SpecialFloatText(value);
    QString text = locale.toString(value, 'f', decimals);
    const QString point = locale.decimalPoint();
    // Only zeros behind a decimal point may go: "2.50" becomes "2.5" and "2.00" becomes "2",
    // whereas the zeros of a text without a point belong to the number.
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    // Small negative values round to zero but keep their sign: -0.001 with two decimals gives
    // "-0.00", which is trimmed to "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

// The platform's integer conversion: optional sign, then "$", "0x", "0X", "x"
// or "X" for hexadecimal (at most 32 bits, taken as two's complement) or
// decimal digits within the 32-bit range.
std::optional<int> ParseInteger(const QString &text)
{
    qsizetype pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == QLatin1Char('-') || text[pos] == QLatin1Char('+')))
        negative = text[pos++] == QLatin1Char('-');
    const QStringView rest = QStringView(text).mid(pos);
    int base = 10;
    if (rest.startsWith(QLatin1Char('$')))
        base = 16, pos += 1;
    else if (rest.startsWith(QLatin1String("0x")) || rest.startsWith(QLatin1String("0X")))
        base = 16, pos += 2;
    else if (rest.startsWith(QLatin1Char('x')) || rest.startsWith(QLatin1Char('X')))
        base = 16, pos += 1;
    // A sign or prefix with no digits after it, such as "-" or "$", is no number, and neither is
    // an empty text.
    if (pos >= text.size())
        return std::nullopt;
    quint64 value = 0;
    for (; pos < text.size(); ++pos) {
        const char16_t u = text[pos].unicode();
        int digit;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (base == 16 && u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (base == 16 && u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else
            return std::nullopt;
        value = value * quint64(base) + quint64(digit);
        // Checking after each digit keeps the value within 32 bits, so the next multiplication
        // cannot overflow 64 bits however long the text is.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (base == 16) {
        // The 32 bits are reinterpreted as signed: "$FFFFFFFF" gives -1, while "-$10" gives -16
        // through the separate sign.
        const int v = int(quint32(value));
        return negative ? -v : v;
    }
    if (negative) {
        // The negative range reaches one further than the positive one: "-2147483648" is accepted,
        // "2147483648" is not.
        if (value > 2147483648ull)
            return std::nullopt;
        return int(-qint64(value));
    }
    if (value > 2147483647ull)
        return std::nullopt;
    return int(value);
}

} // namespace

uint8_t DisplayMode()
{
    return gDisplayMode.load();
}

void SetDisplayMode(uint8_t mode)
{
    gDisplayMode.store(mode);
}

void InitializeValueFormat()
{
    SetDisplayMode(1);
}

bool ContainsText(const QString &text, const QString &part, bool caseSensitive)
{
    if (caseSensitive)
        return text.contains(part);
    const QLocale locale;
    return locale.toUpper(text).contains(locale.toUpper(part));
}

QString ControlCharsToBlanks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() >= 0x20) {
            out += c;
            continue;
        }
        // A blank is added only behind a visible character, so a CR LF pair between two words
        // leaves one blank and leading control characters vanish. Blanks of the text itself are
        // copied above, so two in a row stay two.
        if (!out.isEmpty() && out.back().unicode() > 0x20)
            out += QLatin1Char(' ');
    }
    qsizetype first = 0;
    qsizetype last = out.size();
    while (first < last && out[first].unicode() <= 0x20)
        ++first;
    while (last > first && out[last - 1].unicode() <= 0x20)
        --last;
    return out.mid(first, last - first);
}

bool IsHexDisplay()
{
    return DisplayMode() != 0;
}

QString IntToDisplayStr(int value)
{
    // Read once, so that the whole call works with one mode even if another thread changes it
    // meanwhile.
    const uint8_t mode = DisplayMode();
    if (mode == 0)
        return QString::number(value);
    const QString prefix = mode == 1 ? QStringLiteral("$") : mode == 2 ? QStringLiteral("0x") : QString();
    // The width is only a minimum. In mode 1, 255 gives "$FF", 256 gives "$0100", 65536 gives
    // "$10000" and -1 gives "$FFFFFFFF".
    const int digits = value < 0 ? 8 : (value >= 256 ? 4 : 2);
    return prefix + QStringLiteral("%1").arg(quint32(value), digits, 16, QLatin1Char('0')).toUpper();
}

QString RangeToDisplayStr(int first, int last)
{
    // In mode 1, 65 to 90 gives "$41-$5A"; when last is not above first, first stands alone.
    if (first < last)
        return IntToDisplayStr(first) + QLatin1Char('-') + IntToDisplayStr(last);
    return IntToDisplayStr(first);
}

QString IntToStrOrEmpty(int value)
{
    return value < 0 ? QString() : QString::number(value);
}

QString FloatToStrInvariant(double value)
{
    return TrimmedFixed(InvariantLocale(), value, 10);
}

QString FloatToDisplayStr(bool precise, double value)
{
    return TrimmedFixed(UserLocale(), value, precise ? 5 : 2);
}

bool TryStrToFloatLocal(const QString &text, double &value)
{
    bool ok = false;
    const double v = QLocale().toDouble(text.trimmed(), &ok);
    // On failure the caller's value stays as it was.
    if (ok)
        value = v;
    return ok;
}

double StrToFloatDefLocal(const QString &text, double defaultValue)
{
    double value = 0;
    return TryStrToFloatLocal(text, value) ? value : defaultValue;
}

bool TryStrToFloatInvariant(const QString &text, double &value)
{
    bool ok = false;
    const double v = InvariantLocale().toDouble(text.trimmed(), &ok);
    if (ok)
        value = v;
    return ok;
}

double StrToFloatInvariant(const QString &text)
{
    double value = 0;
    if (!TryStrToFloatInvariant(text, value))
        throw EConvertError(SafeFormat(QStringLiteral("'%s' is not a valid floating point value"), {text}));
    return value;
}

double StrToFloatDefInvariant(const QString &text, double defaultValue)
{
    double value = 0;
    return TryStrToFloatInvariant(text, value) ? value : defaultValue;
}

int DisplayStrToInt(const QString &text)
{
    QString s = text.trimmed();
    // In mode 3 "10" becomes "$10" and yields 16, while in the other modes it yields 10. An empty
    // text becomes a bare "$", which ParseInteger refuses, so the result is -1.
    if (DisplayMode() == 3 && !s.startsWith(QLatin1Char('$')) && !s.startsWith(QLatin1String("0x")))
        s.prepend(QLatin1Char('$'));
    return ParseInteger(s).value_or(-1);
}

} // namespace vt
