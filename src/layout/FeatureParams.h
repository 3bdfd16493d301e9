// Feature parameters of 'size', 'ss01'..'ss20' and 'cv01'..'cv99' with their
// names in all languages, kept apart from the font's name table. Exporting
// allocates name IDs, writes the strings and rebuilds each matching
// feature's FeatureParams bytes; importing routes name records back here.
#pragma once

#include "layout/FeatureSetObject.h"
#include "model/vocabulary/FontDataTypes.namelists.h"

#include <QIODevice>
#include <QList>

#include <array>

namespace vt {

class TLayoutNameTable;
class TOpenTypeFeatureList;

class TFeatureParamOpticalSize {
public:
    quint16 DesignSize = 0;       // decipoints; 0: no parameters
    quint16 SubfamilyValue = 0;   // 0: no subfamily
    quint16 UISubfamilyNameID = 0;
    quint16 RangeStartAfter = 0;
    quint16 RangeEndAt = 0;
    TNameInfoList Names;          // name ID field 0

    bool IncludesContent() const { return DesignSize != 0; }
    void Clear();
    void Assign(const TFeatureParamOpticalSize &aSource);
    bool AddNaming(qint32 aLanguageID, qint32 aNameID, const QString &aNameString);
    bool ProcessNaming(qint32 aLanguageID, qint32 aNameID, const QString &aNameString);
    void AddToName(TLayoutNameTable &aNameTable, TOpenTypeFeatureList &aFeatures);
    QByteArray FeatureParamsBytes() const;
};

class TFeatureParamStylisticSets {
public:
    TFeatureParamStylisticSets();
    std::array<int, 20> Ids;   // the imported font's name ID per set, -1 when unknown
    TNameInfoList Names;       // name ID field: set number 1..20

    void Clear();
    void Assign(const TFeatureParamStylisticSets &aSource);
    bool IncludesStylisticSet(int aIndex) const;
    bool AddNaming(qint32 aLanguageID, qint32 aSet, const QString &aNameString);
    bool ProcessNaming(qint32 aLanguageID, qint32 aNameID, const QString &aNameString);
    void AddToName(TLayoutNameTable &aNameTable, TOpenTypeFeatureList &aFeatures);
};

class TCharacterVariant {
public:
    // Roles: 1 label, 2 tooltip, 3 sample text, 100 + k label of parameter k.
    TNameInfoList Names;
    QList<quint32> Characters;
    quint16 FeatUiLabelNameId = 0;
    bool IsAvailable = false;
    quint16 NumberOfNamedParameters = 0;
    quint16 FirstParamUiLabelNamedId = 0;
    quint16 FeatUiTooltipNameId = 0;
    quint16 SampleTextNameId = 0;

    bool IsEmpty() const { return Names.Count() == 0 && Characters.isEmpty(); }
    void Init();
    void Clear();
    void Assign(const TCharacterVariant &aSource);
    QByteArray FeatureParamsBytes() const;
};

class TFeatureParamCharacterVariants {
public:
    static constexpr int kCount = 99;
    std::array<TCharacterVariant, kCount> Items;

    bool IncludesCharacterVariant(int aIndex) const;
    // A font's 'cvXX' FeatureParams table into variant aIndex.
    void LoadFeatureParamsFromStream(int aIndex, const QByteArray &aTable);
    void Clear();
    void Assign(const TFeatureParamCharacterVariants &aSource);
    bool ProcessNaming(qint32 aLanguageID, qint32 aNameID, const QString &aNameString);
    void AddToName(TLayoutNameTable &aNameTable, TOpenTypeFeatureList &aFeatures);
};

class TFeatureParams {
public:
    TFeatureParamCharacterVariants CharacterVariants;
    TFeatureParamOpticalSize OpticalSize;
    TFeatureParamStylisticSets StylisticSets;

    void AddToName(TLayoutNameTable &aNameTable, TOpenTypeFeatureList &aFeatures);
    bool ProcessNaming(qint32 aLanguageID, qint32 aNameID, const QString &aNameString);
    void Assign(const TFeatureParams &aSource);
    void Clear();
    void SaveToProjectStream(QIODevice &aStream) const;
    void LoadFromProjectStream(QIODevice &aStream);
    // The older form: a marker byte before each part, and the character
    // variants only after the value 1244.
    void LoadFromProjectStreamVX13(QIODevice &aStream);

private:
    void LoadOpticalSize(QIODevice &aStream);
    void LoadCharacterVariants(QIODevice &aStream);
};

enum TFeatureParamType { fptUnknown, fptsize, fptsset, fptcvar };

// A named parameter entry the feature-code compilers keep while parsing.
class TFeatureParam : public TAbstractFeatureSetObject {
public:
    TFeatureParam(TOpenTypeFeatureSet *aFeatureSet, const QString &aName) : TAbstractFeatureSetObject(aFeatureSet)
    {
        SetName(aName);
    }
    TFeatureParamType FeatureParamType() const { return fType; }
    // Creates the data object of the type; the others stay empty.
    void SetFeatureParamType(TFeatureParamType aType);
    TCharacterVariant *CharacterVariant() const { return fCharacterVariant.get(); }
    TNameInfoList *StylisticSet() const { return fStylisticSet.get(); }
    TFeatureParamOpticalSize *OpticalSize() const { return fOpticalSize.get(); }
    bool Empty() const override { return false; }

private:
    std::unique_ptr<TCharacterVariant> fCharacterVariant;
    std::unique_ptr<TNameInfoList> fStylisticSet;
    std::unique_ptr<TFeatureParamOpticalSize> fOpticalSize;
    TFeatureParamType fType = fptUnknown;
};

class TFeatureParamList : public TFeatureSetObjectList<TFeatureParam> {
public:
    using TFeatureSetObjectList::TFeatureSetObjectList;
    TFeatureParam *AddFeatureParam(TOpenTypeFeatureSet *aFeatureSet, const QString &aName)
    {
        return Add(std::make_unique<TFeatureParam>(aFeatureSet, aName));
    }
    // The last entry of that exact name.
    TFeatureParam *FindByName(const QString &aName) const
    {
        for (int i = Count() - 1; i >= 0; --i)
            if (Items(i)->Name() == aName)
                return Items(i);
        return nullptr;
    }
};

} // namespace vt
