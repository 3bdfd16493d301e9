/*
 * Turns the chosen feature groups into a series of builder calls. RunFeatureGeneration goes
 * through the choices from top to bottom and talks only to the interface, while
 * CreateFeatureBuilderCalls supplies the implementation that hands each call to a real feature
 * builder. The sequence of statements alone fixes the order of the calls, and the texts for the
 * user are collected on the way.
 */
#include "gui/otdesigner/FeatureGeneration.h"

#include "featurecode/builder/OpenTypeFeatureBuilder.h"
#include "model/vocabulary/OpenTypeTags.h"

namespace vt::otdesigner {

namespace {

// The parameter type takes four characters and the closing zero, so a tag literal of another
// length does not compile.
constexpr quint32 GenerationTag(const char (&aText)[5])
{
    return TagSignature(aText[0], aText[1], aText[2], aText[3]);
}

class TBuilderCalls : public IFeatureGenerationCalls {
public:
    TBuilderCalls(TFontContainer &aFont, TOpenTypeFeatureSet &aFeatureSet) : fBuilder(aFont)
    {
        // The builder gets the address of the caller's set, not a copy, so the set must stay alive
        // while calls are made.
        fBuilder.FeatureSet = &aFeatureSet;
    }
    void AddLoclCustom() override { fBuilder.AddLoclCustom(); }
    void AddLoclCommon() override { fBuilder.AddLoclCommon(); }
    void AddAalt() override { fBuilder.AddAalt(); }
    void AddLigaturesLiga(bool aInclude) override { fBuilder.AddLigaturesLiga(aInclude); }
    void AddHist(bool aInclude) override { fBuilder.AddHist(aInclude); }
    void AddLigaturesHlig(bool aInclude) override { fBuilder.AddLigaturesHlig(aInclude); }
    void AddLigaturesDlig() override { fBuilder.AddLigaturesDlig(); }
    void AddAnchorBased() override { fBuilder.AddAnchorBased(); }
    void AddFractions(bool aMathProof) override { fBuilder.AddFractions(aMathProof); }
    void AddAltFractions() override { fBuilder.AddAltFractions(); }
    void AddOrnaments() override { fBuilder.AddOrnaments(); }
    bool AddCapitalSpacing(qint32 aKind, double aFactor) override { return fBuilder.AddCapitalSpacing(aKind, aFactor); }
    void AddCapitals(quint32 aFeature) override { fBuilder.AddCapitals(aFeature); }
    void AddStylisticSets() override { fBuilder.AddStylisticSets(); }
    void AddSalt() override { fBuilder.AddSalt(); }
    void AddCharacterVariants() override { fBuilder.AddCharacterVariants(); }
    void AddOrdinals(bool aExtended) override { fBuilder.AddOrdinals(aExtended); }
    void AddSwash() override { fBuilder.AddSwash(); }
    void AddGenericSubst(quint32 aFeature) override { fBuilder.AddGenericSubst(aFeature); }
    void AddCursivePositioning() override { fBuilder.AddCursivePositioning(); }
    void AddIMF(quint32 aFeature) override { fBuilder.AddIMF(aFeature); }

private:
    TOpenTypeFeatureBuilder fBuilder;
};

} // namespace

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be visible in this source file only.
const QString kCapitalSpacingLeftText =
    QStringLiteral("Capital Spacing (cpsp) was not generated: the font's 'cpsp' feature already holds lookups of "
                   "its own.");

QStringList RunFeatureGeneration(const TFeatureGenerationChoices &aChoices, IFeatureGenerationCalls &aCalls)
{
    const TFeatureGenerationChoices &c = aChoices;
    QStringList notes;
    if (c.LoclCustom)
        aCalls.AddLoclCustom();
    if (c.LoclCommon)
        aCalls.AddLoclCommon();
    if (c.Aalt)
        aCalls.AddAalt();
    aCalls.AddLigaturesLiga(c.Liga);
    // The one choice Hlig drives both this call and the next, so historical forms and historical
    // ligatures are switched together.
    aCalls.AddHist(c.Hlig);
    aCalls.AddLigaturesHlig(c.Hlig);
    if (c.Dlig)
        aCalls.AddLigaturesDlig();
    if (c.AnchorBased)
        aCalls.AddAnchorBased();
    if (c.Fractions)
        aCalls.AddFractions(c.FractionsAdv);
    if (c.AltFractions)
        aCalls.AddAltFractions();
    if (c.Ornaments)
        aCalls.AddOrnaments();
    // The && keeps the builder from being called when the group is not chosen, so a note can only
    // come from a call that answered false. The percentage becomes a factor here: 5 is passed as
    // 0.05. The field is a double, so the division keeps its fraction.
    if (c.CapitalSpacing && !aCalls.AddCapitalSpacing(c.CapitalSpacingKind, c.CapitalSpacingPercent / 100))
        notes << kCapitalSpacingLeftText;
    // One choice covers two features, each with its own call; petite capitals below work the same
    // way.
    if (c.SmallCapitals) {
        aCalls.AddCapitals(GenerationTag("c2sc"));
        aCalls.AddCapitals(GenerationTag("smcp"));
    }
    if (c.PetiteCapitals) {
        aCalls.AddCapitals(GenerationTag("c2pc"));
        aCalls.AddCapitals(GenerationTag("pcap"));
    }
    if (c.StylisticSets)
        aCalls.AddStylisticSets();
    if (c.Salt)
        aCalls.AddSalt();
    if (c.CharacterVariants)
        aCalls.AddCharacterVariants();
    if (c.Ordinals)
        aCalls.AddOrdinals(c.OrdinalsAdv);
    if (c.Swsh)
        aCalls.AddSwash();
    // Features that need nothing but their tag share one call. The rows are also the call order,
    // from sinf to tnum, so moving a row moves its call.
    const std::pair<bool, quint32> generic[] = {
        {c.Sinf, GenerationTag("sinf")}, {c.Zero, GenerationTag("zero")}, {c.Nalt, GenerationTag("nalt")}, {c.Case, GenerationTag("case")},
        {c.Subs, GenerationTag("subs")}, {c.Sups, GenerationTag("sups")}, {c.Titl, GenerationTag("titl")}, {c.Lnum, GenerationTag("lnum")},
        {c.Onum, GenerationTag("onum")}, {c.Pnum, GenerationTag("pnum")}, {c.Tnum, GenerationTag("tnum")},
    };
    for (const auto &[chosen, tag] : generic)
        if (chosen)
            aCalls.AddGenericSubst(tag);
    if (c.Curs)
        aCalls.AddCursivePositioning();
    if (c.Init)
        aCalls.AddIMF(GenerationTag("init"));
    if (c.Medi) {
        // AddIMF takes one tag at a time, so the numbered variants of a form need calls of their
        // own.
        aCalls.AddIMF(GenerationTag("medi"));
        aCalls.AddIMF(GenerationTag("med2"));
    }
    if (c.Fina) {
        aCalls.AddIMF(GenerationTag("fina"));
        aCalls.AddIMF(GenerationTag("fin2"));
        aCalls.AddIMF(GenerationTag("fin3"));
    }
    if (c.Isol)
        aCalls.AddIMF(GenerationTag("isol"));
    return notes;
}

std::unique_ptr<IFeatureGenerationCalls> CreateFeatureBuilderCalls(TFontContainer &aFont,
                                                                  TOpenTypeFeatureSet &aFeatureSet)
{
    return std::make_unique<TBuilderCalls>(aFont, aFeatureSet);
}

} // namespace vt::otdesigner
