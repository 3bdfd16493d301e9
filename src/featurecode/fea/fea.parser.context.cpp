// Contextual, chaining, reverse chaining and ignore rules: context rules of
// placeholder context lookups whose table follows from the rule, and the
// helper lookups that hold a rule's inline substitutions.
#include "featurecode/fea/fea.parser.h"

#include "layout/GSUBRevChaining.h"

namespace vt {

using namespace fea;

// Judges a lookup as the target of a contextual "lookup NAME" reference. The two placeholder types
// are asked first, through members of their own, because their table is settled while parsing;
// other lookups answer for themselves.
bool TFEAParser::IsGSUBBased(const TAbstractFeatureSetLookup &aLookup)
{
    if (const auto *placeholder = dynamic_cast<const TCompilerLookup *>(&aLookup))
        return placeholder->CompilerLookupType() == cltSimpleGSUB;
    if (const auto *context = dynamic_cast<const TCompilerLookupContext *>(&aLookup))
        return context->IsGSUB();
    return aLookup.IsGSUB();
}

// Counterpart for positioning rules. TCompilerLookup has no branch of its own here, so its plain
// IsGPOS() answer counts.
bool TFEAParser::IsGPOSBased(const TAbstractFeatureSetLookup &aLookup)
{
    if (const auto *context = dynamic_cast<const TCompilerLookupContext *>(&aLookup))
        return context->IsGPOS();
    return aLookup.IsGPOS();
}

// Expects the walker on the mark that ends aPrefix and leaves it on the token after that mark. An
// empty prefix gives a rule without input or backtrack.
std::unique_ptr<TContextRule> TFEAParser::StartContextRule(const TGlyphClassReferenceList &aPrefix)
{
    fWalker.NextCheckEOF();
    auto rule = std::make_unique<TContextRule>(FeatureSet());
    Declare(rule.get(), CurrentToken());
    if (aPrefix.IsEmpty())
        return rule;
    // The mark belongs to the glyph right before it. For "a b c'" the prefix is a, b, c: c becomes
    // the input and the loop adds b, then a, to the backtrack.
    rule->Input().Add(aPrefix[aPrefix.Count() - 1]);
    // The backtrack is kept nearest glyph first.
    for (int i = aPrefix.Count() - 2; i >= 0; --i)
        rule->BackTrack().Add(aPrefix[i]);
    return rule;
}

// Takes ownership of the rule and appends it to the current context subtable, or opens a new
// context lookup when there is none. ctUnknown means that the rule says nothing about the table.
void TFEAParser::AddContextRule(std::unique_ptr<TContextRule> aRule, TLookupContextType aKind)
{
    auto *context = dynamic_cast<TCompilerLookupContext *>(fActiveLookup.fLookup);
    // A lookup already settled on the other table can't take the rule. With fLookupToken set this
    // is an error; otherwise the lookup is let go, and the missing subtable below leads to a new
    // one.
    if (context && ((aKind == ctGSUB && context->IsGPOS()) || (aKind == ctGPOS && context->IsGSUB()))) {
        if (fActiveLookup.fLookupToken)
            Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("Lookup can not mix GSUB and GPOS"));
        fActiveLookup.Clear();
        context = nullptr;
    }
    // A subtable is looked for only under a context lookup, so a non-null subTable also means that
    // context is non-null.
    auto *subTable = context ? dynamic_cast<TAbstractContextBaseLookupSub *>(fActiveLookup.fLookupSub) : nullptr;
    // ctUnknown must not overwrite a kind that an earlier rule has settled.
    if (subTable && aKind != ctUnknown)
        context->SetLookupContextType(aKind);
    if (!subTable) {
        // Both casts rely on CreateLookup making the lookup handed to it, and its first subtable,
        // the current ones in fActiveLookup.
        context = static_cast<TCompilerLookupContext *>(
            CreateLookup(fActiveLookup, std::make_unique<TCompilerLookupContext>(FeatureSet())));
        context->SetLookupContextType(aKind);
        subTable = static_cast<TAbstractContextBaseLookupSub *>(fActiveLookup.fLookupSub);
    }
    subTable->Rules().Add(std::move(aRule));
}

// Expects the walker on the "lookup" keyword and leaves it on the name. The checks after the first
// one dereference the result, so they depend on RaiseSyntaxError not returning.
TAbstractFeatureSetLookup *TFEAParser::ReadContextLookupReference(bool aGSUB)
{
    fWalker.NextCheckEOF();
    TFEAToken *nameToken = CurrentToken();
    const QString name = ReadName();
    TAbstractFeatureSetLookup *lookup = LookupByName(name);
    if (!lookup)
        Errors().RaiseSyntaxError(nameToken, QStringLiteral("lookup \"%s\" is not declared"), {name});
    if (aGSUB && !IsGSUBBased(*lookup))
        Errors().RaiseSyntaxError(nameToken, QStringLiteral("lookup \"%s\" is not GSUB based"), {name});
    if (!aGSUB && !IsGPOSBased(*lookup))
        Errors().RaiseSyntaxError(nameToken, QStringLiteral("lookup \"%s\" is not GPOS based"), {name});
    // The first reference wins: a token that is already stored stays when the same lookup is named
    // again.
    if (ParseMode() == pmFeatureSet)
        if (TCompilerData<TFEAToken> *data = FindCompilerData(lookup))
            if (!data->RefToken())
                data->SetRefToken(nameToken);
    return lookup;
}

// Reads the rest of the rule after its first mark, up to the semicolon. Named lookups and an
// inline "by" exclude each other. aComplete turns false once a sequence has lost a glyph; parsing
// still goes on, so the walker reaches the end of the statement.
void TFEAParser::ParseContextSubstitution(TFEAToken *aKeyword, const TGlyphClassReferenceList &aPrefix,
                                          bool aComplete)
{
    std::unique_ptr<TContextRule> rule = StartContextRule(aPrefix);
    int skipped = 0;
    bool named = false;
    TGlyphClassReferenceList sequence(FeatureSet());
    for (;;) {
        TFEAToken *token = CurrentToken();
        if (token->IsType(ttSemicolon))
            break;
        if (!token->IsType(ttKeyword)) {
            // ReadSequence stands left of && so that its tokens are consumed even when aComplete
            // is already false.
            aComplete = ReadSequence(sequence, true) && aComplete;
            // The token that stops the run decides its place: before a mark the run extends the
            // input, otherwise it is look-ahead.
            const bool marked = CurrentToken()->IsType(ttContextual);
            for (const auto &glyphClass : sequence)
                (marked ? rule->Input() : rule->LookAhead()).Add(glyphClass.get());
            if (marked)
                fWalker.NextCheckEOF();
            continue;
        }
        if (token->IsKeyword(kwby)) {
            if (named)
                Errors().RaiseSyntaxError(token,
                                          QStringLiteral("Mixing reference named lookups with in-line is not allowed"));
            fWalker.NextCheckEOF();
            // The inline entry repeats the whole marked input, so its helper lookup is applied at
            // input position 0.
            auto entry = std::make_unique<TGSUBSimpleItem>(FeatureSet());
            for (const auto &glyphClass : rule->Input())
                entry->Input().Add(glyphClass.get());
            aComplete = ReadSequence(entry->Output(), true) && aComplete;
            // With a lost glyph no helper lookup is touched, since the rule itself is dropped
            // below.
            if (aComplete)
                rule->SubstTables().Add(AddInlineSubstitution(aKeyword, std::move(entry)), 0);
            fWalker.CheckPivotType(ttSemicolon);
            break;
        }
        if (token->IsKeyword(kwlookup)) {
            TAbstractFeatureSetLookup *lookup = ReadContextLookupReference(true);
            // The position is that of the last marked glyph, counted from 0. In "a' lookup X b'
            // lookup Y" the input holds one class at X and two at Y, giving 0 and 1. A NULL' read
            // before a lookup raises its position by one.
            rule->SubstTables().Add(lookup, skipped + rule->Input().Count() - 1);
            fWalker.NextCheckEOF();
            named = true;
            continue;
        }
        // NULL must carry a mark. It takes up a position without adding a class to the input.
        if (token->IsKeyword(kwNULL)) {
            fWalker.NextExpectType(ttContextual);
            fWalker.NextCheckEOF();
            ++skipped;
            continue;
        }
        Errors().RaiseUnExpectError(*token);
    }
    // A rule that lost a glyph the options forgive is left out.
    if (!aComplete)
        return;
    if (rule->SubstTables().IsEmpty())
        Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("Missing contextual statements"));
    AddContextRule(std::move(rule), ctGSUB);
}

// Each comma-separated context becomes a rule of its own without substitutions: when it matches,
// the lookup changes nothing there and tries no later rule at that position.
void TFEAParser::ParseIgnore()
{
    fWalker.NextCheckEOF();
    TFEAToken *kind = CurrentToken();
    fWalker.CheckPivotKeyword();
    TLookupContextType type = ctUnknown;
    switch (kind->Keyword()) {
    case kwsub:
    case kwsubstitute: type = ctGSUB; break;
    case kwpos:
    case kwposition: type = ctGPOS; break;
    default: Errors().RaiseUnExpectError(*kind);
    }
    TGlyphClassReferenceList sequence(FeatureSet());
    for (;;) {
        // Steps off the "sub" or "pos" keyword on the first pass and off the comma on later ones.
        fWalker.NextCheckEOF();
        bool complete = ReadSequence(sequence, false);
        fWalker.CheckPivotType(ttContextual);
        // Needs the mark checked just above; the glyph before it opens the input.
        std::unique_ptr<TContextRule> rule = StartContextRule(sequence);
        while (!CurrentToken()->IsType(ttComma) && !CurrentToken()->IsType(ttSemicolon)) {
            complete = ReadSequence(sequence, true) && complete;
            const bool marked = CurrentToken()->IsType(ttContextual);
            for (const auto &glyphClass : sequence)
                (marked ? rule->Input() : rule->LookAhead()).Add(glyphClass.get());
            if (marked)
                fWalker.NextCheckEOF();
        }
        const bool last = CurrentToken()->IsType(ttSemicolon);
        // The last context takes no part in the choice of the table.
        if (complete)
            AddContextRule(std::move(rule), last ? ctUnknown : type);
        if (last)
            return;
    }
}

// Each subtable of a reverse chaining lookup holds a single rule, so each statement starts a
// subtable. The rule is filled in place and taken out again at the end if it proves unusable.
void TFEAParser::ParseReverseSubstitution()
{
    TFEAToken *keyword = CurrentToken();
    if (ParseMode() == pmLookup)
        Errors().RaiseSyntaxError(keyword, QStringLiteral("Can not compile reverse chaining single substitution while "
                                                          "editing a single lookup"));
    fWalker.NextCheckEOF();
    TGlyphClassReferenceList sequence(FeatureSet());
    bool complete = ReadSequence(sequence, false);
    fWalker.CheckPivotType(ttContextual);
    fWalker.NextCheckEOF();
    auto *current = dynamic_cast<TGSUBRevChainingContextLookupSub *>(fActiveLookup.fLookupSub);
    // Has to be taken before StartSubtable changes fLookupSub; the repeat check at the end
    // compares against it.
    const TContextRule *previous = current ? &current->Rule() : nullptr;
    if (current) {
        StartSubtable(fActiveLookup, nullptr);
    } else {
        CreateLookup(fActiveLookup, std::make_unique<TGSUBRevChainingContextLookup>(FeatureSet()));
        // Inline substitutions of the new lookup start a helper of their own and don't join one
        // used by earlier rules.
        fHelperLookup.Clear();
    }
    TContextRule &rule = static_cast<TGSUBRevChainingContextLookupSub *>(fActiveLookup.fLookupSub)->Rule();
    if (!sequence.IsEmpty()) {
        // The input is this one class. A further mark is refused in the look-ahead loop, so it
        // can't grow.
        rule.Input().Add(sequence[sequence.Count() - 1]);
        for (int i = sequence.Count() - 2; i >= 0; --i)
            rule.BackTrack().Add(sequence[i]);
    }
    const QString onlySingles =
        QStringLiteral("Reverse chaining single substitution can specify only single substitutions");
    while (!CurrentToken()->IsType(ttSemicolon) && !CurrentToken()->IsType(ttKeyword)) {
        complete = ReadSequence(sequence, false) && complete;
        if (CurrentToken()->IsType(ttContextual))
            Errors().RaiseSyntaxError(CurrentToken(), onlySingles);
        for (const auto &glyphClass : sequence)
            rule.LookAhead().Add(glyphClass.get());
    }
    TFEAToken *token = CurrentToken();
    if (token->IsKeyword(kwlookup))
        Errors().RaiseSyntaxError(
            token, QStringLiteral("Reverse chaining single substitution does not support reference to a named lookup"));
    if (token->IsType(ttKeyword)) {
        if (!token->IsKeyword(kwby))
            Errors().RaiseUnExpectError(*token);
        fWalker.NextCheckEOF();
        auto entry = std::make_unique<TGSUBSimpleItem>(FeatureSet());
        for (const auto &glyphClass : rule.Input())
            entry->Input().Add(glyphClass.get());
        // ReadSequence counts the written output elements here: "a' by b" gives 1 and passes, "a'
        // by b c" gives 2 and is refused.
        int elements = 0;
        complete = ReadSequence(entry->Output(), true, &elements) && complete;
        if (elements != 1)
            Errors().RaiseSyntaxError(token, onlySingles);
        if (complete)
            rule.SubstTables().Add(AddInlineSubstitution(keyword, std::move(entry)), 0);
        fWalker.CheckPivotType(ttSemicolon);
    }
    // A rule that lost a glyph also has no substitution, but it is dropped quietly instead of
    // raising this error.
    if (rule.SubstTables().IsEmpty() && complete)
        Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("Missing contextual statement"));
    // A repeated rule adds no subtable; nor does one that lost a glyph.
    if (!complete || (previous && rule.Matches(*previous)))
        fActiveLookup.DeleteLastSub();
}

// Compares the entry with the items of the current helper subtable. 0 means no shared start, 1 a
// clash, 2 an item that already does the same. The first item sharing a start decides. Given "f i
// by fi", the same entry again returns 2, another output for "f i" returns 1, and "f l by fl"
// returns 1 after matching f.
int TFEAParser::HasSimpleInputConflict(const TGSUBSimpleItem &aEntry) const
{
    const TAbstractGSUBSimpleLookupSub *subTable = fHelperLookup.LookupSimple();
    if (!subTable)
        return 0;
    for (const auto &item : subTable->Items()) {
        const TGlyphClassReferenceList &input = item->Input();
        // An item longer than the entry can't match it in full, and skipping it keeps the index
        // into the entry's input in range.
        if (aEntry.Input().Count() < input.Count())
            continue;
        int matched = 0;
        while (matched < input.Count() && input[matched]->Contains(*aEntry.Input()[matched]))
            ++matched;
        if (matched > 0)
            return matched == input.Count() && item->Output().Matches(aEntry.Output()) ? 2 : 1;
    }
    return 0;
}

// Returns the helper lookup a context rule should refer to, sharing it between rules as long as
// their entries don't clash.
TAbstractFeatureSetLookup *TFEAParser::AddInlineSubstitution(TFEAToken *aToken, std::unique_ptr<TGSUBSimpleItem> aEntry)
{
    switch (HasSimpleInputConflict(*aEntry)) {
    // Clearing makes AddSubstitutionEntry start without a current helper; the old one stays in the
    // feature set for the rules that refer to it.
    case 1: fHelperLookup.Clear(); break;
    // The existing item is reused and the new entry is discarded on return.
    case 2: return fHelperLookup.fLookup;
    default: break;
    }
    AddSubstitutionEntry(fHelperLookup, aToken, std::move(aEntry));
    // Read after the call, because adding the entry may have set a new current lookup.
    return fHelperLookup.fLookup;
}

} // namespace vt
