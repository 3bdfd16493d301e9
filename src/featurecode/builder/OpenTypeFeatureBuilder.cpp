/*
 * Builds the anchor-based positioning of a font, attaching marks to bases, ligatures and other
 * marks and joining cursive letters, and runs the 'ccmp' steps between them. AddAnchorBased goes
 * script by script and handles the anchor classes first, because the Latin steps use the top-mark
 * class that markStep leaves in fClassMarkTop. The narrow step also uses the width measured once
 * in the constructor. Lookups and classes are made under fixed names through NewLookup and
 * NewClass, which remove an earlier holder of the name, so a repeated run replaces its results.
 * Register then ties a lookup to its script and feature.
 */
#include "featurecode/builder/OpenTypeFeatureBuilder.h"

#include "featurecode/builder/BuilderGlyphTests.h"

#include "document/ComplexGlyphName.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "layout/AnchorClasses.h"
#include "layout/GPOSCursive.h"
#include "layout/GPOSMarkAttachment.h"
#include "layout/GlyphAnchors.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QSet>

#include <cmath>

namespace vt {

namespace {

// The feature set's lookup factory's kinds.
constexpr int kMarkToBase = 3;
// As with the other kinds, the number passed to NewLookup must agree with the type its subtable is
// cast to.
constexpr int kMarkToMark = 4;
constexpr int kMarkToLigature = 6;
constexpr int kCursive = 7;

const quint32 kArabic = TagSignature('a', 'r', 'a', 'b');

QString scriptText(quint32 aScript)
{
    return TagSignatureToString(aScript);
}

} // namespace

// The builder works directly on the font's own feature set, so the font container must outlive it.
// The fast name search is opened before computeNarrowWidth, which already looks glyphs up by name.
TOpenTypeFeatureBuilder::TOpenTypeFeatureBuilder(TFontContainer &aFontContainer)
    : FeatureSet(&aFontContainer.GetFeatureSet()), fFontContainer(aFontContainer), fScripts(aFontContainer)
{
    fFontContainer.BeginFastGlyphNameSearch();
    computeNarrowWidth();
}

// Closes the search opened in the constructor; the two calls belong together as a pair.
TOpenTypeFeatureBuilder::~TOpenTypeFeatureBuilder()
{
    fFontContainer.EndFastGlyphNameSearch();
}

// The earlier lookup is deleted before the new one is named, as deletion goes by name. Pointers to
// the earlier lookup must not be used afterwards.
TAbstractFeatureSetLookup *TOpenTypeFeatureBuilder::NewLookup(const QString &aName, int aKind)
{
    FeatureSet->DeleteLookup(aName);
    TAbstractFeatureSetLookup *lookup = FeatureSet->AddLookup(aKind);
    lookup->SetName(aName);
    return lookup;
}

// Removing the class first makes the result start empty, where ForceByName alone would hand back
// the old one with its glyphs. Pointers kept to the old class become invalid.
TGlyphClass *TOpenTypeFeatureBuilder::NewClass(const QString &aName)
{
    if (TGlyphClass *existing = FeatureSet->GlyphClasses().GetClassByName(aName))
        FeatureSet->RemoveClass(existing);
    return FeatureSet->GlyphClasses().ForceByName(aName);
}

void TOpenTypeFeatureBuilder::Register(quint32 aScript, quint32 aFeature, TAbstractFeatureSetLookup *aLookup)
{
    FeatureSet->AddLookupToFeature(aScript, aFeature, false, aLookup);
}

// Finds the width below which a base counts as narrow: the widest ink of the plain marks that have
// a narrow variant. If two such marks measure 180 and 240, the result is 240. Without any,
// fNarrowWidth keeps its initial value.
void TOpenTypeFeatureBuilder::computeNarrowWidth()
{
    int widest = -1;
    for (int g = 0; g < fFontContainer.Count(); ++g) {
        const TComplexGlyphName parsed(fFontContainer[g]->Name());
        if (parsed.SuffixList().isEmpty() || parsed.SuffixList().last() != QLatin1String("narrow"))
            continue;
        TGlyphContainer *mark = GlyphByName(parsed.GlyphNameWithoutSuffix());
        if (!mark || !IsMarkGlyph(*mark))
            continue;
        TOutlineBase *outline = mark->Layers().MainOutline();
        if (!outline)
            continue;
        // The plain mark is measured, not its narrow variant, since it is the plain one that would
        // stick out over the base.
        const TDoubleRect ink = outline->BoundingBoxInk();
        widest = std::max(widest, int(std::nearbyint(ink.Right - ink.Left)));
    }
    if (widest > 0)
        fNarrowWidth = widest;
}

void TOpenTypeFeatureBuilder::AddAnchorBased()
{
    static const quint32 kLatin = TagSignature('l', 'a', 't', 'n');
    for (int s = 0; s < fScripts.Count(); ++s) {
        const quint32 script = fScripts.Items(s).fOpenTypeScriptEnum;
        if (!IsKnownScriptTag(script) || IsNeutralScript(script))
            continue;
        // All anchor classes are done before the Latin steps, as any of them may be the one named
        // top.
        TAnchorClassList &classes = FeatureSet->AnchorClasses();
        for (int c = 0; c < classes.Count(); ++c)
            markStep(script, *classes.Items(c));
        if (script == kLatin) {
            dotlessStep();
            markCompositionStep(QStringLiteral("narrow"), {QStringLiteral("narrow")}, false,
                                [this](TGlyphContainer &aGlyph) { return IsNarrowBase(aGlyph, fNarrowWidth); });
            markCompositionStep(QStringLiteral("case"), {QStringLiteral("case"), QStringLiteral("cap")}, false,
                                [](TGlyphContainer &aGlyph) { return IsCaseBase(aGlyph); });
            // Only this step has its base class made anew, and it gives up when no base is found.
            markCompositionStep(QStringLiteral("cap"), {QStringLiteral("cap")}, true,
                                [](TGlyphContainer &aGlyph) { return IsCapBase(aGlyph); });
        }
        stackedMarkStep(script);
    }
}

// Makes the mark lookups of one script for one anchor class. Glyphs are sorted into five classes
// by their type and by the side of the anchor they carry; lookups follow only where both sides
// have glyphs, and classes left without a lookup are offered for removal at the end.
void TOpenTypeFeatureBuilder::markStep(quint32 aScript, TAnchorClass &aAnchorClass)
{
    const QString anchor = aAnchorClass.Name();
    if (anchor.startsWith(u'#'))
        return;
    TOpenTypeFeatureSet &set = *FeatureSet;
    // The references are counted afresh here because the RemoveUnreferenced calls below depend on
    // them.
    set.ClearReferences();
    set.Lookups().ReferenceClasses(false);
    const QString prefix = scriptText(aScript);
    const bool latinTop = aScript == TagSignature('l', 'a', 't', 'n')
                          && FeatureSet->AnchorClasses().FindClass(QStringLiteral("top")) == &aAnchorClass;
    // The class it pointed to goes with the NewClass below.
    if (latinTop)
        fClassMarkTop = nullptr;
    TGlyphClass *base = NewClass(prefix + QStringLiteral("_base_") + anchor);
    TGlyphClass *liga = NewClass(prefix + QStringLiteral("_liga_") + anchor);
    TGlyphClass *mark = NewClass(prefix + QStringLiteral("_mark_") + anchor);
    TGlyphClass *mkmkBase = NewClass(prefix + QStringLiteral("_mkmk_base_") + anchor);
    TGlyphClass *mkmkMark = NewClass(prefix + QStringLiteral("_mkmk_mark_") + anchor);

    QList<int> bases, ligatures, marks, markBases;
    // Counts the glyphs that belong to the script itself. Neutral ones are collected too, but
    // cannot justify a lookup alone.
    int ownScript = 0;
    const TGlyphAnchors &anchors = set.Anchors();
    for (int g = 0; g < fFontContainer.Count(); ++g) {
        TGlyphContainer *glyph = fFontContainer[g];
        const quint32 script = glyph->GetScript();
        if (script != aScript && !IsNeutralScript(script))
            continue;
        const TGlyphOpenTypeType type = glyph->OTTypeUsed();
        const bool exact = script == aScript;
        // With true the search is for the anchor by which a glyph is attached, with false for the
        // one others attach to. A mark can have both and is then listed in marks and in markBases.
        if (anchors.FindAnchorSet(g, &aAnchorClass, true) && type == gotMark) {
            marks.append(g);
            ownScript += exact;
        }
        if (anchors.FindAnchorSet(g, &aAnchorClass, false)) {
            if (type == gotBase)
                bases.append(g);
            else if (type == gotLigature)
                ligatures.append(g);
            else if (type == gotMark)
                markBases.append(g);
            ownScript += exact && type != gotMark;
        }
    }
    const QSet<int> markSet(marks.begin(), marks.end());
    QList<int> pureBases;
    for (const int g : std::as_const(bases))
        if (!markSet.contains(g))
            pureBases.append(g);
    // Neutral glyphs alone make no lookups.
    if (ownScript == 0)
        marks.clear();
    base->AddGlyphByIDs(pureBases);
    liga->AddGlyphByIDs(ligatures);
    // If marks was cleared above, this class stays empty and the test further down sends
    // everything to the removal branch.
    mark->AddGlyphByIDs(marks);
    mkmkBase->AddGlyphByIDs(markBases);
    mkmkMark->AddGlyphByIDs(marks);

    const bool rightToLeft = IsRightToLeftScript(aScript);
    bool madeMarkToMark = false;
    // Each lookup gets one subtable with a single class on either side, and the marks are bound to
    // the anchor class at which they attach.
    auto fill = [&](TAbstractFeatureSetLookup *aLookup, TGlyphClass *aBases, TGlyphClass *aMarks) {
        auto *sub = static_cast<TGPOSMarkToXXXLookupSub *>(aLookup->AddSubTable());
        sub->Base().Add(aBases);
        sub->Mark().Add(aMarks);
        sub->Pairs().ForceAnchor(aMarks, &aAnchorClass);
    };
    if (base->GlyphCount() + liga->GlyphCount() > 0 && mark->GlyphCount() > 0) {
        // Set only when the class is going to be used by a lookup. In every other case the pointer
        // stays null and dotlessStep leaves the font alone.
        if (latinTop)
            fClassMarkTop = mark;
        if (base->GlyphCount() > 0) {
            TAbstractFeatureSetLookup *lookup = NewLookup(prefix + QStringLiteral("_mark_") + anchor, kMarkToBase);
            if (rightToLeft)
                lookup->SetFlags(kLookupFlagRightToLeft);
            Register(aScript, TagSignature('m', 'a', 'r', 'k'), lookup);
            fill(lookup, base, mark);
            // Mark-to-mark is made only beside a mark-to-base lookup, and after it, so that marks
            // are placed on the base before others are stacked on them.
            if (mkmkBase->GlyphCount() > 0 && mkmkMark->GlyphCount() > 0) {
                TAbstractFeatureSetLookup *mkmk = NewLookup(prefix + QStringLiteral("_mkmk_") + anchor, kMarkToMark);
                if (rightToLeft)
                    mkmk->SetFlags(kLookupFlagRightToLeft);
                Register(aScript, TagSignature('m', 'k', 'm', 'k'), mkmk);
                fill(mkmk, mkmkBase, mkmkMark);
                madeMarkToMark = true;
            }
        } else {
            set.GlyphClasses().RemoveUnreferenced(base);
        }
        if (liga->GlyphCount() > 0) {
            TAbstractFeatureSetLookup *lookup =
                NewLookup(prefix + QStringLiteral("_mklg_") + anchor, kMarkToLigature);
            if (aScript == kArabic)
                lookup->SetFlags(kLookupFlagRightToLeft);
            Register(aScript, TagSignature('m', 'a', 'r', 'k'), lookup);
            fill(lookup, liga, mark);
        } else {
            set.GlyphClasses().RemoveUnreferenced(liga);
        }
    } else {
        set.GlyphClasses().RemoveUnreferenced(base);
        set.GlyphClasses().RemoveUnreferenced(liga);
        set.GlyphClasses().RemoveUnreferenced(mark);
    }
    // One flag covers all the ways of not reaching the mark-to-mark lookup, so its two classes are
    // handled in a single place.
    if (!madeMarkToMark) {
        set.GlyphClasses().RemoveUnreferenced(mkmkBase);
        set.GlyphClasses().RemoveUnreferenced(mkmkMark);
    }
}

// Makes one cursive lookup for each known script that is not neutral, from the glyphs with entry
// or exit anchors.
void TOpenTypeFeatureBuilder::AddCursivePositioning()
{
    // In these scripts glyphs of neutral script take part in the joining too; elsewhere only
    // glyphs of exactly the script do.
    static const QList<quint32> kNeutralJoins{TagSignature('d', 'e', 'v', '2'), TagSignature('d', 'e', 'v', 'a'),
                                              kArabic, TagSignature('s', 'y', 'r', 'c'),
                                              TagSignature('b', 'e', 'n', 'g'), TagSignature('h', 'e', 'b', 'r')};
    TOpenTypeFeatureSet &set = *FeatureSet;
    for (int s = 0; s < fScripts.Count(); ++s) {
        const quint32 script = fScripts.Items(s).fOpenTypeScriptEnum;
        if (!IsKnownScriptTag(script) || IsNeutralScript(script))
            continue;
        const QString name = scriptText(script) + QStringLiteral("_curs");
        TAbstractFeatureSetLookup *lookup = NewLookup(name, kCursive);
        // Marks are ignored so that a vowel sign between two letters does not break their
        // connection.
        lookup->SetFlags(kLookupFlagIgnoreMarks | (IsRightToLeftScript(script) ? kLookupFlagRightToLeft : 0));
        auto *sub = static_cast<TGPOSCursiveLookupSub *>(lookup->AddSubTable());
        const bool neutralsJoin = kNeutralJoins.contains(script);
        for (int g = 0; g < fFontContainer.Count(); ++g) {
            const quint32 own = fFontContainer[g]->GetScript();
            if (own != script && !(neutralsJoin && IsNeutralScript(own)))
                continue;
            // The exit side goes into Base and the entry side into Mark. A glyph joining on both
            // sides is entered in both, each time as a class of its own.
            if (set.Anchors().FindExit(g, nullptr))
                sub->Base().AddUnique(set.GlyphClasses().ForceByGlyphId(g));
            if (set.Anchors().FindEntry(g, nullptr))
                sub->Mark().AddUnique(set.GlyphClasses().ForceByGlyphId(g));
        }
        // The lookup was made before it was known whether anything joins, which also removed one
        // left under that name. An empty one is deleted again and not registered.
        if (sub->Empty())
            set.DeleteLookup(lookup);
        else
            Register(script, TagSignature('c', 'u', 'r', 's'), lookup);
    }
}

} // namespace vt
