// The rules of the OTLFD grammar that attach glyphs through anchors (mark
// groups and cursive runs) and that call other lookups in context.
#include "featurecode/otlfd/otlfd.parser.h"

#include "layout/AnchorClasses.h"
#include "layout/ContextLookup.h"
#include "layout/GPOSCursive.h"
#include "layout/GlyphAnchors.h"
#include "layout/LayoutFont.h"

namespace vt {

namespace {

const QString kDuplicateGlyph = QStringLiteral("Duplicate glyph entry - Ignored");

} // namespace

// --- anchors and the classes of anchor rules ----------------------------

QString TOTLFDParser::ReadRuleGlyphName()
{
    // Steps onto the glyph token before reading it, so callers enter with the statement keyword
    // (mark or cursive) still current.
    fWalker.NextCheckEOF();
    if (!CurrentToken()->IsName())
        fWalker.NextExpectType(ttIdentifier);
    TOTLFDToken *token = CurrentToken();
    // A quoted token keeps its surrounding quotes in its value, so it has to go through
    // StringTokenValue; an identifier's value already is the name.
    return token->TokenType() == ttQuotedText ? StringTokenValue(*token) : token->Value();
}

// Reads what follows the glyph or side keyword up to the semicolon, in the form "NULL;", "X;" or
// "X Y;", and leaves the semicolon as the current token. Callers must step past it themselves. A
// NULL anchor only raises a warning and returns a point with IsNULL set, which StoreAnchor passes
// on.
TOTLFDParser::TAnchorPoint TOTLFDParser::ReadAnchor(const QString &aGlyphName)
{
    TAnchorPoint point;
    if (fWalker.NextIfKeyword(kwNULL)) {
        Errors().RaiseWarning(CurrentToken(), QStringLiteral("No anchor defined for glyph \"%s\""), {aGlyphName});
        point.IsNULL = true;
    } else {
        // The limits given to ReadNumber are those of qint16, which is what the cast relies on.
        point.X = qint16(ReadNumber(-32768, 32767));
        // Y may be omitted: "120;" sets X to 120 and leaves Y at the default of TAnchorPoint. The
        // next token is only peeked at, because ReadNumber and the semicolon check below both
        // advance by themselves.
        const TOTLFDToken *next = fWalker.PeekNext();
        if (!next || next->TokenType() != ttSemicolon)
            point.Y = qint16(ReadNumber(-32768, 32767));
    }
    fWalker.NextExpectType(ttSemicolon);
    return point;
}

// Anchors are kept in the feature set under glyph, class, role and component, not in the lookup.
// The subtables hold only glyph classes and anchor classes, so a lookup can be rebuilt without
// touching its anchors. aComponent counts from zero.
void TOTLFDParser::StoreAnchor(int aGlyph, TAnchorClass *aClass, bool aMark, int aComponent,
                               const TAnchorPoint &aPoint)
{
    TOTGPOSAnchor *anchor = FeatureSet()->Anchors().ForceAnchor(aGlyph, aClass, aMark, aComponent, nullptr);
    anchor->SetIsNULL(aPoint.IsNULL);
    anchor->SetXCoord(aPoint.X);
    anchor->SetYCoord(aPoint.Y);
}

// Turns the glyphs collected by a run into a class of the feature set. An empty list gives null,
// which callers test before adding, so a group whose glyph names all failed to resolve adds
// nothing. One glyph uses the class kept for that glyph id; more go through a new automatic class.
TGlyphClass *TOTLFDParser::BuildRuleClass(const QList<int> &aGlyphs, bool aBaseSide, TOTLFDToken *aToken)
{
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    if (aGlyphs.isEmpty())
        return nullptr;
    if (aGlyphs.size() == 1)
        return classes.ForceByGlyphId(aGlyphs.first());
    std::unique_ptr<TGlyphClass> built = classes.AddGlyphClass(gcsAuto, QString());
    built->AddGlyphByIDs(aGlyphs);
    TGlyphClass *result = nullptr;
    // ForceByClass takes ownership of the built class and reports the one to use through result,
    // so built must not be used after this call. A name is generated only if the call returns true
    // and the class has none.
    if (classes.ForceByClass(std::move(built), result) && result->Name().isEmpty())
        classes.CreateUniqueM2XClassName(*result, true, aBaseSide);
    // The set's own classes stay untouched when one lookup is recompiled.
    if (ParseMode() == pmFeatureSet && !FindCompilerData(result))
        Declare(result, aToken)->SetRefToken(aToken);
    return result;
}

// --- mark attachment ----------------------------------------------------

void TOTLFDParser::ParseMarkRun(TLookupDeclaration &aDeclaration, const QString &aSubTableName)
{
    // The run enters on "anchor" or "mark" and reads groups such as "anchor Top; mark acute 120
    // 500; pos A mark 300 700;" into one subtable. Each group has one anchor class, its marks and
    // then its bases. The mark type of the lookup is worked out from the "pos" statements as they
    // are read, and FinishMarkLookup later acts on a ligature result.
    TOTLFDToken *statementToken = CurrentToken();
    auto &lookup = PrepareLookup<TGPOSMarkToXXXLookup>(aDeclaration);
    auto &subTable = static_cast<TGPOSMarkToXXXLookupSub &>(*lookup.AddSubTable(aSubTableName));
    // The new subtable is already counted, so 1 means it is the first. Later subtables may not
    // switch the lookup to mark-to-mark.
    const bool firstSubTable = lookup.SubTables().Count() == 1;
    const TLayoutFont *font = FeatureSet()->Font();
    QList<int> bases;
    bool firstGroup = true;
    for (;;) {
        TOTLFDToken *token = CurrentToken();
        TAnchorClass *anchorClass = nullptr;
        if (token->IsKeyword(kwAnchor)) {
            fWalker.NextCheckEOF();
            if (!CurrentToken()->IsName())
                Errors().RaiseUnExpectError(*CurrentToken());
            // A named class is looked up by its name, so groups that give the same name share it;
            // a group without "anchor" gets a class of its own.
            anchorClass = FeatureSet()->AnchorClasses().ForceClass(ReadPlainName(QString()));
            fWalker.NextExpectType(ttSemicolon);
            fWalker.NextExpectKeyword(kwMark);
        } else {
            fWalker.CheckPivotKeyword(kwMark);
            anchorClass = FeatureSet()->AnchorClasses().CreateUniqueClass();
        }
        QList<int> marks;
        while (CurrentToken()->IsKeyword(kwMark)) {
            const QString name = ReadRuleGlyphName();
            const int glyph = GlyphByName(name);
            const TAnchorPoint point = ReadAnchor(name);
            // A negative glyph means the name did not resolve. The whole statement has been read
            // by then, so the walker stays in step and only the storing is skipped.
            if (glyph >= 0) {
                // A repeated mark enters the class once, though its anchor is stored at each
                // mention.
                if (!marks.contains(glyph))
                    marks.append(glyph);
                StoreAnchor(glyph, anchorClass, true, 0, point);
            }
            fWalker.NextCheckEOF();
        }
        fWalker.CheckPivotKeyword(kwPos);
        bool baseResolved = false;
        // Counts the bases met in this group from one, to compare them with the list fixed by the
        // first group.
        int nextBase = 0;
        while (CurrentToken()->IsKeyword(kwPos)) {
            fWalker.NextCheckEOF();
            if (CurrentToken()->IsKeyword(kwMark)) {
                // In the first subtable, "pos mark" switches the lookup to mark-to-mark as long as
                // no base of this group has resolved. Otherwise the lookup must already have that
                // type. Once it has, the branch below demands "mark" after each "pos".
                if (firstSubTable && !baseResolved)
                    lookup.SetMarkType(mtMarkToMark);
                else if (lookup.MarkType() != mtMarkToMark)
                    Errors().RaiseUnExpectError(*CurrentToken());
                fWalker.NextCheckEOF();
            } else if (lookup.MarkType() == mtMarkToMark) {
                fWalker.CheckPivotKeyword(kwMark);
            }
            TOTLFDToken *glyphToken = CurrentToken();
            if (!glyphToken->IsName())
                Errors().RaiseUnExpectError(*glyphToken);
            const QString name = glyphToken->TokenType() == ttQuotedText ? StringTokenValue(*glyphToken)
                                                                          : glyphToken->Value();
            const int glyph = GlyphByName(name);
            // Zero means that no component was given. Written components count from one and are
            // stored from zero, so "index 2" becomes component 1, and both "index 1" and no index
            // become component 0.
            int index = 0;
            if (lookup.MarkType() != mtMarkToMark) {
                // One "index" makes the whole lookup mark-to-ligature, after which a base without
                // it is an error. Mark-to-mark bases never take an index.
                if (fWalker.NextIfKeyword(kwIndex)) {
                    lookup.SetMarkType(mtMarkToLigature);
                    index = ReadNumber(1, 255);
                } else if (lookup.MarkType() == mtMarkToLigature) {
                    fWalker.NextExpectKeyword(kwIndex);
                }
            }
            fWalker.NextExpectKeyword(kwMark);
            const TAnchorPoint point = ReadAnchor(name);
            if (glyph >= 0) {
                baseResolved = true;
                StoreAnchor(glyph, anchorClass, false, index > 0 ? index - 1 : 0, point);
                // The first group fixes the bases; every later one names
                // them again, in the same order.
                if (firstGroup) {
                    // Only an unindexed base or component 1 starts a new entry. Component 2 and up
                    // belong to a ligature that was listed with its first component, so they are
                    // neither added nor reported as duplicates.
                    if (index <= 1) {
                        if (bases.contains(glyph))
                            Errors().RaiseWarning(glyphToken, kDuplicateGlyph);
                        else
                            bases.append(glyph);
                    }
                } else {
                    // With bases f_i and f_l from the first group, a later group reading f_i index
                    // 1, f_i index 2, f_l index 1 moves nextBase through 1, 1, 2 and so expects
                    // f_i, f_i, f_l.
                    if (index <= 1)
                        ++nextBase;
                    // Has to come before the subscript below. Zero means the group began with a
                    // component above 1; a value past the size means it names more bases than the
                    // first group did.
                    if (nextBase > bases.size() || nextBase == 0)
                        Errors().RaiseUnExpectError(*glyphToken);
                    const int expected = bases[nextBase - 1];
                    // The font may be null, in which case the message shows the expected glyph's
                    // number instead of its name.
                    if (expected != glyph)
                        Errors().RaiseSyntaxError(glyphToken, QStringLiteral("Unexpected glyph \"%s\", expecting \"%s\""),
                                                  {name, font ? font->GlyphName(expected) : QString::number(expected)});
                }
            }
            fWalker.NextCheckEOF();
        }
        // The mark class is paired with the group's anchor class; that pair is what ties these
        // marks to the base anchors stored under the same class.
        if (TGlyphClass *markClass = BuildRuleClass(marks, false, token))
            subTable.AddMark(markClass, anchorClass);
        firstGroup = false;
        if (!CurrentToken()->IsKeyword(kwAnchor) && !CurrentToken()->IsKeyword(kwMark))
            break;
    }
    CheckRunEnd();
    // Built once after the last group, since all groups share the bases collected by the first.
    if (TGlyphClass *baseClass = BuildRuleClass(bases, true, statementToken))
        subTable.Base().Add(baseClass);
}

void TOTLFDParser::FinishMarkLookup(TLookupDeclaration &aDeclaration)
{
    // Only a lookup that the run marked as mark-to-ligature, but that is not yet an object of the
    // ligature type, is replaced. A second call therefore does nothing, and a null lookup also
    // returns here because dynamic_cast passes null through.
    auto *lookup = dynamic_cast<TGPOSMarkToXXXLookup *>(aDeclaration.Lookup);
    if (!lookup || lookup->MarkType() != mtMarkToLigature || dynamic_cast<TGPOSMarkToLigatureLookup *>(lookup))
        return;
    // Ligature bases are written per component, which only the ligature
    // lookup's subtables do.
    TAbstractFeatureSetLookup *ligature = FeatureSet()->Lookups().Add(std::make_unique<TGPOSMarkToLigatureLookup>(FeatureSet()));
    // Subtables are copied in order with their names, base classes and mark pairs. Anchors need no
    // copying, as they sit in the feature set under glyph and anchor class, and the new pairs
    // refer to the same anchor classes.
    for (const auto &sub : lookup->SubTables()) {
        const auto &source = static_cast<const TGPOSMarkToXXXLookupSub &>(*sub);
        auto *target = static_cast<TGPOSMarkToXXXLookupSub *>(ligature->AddSubTable(sub->Name()));
        for (int i = 0; i < source.Base().Count(); ++i)
            target->Base().Add(source.Base().Items(i));
        for (int i = 0; i < source.Pairs().Count(); ++i)
            target->AddMark(source.Pairs().Items(i)->MarkClass(), source.Pairs().Items(i)->AnchorClass());
    }
    TAbstractFeatureSetLookup *replaced = aDeclaration.Lookup;
    // From here on the new lookup stands for the old one: the declaration, and in single-lookup
    // mode fLookup, must both point to it, or later steps would go on with the replaced object.
    ResolveTo(replaced, ligature);
    ligature->SetFlags(aDeclaration.Flags);
    aDeclaration.Lookup = ligature;
    if (ParseMode() == pmLookup)
        fLookup = ligature;
}

// --- cursive attachment -------------------------------------------------

void TOTLFDParser::ParseCursiveRun(TLookupDeclaration &aDeclaration, const QString &aSubTableName)
{
    // Reads consecutive statements such as "cursive alef entry 0 100;" into one subtable. The
    // entry and exit glyphs are gathered in separate lists, so a glyph may appear once in each.
    TOTLFDToken *statementToken = CurrentToken();
    auto &lookup = PrepareLookup<TGPOSCursiveLookup>(aDeclaration);
    auto &subTable = static_cast<TGPOSCursiveLookupSub &>(*lookup.AddSubTable(aSubTableName));
    // Another lookup may give the glyphs other anchors: each subtable keeps
    // its own until the parse files them into classes.
    TAnchorClass *entryExit = subTable.OwnAnchorClass();
    QList<int> entries;
    QList<int> exits;
    do {
        const QString name = ReadRuleGlyphName();
        TOTLFDToken *glyphToken = CurrentToken();
        const int glyph = GlyphByName(name);
        fWalker.NextCheckEOF();
        fWalker.CheckPivotKeyword();
        TOTLFDToken *side = CurrentToken();
        if (!side->IsKeyword(kwEntry) && !side->IsKeyword(kwExit))
            Errors().RaiseUnExpectError(*side);
        const bool entry = side->IsKeyword(kwEntry);
        const TAnchorPoint point = ReadAnchor(name);
        QList<int> &glyphs = entry ? entries : exits;
        // In a do-while loop, continue jumps to the condition, so the next "cursive" is still
        // looked for after a skipped glyph.
        if (glyph < 0)
            continue;
        // Tested before the anchor is stored, so the first point given for a glyph and side is the
        // one that stays.
        if (glyphs.contains(glyph)) {
            Errors().RaiseWarning(glyphToken, kDuplicateGlyph);
            continue;
        }
        glyphs.append(glyph);
        // Entry points take the mark role of the class, exit points the base role.
        StoreAnchor(glyph, entryExit, entry, 0, point);
    } while (fWalker.NextIfKeyword(kwCursive));
    // NextIfKeyword leaves the last semicolon current when no further "cursive" follows; this
    // steps past it to the token the caller goes on with.
    fWalker.NextCheckEOF();
    // The sides must agree with the roles used in StoreAnchor above: exits are stored as bases and
    // entries as marks.
    if (TGlyphClass *exitClass = BuildRuleClass(exits, true, statementToken))
        subTable.Base().Add(exitClass);
    if (TGlyphClass *entryClass = BuildRuleClass(entries, false, statementToken))
        subTable.Mark().Add(entryClass);
}

// --- contextual rules ---------------------------------------------------

void TOTLFDParser::ParseContextRun(TLookupDeclaration &aDeclaration, const QString &aSubTableName)
{
    // Puts each rule up to the closing bracket into a single subtable, and leaves that bracket
    // current for the caller.
    auto &lookup = PrepareLookup<TCompilerLookupContext>(aDeclaration);
    auto &subTable = static_cast<TAbstractContextBaseLookupSub &>(*lookup.AddSubTable(aSubTableName));
    while (CurrentToken()->TokenType() != ttCurlyBracketClose)
        ParseContextRule(lookup, subTable);
}

// Starts at the token after the current one and stops on aStop, which stays current. Returns false
// if an element gave no class; reading still goes on, so further errors show up and the walker
// ends in the right place. With aAtFront the order is reversed: "(a b c)" is stored as c, b, a, so
// the element nearest the input comes first.
bool TOTLFDParser::ReadContextElements(TGlyphClassReferenceList &aList, bool aAtFront, TOTLFTokenType aStop)
{
    bool complete = true;
    for (fWalker.NextCheckEOF(); CurrentToken()->TokenType() != aStop; fWalker.NextCheckEOF()) {
        TOTLFDToken *token = CurrentToken();
        // An input sequence ends at a semicolon or at the parenthesis that opens the lookahead, so
        // callers that pass ttSemicolon must be ready for either token.
        if (aStop == ttSemicolon && token->TokenType() == ttParenthesisOpen)
            break;
        TGlyphClass *glyphClass = nullptr;
        if (token->TokenType() == ttAt) {
            glyphClass = ReadClassReference(true);
        } else if (token->IsName()) {
            const int glyph = GlyphByName(token->TokenType() == ttQuotedText ? StringTokenValue(*token) : token->Value());
            if (glyph >= 0)
                glyphClass = FeatureSet()->GlyphClasses().ForceByGlyphId(glyph);
        } else {
            Errors().RaiseUnExpectError(*token);
        }
        if (!glyphClass)
            complete = false;
        else if (aAtFront)
            aList.Insert(0, glyphClass);
        else
            aList.Add(glyphClass);
    }
    return complete;
}

// Reads one rule: optional "include" lists and "ignore", then "context (backtrack) input
// (lookahead);" and its "sub" statements. A reverse rule has no input part. On return the current
// token is the first one after the rule, which ParseContextRun tests for the closing bracket.
void TOTLFDParser::ParseContextRule(TCompilerLookupContext &aLookup, TAbstractContextBaseLookupSub &aSubTable)
{
    TOTLFDToken *firstToken = CurrentToken();
    fWalker.CheckPivotKeyword();
    bool reverse = false;
    bool ignore = false;
    if (firstToken->IsKeyword(kwReverse)) {
        // Reverse is a property of the whole lookup. Once it is set, a later rule that does not
        // start with "reverse" is rejected below.
        if (aLookup.SubTables().Count() > 1)
            Errors().RaiseSyntaxError(firstToken, QStringLiteral("Reverse not expected"));
        aLookup.SetParserIsReverse(true);
        fWalker.NextExpectKeyword(kwContext);
        reverse = true;
    } else if (aLookup.ParserIsReverse()) {
        Errors().RaiseSyntaxError(firstToken, QStringLiteral("Reverse expected"));
    } else {
        // These lists belong to the subtable, not to the rule being read, and can be filled by
        // several "include" statements in a row.
        while (CurrentToken()->IsKeyword(kwInclude)) {
            fWalker.NextCheckEOF();
            fWalker.CheckPivotKeyword();
            TOTLFDToken *which = CurrentToken();
            TGlyphClassReferenceList *list = nullptr;
            switch (which->Keyword()) {
            case kwBackTrack: list = &aSubTable.BackTrackExcl(); break;
            case kwInput: list = &aSubTable.InputExcl(); break;
            case kwLookAhead: list = &aSubTable.LookAheadExcl(); break;
            default: Errors().RaiseUnExpectError(*which);
            }
            ReadContextElements(*list, false, ttSemicolon);
            // Needed because ReadContextElements also stops at an opening parenthesis, which is
            // not allowed in an "include" list.
            fWalker.CheckPivotType(ttSemicolon);
            fWalker.NextCheckEOF();
        }
        if (CurrentToken()->IsKeyword(kwIgnore)) {
            ignore = true;
            fWalker.NextCheckEOF();
        }
        if (!CurrentToken()->IsKeyword(kwContext))
            Errors().RaiseUnExpectError(*CurrentToken());
    }
    auto rule = std::make_unique<TContextRule>(FeatureSet());
    Declare(rule.get(), firstToken)->SetRefToken(firstToken);
    bool complete = true;
    if (fWalker.NextIfType(ttParenthesisOpen))
        complete &= ReadContextElements(rule->BackTrack(), true, ttParenthesisClose);
    if (!reverse) {
        complete &= ReadContextElements(rule->Input(), false, ttSemicolon);
        // The input reader stopped on a semicolon or an opening parenthesis. Stepping back one
        // token lets the look-ahead calls below consume it themselves.
        fWalker.Prev();
    }
    if (fWalker.NextIfType(ttParenthesisOpen))
        complete &= ReadContextElements(rule->LookAhead(), false, ttParenthesisClose);
    // A context without elements is reported as a missing class reference. If complete is false,
    // elements were written but did not resolve, so this message would mislead.
    if (rule->BackTrack().IsEmpty() && rule->Input().IsEmpty() && rule->LookAhead().IsEmpty() && complete)
        fWalker.NextExpectType(ttParenthesisOpen, QStringLiteral("Class reference"));
    fWalker.NextExpectType(ttSemicolon);
    fWalker.NextCheckEOF();
    // An ignore rule takes no substitutions and is stored with an empty list; other rules need at
    // least one "sub".
    if (!ignore) {
        fWalker.CheckPivotKeyword(kwSub);
        do
            ParseContextSubstitution(*rule, reverse, firstToken);
        while (CurrentToken()->IsKeyword(kwSub));
    }
    // A position without a class matches nothing that later stages could
    // take; the glyph rule has said which element is missing.
    if (complete)
        aSubTable.Rules().Add(std::move(rule));
}

// Reads "sub 0 name;", or "sub name;" in a reverse rule, where the sequence stays -1 because there
// is no input to index.
void TOTLFDParser::ParseContextSubstitution(TContextRule &aRule, bool aReverse, TOTLFDToken *aFirstToken)
{
    qint32 sequence = -1;
    if (!aReverse) {
        // The tokenizer has no number type: digits arrive as an identifier and are converted here.
        fWalker.NextExpectType(ttIdentifier);
        TOTLFDToken *indexToken = CurrentToken();
        bool ok = false;
        sequence = indexToken->Value().toInt(&ok);
        if (!ok)
            Errors().RaiseSyntaxError(indexToken, QStringLiteral("Not a valid sequence index"));
        // Positions count from zero, so with three input elements 0 to 2 pass and 3 warns. It is
        // no more than a warning, since elements that did not resolve are missing from Input and
        // make the count too low.
        if (sequence >= aRule.Input().Count())
            Errors().RaiseWarning(indexToken, QStringLiteral("Possible sequence index out of bounds"));
    }
    fWalker.NextCheckEOF();
    TOTLFDToken *nameToken = CurrentToken();
    if (!nameToken->IsName())
        Errors().RaiseUnExpectError(*nameToken);
    const QString name = ReadPlainName(QString());
    fWalker.NextExpectType(ttSemicolon);
    TAbstractFeatureSetLookup *lookup = FeatureSet()->Lookups().FindByName(name);
    // When a single lookup is compiled, the name must already exist. In a full parse an unknown
    // name gets a placeholder lookup of type cltContextRef, so a rule can name a lookup before its
    // declaration has been read.
    if (!lookup) {
        if (ParseMode() == pmLookup)
            Errors().RaiseSyntaxError(nameToken, QStringLiteral("Undeclared lookup \"%s\""), {name});
        lookup = FeatureSet()->Lookups().Add(std::make_unique<TCompilerLookup>(FeatureSet(), cltContextRef));
        lookup->SetName(name);
        Reference(lookup, aFirstToken);
    } else if (ParseMode() == pmFeatureSet) {
        TCompilerData<TOTLFDToken> *data = CompilerData(lookup);
        // An earlier reference token is kept, so it goes on pointing to the first place recorded.
        if (!data->RefToken())
            data->SetRefToken(aFirstToken);
    }
    TContextSubstTable *substitution = aRule.SubstTables().Add(lookup, sequence);
    Reference(substitution, nameToken);
    fWalker.NextCheckEOF();
}

} // namespace vt
