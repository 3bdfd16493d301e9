// The lookup declaration of the OTLFD grammar: lookup flags, the body with
// its subtable sections and options, the lookup object made by the first
// rule statement, and the substitution and adjustment rules.
#include "featurecode/otlfd/otlfd.parser.h"

#include "layout/GPOSPair.h"
#include "layout/GPOSSingle.h"

#include <typeinfo>

namespace vt {

namespace {

// The first four enumerators index kWords and kFlagBits, so the three must keep the same order.
// fwUnknown is 4, one past the end of both tables, and has to be tested before it is used as an
// index.
enum TFlagWord { fwRightToLeft, fwIgnoreBaseGlyphs, fwIgnoreLigatures, fwIgnoreMarks, fwUnknown };

TFlagWord FlagWord(const QString &aWord)
{
    static const char *const kWords[] = {"RightToLeft", "IgnoreBaseGlyphs", "IgnoreLigatures", "IgnoreMarks"};
    // The bound repeats the number of entries in kWords. A new flag word needs this bound, the
    // enum and kFlagBits changed along with it.
    for (int i = 0; i < 4; ++i)
        if (aWord == QLatin1String(kWords[i]))
            return TFlagWord(i);
    return fwUnknown;
}

// Looked up by TFlagWord: "IgnoreLigatures" is found at index 2 and so gives 0x0004. These are the
// bits of the OpenType lookupFlag field.
constexpr quint16 kFlagBits[] = {0x0001, 0x0002, 0x0004, 0x0008};

// Shared by ParseLookupStatements, which meets misplaced flags between statements, and
// CheckRunEnd, which meets them after a rule.
const QString kFlagsNotFirst = QStringLiteral("Lookup flag declarations must be the first entry in a lookup table");

} // namespace

// Entered with the pivot just before the lookup's name and left with it on the closing bracket of
// the body. The lookup object does not exist while name and flags are read: they wait in the
// declaration until the first rule shows which type is needed.
void TOTLFDParser::ParseLookup()
{
    TLookupDeclaration declaration;
    fWalker.NextCheckEOF();
    declaration.NameToken = CurrentToken();
    declaration.Name = ReadName(QStringLiteral("\"%s\" is not a valid lookup name"));
    // Recorded before the body is read, so the list follows the order of the source and also holds
    // the name of a lookup whose body makes no object.
    fLookupOrderList.append(declaration.Name);
    fWalker.NextExpectType(ttCurlyBracketOpen);
    fWalker.NextCheckEOF();
    if (CurrentToken()->IsKeyword(kwLookupFlags)) {
        ParseLookupFlags(declaration);
        fWalker.NextCheckEOF();
    }
    // Tested after the flags, so a body that holds nothing but flags is refused too.
    if (CurrentToken()->TokenType() == ttCurlyBracketClose)
        Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("Cannot declare empty lookup tables"));
    fWalker.CheckPivotKeyword();
    // An option set in the lookup parsed before must not reach this one.
    fPairPosFormat1 = false;
    ParseLookupStatements(declaration, false, QString());
    // Empty subtable sections and options make no lookup object, so a body of just these leaves
    // nothing to finish.
    if (!declaration.Lookup)
        return;
    FinishMarkLookup(declaration);
    // The flags are handed over in AdoptLookup, but the filter class is set here, once the whole
    // body has been read.
    declaration.Lookup->SetFilterClass(declaration.FilterClass);
}

// Reads "@" and a class name and leaves the pivot on the name. For a class that cannot be found
// the result is nil and aResolved is false; MarkClassReferenced accepts that nil.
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
    TOTLFDToken *attachmentToken = nullptr;
    TGlyphClass *attachmentClass = nullptr;
    while (fWalker.NextIfType(ttIdentifier)) {
        TOTLFDToken *token = CurrentToken();
        const QString word = token->Value();
        if (const TFlagWord flag = FlagWord(word); flag != fwUnknown) {
            // The collected bits also serve as the record of which words were seen. Repeating
            // "IgnoreMarks" finds 0x0008 already set and is an error.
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
            attachmentToken = token;
            attachmentClass = ReadFlagClass(attachmentSet);
        } else {
            Errors().RaiseSyntaxError(token, QStringLiteral("\"%s\" is not a known lookup flag"), {word});
        }
    }
    fWalker.NextExpectType(ttSemicolon);
    // The model keeps no attachment class; its glyphs as the filtering set
    // keep the lookup to the marks it names rather than acting on all.
    if (attachmentClass && filterSet) {
        // Decided after the semicolon, so the order in which the two flags were written does not
        // matter: the explicit filtering set wins and the attachment class is dropped with a
        // warning.
        Errors().RaiseWarning(attachmentToken, QStringLiteral("MarkAttachmentType is not supported and was ignored"));
    } else if (attachmentClass) {
        aDeclaration.FilterClass = attachmentClass;
        aDeclaration.Flags |= kLookupFlagUseMarkFilteringSet;
    }
}

// Expects the pivot on the first token of a statement and returns with it on the closing bracket,
// which the caller has to step over. It serves both the lookup body and, called again through
// ParseSubTableSection, the inside of a section.
void TOTLFDParser::ParseLookupStatements(TLookupDeclaration &aDeclaration, bool aInSection,
                                         const QString &aSubTableName)
{
    for (;;) {
        TOTLFDToken *token = CurrentToken();
        if (token->TokenType() == ttCurlyBracketClose)
            return;
        if (token->TokenType() != ttKeyword)
            Errors().RaiseUnExpectError(*token);
        switch (token->Keyword()) {
        case kwSubTable:
            if (aInSection)
                Errors().RaiseSyntaxError(token, QStringLiteral("Subtables cannot be nested"));
            ParseSubTableSection(aDeclaration);
            // A section ends on its own closing bracket. Without this step the loop would take
            // that bracket for the end of the lookup.
            fWalker.NextCheckEOF();
            continue;
        // ParseOption has already moved to the next statement, so no step follows here, unlike
        // after a section.
        case kwoption: ParseOption(); continue;
        case kwLookupFlags: Errors().RaiseSyntaxError(token, kFlagsNotFirst);
        case kwSub:
        case kwPos:
        case kwMark:
        case kwAnchor:
        case kwCursive:
        case kwContext:
        case kwIgnore:
        case kwInclude:
        case kwReverse: break;
        default: Errors().RaiseUnExpectError(*token);
        }
        // One run of rules may stand outside sections, before any of them.
        if (!aInSection && aDeclaration.Lookup)
            Errors().RaiseSyntaxError(token, QStringLiteral("Declaration not allowed outside subtable section"));
        // The first switch has let through rule keywords alone, so the default here stands for
        // context, ignore, include and reverse. A run of rules leaves the pivot on the token that
        // ended it, which the next pass examines.
        switch (token->Keyword()) {
        case kwSub: ParseSubstitutionRun(aDeclaration, aSubTableName); break;
        case kwPos: ParseAdjustmentRun(aDeclaration, aSubTableName); break;
        case kwMark:
        case kwAnchor: ParseMarkRun(aDeclaration, aSubTableName); break;
        case kwCursive: ParseCursiveRun(aDeclaration, aSubTableName); break;
        default: ParseContextRun(aDeclaration, aSubTableName); break;
        }
    }
}

void TOTLFDParser::ParseSubTableSection(TLookupDeclaration &aDeclaration)
{
    // The option holds for one section: it has to be given again inside each section that wants
    // it, before the rules.
    fPairPosFormat1 = false;
    fWalker.NextCheckEOF();
    TOTLFDToken *token = CurrentToken();
    QString name;
    // The name is optional. With or without it the pivot is on the opening bracket after this
    // test, and the next step reaches the first token inside.
    if (token->IsName()) {
        name = ReadName(QStringLiteral("\"%s\" is not a valid subtable name"));
        fWalker.NextExpectType(ttCurlyBracketOpen);
    } else if (token->TokenType() != ttCurlyBracketOpen) {
        Errors().RaiseUnExpectError(*token);
    }
    fWalker.NextCheckEOF();
    if (CurrentToken()->TokenType() == ttCurlyBracketClose) {
        Errors().RaiseWarning(CurrentToken(), QStringLiteral("Empty subtable"));
        // The pivot stays on the closing bracket, just as after a filled section, so the caller's
        // step fits both cases.
        return;
    }
    ParseLookupStatements(aDeclaration, true, name);
}

void TOTLFDParser::ParseOption()
{
    TOTLFDToken *word = fWalker.NextIfType(ttIdentifier) ? CurrentToken() : nullptr;
    if (!word || word->Value() != QLatin1String("PairPosFormat1")) {
        const TOTLFDToken *reported = word ? word : CurrentToken();
        Errors().RaiseSyntaxError(reported, QStringLiteral("\"%s\" is not a known option"), {reported->Value()});
    }
    // Kept until the next pair subtable is made, which copies it in ParseAdjustmentRun.
    // CheckRunEnd refuses an option after a rule, so it has to stand ahead of the run.
    fPairPosFormat1 = true;
    fWalker.NextExpectType(ttSemicolon);
    fWalker.NextCheckEOF();
}

// Puts the new lookup into the feature set, or settles it with an object of that name already
// there, then gives it the flags. The declaration keeps only a plain pointer; the lookup made here
// belongs to the set once added.
TAbstractFeatureSetLookup &TOTLFDParser::AdoptLookup(TLookupDeclaration &aDeclaration,
                                                     std::unique_ptr<TAbstractFeatureSetLookup> aLookup)
{
    TAbstractFeatureSetLookup *lookup = nullptr;
    switch (ParseMode()) {
    case pmLookup:
        lookup = FeatureSet()->Lookups().Add(std::move(aLookup));
        lookup->SetName(aDeclaration.Name);
        Declare(lookup, aDeclaration.NameToken);
        fLookup = lookup;
        break;
    case pmFeatureSet:
        if (TAbstractFeatureSetLookup *found = FeatureSet()->Lookups().FindByName(aDeclaration.Name)) {
            // A declaration token tells a real declaration from a mere reference: an object found
            // without one was created by an earlier use of the name and may still be declared.
            if (CompilerData(found)->DeclToken())
                Errors().RaiseSyntaxError(aDeclaration.NameToken, QStringLiteral("Duplicate declaration of lookup \"%s\""),
                                          {aDeclaration.Name});
            // A placeholder from a reference: the real lookup takes its place.
            lookup = found;
            // Exact types are compared. If they match, the found object is kept, so pointers to it
            // stay good, and the new one is freed on return together with its constructor
            // arguments.
            if (typeid(*found) != typeid(*aLookup))
                ResolveTo(lookup, FeatureSet()->Lookups().Add(std::move(aLookup)));
            CompilerData(lookup)->SetDeclToken(aDeclaration.NameToken);
        } else {
            lookup = FeatureSet()->Lookups().Add(std::move(aLookup));
            lookup->SetName(aDeclaration.Name);
            Declare(lookup, aDeclaration.NameToken);
        }
        break;
    default: Errors().RaiseInternalError(QStringLiteral("Unknown parsemode"));
    }
    lookup->SetFlags(aDeclaration.Flags);
    // From here on PrepareLookup returns this object for later runs and refuses a run that needs
    // another type.
    aDeclaration.Lookup = lookup;
    return *lookup;
}

// --- substitutions ------------------------------------------------------

bool TOTLFDParser::NextRuleOfRun(TOTLFKeyword aRuleKeyword)
{
    fWalker.NextCheckEOF();
    if (CurrentToken()->IsKeyword(aRuleKeyword))
        return true;
    CheckRunEnd();
    return false;
}

void TOTLFDParser::CheckRunEnd() const
{
    TOTLFDToken *token = CurrentToken();
    if (token->TokenType() == ttCurlyBracketClose || token->IsKeyword(kwSubTable))
        return;
    if (token->IsKeyword(kwLookupFlags))
        Errors().RaiseSyntaxError(token, kFlagsNotFirst);
    Errors().RaiseUnExpectError(*token);
}

void TOTLFDParser::ParseSubstitutionRun(TLookupDeclaration &aDeclaration, const QString &aSubTableName)
{
    auto &lookup = PrepareLookup<TCompilerLookup>(aDeclaration, cltSimpleGSUB);
    // Not redundant with the argument above: when AdoptLookup keeps a placeholder of the same
    // class, the object built with that argument is discarded and the type has to be set on the
    // kept one.
    lookup.SetCompilerLookupType(cltSimpleGSUB);
    auto &subTable = static_cast<TCompilerLookupSub &>(*lookup.AddSubTable(aSubTableName));
    do
        ParseSubstitutionRule(subTable);
    while (NextRuleOfRun(kwSub));
}

// The rule is read through its semicolon before anything is rejected, so that a skipped rule still
// leaves the pivot where NextRuleOfRun expects it.
void TOTLFDParser::ParseSubstitutionRule(TCompilerLookupSub &aSubTable)
{
    TOTLFDToken *keyword = CurrentToken();
    auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
    ReadSequence(item->Input());
    fWalker.NextExpectOperator(opAssign);
    bool outputComplete = true;
    if (fWalker.NextIfType(ttBracketOpen)) {
        item->SetFlags(TGSUBSimpleItemFlags{sifMarkedAsAlternate});
        // Unresolved glyphs just shorten a list of alternates. The result is not kept, so
        // outputComplete stays true and the rule is not skipped for them.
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
    // Without this test, a rule turning x into a b, with b unresolved, would be stored as x into
    // a.
    if (!outputComplete && Options().Contains(loMissingGlyphIsWarning)) {
        Errors().RaiseWarning(keyword, QStringLiteral("Skipping entry, as output is not complete"));
        return;
    }
    // A true result means the item is not wanted; it is freed here with its unique_ptr.
    if (CheckSubstitutionItem(keyword, aSubTable, false, *item))
        return;
    aSubTable.Items().Add(std::move(item));
}

bool TOTLFDParser::ReadSequence(TGlyphClassReferenceList &aList)
{
    bool complete = true;
    // NextIfType moves the pivot only on a match, so one pass takes one element and the loop stops
    // with the pivot on the last one. A sequence without elements returns true, which is why
    // callers test for emptiness themselves.
    while (fWalker.NextIfType(ttIdentifier) || fWalker.NextIfType(ttQuotedText) || fWalker.NextIfType(ttAt)) {
        TOTLFDToken *token = CurrentToken();
        TGlyphClass *glyphClass = nullptr;
        if (token->TokenType() == ttAt) {
            glyphClass = ReadClassReference();
        } else {
            const QString name = token->TokenType() == ttQuotedText ? StringTokenValue(*token) : token->Value();
            const int glyph = GlyphByName(name);
            // A single glyph is represented by a class of its own, so the list holds classes
            // throughout. Glyph index 0 is valid; negative means not found.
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

TGlyphClass *TOTLFDParser::ReadClassReference(bool aAllowClass0)
{
    TOTLFDToken *at = CurrentToken();
    fWalker.NextCheckEOF();
    TOTLFDToken *token = CurrentToken();
    const QString name = token->TokenType() == ttQuotedText ? StringTokenValue(*token) : token->Value();
    // Tested before the lookup by name, so this word always means the built-in class 0, whatever
    // classes are declared.
    if (name == QLatin1String("class0")) {
        if (!aAllowClass0)
            Errors().RaiseSyntaxError(token, QStringLiteral("Class0 reference not allowed here"));
        return FeatureSet()->GlyphClasses().Class0();
    }
    TGlyphClass *glyphClass = ClassByName(name, false);
    MarkClassReferenced(glyphClass, at);
    return glyphClass;
}

// Notes the first use of a class, and just when a whole feature set is parsed. Later uses leave
// the earlier token in place.
void TOTLFDParser::MarkClassReferenced(TGlyphClass *aClass, TOTLFDToken *aToken)
{
    if (!aClass || ParseMode() != pmFeatureSet)
        return;
    if (TCompilerData<TOTLFDToken> *data = FindCompilerData(aClass)) {
        if (!data->RefToken())
            data->SetRefToken(aToken);
    }
}

// --- adjustments --------------------------------------------------------

TGlyphClass *TOTLFDParser::ReadElement()
{
    fWalker.NextCheckEOF();
    TOTLFDToken *token = CurrentToken();
    if (token->TokenType() == ttAt)
        return ReadClassReference();
    if (!token->IsName())
        Errors().RaiseUnExpectError(*token);
    const int glyph = GlyphByName(token->TokenType() == ttQuotedText ? StringTokenValue(*token) : token->Value());
    return glyph < 0 ? nullptr : FeatureSet()->GlyphClasses().ForceByGlyphId(glyph);
}

// Reads one, two or four numbers in angle brackets. One number is the x advance, two are x and y
// advance, four are x and y placement followed by x and y advance. Thus <-20> gives x advance -20,
// and <10 0 20 0> gives x placement 10 and x advance 20.
void TOTLFDParser::ReadValueRecord(TGPOSValueLayers &aLayers)
{
    fWalker.NextExpectType(ttLesserThan);
    qint32 values[4] = {};
    int count = 0;
    bool closed = false;
    while (count < 4 && !closed) {
        // The limits are those of a signed 16-bit value, the size of these fields in the font.
        values[count++] = ReadNumber(-32768, 32767);
        closed = fWalker.NextIfType(ttGreaterThan);
    }
    if (count == 3)
        Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("Expecting 1, 2 or 4 values"));
    // Reached unclosed only after four numbers, so a fifth one fails here.
    if (!closed)
        fWalker.NextExpectType(ttGreaterThan);
    aLayers.SetEmpty();
    TOTGPOSValue &value = aLayers.First()->Value();
    if (count == 4) {
        value.SetXPlacement(values[0]);
        value.SetYPlacement(values[1]);
        value.SetXAdvance(values[2]);
        value.SetYAdvance(values[3]);
    } else {
        value.SetXAdvance(values[0]);
        // For a single number, values[1] still has its initial zero.
        value.SetYAdvance(values[1]);
    }
}

void TOTLFDParser::ParseAdjustmentRun(TLookupDeclaration &aDeclaration, const QString &aSubTableName)
{
    TOTLFDToken *keyword = CurrentToken();
    TGlyphClass *first = ReadElement();
    TOTLFDToken *firstToken = CurrentToken();
    const TOTLFDToken *next = fWalker.PeekNext();
    // The token after the first element decides the kind for the whole run: "<" means a single
    // adjustment, anything else is read as the second element of a pair. Peeking keeps the pivot
    // on the first element, where both branches need it.
    if (next && next->TokenType() == ttLesserThan) {
        auto &subTable = static_cast<TGPOSSingleLookupSub &>(
            *PrepareLookup<TGPOSSingleLookup>(aDeclaration).AddSubTable(aSubTableName));
        for (;;) {
            ParseSingleRule(subTable, keyword, first);
            if (!NextRuleOfRun(kwPos))
                return;
            keyword = CurrentToken();
            first = ReadElement();
        }
    }
    auto &subTable =
        static_cast<TGPOSPairLookupSub &>(*PrepareLookup<TGPOSPairLookup>(aDeclaration).AddSubTable(aSubTableName));
    // Copied when the subtable is made, so all pairs of the run share the setting.
    subTable.SetPairPosFormat1(fPairPosFormat1);
    for (;;) {
        ParsePairRule(subTable, keyword, firstToken, first);
        if (!NextRuleOfRun(kwPos))
            break;
        keyword = CurrentToken();
        first = ReadElement();
        firstToken = CurrentToken();
    }
    // Duplicates were marked with index -1 while the run was read; they leave the subtable
    // together here.
    subTable.RemoveDroppedItems();
}

void TOTLFDParser::ParseSingleRule(TGPOSSingleLookupSub &aSubTable, TOTLFDToken *aKeyword, TGlyphClass *aClass)
{
    auto item = std::make_unique<TGPOSSingle>(FeatureSet(), aClass);
    ReadValueRecord(item->Layers());
    fWalker.NextExpectType(ttSemicolon);
    if (!aClass) {
        Errors().RaiseWarning(aKeyword, QStringLiteral("Skipping empty entry"));
        return;
    }
    // The first rule for a class wins and the later one is dropped.
    if (aSubTable.ItemExists(*aClass)) {
        Errors().RaiseWarning(aKeyword, QStringLiteral("Duplicate single items detected \"%s\""), {aClass->DisplayName()});
        return;
    }
    // A zero value gets a warning but is still stored.
    if (item->Layers().AllEmpty())
        Errors().RaiseWarning(aKeyword, QStringLiteral("Single value is zero \"%s\""), {aClass->DisplayName()});
    aSubTable.Items().Add(std::move(item));
}

void TOTLFDParser::ParsePairRule(TGPOSPairLookupSub &aSubTable, TOTLFDToken *aKeyword, TOTLFDToken *aFirstToken,
                                 TGlyphClass *aFirst)
{
    TGlyphClass *second = ReadElement();
    auto pair = std::make_unique<TGPOSPair>(FeatureSet(), aFirst, second);
    ReadValueRecord(pair->LayersFirst());
    if (fWalker.PeekNext() && fWalker.PeekNext()->TokenType() == ttLesserThan)
        ReadValueRecord(pair->LayersSecond());
    else
        pair->LayersSecond().SetEmpty();
    fWalker.NextExpectType(ttSemicolon);
    if (!aFirst) {
        Errors().RaiseWarning(aKeyword, QStringLiteral("Skipping entry, as first of pair is empty"));
        return;
    }
    if (!second) {
        Errors().RaiseWarning(aKeyword, QStringLiteral("Skipping entry, as second of pair is empty"));
        return;
    }
    // A class can resolve and yet hold no glyphs, which the nil tests above do not catch.
    if (aFirst->GlyphCount() == 0 || second->GlyphCount() == 0) {
        Errors().RaiseWarning(aKeyword, QStringLiteral("Skipping entry with empty class"));
        return;
    }
    TGPOSPair *earlier = nullptr;
    if (aSubTable.Items().FindPair(*aFirst, *second, earlier)) {
        Errors().RaiseWarning(aKeyword, QStringLiteral("Duplicate pair items detected \"%s\", \"%s\""),
                              {aFirst->DisplayName(), second->DisplayName()});
        // The earlier pair wins, as it would in the font; the run's end
        // removes the marked one.
        pair->SetItemIndex(-1);
    }
    Declare(pair.get(), aFirstToken);
    // Done before the pair is added, so the subtable holds just the earlier pairs during the
    // check.
    CheckPairClassOverlap(aKeyword, aSubTable, *pair);
    aSubTable.Items().Add(std::move(pair));
}

} // namespace vt
