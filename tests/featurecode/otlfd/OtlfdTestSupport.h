// Shared by the compiler tests: a font of named glyphs, an OTLFD compile of
// a source with its messages, and a parser and a compiler whose "grammar"
// is a test's own code, for the parts of the base no grammar reaches yet.
#pragma once

#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "featurecode/otlfd/otlfd.compiler.h"

#include <QStringList>

#include <functional>

namespace vt::test {

// Glyphs in the order given; a one-letter name also maps its code point.
struct TNamedGlyphFont {
    TTrueTypeFontManager manager;
    TFontContainer &font;

    explicit TNamedGlyphFont(const QStringList &aNames) : font(manager.FontContainer())
    {
        // Without Init, which adds glyphs of its own: glyph k is aNames[k].
        font.BeginUpdate();
        for (const QString &name : aNames) {
            TGlyphContainer *glyph = font.AddGlyph(name);
            if (name.size() == 1)
                font.AddCharacter(name[0].unicode(), glyph->GetGlyphIndex());
        }
        font.EndUpdate();
    }
};

inline QStringList LatinTestGlyphs()
{
    QStringList names{QStringLiteral(".notdef")};
    for (char c = 'a'; c <= 'z'; ++c)
        names << QString(QChar(c));
    names << QStringLiteral("f_i") << QStringLiteral("a.alt1") << QStringLiteral("a.alt2") << QStringLiteral("mark")
          << QStringLiteral("fi");
    return names;
}

// Every message the output passed on, as the tool prints it, the elapsed
// time left out.
struct TMessageLog {
    QStringList lines;

    void Connect(TCompilerOutputBase &aOutput)
    {
        aOutput.SetOnMessage([this](TCompilerMessageLevel aLevel, const QString &aText, int aLine, int aCol) {
            if (!aText.startsWith(QLatin1String("Elapsed time: ")))
                lines << FormatCompilerMessage(aLevel, aText, aLine, aCol);
        });
    }
    bool Contains(const QString &aLine) const { return lines.contains(aLine); }
    std::string Text() const { return lines.join(u'\n').toStdString(); }
};

struct TOtlfdCompileRun {
    TCompileStatus status = csInit;
    TMessageLog log;
    std::unique_ptr<TOpenTypeFeatureSet> set;
};

inline TOtlfdCompileRun CompileOtlfd(TFontContainer &aFont, const QString &aSource,
                                     TOTLFCompilerOptions aOptions = DefaultCompilerOptions())
{
    TOtlfdCompileRun run;
    TOTLFDCompiler compiler(&aFont.GetFeatureSet());
    compiler.SetOptions(aOptions);
    run.log.Connect(compiler.Output());
    compiler.CompileFeatureSet(aSource, run.set);
    run.status = compiler.CompileStatus();
    return run;
}

// A parser whose definitions are built by the test; messages refer to the
// token the test makes current.
class TScriptedParser : public TAbstractOTLFParser<TOTLFDToken> {
public:
    using TBuild = std::function<void(TScriptedParser &, TOpenTypeFeatureSet &)>;
    using TBuildLookup = std::function<TAbstractFeatureSetLookup *(TScriptedParser &, TOpenTypeFeatureSet &)>;

    TScriptedParser(TTokenList<TOTLFDToken> &aTokens, TCompilerOutput<TOTLFDToken> *aOutput)
        : TAbstractOTLFParser<TOTLFDToken>(aTokens, aOutput) {}

    bool ParseDefinitions(TTokenList<TOTLFDToken> &, TOpenTypeFeatureSet *aFeatureSet) override
    {
        if (fBuild)
            fBuild(*this, *aFeatureSet);
        return bool(fBuild);
    }
    bool ParseSingleLookup(TTokenList<TOTLFDToken> &, TAbstractFeatureSetLookup *&aLookup) override
    {
        aLookup = fBuildLookup(*this, *FeatureSet());
        return true;
    }
    TOTLFDToken *CurrentToken() const override { return fCurrent; }

    // Token k of the source (counting from 0), made current.
    TOTLFDToken *At(int aIndex)
    {
        fCurrent = Tokens().GetItem(aIndex);
        return fCurrent;
    }
    void AddToLookupOrder(const QString &aName) { fLookupOrderList << aName; }
    TFeatureParamList &Params() { return fFeatureParamList; }
    void SetFeatureParam(const TOpenTypeFeature *aFeature, TFeatureParam *aParam)
    {
        fFeatureFeatureParamDictionary.insert(aFeature, aParam);
    }

    TBuild fBuild;
    TBuildLookup fBuildLookup;

private:
    TOTLFDToken *fCurrent = nullptr;
};

// Compiles with a scripted parser; the source only gives the tokens.
class TScriptedCompiler : public TAbstractOTLFCompiler<TOTLFDToken> {
public:
    using TAbstractOTLFCompiler<TOTLFDToken>::TAbstractOTLFCompiler;

    std::function<void(TScriptedParser &)> fSetup;

protected:
    std::unique_ptr<TTokenizer<TOTLFDToken>> CreateTokenizer() override { return std::make_unique<TOTLFDTokenizer>(); }
    std::unique_ptr<TAbstractOTLFParser<TOTLFDToken>> CreateParser() override
    {
        auto parser = std::make_unique<TScriptedParser>(Tokens(), &Output());
        if (fSetup)
            fSetup(*parser);
        return parser;
    }
};

// Tokens for the scripted parsers' messages: token k stands at (1: 2k+1).
inline const QString kScriptedTokens = QStringLiteral("a b c d e f g h i j k l m n o p q r s t");

struct TScriptedRun {
    TCompileStatus status = csInit;
    TMessageLog log;
    std::unique_ptr<TOpenTypeFeatureSet> set;
};

inline TScriptedRun RunScripted(TFontContainer &aFont, const TScriptedParser::TBuild &aBuild,
                                TOTLFCompilerOptions aOptions = DefaultCompilerOptions())
{
    TScriptedRun run;
    TScriptedCompiler compiler(&aFont.GetFeatureSet());
    compiler.SetOptions(aOptions);
    compiler.fSetup = [&](TScriptedParser &aParser) { aParser.fBuild = aBuild; };
    run.log.Connect(compiler.Output());
    compiler.CompileFeatureSet(kScriptedTokens, run.set);
    run.status = compiler.CompileStatus();
    return run;
}

// Declared at token aDecl and referenced at token aRef (-1: not referenced).
inline void DeclareAt(TScriptedParser &aParser, TAbstractFeatureSetObject *aObject, int aDecl, int aRef = -1)
{
    TCompilerData<TOTLFDToken> *data = aParser.Declare(aObject, aParser.At(aDecl));
    if (aRef >= 0)
        data->SetRefToken(aParser.At(aRef));
}

} // namespace vt::test
