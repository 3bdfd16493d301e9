/*
 * Turns lookup definitions into lookups of the feature set. A definition is read as header,
 * contexts, then body, and the order matters: the contexts are declared under the plain name,
 * after which the name token gets a suffix so that the body lands on the placeholder the context
 * rules call. The input of those rules is known only from the body and is filled in last.
 * Definitions are entered through DeclareLookup, which also records their names in
 * fLookupOrderList. Merging split lookups and turning single into alternate substitutions work on
 * lookups that are already declared.
 */
#include "featurecode/volt/volt.parser.h"

#include "layout/GSUBAlternate.h"
#include "layout/GSUBRevChaining.h"
#include "layout/GSUBSingle.h"

namespace vt {

using namespace volt;

namespace {

constexpr quint16 kFlagRightToLeft = 0x0001;
constexpr quint16 kFlagIgnoreBaseGlyphs = 0x0002;
constexpr quint16 kFlagIgnoreMarks = 0x0008;

// A lookup "x" with contexts becomes two: the context keeps "x" and the body is declared as
// "x_ref". ParseContexts and ParseLookupDefinition must build the same string, or the rules would
// call a placeholder that no body fills.
const QString kRefSuffix = QStringLiteral("_ref");

// The primary glyph of an item's first input class; -1 without one.
int FirstInputGlyph(const TGSUBSimpleItem &aItem)
{
    return aItem.Input().IsEmpty() || !aItem.Input()[0] ? -1 : aItem.Input()[0]->GetPrimaryGlyph();
}

} // namespace

void TVOLTParser::ParseLookupDefinitions()
{
    // The caller has already consumed the first keyword, so one definition is read before the loop
    // looks for another.
    do
        ParseLookupDefinition();
    while (fWalker.NextIfKeyword(kwDefLookup));
}

void TVOLTParser::ParseLookupDefinition()
{
    TVOLTToken *nameToken = NextExpectText();
    const TLookupHeader header = ParseLookupHeader();
    // Null when no context block has any content; the body then keeps the plain name. This must
    // run before the name token is changed below, because the context is declared under the
    // token's present value.
    TCompilerLookupContext *context = ParseContexts(nameToken, header.Flags);
    fWalker.NextExpectKeyword();
    if (context) {
        // The body is the lookup the context rules call.
        nameToken->SetValue(nameToken->Value() + kRefSuffix);
        // FinishReverseContext copies the filter class from the context, so it has to be set
        // before FinishContext runs.
        context->SetFilterClass(header.FilterClass);
    }
    TAbstractFeatureSetLookup *lookup = nullptr;
    switch (CurrentToken()->Keyword()) {
    case kwAsSubstitution: lookup = ParseSubstitutionBody(nameToken, header.Flags); break;
    case kwAsPosition: lookup = ParsePositionBody(nameToken, header.Flags); break;
    default: Errors().RaiseExpectError(*CurrentToken(), QStringLiteral("AS_SUBSTITUTION or AS_POSITION"));
    }
    // ParsePositionBody returns null for a caret attachment, which declares no lookup.
    if (!lookup)
        return;
    // DeclareLookup sets flags but no filter class, so both kinds of body get theirs here.
    lookup->SetFilterClass(header.FilterClass);
    if (context)
        FinishContext(*context, lookup, header.Reversal);
}

// Reads the clauses in a fixed order: bases, marks, direction, then the optional reversal and
// comment. For example, SKIP_BASE, PROCESS_MARKS ALL and direction RTL add 0x0002 and 0x0001,
// which makes 0x0003, and leave the filter class unset.
TVOLTParser::TLookupHeader TVOLTParser::ParseLookupHeader()
{
    TLookupHeader header;
    if (fWalker.NextExpectOneOf({kwProcessBase, kwSkipBase}, QStringLiteral("PROCESS_BASE or SKIP_BASE")) == kwSkipBase)
        header.Flags |= kFlagIgnoreBaseGlyphs;
    // Just one branch of the chain below runs, so this and header.FilterClass are not both set by
    // it.
    TGlyphClass *attachmentClass = nullptr;
    if (fWalker.NextExpectOneOf({kwProcessMarks, kwSkipMarks}, QStringLiteral("PROCESS_MARKS or SKIP_MARKS")) ==
        kwSkipMarks) {
        header.Flags |= kFlagIgnoreMarks;
    } else if (fWalker.NextIfKeyword(kwMarkGlyphSet)) {
        header.FilterClass = ReadHeaderClass(NextExpectText());
    } else if (fWalker.NextIfType(ttQuotedText)) {
        // The text has three readings: NONE acts like SKIP_MARKS, a leading star names a filter
        // class, and anything else names an attachment class. The test for NONE is case-sensitive.
        const TVOLTToken *token = CurrentToken();
        const QString text = token->Value();
        if (text == QLatin1String("NONE"))
            header.Flags |= kFlagIgnoreMarks;
        else if (text.startsWith(u'*'))
            header.FilterClass = ReadHeaderClass(token);
        else
            attachmentClass = ReadHeaderClass(token);
    } else if (!fWalker.NextIfKeyword(kwAll)) {
        // The failed tests leave the offending token unread, so it has to become the current one
        // before the error can point at it.
        fWalker.NextCheckEOF();
        Errors().RaiseUnExpectError(*CurrentToken());
    }
    // The lookup model keeps no mark attachment class; the class filters
    // the marks instead, which keeps the same marks out of the lookup's way.
    if (!header.FilterClass)
        header.FilterClass = attachmentClass;
    fWalker.NextExpectKeyword(kwDirection);
    if (fWalker.NextExpectOneOf({kwLTR, kwRTL}, QStringLiteral("LTR or RTL")) == kwRTL)
        header.Flags |= kFlagRightToLeft;
    // Handed on to FinishContext, so it takes effect only for a lookup with contexts.
    header.Reversal = fWalker.NextIfKeyword(kwReversal);
    if (fWalker.NextIfKeyword(kwComments))
        fWalker.NextIfType(ttQuotedText);
    return header;
}

TGlyphClass *TVOLTParser::ReadHeaderClass(const TVOLTToken *aToken)
{
    // One star is cut from a copy, so "*Top" and "Top" find the same class while the token keeps
    // its text.
    QString name = aToken->Value();
    if (name.startsWith(u'*'))
        name.remove(0, 1);
    TGlyphClass *glyphClass = ClassByName(name, false);
    MarkReferenced(glyphClass, aToken);
    return glyphClass;
}

TCompilerLookupContext *TVOLTParser::ParseContexts(TVOLTToken *aNameToken, quint16 aFlags)
{
    // Builds one context lookup with a subtable for each block that has content. For a lookup "x",
    // an exception followed by an IN_CONTEXT gives two subtables: the first calls nothing, the
    // second calls "x_ref". The rules still lack their input when this returns; FinishContext adds
    // it once the body is known.
    TCompilerLookupContext *context = nullptr;
    // Both flags count blocks with content only. Exceptions followed by an empty IN_CONTEXT
    // therefore still get the closing rule below, which has no sides and calls the body wherever
    // no exception matched.
    bool exceptions = false;
    bool called = false;
    // Exceptions come first; an EXCEPT_CONTEXT after an IN_CONTEXT ends
    // the contexts.
    bool inContext = false;
    for (;;) {
        const bool except = !inContext && fWalker.NextIfKeyword(kwExceptContext);
        if (!except && !fWalker.NextIfKeyword(kwInContext))
            break;
        // Set even for an empty block, so an EXCEPT_CONTEXT after an empty IN_CONTEXT also ends
        // the loop.
        inContext = !except;
        // An empty block makes nothing.
        if (fWalker.NextIfKeyword(kwEndContext))
            continue;
        exceptions = exceptions || except;
        called = called || inContext;
        // Created at the first block with content, so a lookup whose blocks are all empty stays a
        // plain one. Later blocks add their subtables to the same context.
        if (!context)
            context = static_cast<TCompilerLookupContext *>(DeclareLookup(
                aNameToken, aFlags, [this] { return std::make_unique<TCompilerLookupContext>(FeatureSet()); }));
        // An exception's rule calls nothing: where it matches, the later
        // rules are not tried.
        ParseContextSides(AddContextRule(*context, inContext ? aNameToken->Value() + kRefSuffix : QString(), aFlags));
    }
    // Exceptions alone: the lookup applies everywhere else.
    if (exceptions && !called)
        AddContextRule(*context, aNameToken->Value() + kRefSuffix, aFlags);
    return context;
}

TContextRule &TVOLTParser::AddContextRule(TCompilerLookupContext &aContext, const QString &aCalled, quint16 aFlags)
{
    // Subtables are tried in order and the first match ends the search, so the order of these
    // calls decides which rule wins. That is why exceptions have to be added before the rules that
    // call the body.
    TAbstractFeatureSetLookupSub *subTable = aContext.AddSubTable();
    Declare(subTable, CurrentToken());
    TContextRuleList &rules = static_cast<TAbstractContextBaseLookupSub *>(subTable)->Rules();
    TContextRule *rule = rules.Add(std::make_unique<TContextRule>(FeatureSet()));
    Declare(rule, CurrentToken());
    if (!aCalled.isEmpty())
        Declare(rule->SubstTables().Add(ContextReference(aCalled, aFlags), 0), CurrentToken());
    return *rule;
}

TAbstractFeatureSetLookup *TVOLTParser::ContextReference(const QString &aName, quint16 aFlags)
{
    // The rules of one lookup share a single placeholder: the first call creates it and later
    // calls find it by name.
    if (TAbstractFeatureSetLookup *found = FeatureSet()->Lookups().FindByName(aName))
        return found;
    TAbstractFeatureSetLookup *placeholder =
        FeatureSet()->Lookups().Add(std::make_unique<TCompilerLookup>(FeatureSet(), cltReference));
    placeholder->SetName(aName);
    placeholder->SetFlags(aFlags);
    // The placeholder is referenced but not declared. DeclareLookup takes a lookup that already
    // has a declaration token for a duplicate, so declaring it here would make the body fail.
    Reference(placeholder, CurrentToken());
    return placeholder;
}

void TVOLTParser::ParseContextSides(TContextRule &aRule)
{
    // Runs until END_CONTEXT, and clauses may be repeated and mixed. LEFT a, LEFT b leaves the
    // backtrack list as b, a, while RIGHT a, RIGHT b leaves the lookahead list as a, b. ReadItem
    // can succeed with a null class, and such an item adds no position.
    for (;;) {
        fWalker.NextExpectKeyword();
        TGlyphClass *glyphClass = nullptr;
        switch (CurrentToken()->Keyword()) {
        case kwEndContext: return;
        case kwLeft:
            // Read outward from the input, the nearest glyph first.
            while (ReadItem(glyphClass, false))
                if (glyphClass)
                    aRule.BackTrack().Insert(0, glyphClass);
            break;
        case kwRight:
            while (ReadItem(glyphClass, false))
                if (glyphClass)
                    aRule.LookAhead().Add(glyphClass);
            break;
        default: Errors().RaiseUnExpectError(*CurrentToken());
        }
    }
}

void TVOLTParser::FinishContext(TCompilerLookupContext &aContext, TAbstractFeatureSetLookup *aBody, bool aReversal)
{
    if (aBody->GetItemCount() == 0)
        Errors().RaiseSyntaxError(CompilerData(aBody)->DeclToken(), QStringLiteral("No context items"));
    // Leaves before any input class is built, so the rules handed over carry just their sides and
    // the lookup they call.
    if (aReversal) {
        FinishReverseContext(aContext, aBody);
        return;
    }
    // Positions form the outer loop so that every rule receives its input classes in order: a body
    // with two input positions appends class 0 and then class 1. Exceptions get the same input as
    // the calling rules, which makes them compete for the same glyphs.
    for (int position = 0; position < aBody->GetContextInputCount(); ++position) {
        auto made = std::make_unique<TGlyphClass>(FeatureSet(), gcsFont);
        if (!aBody->GetInputClass(position, made.get()))
            Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("Failed to get input class!"));
        TGlyphClassList &classes = FeatureSet()->GlyphClasses();
        TGlyphClass *input = nullptr;
        // Ownership of the new class passes to the list, so only the pointer returned through
        // input may be used afterwards. A true result means the class still needs its tokens and a
        // unique name.
        if (classes.ForceByClass(std::move(made), input)) {
            Declare(input, CurrentToken())->SetRefToken(CurrentToken());
            classes.CreateUniqueContextClassName(*input);
        }
        for (const auto &sub : aContext.SubTables()) {
            TContextRuleList &rules = static_cast<TAbstractContextBaseLookupSub &>(*sub).Rules();
            if (rules.Count() == 0)
                Errors().RaiseWarning(CurrentToken(), QStringLiteral("Context needs at least 1 rule"));
            for (int r = 0; r < rules.Count(); ++r)
                rules.Items(r)->Input().Add(input);
        }
    }
    // Features name the lookup by its project name, which is the context's.
    FeatureSet()->ReplaceLookup(aBody, &aContext, true, false);
}

void TVOLTParser::FinishReverseContext(TCompilerLookupContext &aContext, TAbstractFeatureSetLookup *&aBody)
{
    // The test for single substitutions needs a concrete lookup class. Resolving may replace the
    // object, which is why the body is taken by reference. A body with a repeated input comes back
    // as an alternate lookup and so ends in the warning below.
    if (aBody->IsUnknown())
        ResolveSimpleGSUBLookup(aBody);
    if (!dynamic_cast<TGSUBSingleLookup *>(aBody)) {
        Errors().RaiseWarning(
            CompilerData(aBody)->DeclToken(),
            QStringLiteral("Reverse Chaining Context does not contain single substitutions - Ignoring"));
        // Rules without input would match anywhere: the context goes, the
        // substitution stays for whoever names it.
        FeatureSet()->DeleteLookup(&aContext);
        return;
    }
    auto *reverse = static_cast<TGSUBRevChainingContextLookup *>(
        FeatureSet()->Lookups().Add(std::make_unique<TGSUBRevChainingContextLookup>(FeatureSet())));
    // A reverse chaining subtable holds one rule, so each context rule gets a subtable of its own.
    for (const auto &sub : aContext.SubTables()) {
        const TContextRuleList &rules = static_cast<const TAbstractContextBaseLookupSub &>(*sub).Rules();
        for (int r = 0; r < rules.Count(); ++r)
            static_cast<TGSUBRevChainingContextLookupSub *>(reverse->AddSubTable())->Rule().Assign(rules.Items(r));
    }
    // Name, flags, filter class, compiler data and references all have to move over before the
    // context is deleted. After the deletion aContext refers to a destroyed object, so the caller
    // must return without touching it.
    TAbstractFeatureSetLookup *context = &aContext;
    reverse->SetName(context->Name());
    reverse->SetFlags(context->Flags());
    reverse->SetFilterClass(context->FilterClass());
    TCompilerDataBase::MoveTo(context, reverse);
    FeatureSet()->ReplaceLookup(context, reverse, true, false);
    FeatureSet()->DeleteLookup(context);
}

// Handles three cases: an unknown name makes a new lookup, a placeholder of the right class is
// kept and filled, and a placeholder of another class is replaced. The returned lookup has exactly
// the class aCreate makes, which the callers' casts depend on.
TAbstractFeatureSetLookup *TVOLTParser::DeclareLookup(TVOLTToken *aNameToken, quint16 aFlags,
                                                      const TLookupFactory &aCreate)
{
    const QString name = aNameToken->Value();
    // Records declarations in source order. Code that renames or merges a lookup later must change
    // this list too, or the entry no longer matches any lookup.
    fLookupOrderList.append(name);
    TAbstractFeatureSetLookup *found = FeatureSet()->Lookups().FindByName(name);
    if (!found) {
        TAbstractFeatureSetLookup *lookup = FeatureSet()->Lookups().Add(aCreate());
        lookup->SetFlags(aFlags);
        lookup->SetName(name);
        Declare(lookup, CurrentToken());
        return lookup;
    }
    TCompilerData<TVOLTToken> *data = CompilerData(found);
    if (data->DeclToken())
        Errors().RaiseSyntaxError(aNameToken, QStringLiteral("Duplicate declaration of lookup \"%s\""), {name});
    data->SetDeclToken(aNameToken);
    found->SetFlags(aFlags);
    // Made first just to compare classes; if they agree, this object is dropped on return. A
    // substitution body makes a TCompilerLookup, like the placeholder, and keeps it, whereas a
    // pair adjustment makes a TGPOSPairLookup and replaces it.
    std::unique_ptr<TAbstractFeatureSetLookup> made = aCreate();
    if (typeid(*made) == typeid(*found))
        return found;
    // The placeholder a feature or a context made gives its place and its
    // references to the lookup of the body's class.
    TAbstractFeatureSetLookup *lookup = FeatureSet()->Lookups().Add(std::move(made));
    lookup->SetName(name);
    lookup->SetFlags(aFlags);
    TCompilerDataBase::MoveTo(found, lookup);
    FeatureSet()->ReplaceLookup(found, lookup, true, true);
    FeatureSet()->DeleteLookup(found);
    return lookup;
}

TAbstractFeatureSetLookup *TVOLTParser::ParseSubstitutionBody(TVOLTToken *aNameToken, quint16 aFlags)
{
    auto *lookup = static_cast<TCompilerLookup *>(DeclareLookup(
        aNameToken, aFlags, [this] { return std::make_unique<TCompilerLookup>(FeatureSet(), cltSimpleGSUB); }));
    // A reused placeholder still has the type cltReference, so the factory's argument alone is not
    // enough.
    lookup->SetCompilerLookupType(cltSimpleGSUB);
    auto &subTable = static_cast<TCompilerLookupSub &>(*lookup->AddSubTable());
    Declare(&subTable, CurrentToken());
    while (fWalker.NextIfKeyword(kwSub)) {
        // Kept because reading the items moves the current token on, and the checks below must
        // report at the start of the entry.
        TVOLTToken *subToken = CurrentToken();
        auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
        Declare(item.get(), subToken);
        ReadItems(item->Input());
        fWalker.NextExpectKeyword(kwWith);
        ReadItems(item->Output());
        // A repeated input is kept: it makes alternates.
        if (!CheckEmptySubstitution(subToken, *item)) {
            CheckUselessSubstitution(subToken, *item);
            subTable.Items().Add(std::move(item));
        }
        fWalker.NextExpectKeyword(kwEndSub);
    }
    fWalker.NextExpectKeyword(kwEndSubstitution);
    return lookup;
}

// --- after the statements ----------------------------------------------

void TVOLTParser::MergeSplitLookups()
{
    // Joins lookups named with a backslash: "liga\1" followed by "liga\2" becomes one lookup
    // "liga". The prefix includes the backslash, so "liga2\1" is not taken in. Parts must follow
    // one another in the list; names ending in the reference suffix are stepped over without
    // ending the run, but any other name ends it.
    TFeatureSetLookupList &lookups = FeatureSet()->Lookups();
    for (int i = 0; i < lookups.Count(); ++i) {
        TAbstractFeatureSetLookup *first = lookups[i];
        const QString name = first->Name();
        const int slash = name.indexOf(u'\\');
        if (slash < 0 || name.endsWith(kRefSuffix, Qt::CaseInsensitive))
            continue;
        const QString prefix = name.left(slash + 1);
        first->MergeWith(*first);
        const QString merged = name.left(slash);
        first->SetName(merged);
        if (const int ordered = fLookupOrderList.indexOf(name); ordered >= 0)
            fLookupOrderList.replace(ordered, merged);
        for (int j = i + 1; j < lookups.Count() && lookups[j]->Name().startsWith(prefix);) {
            TAbstractFeatureSetLookup *part = lookups[j];
            if (part->Name().endsWith(kRefSuffix, Qt::CaseInsensitive)) {
                ++j;
                continue;
            }
            // The part's contents must be merged before it is deleted. The index j stays put,
            // since the next lookup moves into the freed place.
            first->MergeWith(*part);
            fLookupOrderList.removeOne(part->Name());
            FeatureSet()->DeleteLookup(part);
        }
    }
}

// The inherited step must come first, because ConvertToAlternate acts only on a lookup that is
// already a TGSUBSingleLookup. aLookup may point to a different object afterwards, so callers must
// not keep an older copy of the pointer.
void TVOLTParser::ResolveSimpleGSUBLookup(TAbstractFeatureSetLookup *&aLookup)
{
    TAbstractOTLFParser<TVOLTToken>::ResolveSimpleGSUBLookup(aLookup);
    ConvertToAlternate(aLookup);
}

void TVOLTParser::ConvertToAlternate(TAbstractFeatureSetLookup *&aLookup)
{
    if (!dynamic_cast<TGSUBSingleLookup *>(aLookup) || aLookup->SubTables().IsEmpty())
        return;
    // Sorting brings equal inputs next to each other, which the comparison of neighbours below and
    // the grouping both need.
    for (const auto &sub : aLookup->SubTables())
        sub->SortItems();
    TGSUBSimpleList &items = static_cast<TAbstractGSUBSimpleLookupSub &>(*aLookup->SubTables()[0]).Items();
    bool repeated = false;
    for (int i = 1; i < items.Count() && !repeated; ++i)
        repeated = FirstInputGlyph(*items[i - 1]) == FirstInputGlyph(*items[i]);
    if (!repeated)
        return;
    auto *alternate = FeatureSet()->Lookups().Add(std::make_unique<TGSUBAlternateLookup>(FeatureSet()));
    TGSUBSimpleList &groups = static_cast<TAbstractGSUBSimpleLookupSub &>(*alternate->AddSubTable()).Items();
    // From the last item back: each group collects the outputs of the
    // items before it with the same input, keeping their sorted order.
    TGSUBSimpleItem *group = nullptr;
    // With the sorted items a to x, a to y and b to z, b starts a group, then "a to y" starts
    // another, and x is put before y, giving a to x, y. Going backwards also keeps the lower
    // indexes valid when Extract takes an item out.
    for (int i = items.Count() - 1; i >= 0; --i) {
        if (group && FirstInputGlyph(*items[i]) == FirstInputGlyph(*group)) {
            if (!items[i]->Output().IsEmpty())
                group->Output().Insert(0, items[i]->Output()[0]);
            continue;
        }
        group = groups.Insert(0, items.Extract(i));
    }
    alternate->SubTables()[0]->SortItems();
    alternate->SetName(aLookup->Name());
    alternate->SetFlags(aLookup->Flags());
    alternate->SetFilterClass(aLookup->FilterClass());
    // The new lookup must take over the compiler data and references before the old one is
    // deleted. Items not extracted above go with the old lookup, and the caller's pointer is then
    // moved to the new one.
    TCompilerDataBase::MoveTo(aLookup, alternate);
    FeatureSet()->ReplaceLookup(aLookup, alternate, true, true);
    FeatureSet()->DeleteLookup(aLookup);
    aLookup = alternate;
}

} // namespace vt
