/*
 * Throws the font exceptions from plain functions, so callers raise an error with one call that
 * does not return.
 */
#include "model/vocabulary/FontDataTypes.exceptions.h"

namespace vt {

void RaiseFontException(const QString &message)
{
    throw FontException(message);
}

void RaiseFontExceptionFmt(const QString &format, const FormatArgs &args)
{
    throw FontException(Format(format, args));
}

void RaiseArgumentOutOfRange()
{
    throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
}

} // namespace vt
