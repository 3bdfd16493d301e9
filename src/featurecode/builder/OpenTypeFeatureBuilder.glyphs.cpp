// The steps the feature operations share: glyphs found by name, code point
// and suffix, ligature components resolved from names, substitution items
// built from glyphs, and lookups finished by their items.
#include "featurecode/builder/OpenTypeFeatureBuilder.h"

#include "featurecode/builder/BuilderGlyphTests.h"
#include "document/ComplexGlyphName.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "layout/ContextLookup.h"
#include "layout/GSUBSimple.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "model/vocabulary/UnicodeNames.h"

namespace vt {

// Turns names and code points into glyphs, glyphs into classes and classes into substitution
// items. A glyph the font lacks travels as null; AddLigatureFromName and AddSequenceItem answer it
// with false and add nothing, so callers can run through fixed tables without asking first what
// the font holds. The usual path is NewSimpleLookup, then items put into its subtable, then
// FinishLookup, which registers the lookup or deletes it. Context rules instead go into a lookup
// whose subtable the caller has already made.
QString TOpenTypeFeatureBuilder::WithoutLastSuffix(const TComplexGlyphName &aName)
{
    const QStringList &suffixes = aName.SuffixList();
    // Suffixes sc and ss01 leave sc. Without suffixes the length is -1, which mid reads as "up to
    // the end", so the empty list stays empty.
    return TComplexGlyphName::ToGlyphName(aName.Base(), aName.Script(), suffixes.mid(0, suffixes.size() - 1).join(u'.'));
}

QString TOpenTypeFeatureBuilder::LastSuffix(const TComplexGlyphName &aName)
{
    return aName.SuffixList().isEmpty() ? QString() : aName.SuffixList().last();
}

TGlyphContainer *TOpenTypeFeatureBuilder::GlyphByName(const QString &aName) const
{
    TGlyphContainer *glyph = nullptr;
    // An empty name is refused here, so callers can pass a name part that came out empty.
    return !aName.isEmpty() && fFontContainer.GlyphByName(aName, glyph) ? glyph : nullptr;
}

TGlyphContainer *TOpenTypeFeatureBuilder::GlyphByCodePoint(qint32 aCodePoint) const
{
    TGlyphContainer *glyph = nullptr;
    return fFontContainer.GlyphByCodepoint(aCodePoint, glyph) ? glyph : nullptr;
}

const TUnicodeMapping *TOpenTypeFeatureBuilder::CodePointInfo(TGlyphContainer *aGlyph)
{
    // A null glyph counts as code point -1, and any negative code point gives a null answer, as
    // does a missing GlobalUnicodeNames.
    const qint32 codePoint = aGlyph ? aGlyph->GetPreferredCodePoint() : -1;
    return GlobalUnicodeNames && codePoint >= 0 ? GlobalUnicodeNames->GetUnicodeCodePointInfo(codePoint) : nullptr;
}

bool TOpenTypeFeatureBuilder::BelongsTo(TGlyphContainer *aGlyph, quint32 aScript)
{
    const quint32 script = aGlyph->GetScript();
    return script == aScript || IsNeutralScript(script);
}

// Neutral scripts get no entry of their own; BelongsTo accepts their glyphs for whichever script
// it is asked about.
QList<quint32> TOpenTypeFeatureBuilder::KnownScripts() const
{
    QList<quint32> scripts;
    for (int s = 0; s < fScripts.Count(); ++s) {
        const quint32 script = fScripts.Items(s).fOpenTypeScriptEnum;
        if (IsKnownScriptTag(script) && !IsNeutralScript(script))
            scripts << script;
    }
    return scripts;
}

// Reads the glyph's index at once, so a result of GlyphByName or GlyphByCodePoint needs a null
// test before it comes here.
TGlyphClass *TOpenTypeFeatureBuilder::ClassOf(TGlyphContainer *aGlyph)
{
    return FeatureSet->GlyphClasses().ForceByGlyphId(aGlyph->GetGlyphIndex());
}

// The lists may arrive filled: a base already in aInputs is passed over, so when this runs for
// several suffixes the earlier ones take precedence.
void TOpenTypeFeatureBuilder::CollectSuffixPairs(const QString &aSuffix, quint32 aCategories, TGlyphList &aInputs,
                                                 TGlyphList &aOutputs)
{
    for (int g = 0; g < fFontContainer.Count(); ++g) {
        TGlyphContainer *glyph = fFontContainer[g];
        const TComplexGlyphName name(glyph->Name());
        if (LastSuffix(name) != aSuffix)
            continue;
        // Only one suffix comes off: for sc, a.ss01.sc pairs with a.ss01 and not with a.
        TGlyphContainer *base = GlyphByName(WithoutLastSuffix(name));
        if (!base || aInputs.contains(base))
            continue;
        if (aCategories != 0 && !InCategories(*base, aCategories))
            continue;
        aInputs << base;
        aOutputs << glyph;
    }
}

TGlyphContainer *TOpenTypeFeatureBuilder::ComponentGlyph(const TComplexGlyphName &aName, int aIndex) const
{
    if (TGlyphContainer *suffixed = GlyphByName(aName.LigatureWithSuffix(aIndex)))
        return suffixed;
    // A plain glyph that is no mark ends the search with null instead of going on to the bare
    // text. So f_i.sc is refused when f.sc is missing and f exists, rather than built from
    // unsuffixed letters.
    if (TGlyphContainer *plain = GlyphByName(aName.LigatureWithoutSuffix(aIndex)))
        return IsMarkGlyph(*plain) ? plain : nullptr;
    return GlyphByName(aName.Ligatures().at(aIndex));
}

bool TOpenTypeFeatureBuilder::AddLigatureFromName(TGSUBSimpleList &aItems, TGlyphContainer *aTarget,
                                                  const TComplexGlyphName &aName, int aMinimum, QSet<int> *aUsed)
{
    if (aUsed && aUsed->contains(aTarget->GetGlyphIndex()))
        return false;
    TGlyphList components;
    for (int i = 0; i < aName.Ligatures().size(); ++i) {
        TGlyphContainer *component = ComponentGlyph(aName, i);
        // One missing component refuses the whole ligature. A mark may stand later in the sequence
        // but not first.
        if (!component || (i == 0 && IsMarkGlyph(*component)))
            return false;
        components << component;
    }
    const int count = int(components.size());
    // With aMinimum 3, three or more components pass; with -2, exactly two. The items and aUsed
    // change only after this last test, so a refusal leaves both as they were.
    if (aMinimum > 0 ? count < aMinimum : count != -aMinimum)
        return false;
    AddItem(aItems, components, {aTarget});
    if (aUsed)
        aUsed->insert(aTarget->GetGlyphIndex());
    return true;
}

bool TOpenTypeFeatureBuilder::AddSequenceItem(TGSUBSimpleList &aItems, const QList<qint32> &aInput,
                                              TGlyphContainer *aTarget, bool aAllowRepeats, QSet<int> *aUsed)
{
    // aAllowRepeats lifts only this test. The target is still recorded below when a set is given,
    // so a later call without the permission finds it taken.
    if (!aTarget || (!aAllowRepeats && aUsed && aUsed->contains(aTarget->GetGlyphIndex())))
        return false;
    TGlyphList input;
    for (qint32 codePoint : aInput) {
        TGlyphContainer *glyph = GlyphByCodePoint(codePoint);
        if (!glyph)
            return false;
        input << glyph;
    }
    if (aUsed)
        aUsed->insert(aTarget->GetGlyphIndex());
    AddItem(aItems, input, {aTarget});
    return true;
}

bool TOpenTypeFeatureBuilder::AddSequenceItem(TGSUBSimpleList &aItems, const QList<qint32> &aInput, qint32 aTarget,
                                              bool aAllowRepeats, QSet<int> *aUsed)
{
    // A target code point the font lacks becomes null, which the other overload refuses.
    return AddSequenceItem(aItems, aInput, GlyphByCodePoint(aTarget), aAllowRepeats, aUsed);
}

// Each glyph fills one position through its class: f and i with the output f_i make two input
// positions and one output. The list takes ownership of the item; sorting is left for later.
void TOpenTypeFeatureBuilder::AddItem(TGSUBSimpleList &aItems, const TGlyphList &aInput, const TGlyphList &aOutput)
{
    auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet);
    for (TGlyphContainer *glyph : aInput)
        item->Input().Add(ClassOf(glyph));
    for (TGlyphContainer *glyph : aOutput)
        item->Output().Add(ClassOf(glyph));
    aItems.Add(std::move(item));
}

void TOpenTypeFeatureBuilder::AddPairsAsSingles(TGSUBSimpleList &aItems, const TGlyphList &aInputs,
                                                const TGlyphList &aOutputs)
{
    // Pairs are formed by index, so lists of unequal length add nothing at all.
    if (aInputs.size() != aOutputs.size())
        return;
    for (int i = 0; i < aInputs.size(); ++i)
        AddItem(aItems, {aInputs[i]}, {aOutputs[i]});
}

// Only for kinds whose subtable is a simple substitution, such as single or ligature, because the
// cast is unchecked. The lookup, reached through Parent(), is not registered yet and can serve as
// a nested one.
TAbstractGSUBSimpleLookupSub *TOpenTypeFeatureBuilder::NewSimpleLookup(const QString &aName, int aKind)
{
    return static_cast<TAbstractGSUBSimpleLookupSub *>(NewLookup(aName, aKind)->AddSubTable());
}

bool TOpenTypeFeatureBuilder::FinishLookup(TAbstractFeatureSetLookup *aLookup, quint32 aScript, quint32 aFeature,
                                           bool aInclude)
{
    auto *sub = static_cast<TAbstractGSUBSimpleLookupSub *>(aLookup->SubTables()[0]);
    // After false the lookup is gone, so pointers to it or its subtable must not be used again.
    if (!aInclude || sub->Items().IsEmpty()) {
        FeatureSet->DeleteLookup(aLookup);
        return false;
    }
    sub->SortItems();
    Register(aScript, aFeature, aLookup);
    return true;
}

void TOpenTypeFeatureBuilder::AddContextRule(TAbstractFeatureSetLookup *aLookup,
                                             const QList<TGlyphClass *> &aBackTrack,
                                             const QList<TGlyphClass *> &aInput,
                                             const QList<TGlyphClass *> &aLookAhead,
                                             TAbstractFeatureSetLookup *aNested)
{
    // Subtable 0 has to exist, so callers run AddSubTable before their first rule.
    auto *sub = static_cast<TAbstractContextBaseLookupSub *>(aLookup->SubTables()[0]);
    TContextRule *rule = sub->AddRule(aBackTrack, aInput, aLookAhead);
    // Without a nested lookup the rule still matches, which keeps the rules after it from acting
    // at that place.
    if (aNested)
        rule->SubstTables().Add(aNested, 0);
}

} // namespace vt
