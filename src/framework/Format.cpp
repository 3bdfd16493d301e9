/*
 * Builds text from a format string with percent directives and a list of typed arguments. Format
 * scans from left to right, copies plain characters, reads each directive as index, justification,
 * width, precision and type letter, and hands floating-point values to the fixed, scientific or
 * general formatter. A type letter that does not suit its argument, a broken directive or a lack
 * of arguments raises EConvertError, which SafeFormat turns into a message text. The formatters
 * let snprintf produce the digits and then rework its text.
 */
#include "framework/Format.h"

#include <cmath>
#include <cstdio>

namespace vt {

// An Int32 of -1 gives 4294967295, an Int64 of -1 gives 18446744073709551615. Pointer arguments
// take the default branch.
quint64 FormatArg::asUInt64() const
{
    switch (fKind) {
    case Kind::Int32:
        return quint32(qint32(fInt)); // 32-bit values show as 32-bit two's complement
    case Kind::Int64:
        return quint64(fInt);
    default:
        return fUInt;
    }
}

namespace {

[[noreturn]] void invalidFormat(const QString &format)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

[[noreturn]] void missingArgument(const QString &format)
{
    throw EConvertError(QStringLiteral("No argument for format '%1'").arg(format));
}

// Expects bare digits; FormatFixed takes off sign and fraction first. A comma goes in where the
// count of digits still to come is a multiple of three: for "1234567" at i = 1 and i = 4, giving
// "1,234,567".
QString groupThousands(const QString &digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

QString padLeft(const QString &text, int width, QChar fill)
{
    return text.size() >= width ? text : QString(width - text.size(), fill) + text;
}

// Scientific form "d.dddE+ddd" with `digits` significant digits and an
// exponent of at least three digits.
QString formatScientific(double value, int digits)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN") : (value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF"));
    digits = qBound(1, digits, 18);
    char buf[64];
    // One digit stands before the point, hence digits - 1 decimals: 1234.5 with 3 digits prints as
    // "1.23E+03", and the exponent is then padded to give "1.23E+003".
    std::snprintf(buf, sizeof buf, "%.*E", digits - 1, value);
    QString text = QString::fromLatin1(buf);
    const int e = text.indexOf(QLatin1Char('E'));
    const QString mantissa = text.left(e);
    const QChar sign = text[e + 1];
    const QString exponent = padLeft(text.mid(e + 2), 3, QLatin1Char('0'));
    return mantissa + QLatin1Char('E') + sign + exponent;
}

// General form: the shorter of fixed and scientific with `digits` significant
// digits, trailing zeros dropped.
QString formatGeneral(double value, int digits)
{
    if (!std::isfinite(value))
        return formatScientific(value, digits);
    digits = qBound(1, digits, 18);
    if (value == 0)
        return QStringLiteral("0");
    // The power of ten of the leading digit: 3 for 1234.5, -4 for 0.00012. Zero has to be gone by
    // now, since its logarithm is minus infinity and cannot be converted to int.
    const int exponent = int(std::floor(std::log10(std::fabs(value))));
    // With 15 digits, 2E15 goes scientific because its 16 integral digits exceed the precision,
    // while 0.00002, with exponent -5, is still written out.
    if (exponent >= digits || exponent < -5) {
        QString text = formatScientific(value, digits);
        const int e = text.indexOf(QLatin1Char('E'));
        QString mantissa = text.left(e);
        if (mantissa.contains(QLatin1Char('.'))) {
            while (mantissa.endsWith(QLatin1Char('0')))
                mantissa.chop(1);
            if (mantissa.endsWith(QLatin1Char('.')))
                mantissa.chop(1);
        }
        // Undoes the padding of the exponent and drops a plus sign: "1.5E+020" becomes "1.5E20"
        // and "1.5E-007" becomes "1.5E-7".
        QString exp = text.mid(e + 2);
        while (exp.size() > 1 && exp.startsWith(QLatin1Char('0')))
            exp.remove(0, 1);
        const QChar sign = text[e + 1];
        return mantissa + QLatin1Char('E') + (sign == QLatin1Char('-') ? QStringLiteral("-") : QString()) + exp;
    }
    // Leaves as many decimals as the integral digits have not used up: 1234.5 with 6 digits gets 6
    // - 1 - 3 = 2, so "1234.50", trimmed below to "1234.5".
    QString text = FormatFixed(value, qMax(0, digits - 1 - exponent));
    // Zeros are cut only when there is a decimal point; otherwise 100 would shrink to 1.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace

QString FormatFixed(double value, int decimals, bool thousands)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN") : (value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF"));
    decimals = qBound(0, decimals, 18);
    // Room for the largest double: 309 integral digits, sign, point and 18 decimals make 329
    // characters plus the closing zero.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    QString text = QString::fromLatin1(buf);
    if (!thousands)
        return text;
    // The sign must not be counted as a digit: "-123456" grouped as it stands would become
    // "-,123,456".
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const int point = text.indexOf(QLatin1Char('.'));
    const QString integral = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point);
    return (negative ? QStringLiteral("-") : QString()) + groupThousands(integral) + fraction;
}

QString Format(const QString &format, const FormatArgs &args)
{
    QString out;
    out.reserve(format.size() + 16 * args.size());
    // Shared by values and "*" numbers. An index directive moves it and later directives go on
    // from there: after "%0:s" a plain "%s" reads argument 1.
    int argIndex = 0;
    const int n = format.size();
    int i = 0;

    auto nextArg = [&]() -> const FormatArg & {
        if (argIndex >= args.size())
            missingArgument(format);
        return args[argIndex++];
    };
    // A number of the directive, or "*" taken from the arguments.
    auto readNumber = [&](int &value) -> bool {
        // A "*" uses up its argument before the value is fetched, so "%*d" takes the width first
        // and the number second. A negative one counts as no width or precision given, but is
        // refused as an index.
        if (i < n && format[i] == QLatin1Char('*')) {
            const FormatArg &a = nextArg();
            if (!a.isInteger())
                invalidFormat(format);
            value = int(a.asInt64());
            ++i;
            return true;
        }
        if (i >= n || !format[i].isDigit())
            return false;
        value = 0;
        while (i < n && format[i].isDigit()) {
            // Capped at 1048576 after each digit, so a long run of digits cannot overflow int.
            value = qMin(value * 10 + format[i].digitValue(), 1 << 20);
            ++i;
        }
        return true;
    };

    while (i < n) {
        const QChar c = format[i];
        if (c != QLatin1Char('%')) {
            out += c;
            ++i;
            continue;
        }
        ++i;
        if (i >= n)
            invalidFormat(format);
        if (format[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }

        // In "%1:-8.3f" the colon makes 1 the index, "-" sets leftJustify, and 8 and 3 become
        // width and precision. In "%8d" no colon follows, so the number already read serves as the
        // width.
        bool leftJustify = false;
        int width = -1;
        int precision = -1;
        int number = -1;
        // An argument index looks like a width followed by ':'.
        if (readNumber(number) && i < n && format[i] == QLatin1Char(':')) {
            if (number < 0)
                invalidFormat(format);
            argIndex = number;
            ++i;
            number = -1;
            if (i < n && format[i] == QLatin1Char('-')) {
                leftJustify = true;
                ++i;
            }
            readNumber(width);
        } else if (number >= 0) {
            width = number;
        } else if (i < n && format[i] == QLatin1Char('-')) {
            leftJustify = true;
            ++i;
            readNumber(width);
        }
        if (i < n && format[i] == QLatin1Char('.')) {
            ++i;
            // A point without a number means precision 0, as in "%.f"; with no point at all
            // precision stays -1 and the type picks its own default.
            if (!readNumber(precision))
                precision = 0;
        }
        if (i >= n)
            invalidFormat(format);
        const QChar type = format[i].toLower();
        ++i;

        const FormatArg &arg = nextArg();
        QString text;
        switch (type.unicode()) {
        case 'd':
        case 'u': {
            if (!arg.isInteger())
                invalidFormat(format);
            qint64 v = arg.asInt64();
            bool negative = false;
            QString digits;
            if (type == QLatin1Char('u') && v < 0)
                digits = QString::number(arg.asUInt64());
            else {
                negative = v < 0;
                // Negating as unsigned also works for the smallest qint64, whose positive
                // counterpart does not fit the signed type.
                digits = QString::number(negative ? -quint64(v) : quint64(v));
            }
            // For whole numbers precision is a minimum count of digits, and the sign is added
            // afterwards: -5 under "%.3d" gives "-005".
            if (precision > 0)
                digits = padLeft(digits, precision, QLatin1Char('0'));
            text = negative ? QLatin1Char('-') + digits : digits;
            break;
        }
        case 'x':
            if (!arg.isInteger())
                invalidFormat(format);
            text = QString::number(arg.asUInt64(), 16).toUpper();
            if (precision > 0)
                text = padLeft(text, precision, QLatin1Char('0'));
            break;
        case 'e':
            if (arg.kind() != FormatArg::Kind::Float)
                invalidFormat(format);
            text = formatScientific(arg.asFloat(), precision < 0 ? 15 : precision);
            break;
        case 'f':
            if (arg.kind() != FormatArg::Kind::Float)
                invalidFormat(format);
            text = FormatFixed(arg.asFloat(), precision < 0 ? 2 : precision);
            break;
        case 'g':
            if (arg.kind() != FormatArg::Kind::Float)
                invalidFormat(format);
            text = formatGeneral(arg.asFloat(), precision < 0 ? 15 : precision);
            break;
        case 'n':
        case 'm':
            if (arg.kind() != FormatArg::Kind::Float)
                invalidFormat(format);
            text = FormatFixed(arg.asFloat(), precision < 0 ? 2 : precision, true);
            break;
        case 'p':
            if (arg.kind() != FormatArg::Kind::Pointer)
                invalidFormat(format);
            // Two hexadecimal digits per byte of a pointer, so 16 digits on a 64-bit platform.
            text = padLeft(QString::number(arg.asUInt64(), 16).toUpper(), 2 * int(sizeof(void *)), QLatin1Char('0'));
            break;
        case 's':
            if (arg.kind() != FormatArg::Kind::String)
                invalidFormat(format);
            text = arg.asString();
            // For strings precision is a maximum: "abcdef" under "%.3s" gives "abc".
            if (precision >= 0 && text.size() > precision)
                text.truncate(precision);
            break;
        default:
            invalidFormat(format);
        }
        // Width is a minimum only; longer text is never cut here. The fill is spaces, so zero
        // padding comes from the precision alone.
        if (width > text.size())
            text = leftJustify ? text + QString(width - text.size(), QLatin1Char(' '))
                               : QString(width - text.size(), QLatin1Char(' ')) + text;
        out += text;
    }
    return out;
}

QString SafeFormat(const QString &format, const FormatArgs &args)
{
    // EConvertError derives from Exception, so its handler has to stand first or it would never be
    // reached. Exceptions outside this family, such as std::bad_alloc, still reach the caller.
    try {
        return Format(format, args);
    } catch (const EConvertError &e) {
        return QStringLiteral("Format raised an EConvertError exception for ") + format + QStringLiteral(" Message: ") + e.Message();
    } catch (const Exception &e) {
        return QStringLiteral("Format raised an Exception for ") + format + QStringLiteral(" Message: ") + e.Message();
    }
}

} // namespace vt
