// Diagonal fractions: figure runs before a slash become numerators, the
// slash a fraction slash and the figures after it denominators; the
// extended flavour leaves dates and longer slash sequences alone and
// handles parentheses. Without numerator and denominator forms the
// precomposed fraction characters stand in.
#include "featurecode/builder/OpenTypeFeatureBuilder.h"

#include "document/ComplexGlyphName.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "layout/ContextLookup.h"
#include "layout/GSUBSimple.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"

namespace vt {

namespace {

// Builds the Latin 'frac' feature from single substitutions and chained context lookups, or from
// one ligature lookup when the font lacks the needed forms. AddFractions clears earlier results
// and calls BuildFigureFractions, which pairs figures with their numerator and denominator glyphs
// and answers false to ask for the ligature fallback. For the extended flavour
// BuildExtendedFractions takes over; it finds the three figure classes and the slash lookup by
// name, so these must exist by then. Lookups act in the order of the list, and new ones go to its
// end, so the order of creation here is part of the result.
const quint32 kFrac = TagSignature('f', 'r', 'a', 'c');

// The search for a shared suffix compares its hits with 10, so this list and that number go
// together.
const char *const kDigitNames[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};

// aCount copies of aClass.
QList<TGlyphClass *> Times(int aCount, TGlyphClass *aClass) { return QList<TGlyphClass *>(aCount, aClass); }

// Expects a context lookup that already has its first subtable; the callers here run it after
// their last rule.
void NameRules(TAbstractFeatureSetLookup *aLookup)
{
    static_cast<TAbstractContextBaseLookupSub *>(aLookup->SubTables()[0])->CreatePrettyRuleNames(true);
}

} // namespace

void TOpenTypeFeatureBuilder::AddFractions(bool aMathProof)
{
    // The names of both flavours are cleared, because making a lookup replaces only one of the
    // same name. After a change from extended to plain, latn_frac_basic would otherwise stay
    // registered and keep acting.
    for (const char *name : {"latn_frac_fraction", "latn_frac_figurestonumr", "latn_frac_figurestodnom",
                             "latn_frac_numrparen", "latn_frac_basic", "latn_frac_dnomparen", "latn_frac_figurestonumr",
                             "latn_frac_numrtodnom_ref", "latn_frac_numrtodnom", "latn_frac_spacetothin_ref",
                             "latn_frac_spacetothin", "latn_frac"})
        FeatureSet->DeleteLookup(QLatin1String(name));
    AddGenericSubst(TagSignature('d', 'n', 'o', 'm'));
    AddGenericSubst(TagSignature('n', 'u', 'm', 'r'));
    if (BuildFigureFractions(aMathProof))
        return;
    struct TPrecomposed {
        int numerator;
        int denominator;
        qint32 codePoint;
    };
    static const TPrecomposed kPrecomposed[] = {
        {1, 2, 0x00BD}, {0, 3, 0x2189}, {1, 3, 0x2153}, {2, 3, 0x2154}, {1, 4, 0x00BC}, {3, 4, 0x00BE}, {1, 5, 0x2155},
        {2, 5, 0x2156}, {3, 5, 0x2157}, {4, 5, 0x2158}, {1, 6, 0x2159}, {5, 6, 0x215A}, {1, 7, 0x2150}, {1, 8, 0x215B},
        {3, 8, 0x215C}, {5, 8, 0x215D}, {7, 8, 0x215E}, {1, 9, 0x2151}, {1, 10, 0x2152}};
    TAbstractGSUBSimpleLookupSub *sub = NewSimpleLookup(QStringLiteral("latn_frac"), kLigatureKind);
    for (const TPrecomposed &fraction : kPrecomposed) {
        QList<qint32> input;
        // Spells the fraction as it is typed: 1 and 10 give the four code points of "1/10", the
        // input of one ligature.
        for (QChar c : QString::number(fraction.numerator) + u'/' + QString::number(fraction.denominator))
            input << c.unicode();
        // A fraction whose character, slash or figures are missing is skipped and the others go
        // on. The null set means that the outputs are not recorded as used.
        AddSequenceItem(sub->Items(), input, fraction.codePoint, true, nullptr);
    }
    FinishLookup(sub->Parent(), kLatinScript, kFrac);
}

bool TOpenTypeFeatureBuilder::BuildFigureFractions(bool aMathProof)
{
    TGlyphContainer *minus = GlyphByCodePoint(0x2212);
    TGlyphContainer *slash = GlyphByCodePoint(0x002F);
    TGlyphContainer *fractionSlash = GlyphByCodePoint(0x2044);
    TGlyphContainer *space = GlyphByCodePoint(0x0020);
    TGlyphContainer *thinSpace = GlyphByCodePoint(0x2009);
    // The suffix all ten digits share, in order of preference.
    const auto commonSuffix = [this](const QStringList &aSuffixes) {
        // A suffix counts only when all ten digits have it: nine .numr glyphs and ten .sups glyphs
        // give .sups. With no complete set the answer is empty and the caller gives up.
        for (const QString &suffix : aSuffixes) {
            int found = 0;
            for (const char *digit : kDigitNames)
                found += GlyphByName(QLatin1String(digit) + suffix) ? 1 : 0;
            if (found == 10)
                return suffix;
        }
        return QString();
    };
    const QStringList numeratorSuffixes{QStringLiteral(".numr"), QStringLiteral(".sups"), QStringLiteral("superior")};
    const QStringList denominatorSuffixes{QStringLiteral(".dnom"), QStringLiteral(".subs"), QStringLiteral("inferior")};
    const QString numeratorSuffix = commonSuffix(numeratorSuffixes);
    const QString denominatorSuffix = commonSuffix(denominatorSuffixes);
    if (numeratorSuffix.isEmpty() || denominatorSuffix.isEmpty())
        return false;
    // The suffix shared by the digits is tried first, so a sign or parenthesis follows their style
    // where it can; the fallbacks accept another form.
    const auto form = [this](const QString &aBase, const QString &aFirst, const QStringList &aFallbacks) {
        if (TGlyphContainer *glyph = GlyphByName(aBase + aFirst))
            return glyph;
        for (const QString &suffix : aFallbacks)
            if (TGlyphContainer *glyph = GlyphByName(aBase + suffix))
                return glyph;
        return static_cast<TGlyphContainer *>(nullptr);
    };
    TGlyphList figures;
    TGlyphList numerators;
    TGlyphList denominators;
    TGlyphClass *leftDenominator = nullptr;
    TGlyphClass *rightDenominator = nullptr;
    for (int g = 0; g < fFontContainer.Count(); ++g) {
        TGlyphContainer *glyph = fFontContainer[g];
        const TComplexGlyphName name(glyph->Name());
        // The forms are looked up from the base alone. Without this test one.numr would find
        // itself as its own numerator and be listed as a figure.
        if (!name.Script().isEmpty() || !name.SuffixList().isEmpty())
            continue;
        TGlyphContainer *numerator = form(name.Base(), numeratorSuffix, numeratorSuffixes);
        TGlyphContainer *denominator = form(name.Base(), denominatorSuffix, denominatorSuffixes);
        // Nothing limits the list to digits: a letter or parenthesis with both forms joins too.
        // Asking for both keeps the three lists parallel by index, which the classes and pairs
        // below rely on.
        if (!numerator || !denominator)
            continue;
        figures << glyph;
        numerators << numerator;
        denominators << denominator;
        const qint32 codePoint = glyph->GetPreferredCodePoint();
        if (codePoint == 0x28)
            leftDenominator = ClassOf(denominator);
        else if (codePoint == 0x29)
            rightDenominator = ClassOf(denominator);
    }
    // Hyphens stand for the minus sign when it has both forms.
    const int minusAt = minus ? int(figures.indexOf(minus)) : -1;
    // A hyphen with forms of its own, or a glyph serving two of these code points, is already
    // listed and must not enter twice. minusAt stays valid because the lists only grow at their
    // end.
    for (qint32 codePoint : {0x002D, 0x2010, 0x2011}) {
        TGlyphContainer *hyphen = GlyphByCodePoint(codePoint);
        if (!hyphen || figures.contains(hyphen) || minusAt < 0)
            continue;
        figures << hyphen;
        numerators << numerators[minusAt];
        denominators << denominators[minusAt];
    }
    // The last way out before any lookup or named class is made, so a false answer leaves nothing
    // half-built beside the ligature fallback.
    if (!slash || !fractionSlash || figures.isEmpty())
        return false;
    TGlyphClass *figureClass = NewClass(QStringLiteral("latn_figures"));
    TGlyphClass *numeratorClass = NewClass(QStringLiteral("latn_numerators"));
    TGlyphClass *denominatorClass = NewClass(QStringLiteral("latn_denominators"));
    for (int i = 0; i < figures.size(); ++i) {
        figureClass->AddGlyphByID(figures[i]->GetGlyphIndex());
        numeratorClass->AddGlyphByID(numerators[i]->GetGlyphIndex());
        denominatorClass->AddGlyphByID(denominators[i]->GetGlyphIndex());
    }
    // Not registered yet: the plain flavour applies it to every slash, while the extended one only
    // nests it in rules that want a numerator before the slash.
    TAbstractGSUBSimpleLookupSub *fraction = NewSimpleLookup(QStringLiteral("latn_frac_fraction"), kSingleKind);
    AddItem(fraction->Items(), {slash}, {fractionSlash});
    if (aMathProof) {
        BuildExtendedFractions(figures, numerators, denominators, leftDenominator, rightDenominator);
    } else {
        Register(kLatinScript, kFrac, fraction->Parent());
        // Changes every figure the feature is applied to, with or without a slash nearby; the
        // context below then corrects those behind a fraction slash.
        TAbstractGSUBSimpleLookupSub *toNumerators = NewSimpleLookup(QStringLiteral("latn_frac_figurestonumr"), kSingleKind);
        Register(kLatinScript, kFrac, toNumerators->Parent());
        AddPairsAsSingles(toNumerators->Items(), figures, numerators);
        toNumerators->SortItems();
        // Maps from numerators, not from figures, because the figures have already changed when
        // the context runs. It stays unregistered and acts only through the two rules below.
        TAbstractGSUBSimpleLookupSub *toDenominators =
            NewSimpleLookup(QStringLiteral("latn_frac_numrtodnom_ref"), kSingleKind);
        AddPairsAsSingles(toDenominators->Items(), numerators, denominators);
        toDenominators->SortItems();
        TAbstractFeatureSetLookup *context = NewLookup(QStringLiteral("latn_frac_numrtodnom"), kChainedContextKind);
        context->AddSubTable();
        Register(kLatinScript, kFrac, context);
        // With .numr forms, "1/23" has by now become one.numr, fraction slash, two.numr,
        // three.numr. This rule turns two.numr into a denominator; the next one carries on, since
        // three.numr then follows a denominator.
        AddContextRule(context, {ClassOf(fractionSlash)}, {numeratorClass}, {}, toDenominators->Parent());
        AddContextRule(context, {denominatorClass}, {numeratorClass}, {}, toDenominators->Parent());
        NameRules(context);
    }
    if (space && thinSpace) {
        // Left unregistered, or every space would turn thin; the context asks for an unchanged
        // figure before it. In the extended flavour "1 1/2" qualifies: the space cuts the first 1
        // off from the slash, so it keeps its figure form.
        TAbstractGSUBSimpleLookupSub *reference = NewSimpleLookup(QStringLiteral("latn_frac_spacetothin_ref"), kSingleKind);
        AddItem(reference->Items(), {space}, {thinSpace});
        TAbstractFeatureSetLookup *context = NewLookup(QStringLiteral("latn_frac_spacetothin"), kChainedContextKind);
        context->AddSubTable();
        Register(kLatinScript, kFrac, context);
        AddContextRule(context, {figureClass}, {ClassOf(space)}, {}, reference->Parent());
        NameRules(context);
    }
    return true;
}

// The glyph changes come from three unregistered single lookups, FN, FD and FR, which the chained
// rules apply where they match. At each position the first matching rule of a lookup ends the
// search, so the order of the rules matters, and a rule without a nested lookup shields what it
// matches.
void TOpenTypeFeatureBuilder::BuildExtendedFractions(const TGlyphList &aFigures, const TGlyphList &aNumerators,
                                                     const TGlyphList &aDenominators, TGlyphClass *aLeftDenominator,
                                                     TGlyphClass *aRightDenominator)
{
    TGlyphClassList &classes = FeatureSet->GlyphClasses();
    TGlyphClass *F = classes.GetClassByName(QStringLiteral("latn_figures"));
    TGlyphClass *N = classes.GetClassByName(QStringLiteral("latn_numerators"));
    TGlyphClass *D = classes.GetClassByName(QStringLiteral("latn_denominators"));
    // ClassOf reads its glyph without a null test; this and the next line rely on
    // BuildFigureFractions having returned early when either slash is missing.
    TGlyphClass *S = ClassOf(GlyphByCodePoint(0x002F));
    TGlyphClass *FS = ClassOf(GlyphByCodePoint(0x2044));
    TAbstractFeatureSetLookup *FR = FeatureSet->Lookups().FindByName(QStringLiteral("latn_frac_fraction"));
    TAbstractGSUBSimpleLookupSub *toNumerators = NewSimpleLookup(QStringLiteral("latn_frac_figurestonumr"), kSingleKind);
    AddPairsAsSingles(toNumerators->Items(), aFigures, aNumerators);
    toNumerators->SortItems();
    TAbstractGSUBSimpleLookupSub *toDenominators = NewSimpleLookup(QStringLiteral("latn_frac_figurestodnom"), kSingleKind);
    AddPairsAsSingles(toDenominators->Items(), aFigures, aDenominators);
    toDenominators->SortItems();
    TAbstractFeatureSetLookup *FN = toNumerators->Parent();
    TAbstractFeatureSetLookup *FD = toDenominators->Parent();

    TGlyphContainer *leftParen = GlyphByCodePoint(0x0028);
    TGlyphContainer *rightParen = GlyphByCodePoint(0x0029);
    // When this holds, F contains both parentheses too, as the class was filled from the same
    // figures. Rules written for F therefore also match parentheses.
    const bool parentheses = leftParen && rightParen && aFigures.contains(leftParen) && aFigures.contains(rightParen);
    TGlyphClass *LP = parentheses ? ClassOf(leftParen) : nullptr;
    TGlyphClass *RP = parentheses ? ClassOf(rightParen) : nullptr;
    // Registers each context lookup as soon as it is made. The order of the calls below is the
    // order in which they act: numerators in parentheses, basic, denominators in parentheses.
    const auto newContext = [&](const char *aName) {
        TAbstractFeatureSetLookup *lookup = NewLookup(QLatin1String(aName), kChainedContextKind);
        lookup->AddSubTable();
        Register(kLatinScript, kFrac, lookup);
        return lookup;
    };
    if (parentheses) {
        TAbstractFeatureSetLookup *numrParen = newContext("latn_frac_numrparen");
        // In "(12)/5" the rule with k = 2 matches at the opening parenthesis: two figures, the
        // closing one and a slash follow. Only the opening one changes here; the next rule then
        // steps from numerator to numerator.
        for (int k = 1; k <= 11; ++k)
            AddContextRule(numrParen, {}, {LP}, Times(k, F) + QList<TGlyphClass *>{RP, S}, FN);
        AddContextRule(numrParen, {N}, {F}, {}, FN);
        AddContextRule(numrParen, {N}, {RP}, {}, FN);
        AddContextRule(numrParen, {D, FS}, {RP}, {}, nullptr);
        // Leaves a fraction slash behind, from which the basic lookup knows that the next figure
        // is a denominator.
        AddContextRule(numrParen, {N}, {S}, {}, FR);
        NameRules(numrParen);
    }
    TAbstractFeatureSetLookup *basic = newContext("latn_frac_basic");
    // Date-like runs (up to five figures, a slash, up to five figures and
    // a second slash) match first and change nothing.
    for (int a = 1; a <= 5; ++a)
        for (int b = 1; b <= 5; ++b)
            AddContextRule(basic, {}, Times(a, F), QList<TGlyphClass *>{S} + Times(b, F) + QList<TGlyphClass *>{S},
                           nullptr);
    // In 12/05/2024 the date rule with a = 2 and b = 2 consumes the 12. The 05 and the 2024 stand
    // behind plain slashes, so their first figures match here and stay unchanged.
    AddContextRule(basic, {S}, {F}, {}, nullptr);
    // Makes a run change from its first figure or not at all. Of thirteen figures before a slash
    // the first finds no rule, and without this line the second would match k = 11. In a run that
    // does change, the figure before is already a numerator, so this does not match.
    AddContextRule(basic, {F}, {F}, {}, nullptr);
    // k counts the figures between this one and the slash: in 12/5 the 1 matches with k = 1 and
    // the 2 with k = 0. Runs of up to twelve figures are taken.
    for (int k = 0; k <= 11; ++k)
        AddContextRule(basic, {}, {F}, Times(k, F) + QList<TGlyphClass *>{S}, FN);
    // In 1/2 the slash changes because a numerator now precedes it, and the 2 because it follows
    // the fraction slash; further figures follow a denominator. A slash behind an unchanged figure
    // stays.
    AddContextRule(basic, {N}, {S}, {}, FR);
    AddContextRule(basic, {FS}, {F}, {}, FD);
    AddContextRule(basic, {D}, {F}, {}, FD);
    NameRules(basic);
    if (parentheses) {
        TAbstractFeatureSetLookup *dnomParen = newContext("latn_frac_dnomparen");
        // Stands first because F includes the right parenthesis, so the rules further down would
        // also claim one that follows a closed denominator.
        if (aRightDenominator)
            AddContextRule(dnomParen, {aRightDenominator}, {RP}, {}, nullptr);
        AddContextRule(dnomParen, {FS}, {LP}, {}, FD);
        // Can be null even here: it was set from a glyph's preferred code point, while the
        // parentheses were found by looking the code point up.
        if (aLeftDenominator) {
            // Backtrack runs nearest first, so the opening parenthesis comes last. With k = 2 the
            // rule wants two denominators directly before the figure and the parenthesis before
            // those, as for the 3 in "(123".
            for (int k = 0; k <= 11; ++k)
                AddContextRule(dnomParen, Times(k, D) + QList<TGlyphClass *>{aLeftDenominator}, {F}, {}, FD);
            for (int k = 0; k <= 11; ++k)
                AddContextRule(dnomParen, Times(k, D) + QList<TGlyphClass *>{aLeftDenominator}, {RP}, {}, FD);
        }
        NameRules(dnomParen);
    }
}

} // namespace vt
