// Latin substitutions from suffixes and fixed character lists: access to
// all alternates, small and petite capitals, ornaments and ordinals, and
// the capital spacing that widens capitals.
#include "featurecode/builder/OpenTypeFeatureBuilder.h"

#include "featurecode/builder/BuilderGlyphTests.h"

#include "document/ColorGlyphs.h"
#include "document/ComplexGlyphName.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "layout/ContextLookup.h"
#include "layout/GPOSSingle.h"
#include "layout/GSUBSimple.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMasters.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "model/vocabulary/UnicodeNames.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// Besides the category, the kind of decomposition decides: A has none and Á a canonical one, so
// both pass, while letters that are styled forms of another letter, such as the double-struck C,
// are refused. Null gives false.
bool IsCaseDecomposition(const TUnicodeMapping *aInfo, TGeneralCategory aCategory)
{
    return aInfo && aInfo->GeneralCategory == aCategory &&
           (aInfo->DecompositionType == dtNone || aInfo->DecompositionType == dtCanonical ||
            aInfo->DecompositionType == dtCompatibility);
}

// The alternate item whose one input is exactly aClass, made when missing.
TGSUBSimpleItem *ForceItemOf(TGSUBSimpleList &aItems, TOpenTypeFeatureSet *aSet, TGlyphClass *aClass)
{
    // Items are compared by the content of their input class, so every alternate of one base lands
    // in the same item. The list owns the item; the caller gets a plain pointer into it.
    for (const auto &item : aItems)
        if (item->Input().Count() == 1 && item->Input()[0]->Matches(*aClass))
            return item.get();
    auto item = std::make_unique<TGSUBSimpleItem>(aSet);
    item->Input().Add(aClass);
    return aItems.Add(std::move(item));
}

} // namespace

// Every suffixed glyph is first gathered as an alternate of its plain base; bases that end up with
// a single alternate are then moved to the single substitution lookup, so only real choices remain
// in the alternates lookup.
void TOpenTypeFeatureBuilder::AddAalt()
{
    TAbstractGSUBSimpleLookupSub *singles = NewSimpleLookup(QStringLiteral("latn_aalt_substitutes"), kSingleKind);
    TAbstractGSUBSimpleLookupSub *alternates = NewSimpleLookup(QStringLiteral("latn_aalt_alternates"), kAlternateKind);
    for (int g = 0; g < fFontContainer.Count(); ++g) {
        TGlyphContainer *glyph = fFontContainer[g];
        const TComplexGlyphName name(glyph->Name());
        if (!name.Script().isEmpty() || name.SuffixList().isEmpty())
            continue;
        TGlyphContainer *base = GlyphByName(name.GlyphNameWithoutSuffix());
        // The limit 0x20 also drops bases without a code point, whose value is negative. Glyphs
        // that are colour parts of the base are not alternates of it.
        if (!base || base->GetPreferredCodePoint() < 0x20 || base->ColorGlyphs().Contains(glyph))
            continue;
        ForceItemOf(alternates->Items(), FeatureSet, ClassOf(base))->Output().Add(ClassOf(glyph));
    }
    TGSUBSimpleList &items = alternates->Items();
    // The loop runs backwards because Extract shortens the list, and inserting at 0 restores the
    // order: if items 1 and 3 have one output, 3 is moved first and 1 is then put before it.
    for (int i = items.Count() - 1; i >= 0; --i)
        if (items[i]->Output().Count() == 1)
            singles->Items().Insert(0, items.Extract(i));
    FinishLookup(singles->Parent(), kLatinScript, TagSignature('a', 'a', 'l', 't'));
    FinishLookup(alternates->Parent(), kLatinScript, TagSignature('a', 'a', 'l', 't'));
}

// Pairs letters with their small forms for one of four tags; any other tag does nothing. The
// suffix list starts with the feature's own tag, then its counterpart and the short form.
// capitalsIn tells whether capitals or lowercase letters are replaced, and with it which category
// is excluded.
void TOpenTypeFeatureBuilder::AddCapitals(quint32 aFeature)
{
    const QString tag = TagSignatureToString(aFeature);
    QStringList suffixes;
    bool capitalsIn = true;
    if (tag == QLatin1String("c2pc"))
        suffixes = {QStringLiteral("c2pc"), QStringLiteral("pcap"), QStringLiteral("pc")};
    else if (tag == QLatin1String("c2sc"))
        suffixes = {QStringLiteral("c2sc"), QStringLiteral("smcp"), QStringLiteral("sc")};
    else if (tag == QLatin1String("pcap"))
        suffixes = {QStringLiteral("pcap"), QStringLiteral("c2pc"), QStringLiteral("pc")}, capitalsIn = false;
    else if (tag == QLatin1String("smcp"))
        suffixes = {QStringLiteral("smcp"), QStringLiteral("c2sc"), QStringLiteral("sc")}, capitalsIn = false;
    else
        return;
    // The two lists run in parallel: inputs[i] is replaced by outputs[i], so they must be appended
    // to together. A glyph enters inputs once, and the first form found for it stays.
    TGlyphList inputs;
    TGlyphList outputs;
    // A capital's own small form is named after the lowercase letter (a.sc
    // for A) or after the capital itself (A.sc); the first pass takes the
    // lowercase names, so they win.
    const auto pass = [&](bool aUppercase, TGeneralCategory aExcluded) {
        for (int g = 0; g < fFontContainer.Count(); ++g) {
            TGlyphContainer *glyph = fFontContainer[g];
            TComplexGlyphName name(glyph->Name());
            // ToUpperCase changes the name in place, so in this pass a.sc is read as A.sc, and the
            // lookups below find A as the input while the output is still the glyph a.sc. Names
            // that have no uppercase form are left to the other pass.
            if (aUppercase && !name.ToUpperCase())
                continue;
            if (LastSuffix(name).isEmpty() || !suffixes.contains(LastSuffix(name)))
                continue;
            // Only the last suffix is removed here, so a.alt.sc becomes the small form of a.alt,
            // not of a.
            TGlyphContainer *candidate = GlyphByName(WithoutLastSuffix(name));
            if (!candidate || inputs.contains(candidate))
                continue;
            // The category is judged on the name without any suffix, since a.alt itself may have
            // no code point. A plain glyph without Unicode data is not excluded, but one that is
            // missing from the font is.
            TGlyphContainer *plain = GlyphByName(name.GlyphNameWithoutSuffix());
            const TUnicodeMapping *info = CodePointInfo(plain);
            if (!plain || (info && info->GeneralCategory == aExcluded))
                continue;
            inputs << candidate;
            outputs << glyph;
        }
    };
    if (capitalsIn)
        pass(true, gcLowercaseLetter);
    // For c2sc this pass adds pairs such as A to A.sc and refuses a as lowercase; for smcp it
    // takes a to a.sc and refuses A.
    pass(false, capitalsIn ? gcLowercaseLetter : gcUppercaseLetter);
    if (!capitalsIn) {
        // Only the first of dotless i and final sigma gets its extra pair.
        const int count = int(inputs.size());
        for (int i = 0; i < count; ++i) {
            const TComplexGlyphName name(inputs[i]->Name());
            const QString plain = name.GlyphNameWithoutSuffix();
            QString replacement;
            if (plain == QLatin1String("i"))
                replacement = QStringLiteral("idotless");
            else if (plain == QLatin1String("sigma-grek"))
                replacement = QStringLiteral("finalsigma");
            else
                continue;
            // The input's script and suffixes are carried over, so i leads to idotless and i.alt
            // to idotless.alt. The extra input shares the output already found for i.
            TGlyphContainer *extra =
                GlyphByName(TComplexGlyphName::ToGlyphName(replacement, name.Script(), name.Suffixes()));
            if (!extra || inputs.contains(extra))
                continue;
            inputs << extra;
            outputs << outputs[i];
            break;
        }
    }
    if (inputs.isEmpty())
        return;
    // The lookup is made only now, after the check for pairs, so that a font without small forms
    // gets no empty lookup in the feature.
    TAbstractGSUBSimpleLookupSub *sub = NewSimpleLookup(QStringLiteral("latn_") + tag, kSingleKind);
    Register(kLatinScript, aFeature, sub->Parent());
    AddPairsAsSingles(sub->Items(), inputs, outputs);
    sub->SortItems();
}

// Tells whether some capital spacing lookup other than the builder's own is registered. Lookups
// are told apart by name, so the builder's lookup from an earlier run does not count as foreign.
bool TOpenTypeFeatureBuilder::HasForeignCapitalSpacing() const
{
    // The features registering under 'latn' would reach: Latin's and, for
    // text of unnamed scripts, the default script's.
    for (const quint32 script : {kLatinScript, TagSignature('D', 'F', 'L', 'T')}) {
        const TOpenTypeFeatureScript *found = FeatureSet->Scripts().FindByTag(script);
        if (!found)
            continue;
        for (const TOpenTypeFeatureLanguage *language : found->AllLanguages()) {
            const TOpenTypeFeature *cpsp = language->Features().FindByTag(kCapitalSpacingFeature);
            if (!cpsp)
                continue;
            for (int i = 0; i < cpsp->Lookups().Count(); ++i)
                if (cpsp->Lookups()[i]->Name() != kCapitalSpacingLookup)
                    return true;
        }
    }
    return false;
}

// Adds space on both sides of capitals. Returns false only when the font already has capital
// spacing from another source; finding no capitals is a success.
bool TOpenTypeFeatureBuilder::AddCapitalSpacing(qint32 aCPSPKind, double aCPSPFactor)
{
    // This is the amount for one side, in font units: with 1000 units per em and a factor of 0.1
    // it is 50. For kind 0 it stays 0 and each glyph's share is worked out from its advance below.
    const int fixed = aCPSPKind != 0 ? int(std::lround(fFontContainer.UnitsPerEm() * 0.5 * aCPSPFactor)) : 0;
    const auto isCapital = [](TGlyphContainer *aGlyph) {
        return IsCaseDecomposition(CodePointInfo(aGlyph), gcUppercaseLetter);
    };
    TGlyphList collected;
    QList<int> advances;
    for (int g = 0; g < fFontContainer.Count(); ++g) {
        TGlyphContainer *glyph = fFontContainer[g];
        const TGlyphLayerMaster *layer = glyph->Layers().DefaultMaster();
        // Glyphs without a default layer or with no advance are skipped, so the advances kept
        // beside collected are positive.
        const int advance = layer ? layer->Metrics().IntValueAW() : 0;
        if (advance <= 0)
            continue;
        const TComplexGlyphName name(glyph->Name());
        const bool caseSuffix = LastSuffix(name) == QLatin1String("case");
        bool take = IsBasicAlphabetScript(glyph->GetScript()) && isCapital(glyph);
        // A case variant of a lowercase letter is made to stand among capitals, so it is spaced
        // like one, judged by the glyph named without the last suffix.
        if (!take && caseSuffix) {
            TGlyphContainer *base = GlyphByName(WithoutLastSuffix(name));
            take = base && IsBasicAlphabetScript(base->GetScript()) &&
                   IsCaseDecomposition(CodePointInfo(base), gcLowercaseLetter);
        }
        // A ligature is taken only when every component exists and is a capital. The test for an
        // empty list is needed because all_of is true on one, which would take every ordinary
        // glyph.
        if (!take && !caseSuffix && !name.Ligatures().isEmpty() && !name.SuffixList().contains(QLatin1String("smcp"))) {
            take = std::all_of(name.Ligatures().begin(), name.Ligatures().end(), [&](const QString &aComponent) {
                TGlyphContainer *component = GlyphByName(aComponent);
                return component && isCapital(component);
            });
        }
        if (take) {
            collected << glyph;
            advances << advance;
        }
    }
    if (collected.isEmpty())
        return true;
    if (HasForeignCapitalSpacing()) {
        // The font spaces its capitals itself; a lookup of ours beside it
        // would space them twice, so an earlier one goes as well.
        FeatureSet->DeleteLookup(kCapitalSpacingLookup);
        return false;
    }
    TAbstractFeatureSetLookup *lookup = NewLookup(kCapitalSpacingLookup, kGPOSSingleKind);
    Register(kLatinScript, kCapitalSpacingFeature, lookup);
    auto *sub = static_cast<TGPOSSingleLookupSub *>(lookup->AddSubTable());
    TFontMaster *master = fFontContainer.Masters() ? fFontContainer.Masters()->DefaultMaster() : nullptr;
    for (int i = 0; i < collected.size(); ++i) {
        // In kind 0 the amount follows the advance: 600 units and a factor of 0.1 give 30. Amounts
        // that round to zero or below make no entry.
        const int amount = aCPSPKind != 0 ? fixed : int(std::lround(aCPSPFactor * advances[i] / 2.0));
        if (amount <= 0 || !master)
            continue;
        auto single = std::make_unique<TGPOSSingle>(FeatureSet, ClassOf(collected[i]));
        TOTGPOSValue &value = single->Layers().AddMaster(master)->Value();
        // Moving the glyph by the amount and widening it by twice as much leaves equal space left
        // and right: with 30, the shape moves 30 and the advance grows by 60.
        value.SetXPlacement(amount);
        value.SetXAdvance(2 * amount);
        sub->Items().Add(std::move(single));
    }
    return true;
}

// Offers glyphs with the last suffix ornm in two ways: all of them as alternates of the bullet,
// and those built on A-Z or a-z also as single substitutions of their letter. An ornament without
// an existing base is left out of both.
void TOpenTypeFeatureBuilder::AddOrnaments()
{
    TGlyphList ornaments;
    TGlyphList letterBases;
    TGlyphList letterOrnaments;
    for (int g = 0; g < fFontContainer.Count(); ++g) {
        TGlyphContainer *glyph = fFontContainer[g];
        const TComplexGlyphName name(glyph->Name());
        if (LastSuffix(name) != QLatin1String("ornm"))
            continue;
        TGlyphContainer *base = GlyphByName(WithoutLastSuffix(name));
        if (!base)
            continue;
        ornaments << glyph;
        const qint32 code = base->GetPreferredCodePoint();
        if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')) {
            letterBases << base;
            letterOrnaments << glyph;
        }
    }
    const quint32 ornm = TagSignature('o', 'r', 'n', 'm');
    TGlyphContainer *bullet = GlyphByCodePoint(0x2022);
    if (bullet && !ornaments.isEmpty()) {
        TAbstractGSUBSimpleLookupSub *sub = NewSimpleLookup(QStringLiteral("latn_ornm_bullet"), kAlternateKind);
        Register(kLatinScript, ornm, sub->Parent());
        // The order of the alternates is the order in which they are offered. The stable sort
        // keeps glyph order among ornaments with equal code points.
        std::stable_sort(ornaments.begin(), ornaments.end(), [](TGlyphContainer *a, TGlyphContainer *b) {
            return a->GetPreferredCodePoint() < b->GetPreferredCodePoint();
        });
        AddItem(sub->Items(), {bullet}, ornaments);
    }
    // This part does not depend on the bullet: a font without U+2022 still gets the letter
    // substitutions.
    if (!letterBases.isEmpty()) {
        TAbstractGSUBSimpleLookupSub *sub = NewSimpleLookup(QStringLiteral("latn_ornm_letters"), kSingleKind);
        Register(kLatinScript, ornm, sub->Parent());
        AddPairsAsSingles(sub->Items(), letterBases, letterOrnaments);
    }
}

void TOpenTypeFeatureBuilder::AddOrdinals(bool aOrdinalsExt)
{
    const quint32 ordn = TagSignature('o', 'r', 'd', 'n');
    TAbstractGSUBSimpleLookupSub *numero = NewSimpleLookup(QStringLiteral("latn_ordn_numero"), kLigatureKind);
    // The longer sequence comes first because the first matching ligature wins: with N o ahead of
    // it, the text "No." would become the numero sign followed by a stray period.
    AddSequenceItem(numero->Items(), {0x004E, 0x006F, 0x002E}, 0x2116, true, nullptr);
    AddSequenceItem(numero->Items(), {0x004E, 0x006F}, 0x2116, true, nullptr);
    FinishLookup(numero->Parent(), kLatinScript, ordn);

    TGlyphList inputs;
    TGlyphList outputs;
    if (!aOrdinalsExt) {
        // Both cases of a letter share one target: A and a give U+00AA, O and o give U+00BA. A
        // pair is added only if the font has both glyphs.
        for (const auto &[upper, lower, ordinal] : {std::tuple{0x41, 0x61, 0xAA}, std::tuple{0x4F, 0x6F, 0xBA}}) {
            TGlyphContainer *target = GlyphByCodePoint(ordinal);
            for (qint32 letter : {upper, lower}) {
                TGlyphContainer *glyph = GlyphByCodePoint(letter);
                if (glyph && target) {
                    inputs << glyph;
                    outputs << target;
                }
            }
        }
    } else {
        CollectSuffixPairs(QStringLiteral("ordn"), kCasedLetters, inputs, outputs);
        // The superiors are a fallback for fonts without any ordn pair; the two suffixes are not
        // mixed.
        if (inputs.isEmpty())
            CollectSuffixPairs(QStringLiteral("sups"), kCasedLetters, inputs, outputs);
    }
    if (inputs.isEmpty())
        return;
    TGlyphClass *figures = NewClass(QStringLiteral("latn_ordn_figures"));
    // The period is listed with the digits, so a letter after "1." is turned into an ordinal as
    // well as one directly after 1.
    for (qint32 code : {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x2E})
        if (TGlyphContainer *glyph = GlyphByCodePoint(code))
            figures->AddGlyphByID(glyph->GetGlyphIndex());
    TGlyphClass *alpha = NewClass(QStringLiteral("latn_ordn_alpha"));
    for (TGlyphContainer *glyph : std::as_const(inputs))
        alpha->AddGlyphByID(glyph->GetGlyphIndex());
    TGlyphClass *ordinals = NewClass(QStringLiteral("latn_ordn"));
    for (TGlyphContainer *glyph : std::as_const(outputs))
        ordinals->AddGlyphByID(glyph->GetGlyphIndex());
    // This lookup is not registered for a feature of its own. It runs only where a context rule
    // below calls it; registered directly, it would turn every letter into an ordinal.
    TAbstractGSUBSimpleLookupSub *reference = NewSimpleLookup(QStringLiteral("latn_ordn_toordn_ref"), kSingleKind);
    AddPairsAsSingles(reference->Items(), inputs, outputs);
    TAbstractFeatureSetLookup *context = NewLookup(QStringLiteral("latn_ordn_toordn"), kChainedContextKind);
    // The end of the method takes subtable 0, so it must exist by then.
    context->AddSubTable();
    Register(kLatinScript, ordn, context);
    // The figure must stand before the letter and is not changed itself: in "1a" only the a is
    // replaced.
    AddContextRule(context, {figures}, {alpha}, {}, reference->Parent());
    // This rule carries the change along a word: in "1st" the s is replaced after the figure, and
    // the t then follows a glyph of the ordinals class. Without it only the first letter would
    // change.
    if (aOrdinalsExt)
        AddContextRule(context, {ordinals}, {alpha}, {}, reference->Parent());
    static_cast<TAbstractContextBaseLookupSub *>(context->SubTables()[0])->CreatePrettyRuleNames(true);
}

} // namespace vt
