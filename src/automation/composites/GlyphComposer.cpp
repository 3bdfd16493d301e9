/*
 * Finds the glyphs of the font a given glyph can be assembled from. Compose first lets
 * ComposeByGlyph settle the name, suffix, code point and recipe; then ComposeByComposite breaks
 * the recipe into glyphs or, without a recipe, ComposeByLigatureName splits the name into marks.
 * ComposeByComposite reads the fields the first step set, so the order matters. It consumes a
 * working list from the end, with TComposition looking for one glyph that covers several
 * components. The result is in fComposition, base first, and counts when fIsValid is set.
 */
#include "automation/composites/GlyphComposer.h"

#include "automation/composites/AnchorComposites.h"
#include "document/ComplexGlyphName.h"
#include "document/FontContainer.h"
#include "model/outlines/OutlineBase.h"
#include "model/vocabulary/AdobeGlyphListUnit.h"
#include "model/vocabulary/UnicodeNames.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

bool isMarkGlyph(const TGlyphContainer *aGlyph)
{
    return IsNonspacingMark(aGlyph->GetFirstCodePoint());
}

bool isUppercaseLetter(qint32 aCodePoint)
{
    const TUnicodeMapping *info = UnicodeInfoOf(aCodePoint);
    return info && info->GeneralCategory == gcUppercaseLetter;
}

bool isSmallCapSuffix(const QString &aSuffix)
{
    static const QStringList suffixes{QStringLiteral("c2sc"), QStringLiteral("smcp"), QStringLiteral("c2pc"),
                                      QStringLiteral("pcap"), QStringLiteral("pc"),   QStringLiteral("sc")};
    return suffixes.contains(aSuffix);
}

TGlyphContainer *glyphNamed(TFontContainer &aFont, const QString &aName)
{
    TGlyphContainer *glyph = nullptr;
    return aFont.GlyphByName(aName, glyph) ? glyph : nullptr;
}

TGlyphContainer *glyphMapped(TFontContainer &aFont, qint32 aCodePoint)
{
    TGlyphContainer *glyph = nullptr;
    return aCodePoint >= 0 && aFont.GlyphByCodepoint(aCodePoint, glyph) ? glyph : nullptr;
}

QString suffixed(const QString &aName, const QString &aSuffix)
{
    return aName + u'.' + aSuffix;
}

// Combining mark pairs that have code points of their own are not taken for
// a stack of the two marks.
bool isEncodedMarkPair(qint32 aCodePoint)
{
    return (aCodePoint >= 0x1DC4 && aCodePoint <= 0x1DC9) || (aCodePoint >= 0x1DCB && aCodePoint <= 0x1DCC);
}

double inkTop(TGlyphLayerMaster &aLayer)
{
    const TDoubleRect box = aLayer.Outline()->BoundingBoxInk();
    return std::max(box.Top, box.Bottom);
}

} // namespace

void TCompositeInfo::Done(TGlyphContainer *aGlyph, bool aIsMark)
{
    Valid = true;
    Glyph = aGlyph;
    IsMark = aIsMark;
}

void TGlyphComponent::BasedOn(const TCommonCompositeMember &aMember)
{
    // A member known by name alone gets -1 here, though its names can still find a glyph.
    MasterCodePoint = aMember.fCodePoints.value(0, -1);
    CodePoints = aMember.fCodePoints;
    GlyphNames = aMember.fGlyphNames;
}

bool TGlyphComponent::Matches(const TCommonCompositeMember &aMember) const
{
    return std::any_of(aMember.fCodePoints.begin(), aMember.fCodePoints.end(),
                       [this](qint32 c) { return CodePoints.contains(c); })
           || std::any_of(aMember.fGlyphNames.begin(), aMember.fGlyphNames.end(),
                          [this](const QString &n) { return GlyphNames.contains(n); });
}

const TGlyphComponent *TComposition::GetFirstNonMarkBefore(int aIndex) const
{
    for (int i = aIndex - 1; i >= 0; --i) {
        const TGlyphComponent &c = fItems[size_t(i)];
        // A component without code points cannot be told apart as mark or base, so the search
        // gives up instead of skipping it. A component returned has at least one code point, which
        // callers rely on when they call first().
        if (c.CodePoints.isEmpty())
            return nullptr;
        if (!IsNonspacingMark(c.CodePoints.first()))
            return &c;
    }
    return nullptr;
}

TCompositeInfo TComposition::FindComposite(int aStart, bool aSmallCaps) const
{
    // A single component is no composite, so with three components the starts 0 and 1 are
    // searched. A start past the end, which ComposeByComposite can pass, also ends here.
    if (aStart >= Count() - 1)
        return {};
    const TCompositeInfo byRecipe = findByRecipe(aStart);
    return byRecipe.Valid ? byRecipe : findByBuiltName(aStart, aSmallCaps);
}

TCompositeInfo TComposition::findByRecipe(int aStart) const
{
    TCompositeInfo result;
    const TCommonCompositesInstance2 &recipes = TAnchorComposites::Instance();
    const int length = Count() - aStart;
    for (int r = 0; r < recipes.Count(); ++r) {
        const TCommonComposite &recipe = *recipes.Get(r);
        // The recipe has to cover the components from aStart to the end: with three of them and a
        // start of 1, recipes of two members are compared.
        if (recipe.fMembers.size() != length)
            continue;
        bool matches = true;
        for (int j = 0; j < length && matches; ++j)
            matches = fItems[size_t(aStart + j)].Matches(recipe.fMembers[j]);
        if (!matches)
            continue;
        TGlyphContainer *glyph = glyphMapped(fFontContainer, recipe.fCodePoint);
        if (!glyph)
            glyph = glyphNamed(fFontContainer, recipe.fGlyphName);
        // A matching recipe whose glyph is not in the font does not end the search. Among several
        // that fit, the earliest in the list with a glyph wins, unlike GetByGlyphCodePoint, which
        // prefers the latest.
        if (glyph) {
            // The first member decides: a mark at the front means a stack of marks, a letter means
            // a finished base.
            result.Done(glyph, IsNonspacingMark(recipe.fMembers[0].fCodePoints.value(0, -1)));
            return result;
        }
    }
    return result;
}

// Candidate names of a glyph combining the components: the ligature form
// (dieresiscomb_acutecomb) and, for marks named "...comb", the short form
// (dieresisacutecomb), with ".case" variants first in an uppercase context.
TCompositeInfo TComposition::findByBuiltName(int aStart, bool aSmallCaps) const
{
    TCompositeInfo result;
    if (!GlobalGlyphNames)
        return result;
    const TGlyphComponent *base = GetFirstNonMarkBefore(aStart);
    const qint32 baseCode = base ? base->CodePoints.first() : -1;
    const bool uppercase = UnicodeInfoOf(baseCode) && (isUppercaseLetter(baseCode) || aSmallCaps);
    QStringList ligature;
    QString shortForm;
    bool shortValid = true, allMarks = true;
    for (int i = aStart; i < Count(); ++i) {
        const TGlyphComponent &c = fItems[size_t(i)];
        if (c.CodePoints.isEmpty())
            return result;
        const QString name = GlobalGlyphNames->GetGlyphNameEx(c.CodePoints.first());
        if (name.isEmpty())
            return result;
        if (!IsNonspacingMark(c.CodePoints.first()))
            allMarks = false;
        ligature << name;
        // For dieresiscomb and acutecomb this collects "dieresis" and "acute", and the closing
        // "comb" is added after the loop. One name without that ending rules the short form out;
        // the ligature form remains.
        if (name.size() >= 5 && name.endsWith(QLatin1String("comb")))
            shortForm += name.chopped(4);
        else
            shortValid = false;
    }
    shortForm += QLatin1String("comb");
    const QString joined = ligature.join(u'_');
    QStringList candidates;
    if (uppercase) {
        if (shortValid)
            candidates << suffixed(shortForm, QStringLiteral("case"));
        candidates << suffixed(joined, QStringLiteral("case"));
    }
    if (shortValid)
        candidates << shortForm;
    candidates << joined;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString &name : candidates) {
        TGlyphContainer *glyph = glyphNamed(fFontContainer, name);
        if (glyph && !isEncodedMarkPair(glyph->GetPreferredCodePoint())) {
            result.Done(glyph, allMarks);
            return result;
        }
    }
    return result;
}

TGlyphComposer::TGlyphComposer(TFontContainer &aFont, int aNarrowWidth)
    : fFontContainer(aFont), fComposition(aFont), fNarrowWidth(aNarrowWidth)
{
}

void TGlyphComposer::ComposeByGlyph(int aGlyph)
{
    fIsValid = false;
    fComposition.Items().clear();
    TGlyphContainer &glyph = *fFontContainer.Items(aGlyph);
    const TComplexGlyphName parsed(glyph.Name());
    fGlyphNameBase = parsed.GlyphNameWithoutSuffix();
    fGlyphNameSuffix = parsed.Suffixes();
    fBaseAsSmallCap = std::any_of(parsed.SuffixList().begin(), parsed.SuffixList().end(), isSmallCapSuffix);

    qint32 u = GlobalGlyphNames ? GlobalGlyphNames->GetUnicodeValue(fGlyphNameBase) : -1;
    if (fBaseAsSmallCap) {
        if (fGlyphNameBase == QLatin1String("jdotaccent"))
            u = 0x006A;
        else if (fGlyphNameBase == QLatin1String("idotaccent"))
            u = 0x0069;
        const TUnicodeMapping *info = UnicodeInfoOf(u);
        if (info && info->UppercaseMapping >= 0)
            u = info->UppercaseMapping;
    }
    const TGlyphContainer *named = glyphNamed(fFontContainer, fGlyphNameBase);
    fMasterCodepoint = named ? named->GetFirstCodePoint() : u <= 0 ? glyph.GetFirstCodePoint() : u;

    TCommonCompositesInstance2 &recipes = TAnchorComposites::Instance();
    // For the recipes found through u or the name without suffix, one member is not accepted;
    // those found by the glyph's own code point or full name may have one.
    const auto composed = [](TCommonComposite *r) { return r && r->fMembers.size() >= 2 ? r : nullptr; };
    fCommonComposite = recipes.GetByGlyphCodePoint(glyph.GetFirstCodePoint());
    if (!fCommonComposite) {
        fCommonComposite = recipes.GetByGlyphName(glyph.Name());
        if (fCommonComposite && fMasterCodepoint <= 0)
            fMasterCodepoint = fCommonComposite->fMembers.value(0).fCodePoints.value(0, -1);
    }
    if (!fCommonComposite)
        fCommonComposite = composed(recipes.GetByGlyphCodePoint(u));
    if (!fCommonComposite)
        fCommonComposite = composed(recipes.GetByGlyphName(fGlyphNameBase));
}

TComposition TGlyphComposer::workList() const
{
    TComposition work(fFontContainer);
    for (int j = 0; j < fCommonComposite->fMembers.size(); ++j) {
        const TCommonCompositeMember &member = fCommonComposite->fMembers[j];
        TGlyphComponent component;
        if (j == 0 && fBaseAsSmallCap) {
            // A small cap is built on the small letter's small-cap glyph.
            const qint32 first = member.fCodePoints.value(0, -1);
            const TUnicodeMapping *info = UnicodeInfoOf(first);
            component.MasterCodePoint = info && info->LowercaseMapping >= 0 ? info->LowercaseMapping : first;
            // A small-cap base takes over no names, so without Unicode data it stays empty,
            // FindGlyph finds nothing and the composition fails.
            if (UnicodeInfoOf(component.MasterCodePoint))
                component.CodePoints << component.MasterCodePoint;
        } else {
            component.BasedOn(member);
        }
        work.Items().push_back(component);
    }
    return work;
}

TGlyphContainer *TGlyphComposer::withSuffix(TGlyphContainer *aGlyph, const QString &aSuffix) const
{
    return glyphNamed(fFontContainer, suffixed(aGlyph->Name(), aSuffix));
}

bool TGlyphComposer::isNarrow(qint32 aBase) const
{
    TGlyphContainer *glyph = glyphMapped(fFontContainer, aBase);
    TGlyphLayerMaster *layer = glyph ? glyph->Layers().DefaultMaster() : nullptr;
    if (!layer)
        return false;
    const long width = std::lround(layer->Metrics().AdvanceWidth());
    // A width of zero does not count as narrow, and a glyph that is not in the font or has no
    // layer is treated the same way.
    return width > 0 && width < fNarrowWidth;
}

// The last component taken alone, in the glyph's style: the suffixed form,
// else (small caps, petite caps) a ".cap" mark; a letter must exist in the
// style. Plain glyphs take a ".narrow" mark over a narrow base.
TGlyphContainer *TGlyphComposer::lastAlone(const TComposition &aWork, TCompositeInfo &aFound) const
{
    const int k = aWork.Count() - 1;
    aFound = FindGlyph(aWork.Items()[size_t(k)]);
    if (!aFound.Valid)
        return nullptr;
    TGlyphContainer *held = aFound.Glyph;
    if (!fGlyphNameSuffix.isEmpty() && fGlyphNameSuffix != QLatin1String("dotless")) {
        QString name = held->Name();
        // The small cap of i or j goes by the plain letter: "idotless" becomes "i", so "i.smcp" is
        // what is looked for.
        if (fBaseAsSmallCap && (name == QLatin1String("idotless") || name == QLatin1String("jdotless")))
            name = name.left(1);
        if (TGlyphContainer *styled = glyphNamed(fFontContainer, suffixed(name, fGlyphNameSuffix)))
            return styled;
        const bool smallCap = fGlyphNameSuffix == QLatin1String("c2sc") || fGlyphNameSuffix == QLatin1String("smcp");
        const bool petiteCap = fGlyphNameSuffix == QLatin1String("c2pc") || fGlyphNameSuffix == QLatin1String("pcap");
        if (smallCap || petiteCap)
            if (TGlyphContainer *cap = withSuffix(held, QStringLiteral("cap")))
                held = cap;
        // Without a styled form a letter fails, which makes the whole composition invalid; a mark
        // or other sign is used in its plain or ".cap" form.
        return IsCasedLetter(held->GetFirstCodePoint()) ? nullptr : held;
    }
    const TGlyphComponent *base = aWork.GetFirstNonMarkBefore(k);
    if (base && isNarrow(base->CodePoints.first()))
        if (TGlyphContainer *narrow = withSuffix(held, QStringLiteral("narrow")))
            return narrow;
    return held;
}

// Marks over capitals (and over tall letters, for marks above) take their
// ".case" forms: a letter counts as tall when its ink reaches nearer to the
// cap height than to the x-height.
bool TGlyphComposer::takesCaseVariant(const TComposition &aWork, int aTail, qint32 aCombiningClass) const
{
    if (fBaseAsSmallCap)
        return true;
    const TGlyphComponent *base = aWork.GetFirstNonMarkBefore(aTail);
    if (!base || base->CodePoints.isEmpty() || !UnicodeInfoOf(base->CodePoints.first()))
        return false;
    const qint32 code = base->CodePoints.first();
    if (isUppercaseLetter(code))
        return true;
    // The Unicode combining classes for marks attached above right, above, and above right; marks
    // below a tall small letter keep their plain form, as its height does not concern them.
    if (aCombiningClass != 216 && aCombiningClass != 230 && aCombiningClass != 232)
        return false;
    TGlyphContainer *glyph = glyphMapped(fFontContainer, code);
    TGlyphLayerMaster *layer = glyph ? glyph->Layers().DefaultMaster() : nullptr;
    if (!layer || !layer->Outline())
        return false;
    const TGlyphMetrics heights = fFontContainer.GetMetricsByGlyphNameEx(*layer);
    const double top = inkTop(*layer);
    // With an x-height of 1000 and a cap height of 1400 the limit is 1200: ink up to 1250 compares
    // 250 with 150 and counts as tall, while 1150 compares 150 with 250 and does not.
    return top - heights.xHeightR > heights.CapHeightR - top;
}

void TGlyphComposer::ComposeByComposite()
{
    fIsValid = true;
    fComposition.Items().clear();
    TComposition work = workList();
    // Starts at 1, because a search from 0 could find the very glyph being composed. For A,
    // circumflex, acute the pair of marks is tried first; if it has no glyph, acute is taken alone
    // and i goes to 0, where A with circumflex can match as one glyph.
    int i = 1;
    while (work.Count() > 0) {
        const TUnicodeMapping *info = i < work.Count() ? UnicodeInfoOf(work.Items()[size_t(i)].MasterCodePoint) : nullptr;
        const qint32 combiningClass = info ? info->CanonicalCombiningClass : -1;
        TCompositeInfo found = work.FindComposite(i, fBaseAsSmallCap);
        if (found.Valid && !fGlyphNameSuffix.isEmpty())
            if (TGlyphContainer *styled = withSuffix(found.Glyph, fGlyphNameSuffix))
                found.Glyph = styled;
        int tail = i;
        // Without a glyph for the tail, a shorter tail is tried; at the end
        // the last component goes alone and the search restarts on the rest.
        int next = i;
        if (!found.Valid) {
            if (++i < work.Count())
                continue;
            tail = work.Count() - 1;
            // lastAlone also fills Valid and IsMark in found; its answer then replaces the glyph
            // by the styled one.
            found.Glyph = lastAlone(work, found);
            if (!found.Glyph) {
                // Components found up to here stay in fComposition, so callers have to look at
                // fIsValid first.
                fIsValid = false;
                return;
            }
            next = 0;
        }
        TGlyphContainer *glyph = found.Glyph;
        if (takesCaseVariant(work, tail, combiningClass))
            if (TGlyphContainer *cased = withSuffix(glyph, QStringLiteral("case")))
                glyph = cased;
        TGlyphComponent component;
        component.Glyph = glyph;
        component.MasterCodePoint = work.Items()[size_t(tail)].MasterCodePoint;
        component.IsMark = found.IsMark;
        // The list is worked off from its end, so putting each glyph in front leaves the base
        // first.
        fComposition.Items().insert(fComposition.Items().begin(), component);
        // At least one component goes here, and a pass that takes none raises i, so the loop ends.
        work.Items().erase(work.Items().begin() + tail, work.Items().end());
        i = next;
    }
}

void TGlyphComposer::ComposeByLigatureName(int aGlyph)
{
    fIsValid = false;
    fComposition.Items().clear();
    TComplexGlyphName parsed(fFontContainer.Items(aGlyph)->Name());
    if (!parsed.ExpandLigatures() || parsed.Ligatures().size() < 2)
        return;
    for (int j = 0; j < parsed.Ligatures().size(); ++j) {
        TGlyphContainer *glyph = nullptr;
        // One part that is missing or no mark spoils the whole: the parts collected so far are
        // dropped and fIsValid stays false. A name like "dieresiscomb_acutecomb" can pass, while a
        // ligature of letters gives nothing.
        if (!fFontContainer.GlyphFromDefinition(parsed.LigatureWithoutSuffix(j), glyph) || !isMarkGlyph(glyph)) {
            fComposition.Items().clear();
            return;
        }
        TGlyphComponent component;
        component.Glyph = glyph;
        component.MasterCodePoint = glyph->GetPreferredCodePoint();
        component.IsMark = true;
        fComposition.Items().push_back(component);
    }
    fIsValid = true;
}

void TGlyphComposer::Compose(int aGlyph)
{
    ComposeByGlyph(aGlyph);
    if (fCommonComposite)
        ComposeByComposite();
    else
        ComposeByLigatureName(aGlyph);
}

// Code points are tried before names, in the order listed. Whether the result is a mark depends on
// the glyph found, not on the component.
TCompositeInfo TGlyphComposer::FindGlyph(const TGlyphComponent &aComponent) const
{
    TCompositeInfo result;
    for (qint32 c : aComponent.CodePoints)
        if (TGlyphContainer *glyph = glyphMapped(fFontContainer, c)) {
            result.Done(glyph, isMarkGlyph(glyph));
            return result;
        }
    for (const QString &name : aComponent.GlyphNames)
        if (TGlyphContainer *glyph = glyphNamed(fFontContainer, name)) {
            result.Done(glyph, isMarkGlyph(glyph));
            return result;
        }
    return result;
}

bool TGlyphComposer::IsMark() const
{
    // An empty composition answers true as well, since there is no component to deny it.
    return std::all_of(fComposition.Items().begin(), fComposition.Items().end(),
                       [](const TGlyphComponent &c) { return c.IsMark; });
}

} // namespace vt
