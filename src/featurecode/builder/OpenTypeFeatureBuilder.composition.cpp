// The mark composition of 'ccmp': Latin bases that lose their dot before a
// top mark, marks that take a narrow, case or cap variant after certain
// bases, and, for every script, ligatures of stacked marks.
#include "featurecode/builder/BuilderGlyphTests.h"
#include "featurecode/builder/OpenTypeFeatureBuilder.h"

#include "document/ComplexGlyphName.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "layout/ContextLookup.h"
#include "layout/GSUBLigature.h"
#include "layout/GSUBSingle.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "model/vocabulary/UnicodeNames.h"

namespace vt {

namespace {

// These kinds must agree with the casts on AddSubTable below: a lookup made with kSingle gives a
// TGSUBSingleLookupSub, kLigature a TGSUBLigatureLookupSub, and kChainedContext a
// TGSUBChainedContextLookupSub.
constexpr int kSingle = 11;
constexpr int kLigature = 14;
constexpr int kChainedContext = 15;

const quint32 kLatin = TagSignature('l', 'a', 't', 'n');
const quint32 kCcmp = TagSignature('c', 'c', 'm', 'p');

} // namespace

// Replaces a dotted base by its dotless form when a top mark follows, so that i with an acute does
// not show both dot and accent. It needs the class that markStep leaves in fClassMarkTop and does
// nothing without it, so it must run after the Latin anchor classes.
void TOpenTypeFeatureBuilder::dotlessStep()
{
    if (!fClassMarkTop)
        return;
    TGlyphList inputs, outputs;
    for (const auto &[dotted, dotless] : {std::pair{0x0069, 0x0131}, std::pair{0x006A, 0x0237}}) {
        TGlyphContainer *from = GlyphByCodePoint(dotted);
        TGlyphContainer *to = GlyphByCodePoint(dotless);
        if (from && to) {
            inputs << from;
            outputs << to;
        }
    }
    CollectSuffixPairs(QStringLiteral("dotless"), kCasedLetters, inputs, outputs);
    if (inputs.isEmpty())
        return;
    // The class is fetched by name and not remade, so glyphs are added with the unique variant to
    // keep a repeated run from entering them twice.
    TGlyphClass *bases = FeatureSet->GlyphClasses().ForceByName(QStringLiteral("latn_base_todotless"));
    TAbstractFeatureSetLookup *nested = NewLookup(QStringLiteral("latn_ccmp_todotless_ref"), kSingle);
    auto *pairs = static_cast<TGSUBSingleLookupSub *>(nested->AddSubTable());
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        pairs->AddPair(inputs[i]->GetGlyphIndex(), outputs[i]->GetGlyphIndex());
        bases->AddUniqueGlyphByID(inputs[i]->GetGlyphIndex());
    }
    TAbstractFeatureSetLookup *lookup = NewLookup(QStringLiteral("latn_ccmp_todotless"), kChainedContext);
    Register(kLatin, kCcmp, lookup);
    // With this filter other marks are passed over, so a mark below standing between the i and the
    // acute does not prevent the match.
    lookup->SetFilterClass(fClassMarkTop);
    auto *rules = static_cast<TGSUBChainedContextLookupSub *>(lookup->AddSubTable());
    // The base is the input and the mark only looked at after it; index 0 applies the nested
    // lookup to the base. The nested lookup is not registered, since alone it would take the dot
    // off every i.
    rules->AddRule({}, {bases}, {fClassMarkTop})->SubstTables().Add(nested, 0);
    rules->CreatePrettyRuleNames(true);
}

// Works the other way round from dotlessStep: the base before stays as it is and the mark is
// replaced by its variant. aStep forms the names of classes and lookups, aIsBase picks the bases,
// and the suffixes are collected in the order given.
void TOpenTypeFeatureBuilder::markCompositionStep(const QString &aStep, const QStringList &aSuffixes,
                                                  bool aNewBaseClass,
                                                  const std::function<bool(TGlyphContainer &)> &aIsBase)
{
    TGlyphList inputs, outputs;
    for (const QString &suffix : aSuffixes)
        CollectSuffixPairs(suffix, kNonspacingMarks, inputs, outputs);
    if (inputs.isEmpty())
        return;
    TGlyphClassList &classes = FeatureSet->GlyphClasses();
    const QString baseName = QStringLiteral("latn_base_") + aStep;
    // A new class holds only the bases found now; a fetched one keeps the glyphs it already had
    // and gains the missing ones.
    TGlyphClass *bases = aNewBaseClass ? NewClass(baseName) : classes.ForceByName(baseName);
    for (int g = 0; g < fFontContainer.Count(); ++g) {
        TGlyphContainer &glyph = *fFontContainer[g];
        if (IsLatinLike(glyph) && aIsBase(glyph))
            bases->AddUniqueGlyphByID(g);
    }
    if (aNewBaseClass && bases->GlyphCount() == 0) {
        // The references are counted anew before the class is dropped, so that the removal goes by
        // its present use.
        FeatureSet->ClearReferences();
        FeatureSet->Lookups().ReferenceClasses(false);
        classes.RemoveUnreferenced(bases);
        return;
    }
    TGlyphClass *marks = classes.ForceByName(QStringLiteral("latn_mark_to") + aStep);
    TAbstractFeatureSetLookup *nested = NewLookup(QStringLiteral("latn_ccmp_to") + aStep + QStringLiteral("_ref"), kSingle);
    auto *pairs = static_cast<TGSUBSingleLookupSub *>(nested->AddSubTable());
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        pairs->AddPair(inputs[i]->GetGlyphIndex(), outputs[i]->GetGlyphIndex());
        marks->AddUniqueGlyphByID(inputs[i]->GetGlyphIndex());
    }
    TAbstractFeatureSetLookup *lookup = NewLookup(QStringLiteral("latn_ccmp_to") + aStep, kChainedContext);
    Register(kLatin, kCcmp, lookup);
    lookup->SetFilterClass(marks);
    auto *rules = static_cast<TGSUBChainedContextLookupSub *>(lookup->AddSubTable());
    // Here the bases stand before the input, so index 0 is the mark.
    rules->AddRule({bases}, {marks}, {})->SubstTables().Add(nested, 0);
    rules->CreatePrettyRuleNames(true);
}

// Makes ligatures from two sources: glyphs whose name lists several components, and marks whose
// Unicode decomposition is a space followed by two characters. Both are tied to the script by the
// mark they contain or are.
void TOpenTypeFeatureBuilder::stackedMarkStep(quint32 aScript)
{
    const bool arabic = aScript == TagSignature('a', 'r', 'a', 'b');
    TAbstractFeatureSetLookup *lookup =
        NewLookup(TagSignatureToString(aScript) + QStringLiteral("_ccmp_mark_stacked"), kLigature);
    if (IsRightToLeftScript(aScript))
        lookup->SetFlags(kLookupFlagRightToLeft);
    auto *sub = static_cast<TGSUBLigatureLookupSub *>(lookup->AddSubTable());
    TGlyphClassList &classes = FeatureSet->GlyphClasses();
    const auto addItem = [&](const QList<int> &aInput, int aOutput) {
        auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet);
        for (const int glyph : aInput)
            item->Input().Add(classes.ForceByGlyphId(glyph));
        item->Output().Add(classes.ForceByGlyphId(aOutput));
        sub->Items().Add(std::move(item));
    };
    for (int g = 0; g < fFontContainer.Count(); ++g) {
        TGlyphContainer &glyph = *fFontContainer[g];
        const TComplexGlyphName name(glyph.Name());
        // The first component alone decides whether this is a mark ligature of the script; the
        // glyph itself is not asked for its type.
        TGlyphContainer *first = name.Ligatures().size() > 1 ? GlyphByName(name.LigatureWithoutSuffix(0)) : nullptr;
        if (first && IsMarkGlyph(*first) && UsedWithScript(*first, aScript)) {
            QList<int> components;
            for (int c = 0; c < name.Ligatures().size(); ++c) {
                TGlyphContainer *component = ComponentGlyph(name, c);
                if (!component)
                    break;
                components.append(component->GetGlyphIndex());
            }
            // A missing component ends the loop above early and leaves the list short. The whole
            // ligature is then dropped, since a shorter sequence would match the wrong text.
            if (components.size() != name.Ligatures().size())
                continue;
            addItem(components, g);
            // Arabic vowel signs and shadda may be stored in either order, so components 1, 2, 3
            // are also entered as 3, 2, 1.
            if (arabic)
                addItem(QList<int>(components.rbegin(), components.rend()), g);
            continue;
        }
        if (!IsMarkGlyph(glyph) || !UsedWithScript(glyph, aScript) || !GlobalUnicodeNames)
            continue;
        // An example is U+FC60, which decomposes to a space, U+064E and U+0651. The space only
        // carries the marks and is dropped. Characters with a single mark after the space fail the
        // test of the third mapping.
        const TUnicodeMapping *character = GlobalUnicodeNames->GetUnicodeCodePointInfo(glyph.GetPreferredCodePoint());
        if (!character || character->DecompositionType != dtIsolated || character->DecompositionMapping1 != 0x20
            || character->DecompositionMapping2 <= 0x20 || character->DecompositionMapping3 <= 0x20)
            continue;
        TGlyphContainer *one = nullptr;
        TGlyphContainer *two = nullptr;
        if (!fFontContainer.GlyphByCodepoint(character->DecompositionMapping2, one)
            || !fFontContainer.GlyphByCodepoint(character->DecompositionMapping3, two))
            continue;
        addItem({one->GetGlyphIndex(), two->GetGlyphIndex()}, g);
        addItem({two->GetGlyphIndex(), one->GetGlyphIndex()}, g);
    }
    // Registering waits until here so that no feature refers to a lookup that is deleted for want
    // of items.
    if (sub->Empty()) {
        FeatureSet->DeleteLookup(lookup);
        return;
    }
    sub->SortItems();
    Register(aScript, kCcmp, lookup);
}

} // namespace vt
