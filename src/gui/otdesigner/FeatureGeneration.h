// "Generate and Update": the feature groups the user chose, run in a fixed
// order against the calls of the feature builder. The calls are an
// interface so that the order and the arguments can be checked without
// building features from a real font.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace vt {
class TFontContainer;
class TOpenTypeFeatureSet;
}

namespace vt::otdesigner {

// The boxes of the generation settings dialog, by feature group.
struct TFeatureGenerationChoices {
    bool LoclCustom = false;
    bool LoclCommon = false;
    bool Aalt = false;
    bool Liga = false;
    bool Hlig = false;
    bool Dlig = false;
    bool AnchorBased = false;
    bool Fractions = false;
    bool FractionsAdv = false;
    bool AltFractions = false;
    bool Ornaments = false;
    bool CapitalSpacing = false;
    int CapitalSpacingKind = 0;
    double CapitalSpacingPercent = 0;
    bool SmallCapitals = false;
    bool PetiteCapitals = false;
    bool StylisticSets = false;
    bool Salt = false;
    bool CharacterVariants = false;
    bool Ordinals = false;
    bool OrdinalsAdv = false;
    bool Swsh = false;
    bool Sinf = false;
    bool Zero = false;
    bool Nalt = false;
    bool Case = false;
    bool Subs = false;
    bool Sups = false;
    bool Titl = false;
    bool Lnum = false;
    bool Onum = false;
    bool Pnum = false;
    bool Tnum = false;
    bool Curs = false;
    bool Init = false;
    bool Medi = false;
    bool Fina = false;
    bool Isol = false;
};

// The builder operations generation uses.
class IFeatureGenerationCalls {
public:
    virtual ~IFeatureGenerationCalls() = default;
    virtual void AddLoclCustom() = 0;
    virtual void AddLoclCommon() = 0;
    virtual void AddAalt() = 0;
    virtual void AddLigaturesLiga(bool aInclude) = 0;
    virtual void AddHist(bool aInclude) = 0;
    virtual void AddLigaturesHlig(bool aInclude) = 0;
    virtual void AddLigaturesDlig() = 0;
    virtual void AddAnchorBased() = 0;
    virtual void AddFractions(bool aMathProof) = 0;
    virtual void AddAltFractions() = 0;
    virtual void AddOrnaments() = 0;
    // False when the font's own capital spacing was left in place.
    virtual bool AddCapitalSpacing(qint32 aKind, double aFactor) = 0;
    virtual void AddCapitals(quint32 aFeature) = 0;
    virtual void AddStylisticSets() = 0;
    virtual void AddSalt() = 0;
    virtual void AddCharacterVariants() = 0;
    virtual void AddOrdinals(bool aExtended) = 0;
    virtual void AddSwash() = 0;
    virtual void AddGenericSubst(quint32 aFeature) = 0;
    virtual void AddCursivePositioning() = 0;
    virtual void AddIMF(quint32 aFeature) = 0;
};

// What a run tells the user afterwards: capital spacing left to the
// font's own 'cpsp' lookups.
extern const QString kCapitalSpacingLeftText;

// The calls of every chosen group in the builder's order. Standard and
// historical ligatures are always called, with whether they were chosen:
// the builder also removes what an earlier run made. Answers the texts for
// what the run chose not to make (none when it made everything).
QStringList RunFeatureGeneration(const TFeatureGenerationChoices &aChoices, IFeatureGenerationCalls &aCalls);

// The calls on a feature builder for aFont that writes into aFeatureSet.
std::unique_ptr<IFeatureGenerationCalls> CreateFeatureBuilderCalls(TFontContainer &aFont,
                                                                  TOpenTypeFeatureSet &aFeatureSet);

} // namespace vt::otdesigner
