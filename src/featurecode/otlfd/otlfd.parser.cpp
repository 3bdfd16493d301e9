#include "featurecode/otlfd/otlfd.parser.h"

#include "layout/LayoutFont.h"
#include "model/vocabulary/FontContainerLookups.h"
#include "model/vocabulary/OpenTypeTags.h"

namespace vt {

namespace {

const QString kDeleteGlyphName = QStringLiteral("<delete>");

enum TFlagWord { fwRightToLeft, fwIgnoreBaseGlyphs, fwIgnoreLigatures, fwIgnoreMarks, fwUnknown };

TFlagWord FlagWord(const QString &aWord)
{
    static const char *const kWords[] = {"RightToLeft", "IgnoreBaseGlyphs", "IgnoreLigatures", "IgnoreMarks"};
    for (int i = 0; i < 4; ++i)
        if (aWord == QLatin1String(kWords[i]))
            return TFlagWord(i);
    return fwUnknown;
}

constexpr quint16 kFlagBits[] = {0x0001, 0x0002, 0x0004, 0x0008};

bool IsNameToken(const TOTLFDToken &aToken)
{
    return aToken.TokenType() == ttIdentifier || aToken.TokenType() == ttQuotedText;
}

} // namespace

TOTLFDParser::TOTLFDParser(TTokenList<TOTLFDToken> &aTokens, TCompilerOutput<TOTLFDToken> *aOutput)
    : TAbstractOTLFParser<TOTLFDToken>(aTokens, aOutput), fWalker(aTokens, Errors())
{
    TOTLFDToken *token = aTokens.First();
    while (token) {
        auto *next = static_cast<TOTLFDToken *>(token->NextItem());
        if (token->TokenType() == ttLineComment)
            delete token;
        token = next;
    }
}

// --- entries ------------------------------------------------------------

bool TOTLFDParser::ParseDefinitions(TTokenList<TOTLFDToken> &, TOpenTypeFeatureSet *)
{
    // A source without statements compiles to an empty set, so that every
    // feature can be compiled away.
    if (!fWalker.Next())
        return true;
    for (;;) {
        fWalker.CheckPivotKeyword();
        ParseStatement();
        CheckAbort();
        UpdateProgress(fWalker.GetProgress());
        if (!fWalker.Next())
            break;
    }
    RemoveEmptyClasses();
    return true;
}

bool TOTLFDParser::ParseSingleLookup(TTokenList<TOTLFDToken> &, TAbstractFeatureSetLookup *&aLookup)
{
    fWalker.NextExpectKeyword(kwLookup);
    ParseLookup();
    if (!fLookup)
        Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("Failed to recompile the lookup"));
    aLookup = fLookup;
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
    default: Errors().RaiseUnExpectError(*token);
    }
}

void TOTLFDParser::RemoveEmptyClasses()
{
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    for (int i = classes.Count() - 1; i >= 0; --i)
        if (classes[i]->GlyphCount() == 0)
            FeatureSet()->RemoveClass(classes[i]);
}

// --- names, tags, glyphs ------------------------------------------------

QString TOTLFDParser::ReadPlainName(const QString &aTypeDesc)
{
    TOTLFDToken *token = CurrentToken();
    if (token->TokenType() == ttQuotedText) {
        token->SetValue(StringTokenValue(*token));
        return token->Value();
    }
    fWalker.CheckPivotType(ttIdentifier, aTypeDesc);
    return token->Value();
}

QString TOTLFDParser::ReadName(const QString &aInvalidFormat)
{
    TOTLFDToken *token = CurrentToken();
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
    if (Options().Contains(loUnknownTagIsHint))
        Errors().RaiseHint(aToken, aFormat, {aText});
    else
        Errors().RaiseWarning(aToken, aFormat, {aText});
}

int TOTLFDParser::GlyphByName(const QString &aName)
{
    if (aName == kDeleteGlyphName)
        return -1;
    const TLayoutFont *font = FeatureSet()->Font();
    if (!font) {
        ReportNotFound(aName, nfkGlyph, false);
        return -1;
    }
    if (const int glyph = font->GlyphIndexByName(aName); glyph >= 0)
        return glyph;
    qint64 codepoint = 0;
    if (ParseUniGlyphName(aName, codepoint)) {
        const auto *lookups = dynamic_cast<const TFontContainerLookups *>(font);
        const int glyph = lookups ? lookups->GlyphIndexByCodepoint(codepoint) : -1;
        if (glyph < 0)
            ReportNotFound(aName, nfkCodepoint, false);
        return glyph;
    }
    int index = -1;
    if (ParseGlyphIndex(aName, index)) {
        if (font->ValidGlyphId(index))
            return index;
        ReportNotFound(aName, nfkGlyphIndex, false);
        return -1;
    }
    ReportNotFound(aName, nfkGlyph, false);
    return -1;
}

// --- scripts, languages, features ---------------------------------------

void TOTLFDParser::ParseScript()
{
    fWalker.NextCheckEOF();
    TOTLFDToken *tagToken = CurrentToken();
    QString text;
    if (tagToken->TokenType() == ttQuotedText) {
        text = ReadPlainName(QString());
    } else {
        fWalker.CheckPivotType(ttIdentifier, QStringLiteral("<scripttag>"));
        text = ReadName(QStringLiteral("\"%s\" is not a valid script name"));
    }
    const quint32 tag = ReadTag(text, QStringLiteral("\"%s\" is not a valid <script tag> identifier"));
    if (!IsKnownScriptTag(tag))
        ReportUnknownTag(tagToken, QStringLiteral("\"%s\" is not a known script tag"), text);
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
    TOTLFDToken *tagToken = CurrentToken();
    QString text;
    if (tagToken->TokenType() == ttQuotedText) {
        text = ReadPlainName(QString());
    } else {
        fWalker.CheckPivotType(ttIdentifier, QStringLiteral("<languagetag>"));
        text = ReadName(QStringLiteral("\"%s\" is not a valid language name"));
    }
    const quint32 tag = ReadTag(text, QStringLiteral("\"%s\" is not a valid <language tag> identifier"));
    if (!IsKnownLanguageTag(tag))
        ReportUnknownTag(tagToken, QStringLiteral("\"%s\" is not a known language tag"), text);
    TOpenTypeFeatureLanguage *language = FeatureSet()->AddLanguage(&aScript, tag);
    Declare(language, keyword);
    fWalker.NextExpectType(ttCurlyBracketOpen);
    for (;;) {
        fWalker.NextCheckEOF();
        if (CurrentToken()->TokenType() == ttCurlyBracketClose)
            break;
        fWalker.CheckPivotKeyword(kwFeature);
        ParseFeatureReference(*language);
    }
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
        if (aLanguage.Features().Contains(feature))
            Errors().RaiseSyntaxError(nameToken, QStringLiteral("Duplicate reference to feature \"%s\""), {name});
        CompilerData(feature)->SetRefToken(keyword);
    } else {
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
    if (tagToken->TokenType() != ttIdentifier && !tagToken->IsKeyword(kwMark))
        Errors().RaiseUnExpectError(*tagToken);
    const QString text = tagToken->Value();
    const quint32 tag = ReadTag(text, QStringLiteral("\"%s\" is not a valid <feature tag> identifier"));
    if (!IsKnownFeature(tag))
        ReportUnknownTag(tagToken, QStringLiteral("\"%s\" is not a known feature tag"), text);
    else if (IsDeprecatedFeature(tag))
        Errors().RaiseHint(tagToken, QStringLiteral("Feature \"%s\" is deprecated"), {text});
    TOpenTypeFeature *feature = FeatureSet()->Features().FindByName(name);
    if (feature) {
        TCompilerData<TOTLFDToken> *data = CompilerData(feature);
        if (const TOTLFDToken *earlier = data->DeclToken())
            Errors().RaiseSyntaxError(nameToken, QStringLiteral("Feature \"%s\" already declared at: %d:%d"),
                                      {name, earlier->Line(), earlier->Col()});
        data->SetDeclToken(nameToken);
    } else {
        feature = FeatureSet()->AddFeature(tag);
        feature->SetName(name);
        Declare(feature, nameToken);
    }
    feature->SetTag(tag);
    fWalker.NextExpectType(ttCurlyBracketOpen);
    bool empty = true;
    for (;;) {
        fWalker.NextCheckEOF();
        TOTLFDToken *token = CurrentToken();
        if (token->TokenType() == ttCurlyBracketClose)
            break;
        if (!token->IsKeyword(kwLookup))
            Errors().RaiseUnExpectError(*token);
        ParseLookupReference(*feature);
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
        if (aFeature.Lookups().Contains(lookup)) {
            Errors().RaiseWarning(nameToken, QStringLiteral("Skip duplicate reference to lookup \"%s\""), {name});
            return;
        }
        TCompilerData<TOTLFDToken> *data = CompilerData(lookup);
        if (!data->RefToken())
            data->SetRefToken(keyword);
    } else {
        lookup = FeatureSet()->Lookups().Add(std::make_unique<TCompilerLookup>(FeatureSet(), cltContextRef));
        lookup->SetName(name);
        Reference(lookup, keyword);
    }
    aFeature.Lookups().Add(lookup);
}

// --- lookups ------------------------------------------------------------

void TOTLFDParser::ParseLookup()
{
    TLookupDeclaration declaration;
    fWalker.NextCheckEOF();
    declaration.NameToken = CurrentToken();
    declaration.Name = ReadName(QStringLiteral("\"%s\" is not a valid lookup name"));
    fLookupOrderList.append(declaration.Name);
    fWalker.NextExpectType(ttCurlyBracketOpen);
    fWalker.NextCheckEOF();
    if (CurrentToken()->IsKeyword(kwLookupFlags)) {
        ParseLookupFlags(declaration);
        fWalker.NextCheckEOF();
    }
    if (CurrentToken()->TokenType() == ttCurlyBracketClose)
        Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("Cannot declare empty lookup tables"));
    fWalker.CheckPivotKeyword();
    ParseLookupStatements(declaration, false, QString());
    if (declaration.Lookup)
        declaration.Lookup->SetFilterClass(declaration.FilterClass);
}

TGlyphClass *TOTLFDParser::ReadFlagClass(bool &aResolved)
{
    fWalker.NextExpectType(ttAt);
    fWalker.NextCheckEOF();
    TOTLFDToken *token = CurrentToken();
    const QString name = ReadPlainName(OTLFTokenTypeSymbol(ttIdentifier));
    TGlyphClass *glyphClass = ClassByName(name, false);
    aResolved = glyphClass != nullptr;
    MarkClassReferenced(glyphClass, token);
    return glyphClass;
}

void TOTLFDParser::ParseLookupFlags(TLookupDeclaration &aDeclaration)
{
    bool filterSet = false;
    bool attachmentSet = false;
    while (fWalker.NextIfType(ttIdentifier)) {
        TOTLFDToken *token = CurrentToken();
        const QString word = token->Value();
        if (const TFlagWord flag = FlagWord(word); flag != fwUnknown) {
            if (aDeclaration.Flags & kFlagBits[flag])
                Errors().RaiseSyntaxError(token, QStringLiteral("Lookup flag \"%s\" already used"), {word});
            aDeclaration.Flags |= kFlagBits[flag];
        } else if (word == QLatin1String("UseMarkFilteringSet")) {
            if (filterSet)
                Errors().RaiseSyntaxError(token, QStringLiteral("Lookup flag \"MarkFilteringSet\" already used"));
            filterSet = true;
            bool resolved = false;
            aDeclaration.FilterClass = ReadFlagClass(resolved);
            aDeclaration.Flags |= kLookupFlagUseMarkFilteringSet;
        } else if (word == QLatin1String("MarkAttachmentType")) {
            if (attachmentSet)
                Errors().RaiseSyntaxError(token, QStringLiteral("Lookup flag \"MarkAttachmentType\" already used"));
            // The model keeps no attachment class; the class is only checked.
            ReadFlagClass(attachmentSet);
        } else {
            Errors().RaiseSyntaxError(token, QStringLiteral("\"%s\" is not a known lookup flag"), {word});
        }
    }
    fWalker.NextExpectType(ttSemicolon);
}

void TOTLFDParser::ParseLookupStatements(TLookupDeclaration &aDeclaration, bool aInSection,
                                         const QString &aSubTableName)
{
    for (;;) {
        TOTLFDToken *token = CurrentToken();
        if (token->TokenType() == ttCurlyBracketClose)
            return;
        if (token->IsKeyword(kwSub)) {
            if (!aInSection && aDeclaration.Lookup)
                Errors().RaiseSyntaxError(token, QStringLiteral("Declaration not allowed outside subtable section"));
            ParseSubstitutionRun(aDeclaration, aSubTableName);
        } else if (token->IsKeyword(kwSubTable)) {
            if (aInSection)
                Errors().RaiseSyntaxError(token, QStringLiteral("Subtables cannot be nested"));
            ParseSubTableSection(aDeclaration);
            fWalker.NextCheckEOF();
        } else if (token->IsKeyword(kwLookupFlags)) {
            Errors().RaiseSyntaxError(token,
                                      QStringLiteral("Lookup flag declarations must be the first entry in a lookup table"));
        } else {
            Errors().RaiseUnExpectError(*token);
        }
    }
}

void TOTLFDParser::ParseSubTableSection(TLookupDeclaration &aDeclaration)
{
    fWalker.NextCheckEOF();
    TOTLFDToken *token = CurrentToken();
    QString name;
    if (IsNameToken(*token)) {
        name = ReadName(QStringLiteral("\"%s\" is not a valid subtable name"));
        fWalker.NextExpectType(ttCurlyBracketOpen);
    } else if (token->TokenType() != ttCurlyBracketOpen) {
        Errors().RaiseUnExpectError(*token);
    }
    fWalker.NextCheckEOF();
    if (CurrentToken()->TokenType() == ttCurlyBracketClose) {
        Errors().RaiseWarning(CurrentToken(), QStringLiteral("Empty subtable"));
        return;
    }
    ParseLookupStatements(aDeclaration, true, name);
}

TCompilerLookup &TOTLFDParser::PrepareSubstitutionLookup(TLookupDeclaration &aDeclaration)
{
    if (aDeclaration.Lookup) {
        auto *existing = dynamic_cast<TCompilerLookup *>(aDeclaration.Lookup);
        if (!existing)
            Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("Cannot mix different lookup types"));
        return *existing;
    }
    TCompilerLookup *lookup = nullptr;
    switch (ParseMode()) {
    case pmLookup:
        lookup = FeatureSet()->Lookups().Add(std::make_unique<TCompilerLookup>(FeatureSet(), cltSimpleGSUB));
        lookup->SetName(aDeclaration.Name);
        Declare(lookup, aDeclaration.NameToken);
        fLookup = lookup;
        break;
    case pmFeatureSet:
        if (TAbstractFeatureSetLookup *found = FeatureSet()->Lookups().FindByName(aDeclaration.Name)) {
            TCompilerData<TOTLFDToken> *data = CompilerData(found);
            lookup = dynamic_cast<TCompilerLookup *>(found);
            if (data->DeclToken() || !lookup)
                Errors().RaiseSyntaxError(aDeclaration.NameToken, QStringLiteral("Duplicate declaration of lookup \"%s\""),
                                          {aDeclaration.Name});
            data->SetDeclToken(aDeclaration.NameToken);
        } else {
            lookup = FeatureSet()->Lookups().Add(std::make_unique<TCompilerLookup>(FeatureSet(), cltSimpleGSUB));
            lookup->SetName(aDeclaration.Name);
            Declare(lookup, aDeclaration.NameToken);
        }
        break;
    }
    lookup->SetFlags(aDeclaration.Flags);
    lookup->SetCompilerLookupType(cltSimpleGSUB);
    aDeclaration.Lookup = lookup;
    return *lookup;
}

void TOTLFDParser::ParseSubstitutionRun(TLookupDeclaration &aDeclaration, const QString &aSubTableName)
{
    TCompilerLookup &lookup = PrepareSubstitutionLookup(aDeclaration);
    auto &subTable = static_cast<TCompilerLookupSub &>(*lookup.AddSubTable(aSubTableName));
    for (;;) {
        ParseSubstitutionRule(subTable);
        fWalker.NextCheckEOF();
        TOTLFDToken *token = CurrentToken();
        if (token->IsKeyword(kwSub))
            continue;
        if (token->TokenType() == ttCurlyBracketClose || token->IsKeyword(kwSubTable))
            return;
        if (token->IsKeyword(kwLookupFlags))
            Errors().RaiseSyntaxError(token,
                                      QStringLiteral("Lookup flag declarations must be the first entry in a lookup table"));
        Errors().RaiseUnExpectError(*token);
    }
}

void TOTLFDParser::ParseSubstitutionRule(TCompilerLookupSub &aSubTable)
{
    TOTLFDToken *keyword = CurrentToken();
    auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
    ReadSequence(item->Input());
    fWalker.NextExpectOperator(opAssign);
    bool outputComplete = true;
    if (fWalker.NextIfType(ttBracketOpen)) {
        item->SetFlags(TGSUBSimpleItemFlags{sifMarkedAsAlternate});
        ReadSequence(item->Output());
        fWalker.NextExpectType(ttBracketClose);
    } else {
        outputComplete = ReadSequence(item->Output());
    }
    fWalker.NextExpectType(ttSemicolon);
    if (item->Input().IsEmpty()) {
        Errors().RaiseWarning(keyword, QStringLiteral("Skipping entry, as input is empty"));
        return;
    }
    if (!outputComplete && Options().Contains(loMissingGlyphIsWarning)) {
        Errors().RaiseWarning(keyword, QStringLiteral("Skipping entry, as output is not complete"));
        return;
    }
    if (CheckSubstitutionItem(keyword, aSubTable, false, *item))
        return;
    aSubTable.Items().Add(std::move(item));
}

bool TOTLFDParser::ReadSequence(TGlyphClassReferenceList &aList)
{
    bool complete = true;
    while (fWalker.NextIfType(ttIdentifier) || fWalker.NextIfType(ttQuotedText) || fWalker.NextIfType(ttAt)) {
        TOTLFDToken *token = CurrentToken();
        TGlyphClass *glyphClass = nullptr;
        if (token->TokenType() == ttAt) {
            glyphClass = ReadClassReference();
        } else {
            const QString name = token->TokenType() == ttQuotedText ? StringTokenValue(*token) : token->Value();
            const int glyph = GlyphByName(name);
            if (glyph >= 0)
                glyphClass = FeatureSet()->GlyphClasses().ForceByGlyphId(glyph);
        }
        if (glyphClass)
            aList.Add(glyphClass);
        else
            complete = false;
    }
    return complete;
}

TGlyphClass *TOTLFDParser::ReadClassReference()
{
    TOTLFDToken *at = CurrentToken();
    fWalker.NextCheckEOF();
    TOTLFDToken *token = CurrentToken();
    const QString name = token->TokenType() == ttQuotedText ? StringTokenValue(*token) : token->Value();
    if (name == QLatin1String("class0"))
        Errors().RaiseSyntaxError(token, QStringLiteral("Class0 reference not allowed here"));
    TGlyphClass *glyphClass = ClassByName(name, false);
    MarkClassReferenced(glyphClass, at);
    return glyphClass;
}

void TOTLFDParser::MarkClassReferenced(TGlyphClass *aClass, TOTLFDToken *aToken)
{
    if (!aClass || ParseMode() != pmFeatureSet)
        return;
    if (TCompilerData<TOTLFDToken> *data = FindCompilerData(aClass)) {
        if (!data->RefToken())
            data->SetRefToken(aToken);
    }
}

} // namespace vt
