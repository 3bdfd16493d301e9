// The parse options every feature-language compiler hands its parser, and
// the languages a compile can be in.
#pragma once

#include "model/vocabulary/FontDataTypes.sets.h"

namespace vt {

enum TOTLFCompilerOption : quint16 {
    loUnknownTagIsHint,
    loMissingGlyphIsWarning,
    loRemoveEmptyLookups,
    loRemoveEmptyFeatures,
    loUnreferencedItemIsWarning,
    loKeepUnreferencedLookups,
    loKeepUnreferencedFeatures,
    loKeepUnreferencedGroups,
    loGlyphNamesToFont
};
using TOTLFCompilerOptions = TEnumSet<TOTLFCompilerOption, quint16>;

// The options a compile starts with unless the user chose others.
inline TOTLFCompilerOptions DefaultCompilerOptions()
{
    return TOTLFCompilerOptions{loUnreferencedItemIsWarning, loKeepUnreferencedLookups, loKeepUnreferencedFeatures,
                                loKeepUnreferencedGroups};
}

enum TOpenTypeCompilerType { dcOTLFD, dcFEA, dcVOLT };

} // namespace vt
