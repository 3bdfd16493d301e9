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

// a..z are glyphs 1..26, f_i 27, a.alt1 28, a.alt2 29, mark 30, fi 31.
struct TVoltFixture {
    TNamedGlyphFont font{LatinTestGlyphs()};

    TVoltCompileRun Compile(const QString &aSource, TOTLFCompilerOptions aOptions = DefaultCompilerOptions(),
                            TVOLTParserOptions aVoltOptions = {})
    {
        return CompileVolt(font.font, aSource, aOptions, aVoltOptions);
    }
};

// One language system whose liga feature names the lookup "l".
inline const QString kScript = QStringLiteral(
    "DEF_SCRIPT NAME \"Latin\" TAG \"latn\"\n"
    "DEF_LANGSYS NAME \"Default\" TAG \"dflt\"\n"
    "DEF_FEATURE NAME \"Ligatures\" TAG \"liga\" LOOKUP \"l\" END_FEATURE\n"
    "END_LANGSYS\n"
    "END_SCRIPT\n");

} // namespace vt::test
