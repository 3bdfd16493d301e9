#include "framework/utils.exceptions.h"

#include <cstdlib>

namespace vt {

void RaiseWith(TExceptionClass exceptionClass, const QString &text)
{
    exceptionClass(text);
    std::abort(); // an exception class always throws
}

void TObjectEx::RaiseError(const QString &text) const
{
    RaiseWith(ExceptionClass(), text);
}

void TObjectEx::RaiseError(const QString &format, const FormatArgs &args) const
{
    RaiseWith(ExceptionClass(), SafeFormat(format, args));
}

} // namespace vt
