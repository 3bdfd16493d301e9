/*
 * Reads feature source from a token list and builds language systems, features and lookups in a
 * feature set. ParseDefinitions handles one top-level statement after another, while
 * ParseSingleLookup accepts exactly one lookup block. All parsers share the position of fWalker: a
 * statement parser starts on its keyword and stops on the last token of its statement, and the
 * calling loop steps on. ParseFeature sets up fProvider and the lookup state around a block, whose
 * rules go through ParseRuleStatement. Included files are spliced into the same token list, so the
 * running loop reads them in place.
 */
#include "featurecode/fea/fea.parser.h"

#include "document/FontContainer.h"
#include "featurecode/otlf.parser.glyphindexes.h"
#include "featurecode/source.text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vt {

using namespace fea;

namespace {

constexpr quint32 kSizeTag = TagSignature('s', 'i', 'z', 'e');
constexpr quint32 kDFLTTag = TagSignature('D', 'F', 'L', 'T');
// Source and includes together; deeper nesting is refused.
constexpr int kMaxIncludeNesting = 32;

// ss01..ss20 (kind 's') or cv01..cv99 (kind 'c').
bool IsNumberedFeature(quint32 aTag, char aKind)
{
    // For kind 's' the second letter must be 's', for 'c' it must be 'v'. "ss05" gives 5 and
    // passes, while "ss21" and "cv00" fall outside their ranges.
    const QString text = FeatureTagToText(aTag);
    if (text.size() != 4 || text[0] != QLatin1Char(aKind) || text[1] != QLatin1Char(aKind == 's' ? 's' : 'v'))
        return false;
    bool ok = false;
    const int number = text.mid(2).toInt(&ok);
    return ok && number >= 1 && number <= (aKind == 's' ? 20 : 99);
}

} // namespace

TFEAParser::TFEAParser(TTokenList<TFEAToken> &aTokens, TCompilerOutput<TFEAToken> *aOutput)
    : TAbstractOTLFParser<TFEAToken>(aTokens, aOutput), fWalker(aTokens, Errors())
{
    // The parsers have no case for line comments, so these leave the list before the first step.
    // ParseInclude does the same for the tokens it adds.
    aTokens.DropEvery([](const TFEAToken &aToken) { return aToken.TokenType() == ttLineComment; });
}

// A font switches table handling on; passing null leaves fIgnoreTables as it is.
void TFEAParser::SetFontContainer(TFontContainer *aFont)
{
    fFontContainer = aFont;
    if (aFont)
        fIgnoreTables = false;
}

void TFEAParser::AddFeatureParam(TOpenTypeFeature *aFeature, TFeatureParam *aParam)
{
    // Parameters are kept per feature object, so a second set for the same feature is an error at
    // that feature's tag.
    if (fFeatureFeatureParamDictionary.contains(aFeature))
        Errors().RaiseSyntaxError(fProvider.FeatureToken(), QStringLiteral("Duplicate feature parameters for feature \"%s\""),
                                  {FeatureTagToText(aFeature->Tag())});
    fFeatureFeatureParamDictionary.insert(aFeature, aParam);
}

// --- entries ------------------------------------------------------------

bool TFEAParser::ParseDefinitions(TTokenList<TFEAToken> &, TOpenTypeFeatureSet *)
{
    // Entry i lists the files that lead to the tokens with source index i. Entry 0 is the source
    // itself, with an empty name when it has no path.
    fIncludeChains = {{fFEAPath.isEmpty() ? QString() : QFileInfo(fFEAPath).absoluteFilePath()}};
    // A source without statements does not compile: a layout is removed
    // by clearing it, never by an empty text.
    fWalker.NextCheckEOF();
    {
        // The parse renames no glyph and removes no class before the
        // indexes are left.
        const TGlyphIndexesInUse indexes(*FeatureSet(), fFontContainer);
        // The walker is on the first token of a statement at each pass. Next() leaves the last
        // token of the statement just read.
        while (!fWalker.AtEnd()) {
            ParseTopLevelStatement();
            CheckAbort();
            UpdateProgress(fWalker.GetProgress());
            fWalker.Next();
        }
        // Runs after all statements, while the glyph indexes are still in use.
        FinishAalt();
    }
    // Must stay outside the braces, since it removes classes.
    RemoveEmptyClasses();
    return true;
}

// Expects one "lookup" block and nothing after it. The result comes back in aLookup, taken from
// fLookup once ParseLookup has run.
bool TFEAParser::ParseSingleLookup(TTokenList<TFEAToken> &, TAbstractFeatureSetLookup *&aLookup)
{
    fIncludeChains = {{fFEAPath.isEmpty() ? QString() : QFileInfo(fFEAPath).absoluteFilePath()}};
    fWalker.NextCheckEOF();
    fWalker.CheckPivotKeyword(kwlookup);
    ParseLookup();
    if (!fLookup)
        Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("Failed to recompile the lookup"));
    aLookup = fLookup;
    // Any token left after the block means a second statement.
    if (fWalker.Next())
        Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("Only 1 lookup may be defined"));
    return true;
}

void TFEAParser::RemoveEmptyClasses()
{
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    // Runs backwards, so a removal shifts only entries that have already been visited.
    for (int i = classes.Count() - 1; i >= 0; --i)
        if (classes[i]->GlyphCount() == 0)
            FeatureSet()->RemoveClass(classes[i]);
}

// --- glyphs -------------------------------------------------------------

int TFEAParser::FindGlyph(const QString &aText) const
{
    // The font container given to the parser takes precedence over the font of the feature set.
    // Containers resolve glyph definitions; another layout font is asked by glyph name alone. -1
    // stands for an unknown glyph as well as for no font.
    if (fFontContainer) {
        TGlyphContainer *glyph = nullptr;
        return fFontContainer->GlyphFromDefinition(aText, glyph) ? glyph->GetGlyphIndex() : -1;
    }
    const TLayoutFont *font = FeatureSet()->Font();
    if (const auto *container = dynamic_cast<const TFontContainer *>(font)) {
        TGlyphContainer *glyph = nullptr;
        return container->GlyphFromDefinition(aText, glyph) ? glyph->GetGlyphIndex() : -1;
    }
    return font ? font->GlyphIndexByName(aText) : -1;
}

// Reports a missing glyph. When the report returns, the caller receives the negative index and has
// to test for it.
int TFEAParser::GlyphByName(const QString &aName)
{
    const int glyph = FindGlyph(aName);
    if (glyph < 0)
        ReportNotFound(aName, nfkGlyph, false);
    return glyph;
}

// --- top level ----------------------------------------------------------

void TFEAParser::ParseTopLevelStatement()
{
    TFEAToken *token = CurrentToken();
    // Class definitions start with "@" and have no keyword to record, hence the early return.
    if (token->TokenType() == ttAt) {
        ParseClassDefinition();
        return;
    }
    if (token->TokenType() != ttKeyword)
        Errors().RaiseUnExpectError(*token);
    const TFEAKeyword keyword = token->Keyword();
    switch (keyword) {
    case kwanon:
    case kwanonymous: SkipAnonymousBlock(); break;
    case kwfeature: ParseFeature(); break;
    case kwinclude: ParseInclude(); break;
    case kwlanguagesystem: ParseLanguageSystem(); break;
    case kwlookup: ParseLookup(); break;
    case kwanchorDef: ParseAnchorDef(); break;
    case kwmarkClass: ParseMarkClass(); break;
    case kwvalueRecordDef: ParseValueRecordDef(); break;
    case kwconditionset: ParseConditionSet(); break;
    case kwlocationDef: ParseLocationDef(); break;
    case kwtable: ParseTable(); break;
    case kwvariation: ParseVariation(); break;
    default: Errors().RaiseUnExpectError(*token);
    }
    // Set after the statement has been parsed, and for top-level statements only.
    // ParseLanguageSystem and ParseFeature use these bits to check the order of statements.
    fProcessedKeywords.set(keyword);
}

// The severity is an option, but in both cases parsing goes on and the unknown tag is used.
void TFEAParser::ReportUnknownTag(const TFEAToken *aToken, const QString &aFormat, const QString &aText)
{
    if (Options().Contains(loUnknownTagIsHint))
        Errors().RaiseHint(aToken, aFormat, {aText});
    else
        Errors().RaiseWarning(aToken, aFormat, {aText});
}

// The error is placed on the current token, so call this before stepping past the tag.
quint32 TFEAParser::ReadTagOf(const QString &aText, const QString &aInvalidFormat)
{
    quint32 tag = 0;
    if (!TryTextToTag(aText, tag))
        Errors().RaiseSyntaxError(CurrentToken(), aInvalidFormat, {aText});
    return tag;
}

quint32 TFEAParser::ReadScriptTag()
{
    fWalker.NextExpectTag(QStringLiteral("script"));
    TFEAToken *token = CurrentToken();
    const QString text = token->Value();
    // The default is spelled differently by position: "DFLT" for a script, "dflt" for a language.
    // Each reader refuses the other's spelling.
    if (text == QLatin1String("dflt"))
        Errors().RaiseSyntaxError(token, QStringLiteral("\"dflt\" is not a valid script tag; use \"DFLT\" instead"));
    const quint32 tag = ReadTagOf(text, QStringLiteral("\"%s\" is not a valid <script tag> identifier"));
    if (!IsKnownScriptTag(tag))
        ReportUnknownTag(token, QStringLiteral("\"%s\" is not a known script tag"), text);
    return tag;
}

quint32 TFEAParser::ReadLanguageSystemLanguageTag()
{
    fWalker.NextExpectTag(QStringLiteral("language"));
    TFEAToken *token = CurrentToken();
    const QString text = token->Value();
    if (text == QLatin1String("DFLT"))
        Errors().RaiseSyntaxError(token, QStringLiteral("\"DFLT\" is not a valid language tag; use \"dflt\" instead"));
    const quint32 tag = ReadTagOf(text, QStringLiteral("\"%s\" is not a valid <language tag> identifier"));
    // 0 stands for the default language from here on; DeclareLanguageSystem tests for it.
    if (text == QLatin1String("dflt"))
        return 0;
    if (!IsKnownLanguageTag(tag))
        ReportUnknownTag(token, QStringLiteral("\"%s\" is not a known language tag"), text);
    return tag;
}

quint32 TFEAParser::ReadFeatureTag(TFEAToken *aToken)
{
    // "mark" is both a keyword and a feature tag, so the tokenizer's keyword is accepted here.
    if (aToken->TokenType() != ttIdentifier && !aToken->IsKeyword(kwmark))
        Errors().RaiseUnExpectError(*aToken);
    const QString text = aToken->Value();
    const quint32 tag = ReadTagOf(text, QStringLiteral("\"%s\" is not a valid <feature tag> identifier"));
    if (!IsKnownFeature(tag))
        ReportUnknownTag(aToken, QStringLiteral("\"%s\" is not a known feature tag"), text);
    else if (IsDeprecatedFeature(tag))
        Errors().RaiseHint(aToken, QStringLiteral("Feature \"%s\" is deprecated"), {text});
    return tag;
}

// Adds the script when it is new, then the language. A repeated pair gets a warning and leaves
// everything as it was.
void TFEAParser::DeclareLanguageSystem(quint32 aScriptTag, quint32 aLanguageTag, TFEAToken *aToken)
{
    TOpenTypeFeatureScript *script = FeatureSet()->Scripts().FindByTag(aScriptTag);
    if (!script)
        script = FeatureSet()->AddScript(aScriptTag);
    // The default language is held apart from the Languages() list, so each has its own test.
    const bool exists =
        aLanguageTag == 0 ? script->DefaultLanguage() != nullptr : script->Languages().FindByTag(aLanguageTag) != nullptr;
    if (exists) {
        Errors().RaiseWarning(aToken, QStringLiteral("Duplicate declaration of language system \"%s %s\""),
                              {ScriptTagToText(aScriptTag), aLanguageTag == 0 ? QStringLiteral("dflt")
                                                                              : LanguageTagToText(aLanguageTag)});
        return;
    }
    TOpenTypeFeatureLanguage *language = FeatureSet()->AddLanguage(script, aLanguageTag);
    // Recorded in the order of declaration.
    fLanguageSystems.append({script, language});
    Declare(language, aToken);
}

void TFEAParser::ParseLanguageSystem()
{
    TFEAToken *keyword = CurrentToken();
    // The first feature block declares a default system when none was given, so a later statement
    // would come too late.
    if (fProcessedKeywords.test(kwfeature))
        Errors().RaiseSyntaxError(keyword, QStringLiteral("\"%s\" must be defined before feature blocks"),
                                  {FEAKeywordText(kwlanguagesystem)});
    const quint32 script = ReadScriptTag();
    const quint32 language = ReadLanguageSystemLanguageTag();
    DeclareLanguageSystem(script, language, keyword);
    fWalker.NextExpectType(ttSemicolon);
}

// --- feature blocks -----------------------------------------------------

void TFEAParser::ParseFeature()
{
    TFEAToken *keyword = CurrentToken();
    // Flags set before the block must not carry over into it.
    ResetLookupFlags();
    // Without a languagesystem statement the first feature declares "DFLT dflt". Setting the bit
    // keeps the next feature from declaring it again, which would raise the duplicate warning.
    if (!fProcessedKeywords.test(kwlanguagesystem)) {
        fProcessedKeywords.set(kwlanguagesystem);
        DeclareLanguageSystem(kDFLTTag, 0, keyword);
    }
    fWalker.NextCheckEOF();
    TFEAToken *tagToken = CurrentToken();
    const quint32 tag = ReadFeatureTag(tagToken);
    fProvider.FeatureStart(tagToken, tag);
    // The word is an error outside aalt. Inside aalt it is accepted with a warning and has no
    // effect.
    if (fWalker.NextIfKeyword(kwuseExtension)) {
        if (tag != kAaltTag)
            Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("useExtension not allowed in feature declaration \"%s\""),
                                      {tagToken->Value()});
        Errors().RaiseWarning(CurrentToken(), QStringLiteral("useExtension is silently ignored \"%s\""),
                              {tagToken->Value()});
    }
    fWalker.NextExpectType(ttCurlyBracketOpen);
    fWalker.NextCheckEOF();
    // The size and aalt features have statements of their own and bypass the general body parser.
    // The branches start on the first token after the brace and must stop on the closing one.
    if (tag == kSizeTag) {
        ParseSizeBody(tagToken);
    } else if (tag == kAaltTag) {
        StartAalt(tagToken);
        ParseAaltBody();
    } else {
        ParseFeatureBody(tagToken, tag);
    }
    fWalker.NextCheckEOF();
    TFEAToken *closing = CurrentToken();
    const quint32 closingTag = ReadFeatureTag(closing);
    // A different closing tag is only a hint; the block stays with the tag that opened it.
    if (closingTag != tag)
        Errors().RaiseHint(closing, QStringLiteral("Feature tag mismatch \"%s\" vs \"%s\""),
                           {tagToken->Value(), closing->Value()});
    fWalker.NextCheckEOF();
    // Subtables are closed while the feature and its lookup are still current; only then does the
    // provider leave the feature and the lookup state get cleared.
    EndSubtables();
    fProvider.FeatureEnd();
    ResetLookupFlags();
    ClearLookupData();
}

// Names such as "featureNames" are identifiers, not keywords, and their meaning depends on the
// feature: ss01 accepts only "featureNames", cv01 only "cvParameters".
void TFEAParser::ParseFeatureIdentifier(TFEAToken *aToken, quint32 aTag)
{
    if (IsNumberedFeature(aTag, 's')) {
        if (aToken->Value() != QLatin1String("featureNames"))
            Errors().RaiseUnExpectError(*aToken);
        ParseFeatureNames(aTag);
        return;
    }
    if (IsNumberedFeature(aTag, 'c')) {
        if (aToken->Value() != QLatin1String("cvParameters"))
            Errors().RaiseUnExpectError(*aToken);
        ParseCvParameters(aTag);
        return;
    }
    // Elsewhere an identifier standing as a statement is passed over.
}

void TFEAParser::ParseFeatureBody(TFEAToken *aTagToken, quint32 aTag)
{
    bool first = true;
    for (;;) {
        TFEAToken *token = CurrentToken();
        switch (token->TokenType()) {
        case ttCurlyBracketClose:
            // Still true when the closing brace is the first token of the body.
            if (first)
                Errors().RaiseWarning(aTagToken, QStringLiteral("Empty feature declared"));
            return;
        case ttIfDef:
        case ttIfNotDef: SkipConditional(); break;
        case ttAt: ParseClassDefinition(); break;
        case ttIdentifier: ParseFeatureIdentifier(token, aTag); break;
        case ttKeyword:
            // Shared rule statements are tried first. On false the token has not been consumed, so
            // the switch below can still handle it.
            if (ParseRuleStatement(token))
                break;
            switch (token->Keyword()) {
            case kwlanguage: ParseLanguage(); break;
            case kwlookup: ParseLookup(); break;
            case kwscript: ParseScript(); break;
            case kwparameters:
                Errors().RaiseSyntaxError(
                    token, QStringLiteral("The parameters statement is only supported in the optical size feature (size)"));
            default: Errors().RaiseUnExpectError(*token);
            }
            break;
        default: Errors().RaiseUnExpectError(*token);
        }
        first = false;
        // Each statement has stopped on its last token; this moves to the next one or raises an
        // error at the end of the text.
        fWalker.NextCheckEOF();
    }
}

// Returns false without moving the walker when the keyword is not a rule statement.
bool TFEAParser::ParseRuleStatement(TFEAToken *aToken)
{
    switch (aToken->Keyword()) {
    case kwinclude: ParseInclude(); return true;
    case kwlookupflag: ParseLookupFlag(); return true;
    case kwsub:
    case kwsubstitute: ParseSubstitution(); return true;
    case kwsubtable: ParseSubtable(); return true;
    case kwignore: ParseIgnore(); return true;
    case kwreversesub:
    case kwrsub: ParseReverseSubstitution(); return true;
    case kwanchorDef: ParseAnchorDef(); return true;
    case kwenum:
    case kwenumerate: ParseEnumPosition(); return true;
    case kwmarkClass: ParseMarkClass(); return true;
    case kwpos:
    case kwposition: ParsePosition(); return true;
    case kwvalueRecordDef: ParseValueRecordDef(); return true;
    case kwlocationDef: ParseLocationDef(); return true;
    default: return false;
    }
}

void TFEAParser::SkipConditional()
{
    Errors().RaiseWarning(CurrentToken(), QStringLiteral("ifdef and ifndef not supported yet"));
    // Skipped tokens are not parsed at all, and a missing end mark runs into the end-of-text
    // error.
    while (CurrentToken()->TokenType() != ttEndIf)
        fWalker.NextCheckEOF();
}

void TFEAParser::ParseScript()
{
    TFEAToken *keyword = CurrentToken();
    // A new script starts with default flags and no current lookup, so its rules don't join a
    // lookup of the previous script.
    ResetLookupFlags();
    ClearLookupData();
    const quint32 tag = ReadScriptTag();
    fProvider.SetActiveScript(keyword, tag);
    fWalker.NextExpectType(ttSemicolon);
}

void TFEAParser::ParseLanguage()
{
    TFEAToken *keyword = CurrentToken();
    // Rules after this statement open new lookups, but the lookup flags stay in force, unlike in
    // ParseScript.
    ClearLookupData();
    // Without a script statement the provider tries to pick one. That choice gets a warning, and
    // failing to find one is an error.
    if (!fProvider.HasActiveScript()) {
        if (!fProvider.ForceActiveScript())
            Errors().RaiseSyntaxError(keyword, QStringLiteral("No script for this language statement"));
        Errors().RaiseWarning(keyword,
                              QStringLiteral("No script statement found, so use first script from defined language "
                                             "systems \"%s\""),
                              {ScriptTagToText(fProvider.ActiveScript()->Tag())});
    }
    fWalker.NextExpectType(ttIdentifier, QStringLiteral("<language tag>"));
    TFEAToken *tagToken = CurrentToken();
    const QString text = tagToken->Value();
    if (!IsValidFEAName(text))
        Errors().RaiseSyntaxError(tagToken, QStringLiteral("\"%s\" is not a valid language name"), {text});
    quint32 tag = ReadTagOf(text, QStringLiteral("\"%s\" is not a valid <language tag> identifier"));
    // As in languagesystem statements, 0 means the default language.
    if (text == QLatin1String("dflt"))
        tag = 0;
    else if (!IsKnownLanguageTag(tag))
        ReportUnknownTag(tagToken, QStringLiteral("\"%s\" is not a known language tag"), text);
    // Options may come in any order and the last one on defaults wins. "exclude_dflt required"
    // ends with false and true.
    bool includeDefaults = true;
    bool required = false;
    for (;;) {
        fWalker.NextCheckEOF();
        TFEAToken *token = CurrentToken();
        if (token->TokenType() == ttSemicolon)
            break;
        if (token->TokenType() != ttKeyword)
            Errors().RaiseUnExpectError(*token);
        switch (token->Keyword()) {
        case kwexclude_dflt: includeDefaults = false; break;
        case kwinclude_dflt: includeDefaults = true; break;
        case kwexcludeDFLT:
        case kwincludeDFLT:
            Errors().RaiseWarning(token, QStringLiteral("Use of includeDFLT and excludeDFLT keywords has been "
                                                        "deprecated; it will work, but please use \"include_dflt\" "
                                                        "and \"exclude_dflt\" instead"));
            includeDefaults = token->Keyword() == kwincludeDFLT;
            break;
        case kwrequired: required = true; break;
        default: Errors().RaiseUnExpectError(*token);
        }
    }
    // Called only after the semicolon, when all options are known.
    fProvider.SetActiveLanguage(keyword, tag, includeDefaults, required);
}

// --- include files and skipped blocks -------------------------------------

void TFEAParser::ParseInclude()
{
    TFEAToken *keyword = CurrentToken();
    fWalker.NextExpectType(ttParenthesisOpen);
    QString name;
    // The tokenizer splits the file name like other text, so it is put together again from the
    // token values up to the parenthesis.
    for (;;) {
        fWalker.NextCheckEOF();
        if (CurrentToken()->TokenType() == ttParenthesisClose)
            break;
        name += CurrentToken()->Value();
    }
    // The name is tried with fFEAPath as a folder, then relative to the folder of fFEAPath. For
    // "/fonts/a.fea" and "b.fea" these are "/fonts/a.fea/b.fea" and "/fonts/b.fea". Names in
    // nested includes are resolved from the same path, not from the including file.
    const QString first = QDir(fFEAPath).filePath(name);
    const QString second = QFileInfo(fFEAPath).dir().filePath(name);
    QString path;
    if (QFileInfo(first).isFile())
        path = QFileInfo(first).absoluteFilePath();
    else if (QFileInfo(second).isFile())
        path = QFileInfo(second).absoluteFilePath();
    else
        Errors().RaiseSyntaxError(keyword, QStringLiteral("include file not found: %s"), {second});
    // The chain holds only the files leading to this statement. Including a file twice side by
    // side is therefore allowed, including it from within itself is not.
    const QStringList &chain = fIncludeChains.at(keyword->SourceIndex());
    if (chain.contains(path))
        Errors().RaiseSyntaxError(keyword, QStringLiteral("Recursive include of \"%s\""), {path});
    // The chain counts the source too, so 31 levels of includes fit below it.
    if (chain.size() >= kMaxIncludeNesting)
        Errors().RaiseSyntaxError(keyword, QStringLiteral("Include files nested too deeply"));
    Errors().RaiseHint(keyword, QStringLiteral("processing include file: %s"), {path});

    const QString missingSemicolon =
        QStringLiteral("An include file reference must end with \";\". Some programs may not accept this syntax.");
    // The semicolon is consumed before the splice, so that the new tokens follow the complete
    // statement.
    if (!fWalker.PeekNext()) {
        Errors().RaiseWarning(keyword, missingSemicolon);
    } else {
        fWalker.Next();
        if (CurrentToken()->TokenType() != ttSemicolon) {
            // The token read belongs to the next statement. Stepping back puts the included text
            // in front of it.
            fWalker.Prev();
            Errors().RaiseWarning(keyword, missingSemicolon);
        }
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Errors().RaiseSyntaxError(keyword, QStringLiteral("include file not found: %s"), {path});
    TTokenList<TFEAToken> included;
    TFEATokenizer().Tokenize(DecodeFeatureSource(file.readAll()), included);
    // The last token of the included list is dropped, so that it doesn't end up in the middle of
    // the list being parsed.
    delete included.Last();
    fIncludeChains.append(chain + QStringList{path});
    // Chains are only appended, so an index stays valid for its tokens. The first include gets 1.
    const int sourceIndex = int(fIncludeChains.size()) - 1;
    included.DeleteIf([](const TFEAToken &aToken) { return aToken.TokenType() == ttLineComment; });
    // Has to happen before the splice: an include statement among these tokens finds its own chain
    // through this index.
    for (TFEAToken *token = included.First(); token; token = static_cast<TFEAToken *>(token->NextItem()))
        token->SetSourceIndex(sourceIndex);
    // Nothing is parsed here. The caller's next step enters the included tokens, so an include
    // inside a feature block continues that block.
    fWalker.InsertTokens(included);
}

// The tag after the keyword also serves as the label that marks the end of the block.
void TFEAParser::SkipAnonymousBlock()
{
    fWalker.NextExpectType(ttIdentifier, QStringLiteral("<tag>"));
    TFEAToken *labelToken = CurrentToken();
    const QString label = labelToken->Value();
    if (!IsValidFEAName(label))
        Errors().RaiseSyntaxError(labelToken, QStringLiteral("\"%s\" is not a valid tag"), {label});
    Errors().RaiseWarning(labelToken, QStringLiteral("Anonymous tagged blocks not supported; ignoring \"%s\""), {label});
    SkipBlock(label);
}

void TFEAParser::SkipBlock(const QString &aLabel)
{
    const QString &label = aLabel;
    fWalker.NextExpectType(ttCurlyBracketOpen);
    // The block ends at "} LABEL ;" written on one line.
    for (;;) {
        fWalker.NextCheckEOF();
        TFEAToken *close = CurrentToken();
        if (close->TokenType() != ttCurlyBracketClose)
            continue;
        // Peeks without moving, so a brace that doesn't close the block is passed like any other
        // content. A "}" with the label on the next line does not end it.
        TFEAToken *name = fWalker.PeekNext();
        if (!name || name->Line() != close->Line() || name->Value() != label)
            continue;
        TFEAToken *end = Tokens().NextOf(name);
        if (!end || end->TokenType() != ttSemicolon || end->Line() != close->Line())
            continue;
        // Two steps, over the label and onto the semicolon, where the caller expects a finished
        // statement to stop.
        fWalker.Next();
        fWalker.Next();
        return;
    }
}

} // namespace vt
