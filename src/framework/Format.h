// Formatting with the directives the whole program uses:
//   "%" [index ":"] ["-"] [width] ["." precision] type
// with the types d, u, x (upper-case hexadecimal), e, f, g, n (thousands
// separators), m, p and s; width and precision may be "*", taken from the
// arguments. %d and %x pad to the precision with zeros, %s cuts at it.
// Numbers always use "." as decimal and "," as thousands separator, so texts
// never depend on the machine's locale.
#pragma once

#include "framework/Exception.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <initializer_list>

namespace vt {

class FormatArg {
public:
    enum class Kind { Int32, Int64, UInt32, UInt64, Float, String, Pointer };

    FormatArg(int v) : fKind(Kind::Int32), fInt(v) {}
    FormatArg(short v) : fKind(Kind::Int32), fInt(v) {}
    FormatArg(signed char v) : fKind(Kind::Int32), fInt(v) {}
    FormatArg(long v) : fKind(Kind::Int64), fInt(v) {}
    FormatArg(long long v) : fKind(Kind::Int64), fInt(v) {}
    FormatArg(unsigned v) : fKind(Kind::UInt32), fUInt(v) {}
    FormatArg(unsigned short v) : fKind(Kind::UInt32), fUInt(v) {}
    FormatArg(unsigned char v) : fKind(Kind::UInt32), fUInt(v) {}
    FormatArg(unsigned long v) : fKind(Kind::UInt64), fUInt(v) {}
    FormatArg(unsigned long long v) : fKind(Kind::UInt64), fUInt(v) {}
    FormatArg(double v) : fKind(Kind::Float), fFloat(v) {}
    FormatArg(float v) : fKind(Kind::Float), fFloat(v) {}
    FormatArg(const QString &v) : fKind(Kind::String), fInt(0), fString(v) {}
    FormatArg(QStringView v) : fKind(Kind::String), fInt(0), fString(v.toString()) {}
    FormatArg(const char *v) : fKind(Kind::String), fInt(0), fString(QString::fromUtf8(v)) {}
    FormatArg(QChar v) : fKind(Kind::String), fInt(0), fString(v) {}
    FormatArg(const void *v) : fKind(Kind::Pointer), fUInt(reinterpret_cast<quintptr>(v)) {}
    FormatArg(bool) = delete; // a Boolean has no format directive

    Kind kind() const { return fKind; }
    bool isInteger() const { return fKind <= Kind::UInt64; }
    qint64 asInt64() const { return (fKind == Kind::UInt32 || fKind == Kind::UInt64) ? qint64(fUInt) : fInt; }
    quint64 asUInt64() const;
    double asFloat() const { return fFloat; }
    const QString &asString() const { return fString; }

private:
    Kind fKind;
    union {
        qint64 fInt;
        quint64 fUInt;
        double fFloat;
    };
    QString fString;
};

using FormatArgs = QList<FormatArg>;

// Raises EConvertError ("Format '%s' invalid or incompatible with argument",
// "No argument for format '%s'") when the arguments do not fit the format.
QString Format(const QString &format, const FormatArgs &args);
inline QString Format(const QString &format, std::initializer_list<FormatArg> args)
{
    return Format(format, FormatArgs(args));
}

// Never raises for a format problem: the message then describes the error,
// "Format raised an EConvertError exception for <format> Message: <message>".
QString SafeFormat(const QString &format, const FormatArgs &args);
inline QString SafeFormat(const QString &format, std::initializer_list<FormatArg> args)
{
    return SafeFormat(format, FormatArgs(args));
}

// Fixed-point text of a value with the given number of decimals and, when
// asked, thousands separators; the common ground of %f, %n and %m.
QString FormatFixed(double value, int decimals, bool thousands = false);

} // namespace vt
