// Ligature-type features (standard, discretionary, historical), historical
// forms, localized forms from language-suffixed names and fixed rules, and
// the alternative fractions.
#include "featurecode/builder/OpenTypeFeatureBuilder.h"

#include "document/ComplexGlyphName.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "layout/ContextLookup.h"
#include "layout/GSUBSimple.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <algorithm>
#include <numeric>

namespace vt {

namespace {

const quint32 kLocl = TagSignature('l', 'o', 'c', 'l');

// Reads exactly four characters, so a three-letter language must be written with its trailing
// space, as in "CAT ".
quint32 Language(const char *aText) { return TagSignature(aText[0], aText[1], aText[2], aText[3]); }

// Joins the words without a hyphen, so 21 becomes "twentyone" and 60 becomes "sixty", because the
// ones entry for 0 is empty. The tables reach 69; the largest numerator that AltFractionTable
// passes is 63. Zero gives an empty string.
QString Cardinal(int aNumber)
{
    static const char *const kOnes[] = {"",        "one",     "two",       "three",    "four",
                                        "five",    "six",     "seven",     "eight",    "nine",
                                        "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                        "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    static const char *const kTens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty"};
    if (aNumber < 20)
        return QLatin1String(kOnes[aNumber]);
    return QLatin1String(kTens[aNumber / 10]) + QLatin1String(kOnes[aNumber % 10]);
}

// Denominators without a case fall through to "sixtyfourth", which is right only for 64. A
// denominator added to the list in AltFractionTable needs a case here too, or its glyph names will
// collide with those of the sixty-fourths.
QString Ordinal(int aDenominator)
{
    switch (aDenominator) {
    case 2: return QStringLiteral("half");
    case 3: return QStringLiteral("third");
    case 4: return QStringLiteral("quarter");
    case 5: return QStringLiteral("fifth");
    case 6: return QStringLiteral("sixth");
    case 7: return QStringLiteral("seventh");
    case 8: return QStringLiteral("eighth");
    case 9: return QStringLiteral("ninth");
    case 10: return QStringLiteral("tenth");
    case 16: return QStringLiteral("sixteenth");
    case 32: return QStringLiteral("thirtysecond");
    default: return QStringLiteral("sixtyfourth");
    }
}

// Turns a number into the character codes of its decimal digits, so 16 becomes 0x31, 0x36.
QList<qint32> Digits(int aNumber)
{
    QList<qint32> digits;
    for (QChar c : QString::number(aNumber))
        digits << c.unicode();
    return digits;
}

} // namespace

// Lists the proper fractions in lowest terms with the glyph name for each: 1/2 gives
// "onehalf.afrc", 2/3 gives "twothirds.afrc" and 3/64 gives "threesixtyfourths.afrc". The plural s
// follows the numerator.
QList<TAltFraction> AltFractionTable()
{
    QList<TAltFraction> table;
    const int denominators[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 32, 64};
    // One-digit numerators and denominators, then two-digit denominators,
    // then two-digit numerators; each by denominator, then numerator.
    for (int group = 0; group < 3; ++group) {
        for (int denominator : denominators) {
            for (int numerator = 1; numerator < denominator; ++numerator) {
                // The numerator is tested first, so 3/8 falls in group 0, 3/16 in group 1 and
                // 11/16 in group 2. The outer loop walks the same pairs three times and keeps one
                // group per pass.
                const int inGroup = numerator >= 10 ? 2 : denominator >= 10 ? 1 : 0;
                // Reducible fractions are dropped: 2/4 has a common divisor of 2 and is already
                // covered by 1/2.
                if (inGroup != group || std::gcd(numerator, denominator) != 1)
                    continue;
                table.append({numerator, denominator,
                              Cardinal(numerator) + Ordinal(denominator) + (numerator > 1 ? QStringLiteral("s") : QString()) +
                                  QStringLiteral(".afrc")});
                // One half has a second glyph name, so the table holds two rows for 1/2. This one
                // sits directly after 1/4 and before 3/4, and it breaks the order by denominator.
                if (numerator == 1 && denominator == 4)
                    table.append({1, 2, QStringLiteral("oneovertwo.afrc")});
            }
        }
    }
    return table;
}

// --- Ligatures ---

void TOpenTypeFeatureBuilder::AddLigatures(quint32 aFeature, bool aInclude)
{
    // Builds one lookup per known script, named like "latn_liga". Items come from glyphs whose
    // last suffix is the feature tag and, for Latin liga alone, also from the fixed list below.
    const QString tag = TagSignatureToString(aFeature);
    for (quint32 script : KnownScripts()) {
        TAbstractGSUBSimpleLookupSub *sub = NewSimpleLookup(TagSignatureToString(script) + u'_' + tag, kLigatureKind);
        // Ignoring marks lets a ligature form even when a combining mark stands between its
        // components in the text.
        sub->Parent()->SetFlags(kLookupFlagIgnoreMarks | (IsRightToLeftScript(script) ? kLookupFlagRightToLeft : 0));
        if (script == kLatinScript && tag == QLatin1String("liga")) {
            struct TBuiltIn {
                const char *input;
                // Negative where the ligature has no code point of its own and can be found by
                // name only.
                qint32 codePoint;
                const char *name;
            };
            static const TBuiltIn kBuiltIns[] = {{"ffi", 0xFB03, "f_f_i"}, {"ffl", 0xFB04, "f_f_l"}, {"ff", 0xFB00, "f_f"},
                                                 {"fi", 0xFB01, "f_i"},    {"fl", 0xFB02, "f_l"},    {"Th", -1, "T_h"},
                                                 {"ct", -1, "c_t"},        {"sp", -1, "s_p"},        {"st", -1, "s_t"}};
            for (const TBuiltIn &builtIn : kBuiltIns) {
                QList<qint32> input;
                // The inputs are plain ASCII, so each character is its own code point: "Th"
                // becomes 0x54, 0x68.
                for (const char *c = builtIn.input; *c; ++c)
                    input << qint32(*c);
                // The encoded ligature is preferred and the name is the fallback: for "ffi" U+FB03
                // is tried first, and f_f_i only if that added no item. The sign test has to come
                // first, since it keeps -1 from being looked up as a code point.
                if (builtIn.codePoint < 0 ||
                    !AddSequenceItem(sub->Items(), input, builtIn.codePoint, false, &fLigatures))
                    AddSequenceItem(sub->Items(), input, GlyphByName(QLatin1String(builtIn.name)), false, &fLigatures);
            }
        }
        for (int g = 0; g < fFontContainer.Count(); ++g) {
            TGlyphContainer *glyph = fFontContainer[g];
            const TComplexGlyphName name(glyph->Name());
            // The tag suffix marks the glyph as a ligature of this feature, and the rest of the
            // name spells the input: f_f_j.liga is read as f_f_j.
            if (BelongsTo(glyph, script) && LastSuffix(name) == tag)
                AddLigatureFromName(sub->Items(), glyph, TComplexGlyphName(WithoutLastSuffix(name)), 2, &fLigatures);
        }
        FinishLookup(sub->Parent(), script, aFeature, aInclude);
    }
}

void TOpenTypeFeatureBuilder::AddLigaturesLiga(bool aInclude) { AddLigatures(TagSignature('l', 'i', 'g', 'a'), aInclude); }

void TOpenTypeFeatureBuilder::AddLigaturesDlig() { AddLigatures(TagSignature('d', 'l', 'i', 'g'), true); }

// Fills a single Latin lookup from three sources: the encoded long s t, glyphs with the hlig
// suffix, and ligature names that begin with a long s.
void TOpenTypeFeatureBuilder::AddLigaturesHlig(bool aInclude)
{
    TAbstractGSUBSimpleLookupSub *sub = NewSimpleLookup(QStringLiteral("latn_hlig"), kLigatureKind);
    // Long s followed by t becomes U+FB05.
    AddSequenceItem(sub->Items(), {0x017F, 0x0074}, 0xFB05, false, &fLigatures);
    for (int g = 0; g < fFontContainer.Count(); ++g) {
        TGlyphContainer *glyph = fFontContainer[g];
        const TComplexGlyphName name(glyph->Name());
        // A script in the name marks a glyph that is not for this Latin lookup.
        if (!name.Script().isEmpty())
            continue;
        // With the suffix, the components are read from the name without it. A name such as
        // longs_i needs no suffix, because its first component already makes it historical; the
        // size test keeps the plain longs glyph out. The suffix is tested first, so longs_i.hlig
        // is added once, by its stripped name.
        if (LastSuffix(name) == QLatin1String("hlig"))
            AddLigatureFromName(sub->Items(), glyph, TComplexGlyphName(WithoutLastSuffix(name)), 2, &fLigatures);
        else if (name.Ligatures().size() > 1 && name.Ligatures().first() == QLatin1String("longs"))
            AddLigatureFromName(sub->Items(), glyph, name, 2, &fLigatures);
    }
    FinishLookup(sub->Parent(), kLatinScript, TagSignature('h', 'l', 'i', 'g'), aInclude);
}

// Works like AddLigaturesHlig but with single substitutions: s becomes the long s U+017F, and a
// glyph such as a.hist replaces the glyph named by the rest of its name.
void TOpenTypeFeatureBuilder::AddHist(bool aInclude)
{
    TAbstractGSUBSimpleLookupSub *sub = NewSimpleLookup(QStringLiteral("latn_hist"), kSingleKind);
    AddSequenceItem(sub->Items(), {0x0073}, 0x017F, false, &fLigatures);
    for (int g = 0; g < fFontContainer.Count(); ++g) {
        TGlyphContainer *glyph = fFontContainer[g];
        const TComplexGlyphName name(glyph->Name());
        if (name.Script().isEmpty() && LastSuffix(name) == QLatin1String("hist"))
            AddLigatureFromName(sub->Items(), glyph, TComplexGlyphName(WithoutLastSuffix(name)), -1, &fLigatures);
    }
    FinishLookup(sub->Parent(), kLatinScript, TagSignature('h', 'i', 's', 't'), aInclude);
}

// --- Localized forms ---

// A language made here starts with every feature of the script's default
// language, as the languages made by the other steps do.
TOpenTypeFeatureLanguage *TOpenTypeFeatureBuilder::ForceLoclLanguage(quint32 aScript, quint32 aLanguage,
                                                                     TOpenTypeFeature *&aFeature)
{
    // The out parameter is cleared first, so callers can rely on null meaning that they have to
    // supply a locl feature themselves.
    TOpenTypeFeatureScript *script = FeatureSet->Scripts().ForceByEnum(aScript);
    aFeature = nullptr;
    // Looking the language up before forcing it tells a found one from a new one. A language that
    // already exists is returned untouched; copying the default features into it again would list
    // them twice.
    if (TOpenTypeFeatureLanguage *language = script->Languages().FindByTag(aLanguage)) {
        aFeature = language->Features().FindByTag(kLocl);
        return language;
    }
    // In OpenType a language system replaces the default one instead of adding to it. Without this
    // copy, text set in the new language would lose the script's other features, such as its
    // ligatures.
    TOpenTypeFeatureLanguage *language = script->ForceLanguage(aLanguage);
    if (TOpenTypeFeatureLanguage *defaultLanguage = script->DefaultLanguage())
        for (int f = 0; f < defaultLanguage->Features().Count(); ++f)
            language->Features().Add(defaultLanguage->Features()[f]);
    return language;
}

// Puts a lookup into the language's own locl feature, creating language and feature as needed. The
// feature is returned so that AddLoclCommon can pass it to ShareLoclFeature for related languages.
TOpenTypeFeature *TOpenTypeFeatureBuilder::AddLoclLookup(quint32 aScript, quint32 aLanguage,
                                                        TAbstractFeatureSetLookup *aLookup)
{
    TOpenTypeFeature *feature = nullptr;
    TOpenTypeFeatureLanguage *language = ForceLoclLanguage(aScript, aLanguage, feature);
    if (!feature) {
        feature = FeatureSet->AddFeature(kLocl);
        // Several languages can each have a locl feature, all with the same tag, so the tag alone
        // cannot tell them apart.
        FeatureSet->Features().ForceUniqueName(feature);
        language->Features().Add(feature);
    }
    // The same lookup may arrive twice for one language and must be listed once.
    if (feature->Lookups().IndexOf(aLookup) < 0)
        feature->Lookups().Add(aLookup);
    return feature;
}

// Differs from AddLoclLookup when the language has no locl yet: it attaches the feature passed in
// instead of making a new one. If the language already has a locl, that feature stays and only
// gains the lookup.
void TOpenTypeFeatureBuilder::ShareLoclFeature(quint32 aScript, quint32 aLanguage, TAbstractFeatureSetLookup *aLookup,
                                               TOpenTypeFeature *aFeature)
{
    TOpenTypeFeature *feature = nullptr;
    TOpenTypeFeatureLanguage *language = ForceLoclLanguage(aScript, aLanguage, feature);
    if (!feature)
        language->Features().Add(aFeature);
    else if (feature->Lookups().IndexOf(aLookup) < 0)
        feature->Lookups().Add(aLookup);
}

// Works in two passes: the first gathers the distinct languages named in last suffixes, the second
// builds one lookup for each. A suffix can name several languages, so one glyph may end up in
// several lookups.
void TOpenTypeFeatureBuilder::AddLoclCustom()
{
    QStringList texts;
    for (int g = 0; g < fFontContainer.Count(); ++g) {
        const TLoclSuffix suffix(LastSuffix(TComplexGlyphName(fFontContainer[g]->Name())));
        for (const QString &text : suffix.Languages())
            if (!texts.contains(text))
                texts << text;
    }
    // Sorting makes the order of the lookups independent of the glyph order in the font.
    std::sort(texts.begin(), texts.end());
    for (const QString &text : std::as_const(texts)) {
        quint32 language = 0;
        // Suffix text that does not convert to a language tag is skipped without a lookup.
        if (!TryTextToLanguageTag(text, language))
            continue;
        // The items are gathered outside any lookup, because both the script in the lookup's name
        // and its kind depend on them. Nothing has to be deleted when the list stays empty.
        TGSUBSimpleList items(FeatureSet);
        for (int g = 0; g < fFontContainer.Count(); ++g) {
            TGlyphContainer *glyph = fFontContainer[g];
            const TComplexGlyphName name(glyph->Name());
            if (TLoclSuffix(LastSuffix(name)).Languages().contains(text))
                AddLigatureFromName(items, glyph, TComplexGlyphName(WithoutLastSuffix(name)), 1, nullptr);
        }
        if (items.IsEmpty())
            continue;
        // 4 is the undetermined script.
        const auto undetermined = [](quint32 aScript) { return aScript == 4 || IsNeutralScript(aScript); };
        // The script is settled in three steps: the one tied to the language, then the best match
        // among the input glyphs, and DFLT when both are undetermined or neutral.
        quint32 script = ScriptOfLanguageTag(language);
        if (undetermined(script))
            script = items.GetBestInputScript();
        if (undetermined(script))
            script = TagSignature('D', 'F', 'L', 'T');
        // A GSUB lookup holds one type of substitution, so the gathered items decide between
        // single and ligature.
        const int kind = items.ItemType() == sitSingle ? kSingleKind : kLigatureKind;
        TAbstractGSUBSimpleLookupSub *sub =
            NewSimpleLookup(TagSignatureToString(script) + QStringLiteral("_locl_") + text.trimmed(), kind);
        // The items move into the lookup here; the local list must not be read after this.
        sub->Items().AssignMove(items);
        sub->SortItems();
        AddLoclLookup(script, language, sub->Parent());
        // The related Turkic languages receive the same lookup. Each goes through AddLoclLookup,
        // so one without a locl gets a feature of its own, whereas AddLoclCommon lets them share
        // one.
        if (language == Language("TRK "))
            for (const char *other : {"AZE ", "CRT ", "KAZ ", "TAT "})
                AddLoclLookup(script, Language(other), sub->Parent());
    }
}

// Adds four fixed rule sets for Latin. Each lookup is filled first and deleted if it stays empty,
// before any language is touched, so a font that lacks the glyphs gains no empty locl feature or
// language.
void TOpenTypeFeatureBuilder::AddLoclCommon()
{
    // Catalan: a middle dot between two equal l's becomes the ligature.
    if (GlyphByCodePoint(0x00B7)) {
        // This lookup is not put into a feature. It does the replacement only when the context
        // lookup below calls it, since on its own it would change each l and middle dot, whatever
        // follows.
        TAbstractGSUBSimpleLookupSub *reference = NewSimpleLookup(QStringLiteral("latn_locl_CAT_cmn_ref"), kLigatureKind);
        AddSequenceItem(reference->Items(), {0x004C, 0x00B7}, 0x013F, true, nullptr);
        AddSequenceItem(reference->Items(), {0x006C, 0x00B7}, 0x0140, true, nullptr);
        if (reference->Items().IsEmpty()) {
            FeatureSet->DeleteLookup(reference->Parent());
        } else {
            reference->SortItems();
            TAbstractFeatureSetLookup *context = NewLookup(QStringLiteral("latn_locl_CAT_cmn"), kChainedContextKind);
            context->AddSubTable();
            AddLoclLookup(kLatinScript, Language("CAT "), context);
            TGlyphContainer *dot = GlyphByCodePoint(0x00B7);
            // The rule takes l and the dot as input and requires the same l after them: in
            // "col·lega" the first l and the dot become U+0140 and the second l stays. Using one
            // glyph on both sides means that L·l does not match.
            for (qint32 letter : {0x004C, 0x006C})
                if (TGlyphContainer *glyph = GlyphByCodePoint(letter))
                    AddContextRule(context, {}, {ClassOf(glyph), ClassOf(dot)}, {ClassOf(glyph)}, reference->Parent());
            static_cast<TAbstractContextBaseLookupSub *>(context->SubTables()[0])->CreatePrettyRuleNames(true);
        }
    }
    // Dutch: the IJ ligatures, with or without acute accents.
    TAbstractGSUBSimpleLookupSub *dutch = NewSimpleLookup(QStringLiteral("latn_locl_NLD_cmn"), kLigatureKind);
    // An IJ with acutes has no code point of its own, so these two glyphs can be found by name
    // only.
    TGlyphContainer *upper = GlyphByName(QStringLiteral("Iacute_J_acutecomb"));
    TGlyphContainer *lower = GlyphByName(QStringLiteral("iacute_j_acutecomb"));
    // The same accented pair can be typed in several ways: fully decomposed, with a precomposed
    // first letter, or with the accent on the first letter only. Each spelling needs its own
    // sequence leading to the same glyph.
    AddSequenceItem(dutch->Items(), {0x0049, 0x0301, 0x004A, 0x0301}, upper, true, nullptr);
    AddSequenceItem(dutch->Items(), {0x0069, 0x0301, 0x006A, 0x0301}, lower, true, nullptr);
    AddSequenceItem(dutch->Items(), {0x00CD, 0x004A, 0x0301}, upper, true, nullptr);
    AddSequenceItem(dutch->Items(), {0x00ED, 0x006A, 0x0301}, lower, true, nullptr);
    AddSequenceItem(dutch->Items(), {0x00CD, 0x004A}, upper, true, nullptr);
    AddSequenceItem(dutch->Items(), {0x00ED, 0x006A}, lower, true, nullptr);
    // The unaccented pairs have encoded ligatures, U+0132 and U+0133.
    AddSequenceItem(dutch->Items(), {0x0049, 0x004A}, 0x0132, true, nullptr);
    AddSequenceItem(dutch->Items(), {0x0069, 0x006A}, 0x0133, true, nullptr);
    if (dutch->Items().IsEmpty()) {
        FeatureSet->DeleteLookup(dutch->Parent());
    } else {
        dutch->SortItems();
        AddLoclLookup(kLatinScript, Language("NLD "), dutch->Parent());
    }
    // Romanian (and Moldavian): s and t with comma below, not cedilla.
    TAbstractGSUBSimpleLookupSub *romanian = NewSimpleLookup(QStringLiteral("latn_locl_ROM_cmn"), kSingleKind);
    // Each pair goes from cedilla to comma below, for example U+015E to U+0218. Text stored with
    // the cedilla code points then shows the Romanian shapes without being changed.
    for (const auto &[from, to] : {std::pair{0x015E, 0x0218}, std::pair{0x015F, 0x0219}, std::pair{0x0162, 0x021A},
                                   std::pair{0x0163, 0x021B}})
        AddSequenceItem(romanian->Items(), {from}, to, true, nullptr);
    if (romanian->Items().IsEmpty()) {
        FeatureSet->DeleteLookup(romanian->Parent());
    } else {
        romanian->SortItems();
        TOpenTypeFeature *feature = AddLoclLookup(kLatinScript, Language("ROM "), romanian->Parent());
        // Moldavian takes the feature just made or found for Romanian, unless it already has a
        // locl of its own.
        ShareLoclFeature(kLatinScript, Language("MOL "), romanian->Parent(), feature);
    }
    // Turkish and its neighbours: i keeps its dot under capitalisation.
    TAbstractGSUBSimpleLookupSub *turkish = NewSimpleLookup(QStringLiteral("latn_locl_TRK_cmn"), kSingleKind);
    AddSequenceItem(turkish->Items(), {0x0069}, GlyphByName(QStringLiteral("i.dotaccent")), true, nullptr);
    if (turkish->Items().IsEmpty()) {
        FeatureSet->DeleteLookup(turkish->Parent());
    } else {
        turkish->SortItems();
        TOpenTypeFeature *feature = AddLoclLookup(kLatinScript, Language("TRK "), turkish->Parent());
        // Same sharing as for Moldavian: one Turkish feature serves these languages, and those
        // that already have a locl only gain the lookup.
        for (const char *other : {"AZE ", "CRT ", "KAZ ", "TAT "})
            ShareLoclFeature(kLatinScript, Language(other), turkish->Parent(), feature);
    }
}

// --- Alternative fractions ---

void TOpenTypeFeatureBuilder::AddAltFractions()
{
    TAbstractGSUBSimpleLookupSub *sub = NewSimpleLookup(QStringLiteral("latn_afrc"), kLigatureKind);
    // Each input is the typed fraction with a slash: 11/16 becomes 0x31, 0x31, 0x2F, 0x31, 0x36
    // and leads to elevensixteenths.afrc. Both names for one half are offered with the same input.
    for (const TAltFraction &fraction : AltFractionTable())
        AddSequenceItem(sub->Items(), Digits(fraction.numerator) + QList<qint32>{0x2F} + Digits(fraction.denominator),
                        GlyphByName(fraction.name), true, nullptr);
    FinishLookup(sub->Parent(), kLatinScript, TagSignature('a', 'f', 'r', 'c'));
}

} // namespace vt
