/*
 * Supplies what the feature-language parsers share: name look-ups with their error reporting,
 * checks on single rules, and the pass that finishes a feature set once its source is read.
 * RunAfterDefinitions drives that pass; it first turns placeholder lookups into real ones, then
 * orders them, then checks scripts, features, parameters, lookups and classes. The checks depend
 * on this order, because they read lookup kinds and subtable types that placeholders do not have.
 * Compile data attached to the objects supplies the token for each message and tells declared
 * objects from merely referenced ones.
 */
#include "featurecode/otlf.parser.base.h"

#include "featurecode/otlf.lookupgroups.h"

#include "layout/GPOSCursive.h"
#include "layout/GPOSPair.h"
#include "layout/GSUBAlternate.h"
#include "layout/GSUBLigature.h"
#include "layout/GSUBMultiple.h"
#include "layout/GSUBRevChaining.h"
#include "layout/GSUBSingle.h"
#include "layout/LayoutFont.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QSet>

namespace vt {

namespace {

// The codes that AddLookup takes and LookupKind is compared with. They follow the program's own
// numbering, not the lookup type numbers of the OpenType format, so neither may stand in for the
// other.
constexpr int kKindGSUBSingle = 11;
constexpr int kKindGSUBMultiple = 12;
constexpr int kKindGSUBAlternate = 13;
constexpr int kKindGSUBLigature = 14;
constexpr int kKindGSUBChainedContext = 15;
constexpr int kKindGSUBReverse = 17;
constexpr int kKindGPOSChainedContext = 5;

// The token of a pair or rule that the grammar may have left without data.
const TAbstractToken *DeclTokenOf(const TAbstractFeatureSetObject *aObject)
{
    const TCompilerDataBase *data = TCompilerDataBase::Of(aObject);
    return data ? data->DeclToken() : nullptr;
}

const TAbstractToken *RefTokenOf(const TAbstractFeatureSetObject *aObject)
{
    const TCompilerDataBase *data = TCompilerDataBase::Of(aObject);
    return data ? data->RefToken() : nullptr;
}

// Which table a called lookup demands of the contextual lookup calling it.
TLookupContextType DemandOf(const TAbstractFeatureSetLookup *aLookup)
{
    // A call without a lookup makes no demand, so it neither decides the table nor causes a
    // conflict.
    if (!aLookup)
        return ctUnknown;
    // A contextual lookup not yet resolved is asked first for the table noted on it. While that is
    // still ctUnknown, the caller has to wait for a later pass.
    if (const auto *context = dynamic_cast<const TCompilerLookupContext *>(aLookup))
        return context->LookupContextType();
    if (aLookup->IsGPOS())
        return ctGPOS;
    if (aLookup->IsGSUB())
        return ctGSUB;
    return ctUnknown;
}

} // namespace

TAbstractOTLFParserBase::TAbstractOTLFParserBase(TCompilerOutputBase *aOutput,
                                                 std::unique_ptr<TParserErrorHandlerBase> aErrors)
    : fOutput(aOutput), fErrors(std::move(aErrors))
{
}

TAbstractOTLFParserBase::~TAbstractOTLFParserBase() = default;

void TAbstractOTLFParserBase::Attach(TAbstractFeatureSetObject *aObject, std::unique_ptr<TCompilerDataBase> aData) const
{
    // An object takes compile data once. Handing it on to a successor goes through
    // TCompilerDataBase::MoveTo, which takes it off the old object first.
    if (aObject->UserData())
        RaiseError(QStringLiteral("Object already has userdata assigned! Assigning it again will cause a memory leak!"));
    aObject->SetUserData(std::move(aData));
}

TCompilerDataBase *TAbstractOTLFParserBase::GetCompilerData(const TAbstractFeatureSetObject *aObject) const
{
    // Unlike TCompilerDataBase::Of, this treats a missing object or missing data as an internal
    // error, so callers such as CheckFeatures use the result without testing it.
    if (!aObject)
        fErrors->RaiseInternalError(QStringLiteral("GetCompilerData: Object not assigned!"));
    TCompilerDataBase *data = TCompilerDataBase::Of(aObject);
    // The address is cut to its low 32 bits to fit the eight hexadecimal digits of the format.
    if (!data)
        fErrors->RaiseInternalError(QStringLiteral("GetCompilerData: Data not assigned to object \"%s(%s)\" at \"0x%.8x\"!"),
                                    {aObject->Name(), aObject->ClassName(), qint64(quintptr(aObject) & 0xFFFFFFFFu)});
    return data;
}

// --- look-ups -----------------------------------------------------------

int TAbstractOTLFParserBase::GlyphByName(const QString &aName)
{
    const TLayoutFont *font = fFeatureSet->Font();
    // Without a font each name counts as not found. When missing glyphs are only a warning,
    // ReportNotFound returns and the caller gets a negative number, which it must test for.
    const int glyph = font ? font->GlyphIndexByName(aName) : -1;
    if (glyph < 0)
        ReportNotFound(aName, nfkGlyph, false);
    return glyph;
}

TGlyphClass *TAbstractOTLFParserBase::ClassByName(const QString &aName, bool aForceError)
{
    // The result is null when the class is missing and ReportNotFound did no more than warn.
    TGlyphClass *glyphClass = fFeatureSet->GlyphClasses().GetClassByName(aName);
    if (!glyphClass)
        ReportNotFound(aName, nfkClass, aForceError);
    return glyphClass;
}

TGlyphClass *TAbstractOTLFParserBase::SingleGlyphClass(const QString &aName)
{
    const int glyph = GlyphByName(aName);
    // A missing glyph that was only warned about comes back as a null class instead of reaching
    // the class list with a negative glyph id.
    return glyph < 0 ? nullptr : fFeatureSet->GlyphClasses().ForceByGlyphId(glyph);
}

void TAbstractOTLFParserBase::ReportNotFound(const QString &aName, TNotFoundKind aKind, bool aForceError)
{
    // Indexed by aKind, so the texts must stay in the order of TNotFoundKind, and a new kind needs
    // its text at the matching place.
    static const char16_t *const kMessages[] = {u"\"%s\" is not a valid class name", u"Class \"%s\" not found",
                                                u"Glyph \"%s\" not found", u"\"%s\" is not a valid codepoint",
                                                u"Codepoint \"%s\" not found", u"Glyph index \"%s\" not found"};
    const QString message = Format(QString::fromUtf16(kMessages[aKind]), {aName});
    // A malformed class name or codepoint is a mistake in the source whatever the font holds, so
    // loMissingGlyphIsWarning does not soften it. For the other kinds aForceError overrides the
    // option.
    const bool alwaysError = aKind == nfkInvalidClassName || aKind == nfkInvalidCodepoint;
    if (alwaysError || aForceError || !fOptions.Contains(loMissingGlyphIsWarning))
        fErrors->RaiseSyntaxError(MessageToken(), message);
    fOutput->AddWarning(MessageToken(), message);
}

QString TAbstractOTLFParserBase::StringTokenValue(const TAbstractToken &aToken) const
{
    const QString value = aToken.Value();
    // A lone quote would pass the next test as its own closing quote, so it is caught first.
    if (value.size() == 1)
        fErrors->RaiseUnExpectError(aToken);
    if (!value.endsWith(u'"'))
        fErrors->RaiseSyntaxError(&aToken, QStringLiteral("Unterminated string"));
    // Blanks and control characters go at both ends, as the source editor
    // shows neither.
    QString text = value.mid(1, value.size() - 2);
    // Blanks inside the text stay: the token " a b " in its quotes gives "a b". A string of
    // nothing but blanks ends with first equal to last and is reported as empty, yet still
    // returned.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 32)
        ++first;
    while (last > first && text[last - 1].unicode() <= 32)
        --last;
    text = text.mid(first, last - first);
    if (text.isEmpty())
        fErrors->RaiseWarning(&aToken, QStringLiteral("Empty string"));
    return text;
}

void TAbstractOTLFParserBase::CheckAbort() const
{
    // The handler gives no answer to test, so it can stop the parse only by throwing. Steps that
    // call CheckAbort must therefore leave the feature set in a state that can be destroyed.
    if (fOnCheckAbort)
        fOnCheckAbort();
}

void TAbstractOTLFParserBase::UpdateProgress(int aPercent)
{
    // The handler hears of changes only; a caller may report the same percentage for each token at
    // little cost.
    if (aPercent == fLastProgress)
        return;
    fLastProgress = aPercent;
    if (fOnUpdateProgress)
        fOnUpdateProgress(this, QStringLiteral("Parsing"), aPercent);
}

// --- rule checks --------------------------------------------------------

bool TAbstractOTLFParserBase::CheckEmptySubstitution(const TAbstractToken *aToken, const TGSUBSimpleItem &aItem) const
{
    // True means the entry has no input and is to be dropped. Glyphs on the output side then
    // suggest a forgotten input and earn a warning, whereas a rule empty on both sides gets a
    // hint.
    if (aItem.Input().GetTotalGlyphCount() != 0)
        return false;
    if (aItem.Output().GetTotalGlyphCount() != 0)
        fErrors->RaiseWarning(aToken, QStringLiteral("Incomplete substitution declaration"));
    else
        fErrors->RaiseHint(aToken, QStringLiteral("Empty substitution declaration"));
    return true;
}

bool TAbstractOTLFParserBase::CheckUselessSubstitution(const TAbstractToken *aToken, const TGSUBSimpleItem &aItem) const
{
    // Deletion is settled before the comparison: it is a rule with an effect, so it gets a hint
    // and is not counted as useless.
    if (aItem.Output().GetTotalGlyphCount() == 0) {
        fErrors->RaiseHint(aToken, QStringLiteral("Glyph deletion is not recommended"));
        return false;
    }
    if (!aItem.Input().Matches(aItem.Output()))
        return false;
    fErrors->RaiseWarning(aToken, QStringLiteral("Possible useless entry as input and output are the same: ") +
                                      aItem.Input().Description());
    return true;
}

bool TAbstractOTLFParserBase::CheckSubstitutionItem(const TAbstractToken *aToken,
                                                    const TAbstractGSUBSimpleLookupSub &aSubTable,
                                                    bool aAllowDuplicateSingle, const TGSUBSimpleItem &aItem) const
{
    // The result true tells the caller not to keep the item. An item without input has to leave
    // here, as the tests below compare and describe its input.
    if (CheckEmptySubstitution(aToken, aItem))
        return true;
    // An entry that gives back its input still matches: kept, it stops the
    // entries after it, and a contextual rule that applies its lookup still
    // stops the rules after that one.
    CheckUselessSubstitution(aToken, aItem);
    // With duplicates allowed, a single substitution passes without its input being looked up; the
    // other kinds are still tested.
    if ((aAllowDuplicateSingle && aItem.ItemType() == sitSingle) ||
        !fSubstitutionInputs.InputExists(aSubTable.Items(), aItem))
        return false;
    fErrors->RaiseWarning(aToken, QStringLiteral("Unreachable entry due to duplicate input: ") +
                                      aItem.Input().Description());
    return true;
}

TAbstractOTLFParserBase::TPairClasses &TAbstractOTLFParserBase::PairClassesOf(const TGPOSPairLookupSub &aSubTable) const
{
    // The summary of a subtable's classes is kept between calls and extended by the pairs added
    // since. If three pairs are counted and the list now has four, only the fourth is read, so
    // checking each new pair of a long list does not reread the list.
    const TGPOSPairList &pairs = aSubTable.Items();
    TPairClasses &classes = fPairClasses[&aSubTable];
    const TGPOSPair *first = pairs.Count() > 0 ? pairs.Items(0) : nullptr;
    // The summary is keyed by the subtable's address and goes stale when the list shrinks or
    // begins with another pair. It is then built afresh, since its pointers may belong to pairs
    // that are gone.
    if (classes.Counted > pairs.Count() || (classes.Counted > 0 && classes.First != first))
        classes = TPairClasses();
    classes.First = first;
    for (; classes.Counted < pairs.Count(); ++classes.Counted) {
        const TGPOSPair *pair = pairs.Items(classes.Counted);
        const TGlyphClass *sides[2] = {pair->ClassFirst(), pair->ClassSecond()};
        for (int side = 0; side < 2; ++side) {
            // Seen goes by class object, so a class used in hundreds of pairs has its glyphs
            // entered once per side. Equal classes held in separate objects each get a place of
            // their own.
            if (classes.Seen[side].contains(sides[side]))
                continue;
            classes.Seen[side].insert(sides[side]);
            // The place noted for each glyph is the one the class receives in Distinct just below,
            // so this has to run before the push_back. Places grow as classes are added, which
            // leaves each list in Holders ascending; CheckPairClassOverlap counts on that. A null
            // class takes a place but has no holders.
            if (sides[side])
                for (int glyph : sides[side]->Glyphs())
                    classes.Holders[side][glyph].push_back(int(classes.Distinct[side].size()));
            classes.Distinct[side].push_back(sides[side]);
        }
    }
    return classes;
}

void TAbstractOTLFParserBase::CheckPairClassOverlap(const TAbstractToken *aToken, const TGPOSPairLookupSub &aSubTable,
                                                    const TGPOSPair &aPair) const
{
    // The pair's two classes are compared with the others on the same side only. Sharing a glyph
    // is an overlap unless the classes are the same object or match in content. With {A B} already
    // standing as a first class, a new pair starting with {B D} is reported because of B.
    const TPairClasses &classes = PairClassesOf(aSubTable);
    // The classes in the order their first pairs stand, so that the first
    // overlapping pair is named.
    const TGlyphClass *sides[2] = {aPair.ClassFirst(), aPair.ClassSecond()};
    const char *const formats[2] = {"Class overlap detected in first of pair \"%s\", \"%s\"",
                                    "Class overlap detected in second of pair \"%s\", \"%s\""};
    for (int side = 0; side < 2; ++side) {
        const std::vector<const TGlyphClass *> &distinct = classes.Distinct[side];
        // The size of distinct stands for no overlap found; from then on first only falls, to the
        // earliest overlapping class.
        std::size_t first = distinct.size();
        for (int glyph : sides[side]->Glyphs()) {
            const auto holders = classes.Holders[side].constFind(glyph);
            if (holders == classes.Holders[side].cend())
                continue;
            for (int place : *holders) {
                // The places ascend, so none of the remaining holders could improve on first.
                if (std::size_t(place) >= first)
                    break;
                const TGlyphClass *other = distinct[std::size_t(place)];
                if (other != sides[side] && !other->Matches(*sides[side])) {
                    first = std::size_t(place);
                    break;
                }
            }
        }
        if (first < distinct.size()) {
            // One warning per pair is enough: once the first side overlaps, the second is not
            // looked at.
            fErrors->RaiseWarning(aToken, QString::fromLatin1(formats[side]),
                                  {sides[side]->DisplayName(), distinct[first]->DisplayName()});
            return;
        }
    }
}

// --- entries ------------------------------------------------------------

void TAbstractOTLFParserBase::RunAfterDefinitions()
{
    // Invalid lookups leave before the steps begin, so that no placeholder is resolved and no
    // message raised on their account.
    fFeatureSet->Lookups().RemoveInvalidItems();
    CheckAbort();
    // Resolving comes first, as the later steps need real lookup kinds. Reordering precedes
    // CheckLookups, whose groups of identical lookups follow the list order. CheckLookups also
    // clears the temporary names, so a step that needs them has to come before it. A syntax error
    // in one step keeps the following ones from running.
    const std::function<void()> steps[] = {[this] { ProcessUnknownLookups(); },
                                           [this] { ReorderLookups(); },
                                           [this] { SettleCursiveAnchorClasses(*fFeatureSet); },
                                           [this] { CheckScripts(); },
                                           [this] { CheckFeatures(); },
                                           [this] { CheckFeatureParams(); },
                                           [this] { CheckLookups(); },
                                           [this] { CheckClasses(); },
                                           [this] { CheckNamedItems(); }};
    for (const auto &step : steps) {
        step();
        CheckAbort();
    }
}

void TAbstractOTLFParserBase::FinishSingleLookup(TAbstractFeatureSetLookup *&aLookup)
{
    // A lookup parsed by itself has no later pass to wait for, so resolving is forced. ResolveTo
    // deletes the placeholder at once here and puts the new lookup into aLookup; fLookup has to
    // follow or it would point at the deleted one.
    if (aLookup && aLookup->IsUnknown()) {
        ResolveUnknownLookup(aLookup, true);
        fLookup = aLookup;
    }
    // The cast comes after resolving, because aLookup may by now be another object.
    if (auto *pairs = dynamic_cast<TGPOSPairLookup *>(aLookup))
        CheckPairLookup(*pairs);
    SettleCursiveAnchorClasses(*fFeatureSet);
}

// --- placeholders -------------------------------------------------------

void TAbstractOTLFParserBase::ProcessUnknownLookups()
{
    TFeatureSetLookupList &lookups = fFeatureSet->Lookups();
    // Going backwards keeps the indexes still to come valid while lookups are deleted. Empty
    // placeholders have nothing to turn into and would otherwise count as unresolved in each pass.
    for (int i = lookups.Count() - 1; i >= 0; --i) {
        const auto *placeholder = dynamic_cast<const TCompilerLookup *>(lookups[i]);
        if (placeholder && placeholder->CompilerLookupType() == cltEmpty)
            fFeatureSet->DeleteLookup(lookups[i]);
    }
    // Passes run until nothing is left undecided. A contextual lookup waits while the tables of
    // the lookups it calls are unknown, and each pass may settle some of them. If a pass settles
    // none, for instance when two contextual lookups call just each other, the next one is forced
    // and takes GSUB as the answer.
    bool forced = false;
    for (;;) {
        int resolved = 0;
        int unresolved = 0;
        // The placeholders of a pass give their places to what they resolve
        // to all at once at its end: one by one, each would walk the whole
        // set, and a source of thousands of inline lookups has thousands.
        fResolving = true;
        try {
            // The count is read once at the start, so lookups that resolving adds beyond it are
            // not visited in this pass. The test of i against the current count covers a list that
            // has become shorter.
            for (int i = lookups.Count() - 1; i >= 0; --i) {
                if (i >= lookups.Count() || !lookups[i]->IsUnknown())
                    continue;
                TAbstractFeatureSetLookup *const placeholder = lookups[i];
                TAbstractFeatureSetLookup *lookup = placeholder;
                if (ResolveUnknownLookup(lookup, forced)) {
                    ++resolved;
                    // ResolveTo has changed lookup to the successor. The pair is remembered here
                    // so that CurrentLookup can see through the placeholder for the rest of the
                    // pass.
                    if (lookup != placeholder)
                        fResolved.emplace(placeholder, lookup);
                } else {
                    ++unresolved;
                }
            }
        } catch (...) {
            // An error must not leave placeholders and their successors side by side in the set,
            // nor fResolving switched on, so the exchange is made before the error goes on.
            ReplaceResolved();
            throw;
        }
        ReplaceResolved();
        // A forced pass that still leaves some undecided could only repeat itself.
        if (unresolved == 0 || (forced && resolved == 0))
            return;
        // Progress in a pass switches forcing off again, so that a lookup is given the default
        // table only after the others have had their chance to decide it.
        forced = resolved == 0;
    }
}

bool TAbstractOTLFParserBase::ResolveUnknownLookup(TAbstractFeatureSetLookup *&aLookup, bool aForce)
{
    // The result true means aLookup now points to the successor; false means it is unchanged and
    // may be tried again.
    if (auto *placeholder = dynamic_cast<TCompilerLookup *>(aLookup)) {
        switch (placeholder->CompilerLookupType()) {
        // The whole source has been read by now, so a placeholder that is still a mere reference
        // has had no definition. The message points to where it was referenced and shows the name
        // without its temporary prefix.
        case cltReference:
        case cltContextRef:
            fErrors->RaiseSyntaxError(RefTokenOf(placeholder), QStringLiteral("Undeclared lookup \"%s\""),
                                      {StripTemporaryPrefix(placeholder->Name())});
        case cltSimpleGSUB:
            ResolveSimpleGSUBLookup(aLookup);
            return true;
        case cltEmpty:
            return false;
        }
    }
    if (dynamic_cast<TAbstractContextBaseLookup *>(aLookup))
        return ResolveContextLookup(aLookup, aForce);
    fErrors->RaiseInternalError(QStringLiteral("Unknown lookup type cannot be resolved \"%s\" (%s)"),
                                {aLookup->Name(), aLookup->ClassName()});
}

void TAbstractOTLFParserBase::ResolveTo(TAbstractFeatureSetLookup *&aLookup, TAbstractFeatureSetLookup *aNew)
{
    // Whatever the placeholder gathered is carried over before it can be deleted. Its subtables
    // are not touched here; the caller has already moved or copied them.
    aNew->SetName(aLookup->Name());
    aNew->SetFlags(aLookup->Flags());
    aNew->SetFilterClass(aLookup->FilterClass());
    TCompilerDataBase::MoveTo(aLookup, aNew);
    // Within a pass of ProcessUnknownLookups the exchange is put off, and the placeholder stays in
    // the set beside its successor under the same name. Outside a pass the references are turned
    // to the new lookup first and the placeholder is deleted after that.
    if (!fResolving) {
        fFeatureSet->ReplaceLookup(aLookup, aNew, false, true);
        fFeatureSet->DeleteLookup(aLookup);
    }
    aLookup = aNew;
}

void TAbstractOTLFParserBase::ReplaceResolved()
{
    // The flag falls first, so a lookup resolved after this point is exchanged directly. The map
    // is emptied at the end because its keys are placeholders that the set has just deleted.
    fResolving = false;
    fFeatureSet->ReplaceAndDeleteLookups(fResolved);
    fResolved.clear();
}

const TAbstractFeatureSetLookup *TAbstractOTLFParserBase::CurrentLookup(const TAbstractFeatureSetLookup *aLookup) const
{
    // During a pass the rules still call the placeholder, whose table is unknown. Looking up its
    // successor lets a lookup settled earlier in the same pass decide its callers without another
    // pass.
    const auto found = fResolved.find(aLookup);
    return found == fResolved.end() ? aLookup : found->second;
}

void TAbstractOTLFParserBase::ResolveSimpleGSUBLookup(TAbstractFeatureSetLookup *&aLookup)
{
    auto *placeholder = dynamic_cast<TCompilerLookup *>(aLookup);
    if (!placeholder || placeholder->CompilerLookupType() != cltSimpleGSUB)
        fErrors->RaiseInternalError(QStringLiteral("Unable to resolve unknown lookup (invalid compiler type)"));
    int kind = 0;
    // Items that exclude each other, such as an alternate beside a ligature, and a placeholder
    // without subtables both arrive as sitInvalid and end in the error.
    switch (placeholder->DetermineItemType()) {
    case sitSingle: kind = kKindGSUBSingle; break;
    case sitMultiple: kind = kKindGSUBMultiple; break;
    case sitAlternate: kind = kKindGSUBAlternate; break;
    case sitLigature: kind = kKindGSUBLigature; break;
    case sitInvalid:
        fErrors->RaiseSyntaxError(DeclTokenOf(placeholder), QStringLiteral("Unknown GSUB lookuptype"));
    }
    TAbstractFeatureSetLookup *lookup = fFeatureSet->AddLookup(kind);
    // The subtables keep their number, order and names. Their items are moved, not copied, which
    // leaves the placeholder hollow; it is on its way to deletion through ResolveTo.
    for (const auto &sub : placeholder->SubTables()) {
        auto *target = static_cast<TAbstractGSUBSimpleLookupSub *>(lookup->AddSubTable(sub->Name()));
        target->Items().AssignMove(static_cast<TCompilerLookupSub &>(*sub).Items());
    }
    ResolveTo(aLookup, lookup);
}

bool TAbstractOTLFParserBase::ResolveContextLookup(TAbstractFeatureSetLookup *&aLookup, bool aForce)
{
    auto *context = static_cast<TAbstractContextBaseLookup *>(aLookup);
    TLookupContextType target = ctUnknown;
    // Reverse chaining exists in GSUB alone, so its table needs no vote from the lookups it calls.
    if (!context->ParserIsReverse()) {
        for (const auto &sub : context->SubTables()) {
            const TContextRuleList &rules = static_cast<const TAbstractContextBaseLookupSub &>(*sub).Rules();
            for (int r = 0; r < rules.Count(); ++r) {
                const TContextRule *rule = rules.Items(r);
                for (int s = 0; s < rule->SubstTables().Count(); ++s) {
                    const TLookupContextType demand =
                        DemandOf(CurrentLookup(rule->SubstTables().Items(s)->Table()));
                    // A called lookup of unknown table is passed over. One known demand is enough
                    // to decide, even when others are still open.
                    if (demand == ctUnknown)
                        continue;
                    // A contextual lookup lives in one table and can call lookups of that table
                    // only, so the first pair of differing demands ends the parse at the rule
                    // where it shows.
                    if (target != ctUnknown && demand != target)
                        fErrors->RaiseSyntaxError(RefTokenOf(rule),
                                                  QStringLiteral("Cannot mix GPOS and GSUB lookup table references"));
                    target = demand;
                }
            }
        }
        // This is reached when the called lookups are all undecided or when the rules call none.
        // The latter is legal, as a rule can serve just to stop those after it, and either table
        // would do; forcing picks GSUB.
        if (target == ctUnknown) {
            if (!aForce)
                return false;
            target = ctGSUB;
        }
    }
    TAbstractFeatureSetLookup *lookup = nullptr;
    if (context->ParserIsReverse()) {
        lookup = fFeatureSet->AddLookup(kKindGSUBReverse);
        // A reverse subtable holds a single rule, so the rules are spread out: one source subtable
        // with three rules becomes three subtables of the same name, in rule order.
        for (const auto &sub : context->SubTables()) {
            const TContextRuleList &rules = static_cast<const TAbstractContextBaseLookupSub &>(*sub).Rules();
            for (int r = 0; r < rules.Count(); ++r)
                static_cast<TGSUBRevChainingContextLookupSub *>(lookup->AddSubTable(sub->Name()))
                    ->Rule()
                    .Assign(rules.Items(r));
        }
    } else {
        // From here target is either ctGPOS or ctGSUB, since an undecided one has returned or been
        // set above.
        lookup = fFeatureSet->AddLookup(target == ctGPOS ? kKindGPOSChainedContext : kKindGSUBChainedContext);
        for (const auto &sub : context->SubTables()) {
            // Copied rule by rule within the set, so that the rules keep
            // calling the same lookup objects.
            const TContextRuleList &rules = static_cast<const TAbstractContextBaseLookupSub &>(*sub).Rules();
            const auto &source = static_cast<const TAbstractContextBaseLookupSub &>(*sub);
            auto *copy = static_cast<TAbstractContextBaseLookupSub *>(lookup->AddSubTable(sub->Name()));
            for (int r = 0; r < rules.Count(); ++r)
                copy->Rules().Add(std::make_unique<TContextRule>(fFeatureSet))->Assign(rules.Items(r));
            // The included classes keep their glyphs out of class 0.
            for (size_t e = 0; e < 3; ++e)
                for (int c = 0; c < source.Exclusions()[e]->Count(); ++c)
                    copy->Exclusions()[e]->Add(source.Exclusions()[e]->Items(c));
        }
    }
    ResolveTo(aLookup, lookup);
    return true;
}

void TAbstractOTLFParserBase::ReorderLookups()
{
    TFeatureSetLookupList &lookups = fFeatureSet->Lookups();
    // Names and places kept in hashes, so that thousands of lookups are not
    // a scan of the list each: the first lookup of a name, as FindByName
    // answers, and where each lookup stands as the swaps move it.
    QHash<QString, TAbstractFeatureSetLookup *> byName;
    QHash<const TAbstractFeatureSetLookup *, int> places;
    // Walking from the end lets the earliest lookup of a repeated name be inserted last and so win
    // in byName.
    for (int i = lookups.Count() - 1; i >= 0; --i) {
        byName.insert(lookups[i]->Name(), lookups[i]);
        places.insert(lookups[i], i);
    }
    int position = 0;
    // A name without a lookup uses up no position, so the ones after it close the gap. Names may
    // be missing because their lookups were deleted as empty or invalid.
    for (const QString &name : fLookupOrderList) {
        TAbstractFeatureSetLookup *lookup = byName.value(name);
        if (!lookup || position >= lookups.Count())
            continue;
        const int found = places.value(lookup);
        const int first = std::min(found, position);
        const int last = std::max(found, position);
        // The two moves swap the lookups and leave those between in place. With A B C D and an
        // order list of D, B, the first move gives D A B C and the second D B C A; B then already
        // stands at position 1 and stays. Lookups absent from the list may thus change place. The
        // two entries in places must be updated with the swap, or later names would be fetched
        // from old positions.
        if (first != last) {
            TAbstractFeatureSetLookup *atFirst = lookups[first];
            TAbstractFeatureSetLookup *atLast = lookups[last];
            lookups.Move(last, first);
            lookups.Move(first + 1, last);
            places[atFirst] = last;
            places[atLast] = first;
        }
        ++position;
    }
}

// --- checks after parsing -----------------------------------------------

void TAbstractOTLFParserBase::ReportUnreferenced(const TAbstractToken *aToken, const QString &aFormat,
                                                 const QString &aName) const
{
    // Applies to features, parameters, lookups and classes alike, so the one option sets the
    // severity for them all.
    if (fOptions.Contains(loUnreferencedItemIsWarning))
        fErrors->RaiseWarning(aToken, aFormat, {aName});
    else
        fErrors->RaiseHint(aToken, aFormat, {aName});
}

void TAbstractOTLFParserBase::CheckScriptLanguage(const TOpenTypeFeatureLanguage &aLanguage) const
{
    // A language without a declaration token has no place in the source to point at and goes
    // unchecked.
    const TAbstractToken *declaration = DeclTokenOf(&aLanguage);
    if (!declaration)
        return;
    // The tags are kept in order of first appearance, which also orders the warnings. Each
    // repeated tag gets one warning listing its features, so three features of one tag do not
    // produce three messages.
    QList<quint32> tags;
    for (const auto &feature : aLanguage.Features())
        if (!tags.contains(feature->Tag()))
            tags.append(feature->Tag());
    for (quint32 tag : tags) {
        QStringList names;
        for (const auto &feature : aLanguage.Features())
            if (feature->Tag() == tag)
                names.append(feature->Name());
        if (names.size() >= 2)
            fErrors->RaiseWarning(declaration, QStringLiteral("Feature with same feature tag \"%s\" found (%s)"),
                                  {TagSignatureToString(tag), names.join(QStringLiteral(", "))});
    }
}

void TAbstractOTLFParserBase::CheckScripts()
{
    for (const auto &script : fFeatureSet->Scripts())
        script->ForEachLanguage([this](const TOpenTypeFeatureLanguage *aLanguage) { CheckScriptLanguage(*aLanguage); });
}

void TAbstractOTLFParserBase::CheckFeatures()
{
    for (const auto &feature : fFeatureSet->Features()) {
        // Each feature must carry compile data by now; one without it is an internal error, not a
        // mistake in the source. A feature that was used but not defined ends the check, while one
        // defined but unused is only reported.
        const TCompilerDataBase *data = GetCompilerData(feature.get());
        if (!data->DeclToken())
            fErrors->RaiseSyntaxError(data->RefToken(), QStringLiteral("Undeclared feature \"%s\""), {feature->Name()});
        if (!data->RefToken())
            ReportUnreferenced(data->DeclToken(), QStringLiteral("Unreferenced feature \"%s\""), feature->Name());
    }
}

void TAbstractOTLFParserBase::CheckFeatureParamType(const TOpenTypeFeature &aFeature, const TFeatureParam &aParam)
{
    const TOpenTypeFeatureTagRec tag{aFeature.Tag()};
    const int number = tag.TagIndex();
    // What the feature's tag allows decides, not what the parameter claims to be. Tag ss07 has
    // number 7 and wants fptsset; ss21 lies outside 1 to 20 and wants nothing, so its parameter is
    // left unused without a message.
    TFeatureParamType wanted = fptUnknown;
    switch (tag.FeatureParamGroup()) {
    case fpgOpticalSize: wanted = fptsize; break;
    case fpgStylisticSet: wanted = number >= 1 && number <= 20 ? fptsset : fptUnknown; break;
    case fpgCharacterVariants: wanted = number >= 1 ? fptcvar : fptUnknown; break;
    default: break;
    }
    if (wanted == fptUnknown)
        return;
    if (aParam.FeatureParamType() != wanted)
        fErrors->RaiseSyntaxError(RefTokenOf(&aParam), QStringLiteral("FeatureParam mismatch \"%s\" for feature \"%s\""),
                                  {aParam.Name(), aFeature.Name()});
    // Only parameters of the wanted type get this far, so the matching accessor can be read in
    // each case below.
    TFeatureParams &params = fFeatureSet->FeatureParams();
    switch (wanted) {
    case fptsset:
        // Each name is filed under its language and the set's number, so one stylistic set can
        // have names in several languages.
        for (int i = 0; i < aParam.StylisticSet()->Count(); ++i) {
            const TNameInfo *name = aParam.StylisticSet()->Item(i);
            params.StylisticSets.AddNaming(name->LanguageID, number, name->NameString);
        }
        break;
    // Numbers start at 1 and the array at 0: cv01 fills Items[0]. The test for number >= 1 above
    // keeps the index from going below zero.
    case fptcvar: params.CharacterVariants.Items[size_t(number - 1)].Assign(*aParam.CharacterVariant()); break;
    case fptsize: params.OpticalSize.Assign(*aParam.OpticalSize()); break;
    default: break;
    }
}

void TAbstractOTLFParserBase::CheckFeatureParams()
{
    // Parameters are tested for a declaration before their contents are copied below, so an
    // undeclared one stops the step before the set's parameters are touched.
    for (const auto &param : fFeatureParamList) {
        const TCompilerDataBase *data = GetCompilerData(param.get());
        if (!data->DeclToken())
            fErrors->RaiseSyntaxError(data->RefToken(), QStringLiteral("Undeclared FeatureParam \"%s\""), {param->Name()});
        if (!data->RefToken())
            ReportUnreferenced(data->DeclToken(), QStringLiteral("Unreferenced FeatureParam \"%s\""), param->Name());
    }
    // The dictionary answers null for a feature without a parameter, and such features are
    // skipped.
    for (const auto &feature : fFeatureSet->Features())
        if (const TFeatureParam *param = fFeatureFeatureParamDictionary.value(feature.get()))
            CheckFeatureParamType(*feature, *param);
}

void TAbstractOTLFParserBase::CheckLookups()
{
    TFeatureSetLookupList &lookups = fFeatureSet->Lookups();
    // Pair lookups come first, since CheckPairLookup fixes the subtable formats.
    for (const auto &lookup : lookups)
        if (auto *pairs = dynamic_cast<TGPOSPairLookup *>(lookup.get()))
            CheckPairLookup(*pairs);
    for (const auto &lookup : lookups) {
        // By now the called lookups are real ones, so their kind can be compared directly. A
        // reverse rule replaces one glyph by one other, hence the demand for single substitutions.
        if (lookup->LookupKind() != kKindGSUBReverse)
            continue;
        for (const auto &sub : lookup->SubTables()) {
            const TContextRule &rule = static_cast<const TGSUBRevChainingContextLookupSub &>(*sub).Rule();
            for (int s = 0; s < rule.SubstTables().Count(); ++s) {
                const TAbstractFeatureSetLookup *called = rule.SubstTables().Items(s)->Table();
                if (called && called->LookupKind() != kKindGSUBSingle)
                    fErrors->RaiseSyntaxError(
                        DeclTokenOf(lookup.get()),
                        QStringLiteral("Reverse Chaining Context may only reference GSUB Single Substitution tables, but also refs %s"),
                        {StripTemporaryPrefix(called->Name())});
            }
        }
    }
    CheckAbort();
    // Inline lookups carry a temporary prefix, which is taken off for the messages. A lookup that
    // is referenced but not declared stops the check; the other way round it is only reported.
    for (const auto &lookup : lookups) {
        const TCompilerDataBase *data = GetCompilerData(lookup.get());
        const QString name = StripTemporaryPrefix(lookup->Name());
        if (!data->DeclToken())
            fErrors->RaiseSyntaxError(data->RefToken(), QStringLiteral("Undeclared lookup \"%s\""), {name});
        if (!data->RefToken())
            ReportUnreferenced(data->DeclToken(), QStringLiteral("Unreferenced lookup \"%s\""), name);
    }
    // One hint per group, at its second lookup: a source that repeats a
    // lookup n times would otherwise get a hint for each of the n² pairs.
    for (const TLookupGroup &group : GroupIdenticalLookups(lookups))
        fErrors->RaiseHint(DeclTokenOf(group[1]), QStringLiteral("Identical lookups found %s"),
                           {IdenticalLookupNames(group, &StripTemporaryPrefix)});
    CheckAbort();
    // Temporary names could be cleared no earlier, as the messages above derive the shown names
    // from them. Cleared lookups count as unnamed and receive unique names in the last line.
    for (const auto &lookup : lookups)
        if (lookup->Name().startsWith(kTemporaryNamePrefix))
            lookup->SetName(QString());
    lookups.ForceUniqueNamesOfUnnamed();
}

void TAbstractOTLFParserBase::CheckClasses()
{
    // Old counts are wiped before the lookups enter theirs, so RefCount reflects the lookups as
    // they stand after resolving.
    fFeatureSet->ClearReferences();
    fFeatureSet->Lookups().ReferenceClasses(true);
    for (const auto &glyphClass : fFeatureSet->GlyphClasses()) {
        // A class counts as used if a lookup holds it or if the source named it somewhere, which
        // its reference token records. Classes of a single glyph are exempt, as SingleGlyphClass
        // obtains them for plain glyph names.
        if (glyphClass->IsSingleClass() || glyphClass->RefCount() > 0 || RefTokenOf(glyphClass.get()))
            continue;
        ReportUnreferenced(DeclTokenOf(glyphClass.get()), QStringLiteral("Unreferenced class \"%s\""), glyphClass->Name());
    }
}

void TAbstractOTLFParserBase::ReportEmptyPairs(const TGPOSPairLookup &aLookup) const
{
    const TFeatureSetLookupSubList &subs = aLookup.SubTables();
    for (int s = 0; s < subs.Count(); ++s) {
        const auto &sub = static_cast<const TGPOSPairLookupSub &>(*subs[s]);
        // The format has to be settled by DetermineFormat before this test means anything;
        // CheckPairLookup sees to that order.
        if (sub.SaveFormat() != plsfSingle)
            continue;
        for (int p = 0; p < sub.Items().Count(); ++p) {
            const TGPOSPair *pair = sub.Items().Items(p);
            if (!pair->AllEmpty())
                continue;
            // In this format the first glyph of each class stands for the class. An empty class
            // yields -1.
            const int first = pair->ClassFirst()->Glyphs().value(0, -1);
            const int second = pair->ClassSecond()->Glyphs().value(0, -1);
            // An empty pair is deliberate when it shields its glyphs from a later pair. A zero
            // pair A V placed before a class pair {A B} {V W} is such an exception and gets no
            // warning; without the later pair it has no effect and is reported.
            bool shadows = false;
            for (int t = s; t < subs.Count() && !shadows; ++t) {
                const TGPOSPairList &later = static_cast<const TGPOSPairLookupSub &>(*subs[t]).Items();
                // In its own subtable the search begins after the pair itself; in later subtables
                // it begins at the first pair.
                for (int q = t == s ? p + 1 : 0; q < later.Count() && !shadows; ++q)
                    shadows = later.Items(q)->ClassFirst()->ContainsGlyph(first) &&
                              later.Items(q)->ClassSecond()->ContainsGlyph(second);
            }
            if (!shadows)
                fErrors->RaiseWarning(DeclTokenOf(pair), QStringLiteral("Empty pair \"%s\", \"%s\""),
                                      {pair->ClassFirst()->DisplayName(), pair->ClassSecond()->DisplayName()});
        }
    }
}

void TAbstractOTLFParserBase::ReportUnreachablePairs(const TGPOSPairLookup &aLookup) const
{
    const TFeatureSetLookupSubList &subs = aLookup.SubTables();
    QList<const TGPOSPair *> unreachable;
    // The list keeps the order of discovery for the messages, and the set makes sure a pair
    // covered by several earlier subtables is reported once.
    QSet<const TGPOSPair *> remembered;
    for (int s = 0; s < subs.Count(); ++s) {
        const auto &sub = static_cast<const TGPOSPairLookupSub &>(*subs[s]);
        // In a class-based subtable, a first glyph that is covered ends the search of the lookup,
        // even if the second glyph brings no adjustment. Later subtables are not asked about that
        // glyph.
        if (sub.SaveFormat() != plsfClasses)
            continue;
        // Collects the first glyphs of the whole subtable. If they are A and B, a pair B T in a
        // later subtable cannot be reached, though this one says nothing of T.
        QSet<int> covered;
        for (int p = 0; p < sub.Items().Count(); ++p)
            for (int glyph : sub.Items().Items(p)->ClassFirst()->Glyphs())
                covered.insert(glyph);
        for (int t = s + 1; t < subs.Count(); ++t) {
            const TGPOSPairList &later = static_cast<const TGPOSPairLookupSub &>(*subs[t]).Items();
            for (int q = 0; q < later.Count(); ++q) {
                const TGPOSPair *pair = later.Items(q);
                if (remembered.contains(pair))
                    continue;
                for (int glyph : pair->ClassFirst()->Glyphs()) {
                    // One covered glyph is enough to report the pair; its other first glyphs may
                    // still be reachable.
                    if (covered.contains(glyph)) {
                        unreachable.append(pair);
                        remembered.insert(pair);
                        break;
                    }
                }
            }
        }
    }
    for (const TGPOSPair *pair : unreachable) {
        CheckAbort();
        fErrors->RaiseWarning(DeclTokenOf(pair), QStringLiteral("One or more glyphs unreachable in pair \"%s\", \"%s\""),
                              {pair->ClassFirst()->DisplayName(), pair->ClassSecond()->DisplayName()});
    }
}

void TAbstractOTLFParserBase::CheckPairLookup(TGPOSPairLookup &aLookup)
{
    CheckAbort();
    // Both reports read SaveFormat, so the formats have to be determined before either runs.
    aLookup.ForEachSubTable([](TAbstractFeatureSetLookupSub &aSub) { static_cast<TGPOSPairLookupSub &>(aSub).DetermineFormat(); });
    ReportEmptyPairs(aLookup);
    ReportUnreachablePairs(aLookup);
}

} // namespace vt
