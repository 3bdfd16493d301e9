// The root of every parser of a feature language and of the source
// importers' parsers: what they share without a grammar. Lookups a source
// leaves unnamed carry a temporary name until the checks after parsing
// give them a generated one; messages show names without it.
#pragma once

#include "framework/utils.exceptions.h"

#include <QString>

namespace vt {

inline const QString kTemporaryNamePrefix = QStringLiteral("___TMP_PRSR_");

// aName without the temporary prefix when it starts with it (exact case).
QString StripTemporaryPrefix(const QString &aName);

template <class T>
class TAbstractTokenParser : public TObjectEx {};

} // namespace vt
