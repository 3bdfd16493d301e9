// A feature file compiled into a feature set on a font of named glyphs,
// with its messages, and the look-ups the tests ask of the result.
#pragma once

#include "../otlfd/OtlfdTestSupport.h"
#include "featurecode/fea/fea.compiler.h"
#include "layout/GSUBSimple.h"
#include "model/vocabulary/OpenTypeTags.h"

namespace vt::test {

inline TOtlfdCompileRun CompileFea(TFontContainer &aFont, const QString &aSource, const QString &aPath = QString(),
                                   TOTLFCompilerOptions aOptions = DefaultCompilerOptions())
{
    TOtlfdCompileRun run;
    TFEACompiler compiler(&aFont.GetFeatureSet());
    compiler.SetOptions(aOptions);
    compiler.SetFEAPath(aPath);
    compiler.SetFontContainer(&aFont);
    run.log.Connect(compiler.Output());
    compiler.CompileFeatureSet(aSource, run.set);
    run.status = compiler.CompileStatus();
    return run;
}

inline quint32 Tag(const char *aText)
{
    quint32 tag = 0;
    TryTextToTag(QString::fromLatin1(aText), tag);
    return tag;
}

// The mappings of a feature's lookups in one language system, as
// "in>out" per item, lookups separated by " | "; "-" without the feature.
inline QString FeatureMappings(TOpenTypeFeatureSet &aSet, const TFontContainer &aFont, const char *aScript,
                               const char *aLanguage, const char *aFeature)
{
    const TOpenTypeFeatureScript *script = aSet.Scripts().FindByTag(Tag(aScript));
    if (!script)
        return QStringLiteral("-");
    const TOpenTypeFeatureLanguage *language = QLatin1String(aLanguage) == QLatin1String("dflt")
                                                   ? script->DefaultLanguage()
                                                   : script->Languages().FindByTag(Tag(aLanguage));
    const TOpenTypeFeature *feature = language ? language->Features().FindByTag(Tag(aFeature)) : nullptr;
    if (!feature)
        return QStringLiteral("-");
    auto names = [&aFont](const TGlyphClassReferenceList &aList) {
        QStringList parts;
        for (const auto &glyphClass : aList)
            for (const int glyph : glyphClass->Glyphs())
                parts << aFont.GlyphName(glyph);
        return parts.join(u' ');
    };
    QStringList lookups;
    for (const auto &lookup : feature->Lookups()) {
        QStringList items;
        for (const auto &sub : lookup->SubTables())
            if (const auto *simple = dynamic_cast<const TAbstractGSUBSimpleLookupSub *>(sub.get()))
                for (const auto &item : simple->Items())
                    items << names(item->Input()) + u'>' + names(item->Output());
        lookups << items.join(u',');
    }
    return lookups.join(QStringLiteral(" | "));
}

} // namespace vt::test
