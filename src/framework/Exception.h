// The root of the program's exception families: a plain exception that carries
// its message as text. Each family (EThreadExException, FontException, ...) is a
// subclass with no further data.
#pragma once

#include <QString>
#include <exception>

namespace vt {

class Exception : public std::exception {
public:
    explicit Exception(QString message) : fMessage(std::move(message)), fUtf8(fMessage.toUtf8()) {}

    const QString &Message() const noexcept { return fMessage; }
    const char *what() const noexcept override { return fUtf8.constData(); }

private:
    QString fMessage;
    QByteArray fUtf8;
};

// Declares an exception family derived from `Base` with the same constructor.
#define VT_DECLARE_EXCEPTION(Name, Base)                     \
    class Name : public Base {                               \
    public:                                                  \
        using Base::Base;                                    \
    }

// A value that cannot be converted; raised by Format and the parsing routines.
VT_DECLARE_EXCEPTION(EConvertError, Exception);

} // namespace vt
