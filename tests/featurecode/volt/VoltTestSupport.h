// Shared by the VOLT tests: a compile of a project source onto a font of
// named glyphs, with its messages.
#pragma once

#include "featurecode/otlfd/OtlfdTestSupport.h"
#include "featurecode/volt/volt.compiler.h"

namespace vt::test {

struct TVoltCompileRun {
    TCompileStatus status = csInit;
    TMessageLog log;
    std::unique_ptr<TOpenTypeFeatureSet> set;
};

inline TVoltCompileRun CompileVolt(TFontContainer &aFont, const QString &aSource,
                                   TOTLFCompilerOptions aOptions = DefaultCompilerOptions(),
                                   TVOLTParserOptions aVoltOptions = {})
{
    TVoltCompileRun run;
    TVOLTCompiler compiler(&aFont.GetFeatureSet());
    compiler.SetOptions(aOptions);
    compiler.SetVOLTOptions(aVoltOptions);
    run.log.Connect(compiler.Output());
    compiler.CompileFeatureSet(aSource, run.set);
    run.status = compiler.CompileStatus();
    return run;
}

} // namespace vt::test
