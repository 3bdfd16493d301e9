/*
 * Returns feature code text for a whole feature set or for a single lookup. Both static methods
 * get a fresh writer from createWriter, hand it the work and destroy it on return, so this code
 * keeps nothing between calls. A type without a writer yields a one-line text starting with "#"
 * instead of an error.
 */
#include "featurecode/decompiler.h"

#include "featurecode/fea/fea.decompiler.h"
#include "featurecode/otlfd/otlfd.decompiler.h"
#include "featurecode/volt/volt.decompiler.h"
#include "layout/FeatureSetLookup.h"

namespace vt {

namespace {

const QString kNotSupported = QStringLiteral("# Decompiling not supported");

// The caller owns the writer. Null means that aType has none, so both callers test for it.
std::unique_ptr<TAbstractOpenTypeDecompiler> createWriter(TOpenTypeCompilerType aType,
                                                          TOpenTypeFeatureSet *aFeatureSet,
                                                          const QString &aFontName, const QString &aCopyright)
{
    if (aType == dcFEA)
        return std::make_unique<TFEADecompiler>(aFeatureSet, aFontName, aCopyright);
    if (aType == dcOTLFD)
        return std::make_unique<TOTLFDDecompiler>(aFeatureSet, aFontName, aCopyright);
    if (aType == dcVOLT)
        return std::make_unique<TVOLTDecompiler>(aFeatureSet, aFontName, aCopyright);
    return nullptr;
}

} // namespace

QString TOpenTypeDecompiler::DecompileFeatureSet(TOpenTypeCompilerType aType, TOpenTypeFeatureSet *aFeatureSet,
                                                 const QString &aFontName, const QString &aCopyright)
{
    std::unique_ptr<TAbstractOpenTypeDecompiler> writer = createWriter(aType, aFeatureSet, aFontName, aCopyright);
    return writer ? writer->DecompileAll() : kNotSupported;
}

QString TOpenTypeDecompiler::DecompileLookup(TOpenTypeCompilerType aType, TAbstractFeatureSetLookup *aLookup)
{
    // The set comes from the lookup itself, so aLookup must not be null, not even for a type
    // without a writer.
    std::unique_ptr<TAbstractOpenTypeDecompiler> writer =
        createWriter(aType, aLookup->FeatureSet(), QString(), QString());
    return writer ? writer->DecompileLookup(aLookup) : kNotSupported;
}

} // namespace vt
