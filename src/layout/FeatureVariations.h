// Feature variations: condition sets on variation axes (in user units of the
// axes) and the feature substitutions that apply where all conditions hold.
#pragma once

#include "layout/OpenTypeFeature.h"

namespace vt {

class TVariationAxis;
class TVariationAxes;

enum TLayoutTableType { ltGSUB, ltGPOS };

class TVarCondition : public TAbstractFeatureSetObject {
public:
    TVarCondition(TOpenTypeFeatureSet *aFeatureSet, TVariationAxis *aAxis, double aMin, double aMax)
        : TAbstractFeatureSetObject(aFeatureSet), fAxis(aAxis), fMin(aMin), fMax(aMax) {}

    TVariationAxis *Axis() const { return fAxis; }
    double MinValue() const { return fMin; }
    double MaxValue() const { return fMax; }
    void SetMinValue(double aValue) { fMin = aValue; }
    void SetMaxValue(double aValue) { fMax = aValue; }
    double NormalizedMinValue() const;
    double NormalizedMaxValue() const;

    bool Matches(const TVarCondition &aCondition) const;
    // aValue is normalized; both sides compare in whole F2Dot14 units.
    bool MatchesT(double aValue) const;
    bool Overlaps(const TVarCondition &aCondition) const;
    // The axis default lies inside the range.
    bool HoldsAtDefault() const;

private:
    TVariationAxis *fAxis;
    double fMin;
    double fMax;
};

class TVarConditions : public TFeatureSetObjectList<TVarCondition> {
public:
    using TFeatureSetObjectList::TFeatureSetObjectList;

    TVarCondition *AddConditionUser(TVariationAxis *aAxis, double aMax, double aMin);
    void Assign(const TVarConditions &aSource);
    TVarCondition *FindByAxis(const TVariationAxis *aAxis) const;
    bool Matches(const TVarConditions &aConditions) const;
    QString GetDisplayName() const;
    // Clips every condition to the new design space (per location index);
    // false when one falls outside it.
    bool SubSet(const QList<double> &aCoordinatesMin, const QList<double> &aCoordinatesMax);
};

class TVarFeatureSubstitution : public TAbstractFeatureSetObject {
public:
    TVarFeatureSubstitution(TOpenTypeFeatureSet *aFeatureSet, TOpenTypeFeature *aFrom, TOpenTypeFeature *aTo)
        : TAbstractFeatureSetObject(aFeatureSet), fFrom(aFrom), fTo(aTo) {}

    TOpenTypeFeature *FeatureFrom() const { return fFrom.get(); }
    TOpenTypeFeature *FeatureTo() const { return fTo.get(); }
    void SetFeatureFrom(TOpenTypeFeature *aFeature) { fFrom = TRefPtr<TOpenTypeFeature>(aFeature); }
    void SetFeatureTo(TOpenTypeFeature *aFeature) { fTo = TRefPtr<TOpenTypeFeature>(aFeature); }
    bool Matches(const TVarFeatureSubstitution &aOther) const;

private:
    TRefPtr<TOpenTypeFeature> fFrom;
    TRefPtr<TOpenTypeFeature> fTo;
};

class TVarFeatureSubstitutions : public TFeatureSetObjectList<TVarFeatureSubstitution> {
public:
    using TFeatureSetObjectList::TFeatureSetObjectList;

    TVarFeatureSubstitution *AddSubstitution(TOpenTypeFeature *aFrom, TOpenTypeFeature *aTo);
    void CleanUp();
    bool ContainsLookupType(TLayoutTableType aType) const;
    bool Matches(const TVarFeatureSubstitutions &aOther) const;
    void SortAndRemoveDupes();
    bool Useless() const;
};

class TOpenTypeFeatureVariation : public TAbstractFeatureSetObject {
public:
    explicit TOpenTypeFeatureVariation(TOpenTypeFeatureSet *aFeatureSet)
        : TAbstractFeatureSetObject(aFeatureSet), fConditions(aFeatureSet), fSubstitutions(aFeatureSet) {}

    TVarConditions &Conditions() { return fConditions; }
    const TVarConditions &Conditions() const { return fConditions; }
    TVarFeatureSubstitutions &Substitutions() { return fSubstitutions; }
    const TVarFeatureSubstitutions &Substitutions() const { return fSubstitutions; }

    QString DisplayNameEx() const override;
    void SaveToProjectStreamVX14(QIODevice &aStream) const override;
    void LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion) override;

    // The ends in normalized coordinates, stored in user coordinates.
    TVarCondition *AddCondition(TVariationAxis *aAxis, double aMax, double aMin);
    // aCoordinates are normalized, by location index.
    bool Matches(const QList<double> &aCoordinates, TLayoutTableType aType) const;
    bool FeatureInUse(const TOpenTypeFeature *aFeature) const;
    bool FeatureInUseAsFrom(const TOpenTypeFeature *aFeature) const;
    void DeleteFeature(const TOpenTypeFeature *aFeature);
    void ReplaceFeature(const TOpenTypeFeature *aOld, TOpenTypeFeature *aNew);
    bool CanReplaceFeature(const TOpenTypeFeature *aOld, const TOpenTypeFeature *aNew) const;
    void ReferenceFeatures();
    void ReferenceLookups();

protected:
    void DoAssign(const TAbstractFeatureSetObject *aSource) override;

private:
    TVarConditions fConditions;
    TVarFeatureSubstitutions fSubstitutions;
};

class TOpenTypeFeatureVariationList : public TFeatureSetObjectList<TOpenTypeFeatureVariation> {
public:
    using TFeatureSetObjectList::TFeatureSetObjectList;

    TOpenTypeFeatureVariation *AddVariation();
    // The source may belong to another font: axes and features by position.
    void Assign(const TOpenTypeFeatureVariationList &aSource);
    bool CanReplaceFeature(const TOpenTypeFeature *aOld, const TOpenTypeFeature *aNew) const;
    void CleanUp();
    void DeleteFeature(const TOpenTypeFeature *aFeature);
    void ReplaceFeature(const TOpenTypeFeature *aOld, TOpenTypeFeature *aNew);
    void ReferenceFeatures();
    void ReferenceLookups();
    bool FeatureInUse(const TOpenTypeFeature *aFeature) const;
    TOpenTypeFeatureVariation *FindByConditions(const TVarConditions &aConditions) const;
    TOpenTypeFeatureVariation *FindReplacement(const QList<double> &aCoordinates, TLayoutTableType aType) const;
    void PrepareForFontSave();
    void SubSet(const QList<double> &aCoordinatesMin, const QList<double> &aCoordinatesMax);

    // Drops the conditions on the axis at aIndex. A variation whose dropped
    // condition excluded the axis default is deleted as well: without the
    // condition it would apply everywhere, including where it never did.
    void DeleteVariationAxis(int aIndex);
    // The state DeleteVariationAxis changes for the axes marked for deletion.
    void SaveToUndoStreamAxis(QIODevice &aStream) const;
    void LoadFromUndoStreamAxis(QIODevice &aStream);

    void SaveVariations(QIODevice &aStream) const;
    void LoadVariations(QIODevice &aStream, int aVersion);

private:
    // Variations that deleting the marked axes removes entirely.
    bool DroppedWithMarkedAxes(const TOpenTypeFeatureVariation &aVariation) const;
};

} // namespace vt
