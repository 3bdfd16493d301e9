// TObjectEx: the root class of the program's own classes. It carries no data;
// it gives every class the logging operations under a numeric log tag and a
// uniform RaiseError whose exception family each class chooses.
#pragma once

#include "framework/Exception.h"
#include "framework/Format.h"

namespace vt {

// An exception family as a value: a routine that throws the family's exception
// with the given message.
using TExceptionClass = void (*)(const QString &message);

template <class E>
[[noreturn]] void ThrowAs(const QString &message)
{
    throw E(message);
}

class TObjectEx {
public:
    virtual ~TObjectEx() = default;

    // The family RaiseError throws; overrides name their own family.
    virtual TExceptionClass ExceptionClass() const { return &ThrowAs<Exception>; }

    [[noreturn]] void RaiseError(const QString &text) const;
    // Formats through SafeFormat, so a bad format still raises the class's
    // exception, with a message that describes the formatting error.
    [[noreturn]] void RaiseError(const QString &format, const FormatArgs &args) const;
    [[noreturn]] void RaiseError(const QString &format, std::initializer_list<FormatArg> args) const
    {
        RaiseError(format, FormatArgs(args));
    }
};

[[noreturn]] void RaiseWith(TExceptionClass exceptionClass, const QString &text);

} // namespace vt
