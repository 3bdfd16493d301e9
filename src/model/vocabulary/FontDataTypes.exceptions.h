// The exception families of the font data vocabulary.
#pragma once

#include "framework/Exception.h"
#include "framework/Format.h"

namespace vt {

// Bad font data and failed font operations.
VT_DECLARE_EXCEPTION(FontException, Exception);
// A message meant for the user as it stands.
VT_DECLARE_EXCEPTION(FontExceptionComplete, Exception);
// A stream delivered fewer bytes than a checked read needs ("Stream read error").
VT_DECLARE_EXCEPTION(EStreamReadError, Exception);
// An index outside a list ("Argument out of range").
VT_DECLARE_EXCEPTION(EArgumentOutOfRangeException, Exception);

[[noreturn]] void RaiseArgumentOutOfRange();

[[noreturn]] void RaiseFontException(const QString &message);
[[noreturn]] void RaiseFontExceptionFmt(const QString &format, const FormatArgs &args);
[[noreturn]] inline void RaiseFontExceptionFmt(const QString &format, std::initializer_list<FormatArg> args)
{
    RaiseFontExceptionFmt(format, FormatArgs(args));
}

} // namespace vt
