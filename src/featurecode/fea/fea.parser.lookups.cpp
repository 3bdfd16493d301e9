// Lookup blocks and references, how rules get their lookup, subtables,
// lookup flags and the lookup order.
#include "featurecode/fea/fea.parser.h"

#include <QScopeGuard>

namespace vt {

using namespace fea;

namespace {

// Pairs a flag word as written in the feature source with the bit that it sets in fActiveFlags.
struct TFlagName {
    const char *Name;
    quint16 Bit;
};

// ParseLookupFlag compares each word with these names, case included, and ORs the bits together:
// RightToLeft followed by IgnoreMarks gives 0x0001 | 0x0008 = 0x0009. UseMarkFilteringSet and
// MarkAttachmentType are handled apart from the table because a glyph class has to be read after
// them.
constexpr TFlagName kFlagNames[] = {{"RightToLeft", 0x0001},
                                    {"IgnoreBaseGlyphs", 0x0002},
                                    {"IgnoreLigatures", 0x0004},
                                    {"IgnoreMarks", 0x0008}};

} // namespace

// Flags and classes are reset together because CreateLookup copies the current flags and filter
// class into each lookup it makes. Without the reset, the words of one lookupflag statement would
// add to those of the one before.
void TFEAParser::ResetLookupFlags()
{
    fActiveFlags = 0;
    fActiveAttachClass = nullptr;
    fActiveFilterClass = nullptr;
}

// Forgets the lookup that rules are being added to and the helper lookup for inline contextual
// values, so the next rule of either sort has to create its own. The lookups themselves stay in
// the feature set.
void TFEAParser::ClearLookupData()
{
    fActiveLookup.Clear();
    fHelperLookup.Clear();
}

// Leaves fLookup set, so another subtable can still be opened in the same lookup. The warning for
// an empty subtable points at the token where that subtable was started, not at the current one.
void TFEAParser::EndSubtable(TActiveLookupData &aData)
{
    if (aData.fLookup && aData.fLookupSub && aData.fLookupSub->Empty())
        Errors().RaiseWarning(aData.fLastSubtableToken, QStringLiteral("Useless subtable statement"));
    aData.fLookupSub = nullptr;
}

void TFEAParser::EndSubtables()
{
    EndSubtable(fActiveLookup);
    EndSubtable(fHelperLookup);
}

// Needs aData.fLookup to be set, since it is dereferenced at once. Callers that hold a pointer to
// the previous subtable must read fLookupSub again afterwards. The hint token is passed where a
// rule forces the break; CreateLookup and an explicit subtable statement pass null, as the user
// needs no telling there.
void TFEAParser::StartSubtable(TActiveLookupData &aData, TFEAToken *aHintToken)
{
    aData.fLookupSub = aData.fLookup->AddSubTable();
    aData.fLastSubtableToken = CurrentToken();
    Declare(aData.fLookupSub, CurrentToken());
    if (aHintToken)
        Errors().RaiseHint(aHintToken, QStringLiteral("A new subtable has been started"));
}

// The set answers whether a name is known and the list keeps the order. The first call for a name
// fixes its place; later calls do not move it.
void TFEAParser::AppendLookupOrder(const QString &aName)
{
    if (!fLookupOrderNames.contains(aName)) {
        fLookupOrderNames.insert(aName);
        fLookupOrderList.append(aName);
    }
}

// The index is built on the first call from the lookups already in the feature set, and
// CreateLookup adds labelled ones from then on. An unknown name yields null.
TAbstractFeatureSetLookup *TFEAParser::LookupByName(const QString &aName)
{
    if (!fLookupsByName) {
        fLookupsByName.emplace();
        const TFeatureSetLookupList &lookups = FeatureSet()->Lookups();
        // Runs backwards because insert replaces an existing entry: when two lookups share a name,
        // the one with the lower index is inserted last and wins. CreateLookup keeps to the same
        // rule with its contains check.
        for (int i = lookups.Count() - 1; i >= 0; --i)
            fLookupsByName->insert(lookups[i]->Name(), lookups[i]);
    }
    return fLookupsByName->value(aName);
}

// Hands the lookup over to the feature set and opens its first subtable, so callers can cast
// aData.fLookupSub right after the call. Flags and filter class are taken as they stand now; a
// later lookupflag does not reach back into this lookup.
TAbstractFeatureSetLookup *TFEAParser::CreateLookup(TActiveLookupData &aData,
                                                   std::unique_ptr<TAbstractFeatureSetLookup> aLookup)
{
    EndSubtable(aData);
    TAbstractFeatureSetLookup *lookup = FeatureSet()->Lookups().Add(std::move(aLookup));
    lookup->SetFlags(fActiveFlags);
    lookup->SetFilterClass(fActiveFilterClass);
    TFEAToken *featureToken = fProvider.FeatureToken();
    if (aData.fLookupToken) {
        lookup->SetName(aData.fLookupLabel);
        // A block that mixes rule types makes several lookups under one label, and the label keeps
        // pointing at the first. If the index is not built yet, LookupByName will pick the lookup
        // up from the feature set.
        if (fLookupsByName && !fLookupsByName->contains(aData.fLookupLabel))
            fLookupsByName->insert(aData.fLookupLabel, lookup);
        Declare(lookup, aData.fLookupToken)->SetRefToken(featureToken);
        ++fBlockLookupCount;
    } else {
        lookup->SetName(TemporaryLookupName());
        Declare(lookup, CurrentToken())->SetRefToken(CurrentToken());
    }
    aData.fLookup = lookup;
    StartSubtable(aData, nullptr);
    if (!aData.InContext())
        fProvider.AddLookup(lookup);
    // Lookups run in the order they are defined, a named block outside the
    // features and the lookups its contextual rules make as much as those
    // inside, whatever order the features then reference them in.
    AppendLookupOrder(lookup->Name());
    if (featureToken && fAaltFeatures.contains(fProvider.FeatureTag()))
        fAaltGroups.LookupList().append(lookup);
    return lookup;
}

// A block without rules still leaves a cltEmpty lookup behind, so that its name resolves.
// ParseLookup uses this test to let a reference to such a lookup pass without effect. A context
// lookup whose type is still ctUnknown counts as empty too.
bool TFEAParser::IsEmptyPlaceholder(const TAbstractFeatureSetLookup &aLookup) const
{
    if (const auto *placeholder = dynamic_cast<const TCompilerLookup *>(&aLookup))
        return placeholder->CompilerLookupType() == cltEmpty;
    if (const auto *context = dynamic_cast<const TCompilerLookupContext *>(&aLookup))
        return context->LookupContextType() == ctUnknown;
    return false;
}

// Handles both a reference, "lookup NAME;", and a definition, "lookup NAME { ... } NAME;", which
// differ only in the token after the name and an optional useExtension. Either form first drops
// the active lookup and flags, so rules that follow a reference start a new lookup with flags 0.
void TFEAParser::ParseLookup()
{
    TFEAToken *keyword = CurrentToken();
    const bool inFeature = fProvider.FeatureToken() != nullptr;
    ClearLookupData();
    ResetLookupFlags();
    fWalker.NextCheckEOF();
    TFEAToken *labelToken = CurrentToken();
    const QString label = ReadName();
    TAbstractFeatureSetLookup *found = LookupByName(label);
    const bool useExtension = fWalker.NextIfKeyword(kwuseExtension);
    fWalker.NextCheckEOF();
    if (CurrentToken()->TokenType() == ttSemicolon) {
        if (ParseMode() == pmLookup)
            Errors().RaiseSyntaxError(keyword,
                                      QStringLiteral("lookup reference statement not allowed while editing a single lookup"));
        if (useExtension)
            Errors().RaiseSyntaxError(labelToken, QStringLiteral("useExtension not allowed in lookup reference \"%s\""),
                                      {label});
        if (!found)
            Errors().RaiseSyntaxError(labelToken, QStringLiteral("lookup name \"%s\" not defined"), {label});
        if (IsEmptyPlaceholder(*found))
            return;
        // CreateLookup has already listed the lookups it made, so this has an effect only for one
        // that reached the feature set another way.
        if (inFeature)
            AppendLookupOrder(label);
        fProvider.AddLookup(found);
        return;
    }
    fWalker.CheckPivotType(ttCurlyBracketOpen);
    if (useExtension)
        Errors().RaiseWarning(labelToken, QStringLiteral("useExtension is silently ignored \"%s\""), {label});
    // Only a full parse refuses a known name: when a single lookup is compiled again, its earlier
    // version may still be in the feature set.
    if (ParseMode() == pmFeatureSet && found)
        Errors().RaiseSyntaxError(labelToken, QStringLiteral("Duplicate declaration of lookup \"%s\""), {label});
    if (!IsValidFEAName(label))
        Errors().RaiseWarning(labelToken, QStringLiteral("\"%s\" is not a valid label"), {label});
    // From here on CreateLookup names its lookups after the label instead of giving them temporary
    // names, and counts them in fBlockLookupCount.
    fActiveLookup.fLookupToken = keyword;
    fActiveLookup.fLookupLabel = label;
    fBlockLookupCount = 0;
    // A recompiled lookup is the parse's result even when its block fails.
    auto keepResult = qScopeGuard([this] {
        if (ParseMode() == pmLookup && fActiveLookup.fLookup)
            fLookup = fActiveLookup.fLookup;
    });
    fWalker.NextCheckEOF();
    ParseLookupBlockBody(inFeature);
    fWalker.NextCheckEOF();
    TFEAToken *closing = CurrentToken();
    const QString closingLabel = ReadName();
    if (closingLabel != label)
        Errors().RaiseSyntaxError(closing, QStringLiteral("Lookup label mismatch \"%s\" \"%s\""), {label, closingLabel});
    fWalker.NextExpectType(ttSemicolon);
    if (fBlockLookupCount == 0) {
        Errors().RaiseWarning(labelToken, QStringLiteral("Lookup \"%s\" is empty"), {label});
        // A script or language statement in the block cleared its label; the
        // name must exist all the same, or a second block of it would pass
        // as the first.
        fActiveLookup.fLookupToken = keyword;
        fActiveLookup.fLookupLabel = label;
        CreateLookup(fActiveLookup, std::make_unique<TCompilerLookup>(FeatureSet(), cltEmpty));
    }
    // The guard would run only after ClearLookupData, when the active lookup is already forgotten,
    // so on success the result is taken here by hand.
    keepResult.dismiss();
    if (ParseMode() == pmLookup)
        fLookup = fActiveLookup.fLookup;
    // Must come before ClearLookupData, because the check for an empty last subtable needs the
    // lookup and subtable pointers.
    EndSubtables();
    ClearLookupData();
}

// Starts on the token after the opening brace and returns with the closing brace still current.
// Each statement has to leave its own last token current, since the step at the end of the loop
// moves past it.
void TFEAParser::ParseLookupBlockBody(bool aInFeature)
{
    for (;;) {
        TFEAToken *token = CurrentToken();
        switch (token->TokenType()) {
        case ttCurlyBracketClose: return;
        case ttSemicolon: break;
        case ttAt: ParseClassDefinition(); break;
        case ttKeyword:
            if (ParseRuleStatement(token))
                break;
            switch (token->Keyword()) {
            case kwlanguage:
                if (!aInFeature)
                    Errors().RaiseSyntaxError(
                        token, QStringLiteral("Language statements are not allowed within standalone lookup blocks"));
                Errors().RaiseWarning(token,
                                      QStringLiteral("We recommend to avoid using language statements within lookup blocks"));
                ParseLanguage();
                break;
            case kwscript:
                if (!aInFeature)
                    Errors().RaiseSyntaxError(
                        token, QStringLiteral("Script statements are not allowed within standalone lookup blocks"));
                Errors().RaiseWarning(token,
                                      QStringLiteral("We recommend to avoid using script statements within lookup blocks"));
                ParseScript();
                break;
            default: Errors().RaiseUnExpectError(*token);
            }
            break;
        default: Errors().RaiseUnExpectError(*token);
        }
        fWalker.NextCheckEOF();
    }
}

// The statement is read to its semicolon either way, so a misplaced break costs a warning and not
// the rest of the parse.
void TFEAParser::ParseSubtable()
{
    if (fActiveLookup.Available())
        StartSubtable(fActiveLookup, nullptr);
    else
        Errors().RaiseWarning(CurrentToken(), QStringLiteral("Subtable break not allowed here"));
    fWalker.NextExpectType(ttSemicolon);
}

TGlyphClass *TFEAParser::ReadFlagClass()
{
    fWalker.NextCheckEOF();
    TFEAToken *token = CurrentToken();
    TGlyphClass *result = nullptr;
    if (token->TokenType() == ttBracketOpen) {
        bool resolved = false;
        result = ReadElement(true, resolved);
    } else {
        fWalker.CheckPivotType(ttAt);
        fWalker.NextCheckEOF();
        if (CurrentToken()->TokenType() == ttQuotedText)
            CurrentToken()->SetValue(StringTokenValue(*CurrentToken()));
        fWalker.CheckPivotType(ttIdentifier);
        result = ClassByName(ReadName(), true);
        MarkClassReferenced(result, token);
    }
    return result;
}

void TFEAParser::ParseLookupFlag()
{
    // A lookup's flags are fixed when it is created, so outside a named block new flags end the
    // current lookup and the next rule starts another. Inside a block, clearing would also lose
    // the label its lookups are named after.
    if (!fActiveLookup.fLookupToken)
        fActiveLookup.Clear();
    ResetLookupFlags();
    while (fWalker.NextIfType(ttIdentifier)) {
        TFEAToken *token = CurrentToken();
        const QString word = token->Value();
        const auto named = std::find_if(std::begin(kFlagNames), std::end(kFlagNames),
                                        [&word](const TFlagName &aFlag) { return word == QLatin1String(aFlag.Name); });
        if (named != std::end(kFlagNames)) {
            if (fActiveFlags & named->Bit)
                Errors().RaiseSyntaxError(token, QStringLiteral("Lookup flag \"%s\" already used"), {word});
            fActiveFlags |= named->Bit;
        } else if (word == QLatin1String("UseMarkFilteringSet")) {
            if (fActiveFlags & kLookupFlagUseMarkFilteringSet)
                Errors().RaiseSyntaxError(token, QStringLiteral("Lookup flag \"MarkFilteringSet\" already used"));
            fActiveFlags |= kLookupFlagUseMarkFilteringSet;
            fActiveFilterClass = ReadFlagClass();
        } else if (word == QLatin1String("MarkAttachmentType")) {
            if (fActiveAttachClass)
                Errors().RaiseSyntaxError(token, QStringLiteral("Lookup flag \"MarkAttachmentType\" already used"));
            fActiveAttachClass = ReadFlagClass();
        } else {
            bool ok = false;
            // A word that is no number becomes -1 and so ends in the same warning as a number out
            // of range, such as 16.
            int value = word.toInt(&ok);
            if (!ok)
                value = -1;
            if (value >= 0 && value <= 15) {
                // A number stands for the whole set of flags and cannot be combined: "RightToLeft
                // 8" fails here because fActiveFlags is already 1. The break below leaves the word
                // loop, so a semicolon must follow the number.
                if (fActiveFlags != 0 || fActiveAttachClass)
                    Errors().RaiseSyntaxError(token, QStringLiteral("Lookup flag value \"%s\" not allowed here"), {word});
                fActiveFlags = quint16(value);
                break;
            }
            Errors().RaiseWarning(token, QStringLiteral("lookup flag value \"%s\" is not supported"), {word});
        }
    }
    // The model carries one class per lookup: an attachment type stands in
    // as the mark filtering set unless the lookup has one of its own.
    if (fActiveAttachClass) {
        if (fActiveFilterClass) {
            Errors().RaiseWarning(CurrentToken(), QStringLiteral("MarkAttachmentType is not supported and was ignored"));
        } else {
            // CreateLookup passes on only fActiveFlags and fActiveFilterClass, so the class and
            // the bit have to be set together for the attachment type to reach the lookup.
            fActiveFilterClass = fActiveAttachClass;
            fActiveFlags |= kLookupFlagUseMarkFilteringSet;
        }
    }
    fWalker.NextExpectType(ttSemicolon);
}

} // namespace vt
