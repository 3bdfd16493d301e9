/*
 * Builds a feature set from a token list by recursive descent. ParseDefinitions passes one
 * statement after another to ParseStatement, which picks a parser by the leading keyword;
 * ParseSingleLookup accepts just one lookup. The parsers share fWalker and its current token: a
 * statement parser starts on its keyword and stops on the last token of its construct, so the
 * caller can simply step on. Features, lookups and parameters may be referred to before they are
 * declared, in which case the reference adds a named placeholder that the declaration later
 * completes. Problems go to Errors() as hints, warnings or errors, some graded by options.
 */
#include "featurecode/otlfd/otlfd.parser.h"

#include "document/utils.loop.h"
#include "featurecode/otlf.parser.glyphindexes.h"
#include "layout/LayoutFont.h"
#include "model/vocabulary/FontContainerLookups.h"
#include "model/vocabulary/OpenTypeTags.h"

namespace vt {

namespace {

const QString kDeleteGlyphName = QStringLiteral("<delete>");

} // namespace

TOTLFDParser::TOTLFDParser(TTokenList<TOTLFDToken> &aTokens, TCompilerOutput<TOTLFDToken> *aOutput)
    : TAbstractOTLFParser<TOTLFDToken>(aTokens, aOutput), fWalker(aTokens, Errors())
{
    // Comments are dropped once, before the walker takes its first step, so the parsing methods
    // can test the next token without skipping over them.
    aTokens.DropEvery([](const TOTLFDToken &aToken) { return aToken.TokenType() == ttLineComment; });
}

// --- entries ------------------------------------------------------------

bool TOTLFDParser::ParseDefinitions(TTokenList<TOTLFDToken> &, TOpenTypeFeatureSet *)
{
    // A source without statements does not compile: a layout is removed
    // by clearing it, never by an empty text.
    fWalker.NextCheckEOF();
    {
        // Empty classes go only after the indexes are left.
        const TGlyphIndexesInUse indexes(*FeatureSet());
        // The walker already stands on the first token, so the loop parses first and steps
        // afterwards. Next moves from the last token of one statement to the first of the
        // following one, and its failure marks the regular end of the source.
        for (;;) {
            fWalker.CheckPivotKeyword();
            ParseStatement();
            CheckAbort();
            UpdateProgress(fWalker.GetProgress());
            if (!fWalker.Next())
                break;
        }
    }
    // A class can be left empty when loMissingGlyphIsWarning turns that error into a warning. It
    // is kept until the whole source has been read, so that later statements can still refer to it
    // by name.
    RemoveEmptyClasses();
    return true;
}

bool TOTLFDParser::ParseSingleLookup(TTokenList<TOTLFDToken> &, TAbstractFeatureSetLookup *&aLookup)
{
    // The source must begin with the lookup itself; scripts, classes and features are not accepted
    // here.
    fWalker.NextExpectKeyword(kwLookup);
    {
        // The font's own set: a large font brings a single-glyph class for
        // nearly every glyph.
        const TGlyphIndexesInUse indexes(*FeatureSet());
        ParseLookup();
    }
    // ParseLookup delivers its result in fLookup, so a null there means that no lookup came out of
    // it.
    if (!fLookup)
        Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("Failed to recompile the lookup"));
    aLookup = fLookup;
    // The walker stands on the lookup's last token, so any further token is surplus text.
    if (fWalker.Next())
        Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("Only 1 lookup may be defined"));
    return true;
}

void TOTLFDParser::ParseStatement()
{
    TOTLFDToken *token = CurrentToken();
    switch (token->Keyword()) {
    case kwScript: ParseScript(); return;
    case kwFeature: ParseFeature(); return;
    case kwLookup: ParseLookup(); return;
    case kwFParams: ParseParamsDeclaration(); return;
    case kwClass:
    case kwGroup: ParseClassDeclaration(); return;
    // Keywords that have a meaning only inside a block, such as kwLanguage, also end up here.
    default: Errors().RaiseUnExpectError(*token);
    }
}

void TOTLFDParser::RemoveEmptyClasses()
{
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    // Counting down keeps the remaining indexes valid while entries are removed; counting up would
    // pass over the class that follows a removed one.
    for (int i = classes.Count() - 1; i >= 0; --i)
        if (classes[i]->GlyphCount() == 0)
            FeatureSet()->RemoveClass(classes[i]);
}

// --- names, tags, glyphs ------------------------------------------------

QString TOTLFDParser::ReadPlainName(const QString &aTypeDesc)
{
    TOTLFDToken *token = CurrentToken();
    if (token->TokenType() == ttQuotedText) {
        // The token itself takes the unquoted text, so later users of the token see the plain
        // name, for example the message in DeclareReferenced.
        token->SetValue(StringTokenValue(*token));
        return token->Value();
    }
    // A keyword is not of type ttIdentifier, so a name spelled like one is accepted only in
    // quotes.
    fWalker.CheckPivotType(ttIdentifier, aTypeDesc);
    return token->Value();
}

QString TOTLFDParser::ReadName(const QString &aInvalidFormat)
{
    TOTLFDToken *token = CurrentToken();
    // Quoting lifts the check on characters. Only a bare name has to pass IsValidOTLFDName, which
    // makes this method stricter than ReadPlainName.
    if (token->TokenType() == ttQuotedText)
        return ReadPlainName(QString());
    if (token->TokenType() != ttIdentifier || !IsValidOTLFDName(token->Value()))
        Errors().RaiseSyntaxError(token, aInvalidFormat, {token->Value()});
    return token->Value();
}

quint32 TOTLFDParser::ReadTag(const QString &aText, const QString &aInvalidFormat)
{
    quint32 tag = 0;
    if (!TryTextToTag(aText, tag))
        Errors().RaiseSyntaxError(CurrentToken(), aInvalidFormat, {aText});
    return tag;
}

void TOTLFDParser::ReportUnknownTag(const TOTLFDToken *aToken, const QString &aFormat, const QString &aText)
{
    // An unknown tag is never an error, so private tags still compile; the option only lowers the
    // report from a warning to a hint.
    if (Options().Contains(loUnknownTagIsHint))
        Errors().RaiseHint(aToken, aFormat, {aText});
    else
        Errors().RaiseWarning(aToken, aFormat, {aText});
}

int TOTLFDParser::GlyphByName(const QString &aName)
{
    // The result is -1 both for this reserved name and for a glyph that cannot be found. Only the
    // second case is reported, so callers need no message of their own.
    if (aName == kDeleteGlyphName)
        return -1;
    const TLayoutFont *font = FeatureSet()->Font();
    if (!font) {
        ReportNotFound(aName, nfkGlyph, false);
        return -1;
    }
    // The font's own names take precedence. Only when none matches is the text read as a code
    // point name and then as a glyph index, so a glyph whose real name looks like one of those
    // forms is still found by that name.
    if (const int glyph = font->GlyphIndexByName(aName); glyph >= 0)
        return glyph;
    qint64 codepoint = 0;
    if (ParseUniGlyphName(aName, codepoint)) {
        // Only a font that also offers code point lookups can resolve such a name; with another
        // font it counts as not found. A name of this form is not tried as a glyph index
        // afterwards.
        const auto *lookups = dynamic_cast<const TFontContainerLookups *>(font);
        const int glyph = lookups ? lookups->GlyphIndexByCodepoint(codepoint) : -1;
        if (glyph < 0)
            ReportNotFound(aName, nfkCodepoint, false);
        return glyph;
    }
    int index = -1;
    if (ParseGlyphIndex(aName, index)) {
        // The number is checked against the font, so an index it does not have never reaches a
        // class.
        if (font->ValidGlyphId(index))
            return index;
        ReportNotFound(aName, nfkGlyphIndex, false);
        return -1;
    }
    ReportNotFound(aName, nfkGlyph, false);
    return -1;
}

// --- scripts, languages, features ---------------------------------------

// The tag of a script or language declaration, quoted or bare, checked
// against the known tags of its kind; aText receives it as written.
quint32 TOTLFDParser::ReadDeclaredTag(const QString &aKind, bool (*aIsKnown)(quint32), QString &aText)
{
    TOTLFDToken *tagToken = CurrentToken();
    // Quoted text skips the name check, but both forms must still convert to a tag in ReadTag.
    if (tagToken->TokenType() == ttQuotedText) {
        aText = ReadPlainName(QString());
    } else {
        fWalker.CheckPivotType(ttIdentifier, QStringLiteral("<%1tag>").arg(aKind));
        aText = ReadName(QStringLiteral("\"%s\" is not a valid %1 name").arg(aKind));
    }
    // The message is filled in two stages: arg puts the kind in place of %1 now, and %s stays for
    // the tag text when the error is raised.
    const quint32 tag = ReadTag(aText, QStringLiteral("\"%s\" is not a valid <%1 tag> identifier").arg(aKind));
    if (!aIsKnown(tag))
        ReportUnknownTag(tagToken, QStringLiteral("\"%s\" is not a known %1 tag").arg(aKind), aText);
    return tag;
}

void TOTLFDParser::ParseScript()
{
    fWalker.NextCheckEOF();
    TOTLFDToken *tagToken = CurrentToken();
    QString text;
    const quint32 tag = ReadDeclaredTag(QStringLiteral("script"), &IsKnownScriptTag, text);
    // A script has one block only; a second block with the same tag is an error and is not merged
    // into the first.
    if (FeatureSet()->Scripts().FindByTag(tag))
        Errors().RaiseSyntaxError(tagToken, QStringLiteral("Duplicate declaration of script \"%s\""), {text});
    TOpenTypeFeatureScript *script = FeatureSet()->AddScript(tag);
    Declare(script, tagToken);
    fWalker.NextExpectType(ttCurlyBracketOpen);
    for (;;) {
        fWalker.NextCheckEOF();
        TOTLFDToken *token = CurrentToken();
        if (token->TokenType() == ttCurlyBracketClose)
            return;
        if (token->IsKeyword(kwFeature)) {
            if (!script->Languages().IsEmpty())
                Errors().RaiseSyntaxError(token,
                                          QStringLiteral("Default language feature references not allowed after languages"));
            // The default language, with tag 0, is created at the first feature that needs it, so
            // a script that has only named languages gets none.
            if (!script->DefaultLanguage())
                Declare(FeatureSet()->AddLanguage(script, 0), token);
            ParseFeatureReference(*script->DefaultLanguage());
        } else if (token->IsKeyword(kwLanguage)) {
            ParseLanguage(*script);
        } else {
            Errors().RaiseUnExpectError(*token);
        }
    }
}

void TOTLFDParser::ParseLanguage(TOpenTypeFeatureScript &aScript)
{
    TOTLFDToken *keyword = CurrentToken();
    fWalker.NextCheckEOF();
    QString text;
    const quint32 tag = ReadDeclaredTag(QStringLiteral("language"), &IsKnownLanguageTag, text);
    TOpenTypeFeatureLanguage *language = FeatureSet()->AddLanguage(&aScript, tag);
    Declare(language, keyword);
    fWalker.NextExpectType(ttCurlyBracketOpen);
    for (;;) {
        fWalker.NextCheckEOF();
        if (CurrentToken()->TokenType() == ttCurlyBracketClose)
            break;
        // A language block holds feature references and nothing else.
        fWalker.CheckPivotKeyword(kwFeature);
        ParseFeatureReference(*language);
    }
    // An empty language is kept, and the hint points at the language keyword.
    if (language->Features().IsEmpty())
        Errors().RaiseHint(keyword, QStringLiteral("Empty language declared"));
}

void TOTLFDParser::ParseFeatureReference(TOpenTypeFeatureLanguage &aLanguage)
{
    TOTLFDToken *keyword = CurrentToken();
    fWalker.NextCheckEOF();
    TOTLFDToken *nameToken = CurrentToken();
    const QString name = ReadPlainName(OTLFTokenTypeSymbol(ttIdentifier));
    fWalker.NextExpectType(ttSemicolon);
    TOpenTypeFeature *feature = FeatureSet()->Features().FindByName(name);
    if (feature) {
        // A repeated feature within one language is an error, whereas a repeated lookup within a
        // feature is only skipped with a warning.
        if (aLanguage.Features().Contains(feature))
            Errors().RaiseSyntaxError(nameToken, QStringLiteral("Duplicate reference to feature \"%s\""), {name});
        // A later reference replaces the stored token, unlike lookups and parameters, which keep
        // the first.
        CompilerData(feature)->SetRefToken(keyword);
    } else {
        // The feature is not known yet, so a placeholder with tag 0 takes its name. When
        // ParseFeature meets the declaration, it finds this object by name and sets the real tag,
        // and the language's pointer stays valid.
        feature = FeatureSet()->AddFeature(0);
        feature->SetName(name);
        Reference(feature, keyword);
    }
    aLanguage.Features().Add(feature);
}

void TOTLFDParser::ParseFeature()
{
    fWalker.NextCheckEOF();
    TOTLFDToken *nameToken = CurrentToken();
    const QString name = ReadName(QStringLiteral("\"%s\" is not a valid feature name"));
    fWalker.NextCheckEOF();
    TOTLFDToken *tagToken = CurrentToken();
    // The feature tag mark is also a keyword of the language and arrives as a keyword token, so it
    // has to be let through by name.
    if (tagToken->TokenType() != ttIdentifier && !tagToken->IsKeyword(kwMark))
        Errors().RaiseUnExpectError(*tagToken);
    const QString text = tagToken->Value();
    const quint32 tag = ReadTag(text, QStringLiteral("\"%s\" is not a valid <feature tag> identifier"));
    // Deprecation is tested only for known tags, so a tag gets at most one of the two reports.
    if (!IsKnownFeature(tag))
        ReportUnknownTag(tagToken, QStringLiteral("\"%s\" is not a known feature tag"), text);
    else if (IsDeprecatedFeature(tag))
        Errors().RaiseHint(tagToken, QStringLiteral("Feature \"%s\" is deprecated"), {text});
    TOpenTypeFeature *feature = FeatureSet()->Features().FindByName(name);
    // An existing feature is either a placeholder from a script, which becomes declared now, or
    // already declared, which DeclareReferenced rejects.
    if (feature) {
        DeclareReferenced(*feature, nameToken, QStringLiteral("Feature \"%s\" already declared at: %d:%d"));
    } else {
        feature = FeatureSet()->AddFeature(tag);
        feature->SetName(name);
        Declare(feature, nameToken);
    }
    // A placeholder was created with tag 0, so the tag must be set on this path too.
    feature->SetTag(tag);
    fWalker.NextExpectType(ttCurlyBracketOpen);
    bool empty = true;
    for (;;) {
        fWalker.NextCheckEOF();
        TOTLFDToken *token = CurrentToken();
        if (token->TokenType() == ttCurlyBracketClose)
            break;
        if (token->IsKeyword(kwLookup))
            ParseLookupReference(*feature);
        else if (token->IsKeyword(kwFParams))
            ParseParamsReference(*feature);
        else
            Errors().RaiseUnExpectError(*token);
        // A parameter reference counts as content too, so a feature without lookups can avoid the
        // warning.
        empty = false;
    }
    if (empty)
        Errors().RaiseWarning(nameToken, QStringLiteral("Empty feature declared"));
}

void TOTLFDParser::ParseLookupReference(TOpenTypeFeature &aFeature)
{
    TOTLFDToken *keyword = CurrentToken();
    fWalker.NextCheckEOF();
    TOTLFDToken *nameToken = CurrentToken();
    const QString name = ReadPlainName(OTLFTokenTypeSymbol(ttIdentifier));
    fWalker.NextExpectType(ttSemicolon);
    TAbstractFeatureSetLookup *lookup = FeatureSet()->Lookups().FindByName(name);
    if (lookup) {
        // The duplicate is dropped before any data is touched, and the lookup keeps its first
        // place in the feature.
        if (aFeature.Lookups().Contains(lookup)) {
            Errors().RaiseWarning(nameToken, QStringLiteral("Skip duplicate reference to lookup \"%s\""), {name});
            return;
        }
        TCompilerData<TOTLFDToken> *data = CompilerData(lookup);
        // The token of the first reference is kept.
        if (!data->RefToken())
            data->SetRefToken(keyword);
    } else {
        // The placeholder has the kind cltContextRef, as nothing but its name is known at this
        // point. The list receives ownership through the unique_ptr, and the feature holds only a
        // pointer.
        lookup = FeatureSet()->Lookups().Add(std::make_unique<TCompilerLookup>(FeatureSet(), cltContextRef));
        lookup->SetName(name);
        Reference(lookup, keyword);
    }
    aFeature.Lookups().Add(lookup);
}

void TOTLFDParser::DeclareReferenced(TAbstractFeatureSetObject &aObject, TOTLFDToken *aNameToken,
                                     const QString &aFormat)
{
    TCompilerData<TOTLFDToken> *data = CompilerData(&aObject);
    // A declaration token shows that the object was declared and not just referred to. Its line
    // and column go into the message, so the user can find the earlier declaration.
    if (const TOTLFDToken *earlier = data->DeclToken())
        Errors().RaiseSyntaxError(aNameToken, aFormat, {aNameToken->Value(), earlier->Line(), earlier->Col()});
    data->SetDeclToken(aNameToken);
}

// --- numbers ------------------------------------------------------------

qint32 TOTLFDParser::ReadNumber()
{
    // ReadNumber steps to the number itself, so the walker must stand on the token before it. The
    // name readers differ: they read the current token.
    fWalker.NextCheckEOF();
    const bool negative = CurrentToken()->TokenType() == ttDash;
    // Numbers have no token type of their own and arrive as identifiers, with a minus sign as a
    // separate dash token before them.
    if (negative)
        fWalker.NextExpectType(ttIdentifier);
    TOTLFDToken *token = CurrentToken();
    const QString text = token->Value();
    bool ok = false;
    qint32 value = 0;
    // Both prefixes mean hexadecimal: $1F and 0x1F give 31, and a dash followed by $10 gives -16.
    if (text.startsWith(u'$'))
        value = text.mid(1).toInt(&ok, 16);
    else if (text.startsWith(QLatin1String("0x")))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    // A value too large for 32 bits fails the conversion and is rejected. The conversion would
    // accept a leading sign, so a token such as +5 is turned down separately.
    if (!ok || text.startsWith(u'-') || text.startsWith(u'+'))
        Errors().RaiseUnExpectError(*token);
    return negative ? -value : value;
}

qint32 TOTLFDParser::ReadNumber(qint32 aLow, qint32 aHigh)
{
    const qint32 value = ReadNumber();
    // Both bounds are allowed values. The walker is on the last token of the number, so the error
    // points there.
    if (value < aLow || value > aHigh)
        Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("Value out of bounds (%d..%d)"), {aLow, aHigh});
    return value;
}

// --- feature parameters -------------------------------------------------

void TOTLFDParser::ParseParamsReference(TOpenTypeFeature &aFeature)
{
    TOTLFDToken *keyword = CurrentToken();
    fWalker.NextCheckEOF();
    const QString name = ReadPlainName(OTLFTokenTypeSymbol(ttIdentifier));
    fWalker.NextExpectType(ttSemicolon);
    // The parameters may not be declared yet; the placeholder then has only a name, and
    // ParseParamsDeclaration gives it a type and content later.
    TFeatureParam *param = fFeatureParamList.FindByName(name);
    if (param) {
        TCompilerData<TOTLFDToken> *data = CompilerData(param);
        if (!data->RefToken())
            data->SetRefToken(keyword);
    } else {
        param = fFeatureParamList.AddFeatureParam(FeatureSet(), name);
        Reference(param, keyword);
    }
    // A feature carries one parameter table.
    if (fFeatureFeatureParamDictionary.contains(&aFeature))
        Errors().RaiseSyntaxError(keyword, QStringLiteral("Duplicate feature parameters for feature \"%s\""),
                                  {aFeature.Name()});
    // The map holds a pointer to the parameter object, so whatever a later declaration fills in is
    // reached through the same entry.
    fFeatureFeatureParamDictionary.insert(&aFeature, param);
}

void TOTLFDParser::ParseParamsDeclaration()
{
    fWalker.NextCheckEOF();
    TOTLFDToken *nameToken = CurrentToken();
    const QString name = ReadName(QStringLiteral("\"%s\" is not a valid FeatureParams name"));
    fWalker.NextCheckEOF();
    TOTLFDToken *typeToken = CurrentToken();
    if (typeToken->TokenType() != ttIdentifier && !typeToken->IsKeyword(kwMark))
        Errors().RaiseUnExpectError(*typeToken);
    const QString typeWord = typeToken->Value();
    TFeatureParamType type = fptUnknown;
    if (typeWord == QLatin1String("sizeparams"))
        type = fptsize;
    else if (typeWord == QLatin1String("ssetparams"))
        type = fptsset;
    else if (typeWord == QLatin1String("cvarparams"))
        type = fptcvar;
    else
        Errors().RaiseSyntaxError(typeToken, QStringLiteral("\"%s\" is not a valid <FeatureParams> identifier"),
                                  {typeWord});
    TFeatureParam *param = fFeatureParamList.FindByName(name);
    if (param) {
        DeclareReferenced(*param, nameToken, QStringLiteral("FeatureParam \"%s\" already declared at: %d:%d"));
    } else {
        param = fFeatureParamList.AddFeatureParam(FeatureSet(), name);
        Declare(param, nameToken);
    }
    // A placeholder from a reference has no type, so it is set here for new and known parameters
    // alike.
    param->SetFeatureParamType(type);
    fWalker.NextExpectType(ttCurlyBracketOpen);
    switch (type) {
    case fptsize: ParseSizeParams(*param->OpticalSize()); break;
    case fptsset:
        // Both the start and the step of this loop move the walker, so the body must end on the
        // last token of its entry. The same pattern is used in the loops below.
        for (fWalker.NextCheckEOF(); CurrentToken()->TokenType() != ttCurlyBracketClose; fWalker.NextCheckEOF()) {
            if (!CurrentToken()->IsKeyword(kwname))
                Errors().RaiseUnExpectError(*CurrentToken());
            // The names of a set are stored with NameID 0, as the block does not state a set
            // number.
            ParseNameEntry(*param->StylisticSet(), 0);
        }
        break;
    case fptcvar: ParseCharacterVariantParams(*param->CharacterVariant()); break;
    case fptUnknown: break;
    }
    if (param->Empty())
        Errors().RaiseWarning(nameToken, QStringLiteral("Empty FeatureParams declared"));
}

void TOTLFDParser::ParseSizeParams(TFeatureParamOpticalSize &aSize)
{
    // The fields are 16 bits wide; with this upper bound the casts below lose nothing.
    constexpr qint32 kMax = 65535;
    for (fWalker.NextCheckEOF(); CurrentToken()->TokenType() != ttCurlyBracketClose; fWalker.NextCheckEOF()) {
        TOTLFDToken *token = CurrentToken();
        if (token->TokenType() != ttKeyword)
            Errors().RaiseUnExpectError(*token);
        switch (token->Keyword()) {
        case kwdesignsize: aSize.DesignSize = quint16(ReadNumber(0, kMax)); break;
        case kwsubfamily: aSize.SubfamilyValue = quint16(ReadNumber(0, kMax)); break;
        case kwrange:
            aSize.RangeStartAfter = quint16(ReadNumber(0, kMax));
            aSize.RangeEndAt = quint16(ReadNumber(0, kMax));
            break;
        // ParseNameEntry has already consumed its semicolon, so continue skips the check after the
        // switch, which would demand a second one.
        case kwname: ParseNameEntry(aSize.Names, 0); continue;
        default: Errors().RaiseUnExpectError(*token);
        }
        fWalker.NextExpectType(ttSemicolon);
    }
}

void TOTLFDParser::ParseCharacterVariantParams(TCharacterVariant &aVariant)
{
    qint32 variantNameID = 100;
    for (fWalker.NextCheckEOF(); CurrentToken()->TokenType() != ttCurlyBracketClose; fWalker.NextCheckEOF()) {
        TOTLFDToken *token = CurrentToken();
        if (token->TokenType() != ttKeyword)
            Errors().RaiseUnExpectError(*token);
        switch (token->Keyword()) {
        case kwlabel: ParseNameBlock(aVariant.Names, 1); break;
        case kwtooltip: ParseNameBlock(aVariant.Names, 2); break;
        case kwsampletext: ParseNameBlock(aVariant.Names, 3); break;
        case kwvariant: ParseNameBlock(aVariant.Names, variantNameID++); break;
        case kwcharacters:
            fWalker.NextExpectType(ttBracketOpen);
            // NextIfType steps only when the closing bracket is next; otherwise ReadNumber moves
            // on. At the end of the source ReadNumber's own check reports it, so a missing bracket
            // cannot keep the loop running. The bound 0x10FFFF is the highest Unicode code point.
            while (!fWalker.NextIfType(ttBracketClose))
                aVariant.Characters.append(quint32(ReadNumber(0, 0x10FFFF)));
            fWalker.NextExpectType(ttSemicolon);
            break;
        default: Errors().RaiseUnExpectError(*token);
        }
    }
}

void TOTLFDParser::ParseNameBlock(TNameInfoList &aNames, qint32 aNameID)
{
    // The block ends on its closing bracket with no semicolon after it, and may be empty, in which
    // case no name is added.
    fWalker.NextExpectType(ttCurlyBracketOpen);
    for (fWalker.NextCheckEOF(); CurrentToken()->TokenType() != ttCurlyBracketClose; fWalker.NextCheckEOF()) {
        if (!CurrentToken()->IsKeyword(kwname))
            Errors().RaiseUnExpectError(*CurrentToken());
        ParseNameEntry(aNames, aNameID);
    }
}

void TOTLFDParser::ParseNameEntry(TNameInfoList &aNames, qint32 aNameID)
{
    const qint32 language = ReadNumber(0, 65535);
    fWalker.NextCheckEOF();
    const QString text = ReadPlainName(OTLFTokenTypeSymbol(ttIdentifier));
    fWalker.NextExpectType(ttSemicolon);
    // The pair of language and NameID is unique within a list. The first text is kept and a later
    // one for the same pair is dropped without a message.
    if (!aNames.Exists(language, aNameID))
        aNames.AddName(language, aNameID, text);
}

// --- classes ------------------------------------------------------------

void TOTLFDParser::ParseClassDeclaration()
{
    if (CurrentToken()->IsKeyword(kwGroup))
        Errors().RaiseHint(CurrentToken(), QStringLiteral("Use of keyword \"group\" is deprecated. Use \"class\" instead."));
    fWalker.NextExpectType(ttAt);
    fWalker.NextCheckEOF();
    TOTLFDToken *nameToken = CurrentToken();
    const QString name = ReadPlainName(OTLFTokenTypeSymbol(ttIdentifier));
    // Compared without regard to case, so Class0 and CLASS0 are reserved as well.
    if (name.compare(QLatin1String("class0"), Qt::CaseInsensitive) == 0)
        Errors().RaiseSyntaxError(nameToken, QStringLiteral("Class 0 is a system class and cannot be user-defined"));
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    // Classes have no placeholders: a name already in the list is always a duplicate here.
    if (classes.GetClassByName(name))
        Errors().RaiseSyntaxError(nameToken, QStringLiteral("Duplicate declaration of class %s"), {name});
    TGlyphClass *glyphClass = classes.Add(classes.AddGlyphClass(gcsFont, name));
    Declare(glyphClass, nameToken);
    fWalker.NextExpectType(ttBracketOpen);
    for (fWalker.NextCheckEOF(); CurrentToken()->TokenType() != ttBracketClose; fWalker.NextCheckEOF()) {
        TOTLFDToken *token = CurrentToken();
        // A dash after a glyph name is consumed by ReadClassGlyphs, so only one standing
        // elsewhere, such as after a class reference, arrives here and is passed over.
        if (token->TokenType() == ttDash)
            continue;
        if (token->TokenType() == ttAt) {
            fWalker.NextCheckEOF();
            const QString member = ReadPlainName(OTLFTokenTypeSymbol(ttIdentifier));
            // The system class has its own accessor and may be used as a member, although it
            // cannot be declared.
            TGlyphClass *source = member == QLatin1String("class0") ? classes.Class0() : ClassByName(member, false);
            if (source)
                glyphClass->AddByClass(*source);
            continue;
        }
        ReadClassGlyphs(*glyphClass);
    }
    fWalker.NextExpectType(ttSemicolon);
    if (glyphClass->GlyphCount() == 0) {
        // A class may be empty because its glyphs are not in the font. The option decides whether
        // that stops the compilation or leaves an empty class, which ParseDefinitions removes at
        // the end.
        if (!Options().Contains(loMissingGlyphIsWarning))
            Errors().RaiseSyntaxError(nameToken, QStringLiteral("Class cannot be empty"));
        Errors().RaiseWarning(nameToken, QStringLiteral("Class is empty as it does not contain known glyphs"));
    }
    QString repeated;
    // Repeated glyphs are reported by name, but the class is still accepted.
    if (!glyphClass->GetIsUnique(&repeated))
        Errors().RaiseWarning(nameToken, QStringLiteral("Class does not contain unique glyphs: ") + repeated);
}

void TOTLFDParser::ReadClassGlyphs(TGlyphClass &aClass)
{
    TOTLFDToken *firstToken = CurrentToken();
    // The token type is not checked beyond the quotes; the text goes to GlyphByName, which reports
    // a name it cannot resolve.
    const QString first = firstToken->TokenType() == ttQuotedText ? StringTokenValue(*firstToken) : firstToken->Value();
    const int firstGlyph = GlyphByName(first);
    // The walker moves only if a dash follows. For a single glyph it stays on that glyph, which is
    // where the caller's loop expects it.
    if (!fWalker.NextIfType(ttDash)) {
        if (firstGlyph >= 0)
            aClass.AddGlyphByID(firstGlyph);
        return;
    }
    fWalker.NextCheckEOF();
    TOTLFDToken *lastToken = CurrentToken();
    const QString last = lastToken->TokenType() == ttQuotedText ? StringTokenValue(*lastToken) : lastToken->Value();
    const int lastGlyph = GlyphByName(last);
    // With one end unresolved no part of the range is added, not even the end that was found.
    if (firstGlyph < 0 || lastGlyph < 0)
        return;
    // A pair that forms no run (or a reversed one) would otherwise vanish
    // from the class without a word, its two ends included.
    TLoopInfo loop;
    // The range runs over the names, not over glyph indexes, so the order of glyphs in the font
    // plays no part.
    if (!DetectLoop(first, last, loop))
        Errors().RaiseSyntaxError(firstToken, QStringLiteral("Invalid glyph range \"%s\" - \"%s\""), {first, last});
    // Both ends are included. From a.alt1 to a.alt3 the counter takes 1, 2 and 3, and each name is
    // looked up separately, so one that the font lacks is reported and left out while the others
    // are added.
    for (qint32 value = loop.vFirst; value <= loop.vLast; ++value)
        if (const int glyph = GlyphByName(loop.Name(value)); glyph >= 0)
            aClass.AddGlyphByID(glyph);
}

} // namespace vt
