// Features whose glyphs carry the feature's tag as a name suffix (single
// substitutions per script, or one shared lookup for neutral glyphs),
// stylistic sets, swashes, character variants, and the positional forms
// that also follow from Unicode decompositions.
#include "featurecode/builder/OpenTypeFeatureBuilder.h"

#include "featurecode/builder/BuilderGlyphTests.h"
#include "document/ComplexGlyphName.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "layout/GSUBSimple.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "model/vocabulary/UnicodeNames.h"

#include <algorithm>

namespace vt {

namespace {

// Bits of the decimal, letter and other numbers.
constexpr quint32 kNumbers =
    (1u << int(gcDecimalNumber)) | (1u << int(gcLetterNumber)) | (1u << int(gcOtherNumber));

// Pads short text with spaces to four characters, so the four reads below stay in range.
quint32 Tag(const QString &aText)
{
    const QByteArray bytes = aText.toLatin1().leftJustified(4, ' ');
    return TagSignature(bytes[0], bytes[1], bytes[2], bytes[3]);
}

// The complex-positioning scripts, where a neutral glyph takes part in the
// positional forms.
bool TakesNeutralForms(quint32 aScript)
{
    static const char *const kScripts[] = {"tel2", "dev2", "thaa", "deva", "arab", "syrc", "beng", "thai", "hebr", "telu"};
    return std::any_of(std::begin(kScripts), std::end(kScripts),
                       [aScript](const char *aText) { return Tag(QLatin1String(aText)) == aScript; });
}

} // namespace

// Appends to two parallel lists in which aInputs[i] is replaced by aOutputs[i]. Existing entries
// are kept and block later ones for the same input, so a caller can make several calls in order of
// preference.
void TOpenTypeFeatureBuilder::CollectGenericPairs(quint32 aFeature, quint32 aScript, const QString &aSuffix,
                                                  quint32 aCategories, TGlyphList &aInputs, TGlyphList &aOutputs)
{
    const QString tag = TagSignatureToString(aFeature);
    QString ending;
    if (tag == QLatin1String("subs") || tag == QLatin1String("sinf"))
        ending = QStringLiteral("inferior");
    else if (tag == QLatin1String("sups"))
        ending = QStringLiteral("superior");
    for (int g = 0; g < fFontContainer.Count(); ++g) {
        TGlyphContainer *glyph = fFontContainer[g];
        const TComplexGlyphName name(glyph->Name());
        const QStringList &suffixes = name.SuffixList();
        // The usual case: with the suffix ss01, the glyph A.ss01 finds its base A.
        TGlyphContainer *base = !suffixes.isEmpty() && suffixes.last() == aSuffix ? GlyphByName(WithoutLastSuffix(name))
                                                                                   : nullptr;
        // Figures are often named without a suffix: for subs, "twoinferior" loses its ending and
        // finds "two". Script and suffixes are kept for the search, and the size test rejects a
        // name that is nothing but the ending.
        if (!base && !ending.isEmpty() && name.Ligatures().size() == 1 && name.Base().endsWith(ending) &&
            name.Base().size() > ending.size()) {
            base = GlyphByName(
                TComplexGlyphName::ToGlyphName(name.Base().chopped(ending.size()), name.Script(), name.Suffixes()));
        }
        // A single substitution has one output per input, so the first glyph found for a base
        // wins.
        if (!base || !BelongsTo(base, aScript) || aInputs.contains(base))
            continue;
        // Zero means that no category filter applies.
        if (aCategories != 0 && !InCategories(*base, aCategories))
            continue;
        aInputs << base;
        aOutputs << glyph;
    }
}

// Registers the feature for each script that has pairs. A script with at least one input of its
// own gets its own lookup, such as latn_case; the others share one named like common_case.
void TOpenTypeFeatureBuilder::AddGenericSubst(quint32 aFeature)
{
    const QString tag = TagSignatureToString(aFeature);
    const QString common = QStringLiteral("common_") + tag;
    // Removes the shared lookup left by an earlier run. Otherwise the search by name below would
    // find it and register its old pairs.
    FeatureSet->DeleteLookup(common);
    for (quint32 script : KnownScripts()) {
        TGlyphList inputs;
        TGlyphList outputs;
        CollectGenericPairs(aFeature, script, tag, 0, inputs, outputs);
        if (tag == QLatin1String("case")) {
            // The order sets the preference: a .case form wins over .cap, and .cap over .lf.
            // Lining figures count only where the base is a number, so letters with that suffix
            // stay out.
            CollectGenericPairs(aFeature, script, QStringLiteral("cap"), 0, inputs, outputs);
            CollectGenericPairs(aFeature, script, QStringLiteral("lf"), kNumbers, inputs, outputs);
        }
        if (tag == QLatin1String("nalt") && inputs.isEmpty()) {
            // The circled forms stand in for alternates nobody named.
            const auto circled = [&](qint32 aFirst, qint32 aLast, qint32 aTarget) {
                for (qint32 c = aFirst; c <= aLast; ++c) {
                    TGlyphContainer *plain = GlyphByCodePoint(c);
                    // The offset in the plain range carries over to the circled one: 3 is 0x33,
                    // two past 0x31, and gives 0x2462.
                    TGlyphContainer *ring = GlyphByCodePoint(aTarget + (c - aFirst));
                    if (plain && ring) {
                        inputs << plain;
                        outputs << ring;
                    }
                }
            };
            // Zero needs its own call because circled zero is not next to circled one in Unicode.
            circled(0x30, 0x30, 0x24EA);
            circled(0x31, 0x39, 0x2460);
            circled(0x41, 0x5A, 0x24B6);
            circled(0x61, 0x7A, 0x24D0);
        }
        if (inputs.isEmpty())
            continue;
        const bool own = std::any_of(inputs.begin(), inputs.end(),
                                     [script](TGlyphContainer *aGlyph) { return aGlyph->GetScript() == script; });
        // The first script without inputs of its own builds the shared lookup; later ones find it
        // here and are only registered.
        TAbstractFeatureSetLookup *lookup = own ? nullptr : FeatureSet->Lookups().FindByName(common);
        if (!lookup) {
            TAbstractGSUBSimpleLookupSub *sub =
                NewSimpleLookup(own ? TagSignatureToString(script) + u'_' + tag : common, kSingleKind);
            AddPairsAsSingles(sub->Items(), inputs, outputs);
            sub->SortItems();
            lookup = sub->Parent();
        }
        Register(script, aFeature, lookup);
    }
}

void TOpenTypeFeatureBuilder::AddStylisticSets()
{
    for (int number = 0; number <= 99; ++number) {
        quint32 tag = 0;
        // Numbers are padded to two digits, so 7 is tried as ss07. Those that are not feature tags
        // are skipped.
        if (TryTextToFeatureTag(QStringLiteral("ss%1").arg(number, 2, 10, QLatin1Char('0')), tag))
            AddGenericSubst(tag);
    }
}

void TOpenTypeFeatureBuilder::AddSalt()
{
    const quint32 salt = TagSignature('s', 'a', 'l', 't');
    // The first stylistic set also serves as the stylistic alternates. This finds something only
    // if AddStylisticSets has already built the Latin lookup.
    if (TAbstractFeatureSetLookup *set = FeatureSet->Lookups().FindByName(QStringLiteral("latn_ss01")))
        Register(kLatinScript, salt, set);
    AddGenericSubst(salt);
}

void TOpenTypeFeatureBuilder::AddSwash() { AddGenericSubst(TagSignature('s', 'w', 's', 'h')); }

// Builds one Latin alternate lookup per variant number, in which all variants of a base glyph are
// gathered in a single item.
void TOpenTypeFeatureBuilder::AddCharacterVariants()
{
    for (int number = 0; number <= 99; ++number) {
        const QString text = QStringLiteral("cv%1").arg(number, 2, 10, QLatin1Char('0'));
        quint32 tag = 0;
        if (!TryTextToFeatureTag(text, tag))
            continue;
        TAbstractGSUBSimpleLookupSub *sub = NewSimpleLookup(QStringLiteral("latn_") + text, kAlternateKind);
        for (int g = 0; g < fFontContainer.Count(); ++g) {
            TGlyphContainer *glyph = fFontContainer[g];
            const TComplexGlyphName name(glyph->Name());
            // The suffix may stand anywhere in the name. What comes before it names the base and
            // what follows only tells variants apart: a.sc.cv01.1 and a.sc.cv01.2 are both
            // alternates of a.sc.
            const int at = int(name.SuffixList().indexOf(text));
            if (at < 0)
                continue;
            TGlyphContainer *base =
                GlyphByName(TComplexGlyphName::ToGlyphName(name.Base(), name.Script(), name.SuffixList().mid(0, at).join(u'.')));
            if (!base)
                continue;
            TGlyphClass *baseClass = ClassOf(base);
            TGSUBSimpleItem *item = nullptr;
            // Looks for an item that already has this base as its only input, so that further
            // variants join its outputs and do not start a second item.
            for (const auto &existing : sub->Items())
                if (existing->Input().Count() == 1 && existing->Input()[0]->Matches(*baseClass))
                    item = existing.get();
            if (!item) {
                auto created = std::make_unique<TGSUBSimpleItem>(FeatureSet);
                created->Input().Add(baseClass);
                item = sub->Items().Add(std::move(created));
            }
            item->Output().Add(ClassOf(glyph));
        }
        if (sub->Items().IsEmpty()) {
            FeatureSet->DeleteLookup(sub->Parent());
            continue;
        }
        sub->SortItems();
        // Users pick an alternate by its position, so the outputs need a stable order that does
        // not depend on glyph order.
        for (const auto &item : sub->Items())
            item->Output().SortByGlyphName();
        Register(kLatinScript, tag, sub->Parent());
    }
}

// Collects positional forms from Unicode decompositions first and from name suffixes second, in
// one lookup per script.
void TOpenTypeFeatureBuilder::AddIMF(quint32 aFeature)
{
    const QString tag = TagSignatureToString(aFeature);
    TDecompositionType wanted = dtNone;
    // Tested before the first letters, because isol begins with i just as init does. The prefix
    // tests also cover the numbered tags, so fin2 and fin3 count as final and med2 as medial.
    if (tag == QLatin1String("isol"))
        wanted = dtIsolated;
    else if (tag.startsWith(u'f'))
        wanted = dtFinal;
    else if (tag.startsWith(u'i'))
        wanted = dtInitial;
    else if (tag.startsWith(u'm'))
        wanted = dtMedial;
    const bool syriacOnly =
        tag == QLatin1String("med2") || tag == QLatin1String("fin2") || tag == QLatin1String("fin3");
    const QList<quint32> scripts = syriacOnly ? QList<quint32>{TagSignature('s', 'y', 'r', 'c')} : KnownScripts();
    const auto matches = [](TGlyphContainer *aGlyph, quint32 aScript) {
        const quint32 script = aGlyph->GetScript();
        return script == aScript || (IsNeutralScript(script) && TakesNeutralForms(aScript));
    };
    for (quint32 script : scripts) {
        TAbstractGSUBSimpleLookupSub *sub = NewSimpleLookup(TagSignatureToString(script) + u'_' + tag, kSingleKind);
        if (IsRightToLeftScript(script))
            sub->Parent()->SetFlags(kLookupFlagRightToLeft);
        QSet<int> sources;
        for (int g = 0; g < fFontContainer.Count(); ++g) {
            TGlyphContainer *glyph = fFontContainer[g];
            const TUnicodeMapping *info = CodePointInfo(glyph);
            TGlyphContainer *source = nullptr;
            if (info && wanted != dtNone && info->DecompositionType == wanted) {
                // Only decompositions to one character count. U+FE8E leads to U+0627, and a
                // spacing mark form such as U+FE70, a space plus U+064B, leads to the mark. The
                // lam-alef ligature U+FEFB has two letters and finds no source here.
                if (info->DecompositionMapping1 > 0x20 && info->DecompositionMapping2 <= 0)
                    source = GlyphByCodePoint(info->DecompositionMapping1);
                else if (info->DecompositionMapping1 == 0x20 && info->DecompositionMapping2 > 0x20)
                    source = GlyphByCodePoint(info->DecompositionMapping2);
            }
            const TComplexGlyphName name(glyph->Name());
            if (!source && LastSuffix(name) == tag)
                source = GlyphByName(WithoutLastSuffix(name));
            // Source and form must both fit the script, and a glyph must not replace itself.
            if (!source || source == glyph || !matches(source, script) || !matches(glyph, script))
                continue;
            // One glyph gets one single substitution: the first source's.
            if (sources.contains(source->GetGlyphIndex()))
                continue;
            sources.insert(source->GetGlyphIndex());
            AddItem(sub->Items(), {source}, {glyph});
        }
        FinishLookup(sub->Parent(), script, aFeature);
    }
}

} // namespace vt
