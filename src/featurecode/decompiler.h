// TOpenTypeDecompiler: picks the writer of a feature language and returns
// the whole text of a set or of one lookup.
#pragma once

#include "featurecode/otlf.compiler.options.h"

#include <QString>

namespace vt {

class TOpenTypeFeatureSet;
class TAbstractFeatureSetLookup;

class TOpenTypeDecompiler {
public:
    static QString DecompileFeatureSet(TOpenTypeCompilerType aType, TOpenTypeFeatureSet *aFeatureSet,
                                       const QString &aFontName, const QString &aCopyright);
    static QString DecompileLookup(TOpenTypeCompilerType aType, TAbstractFeatureSetLookup *aLookup);
};

} // namespace vt
