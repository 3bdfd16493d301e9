// TVariationAxes: the font's variation axes in list order. A location is held
// per used axis only: tuples and coordinate lists have one entry per axis
// whose axisUsed is set, at the axis's LocationIndex. Every operation that
// walks the used axes skips the others; RebuildIds renumbers after any change
// of the list or of an axis's used flag.
#pragma once

#include "model/variations/OwningList.h"
#include "model/variations/VariationAxis.h"
#include "model/vocabulary/CombinedProperties.h"
#include "model/vocabulary/FontDataTypes.lists.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <QList>

namespace vt {

class TBaseLayer;
class TDSLocation;

class TVariationAxes : public TOwningList<TVariationAxis> {
public:
    // The new axis's ordering is the axis count before it; aIndex < 0 appends.
    TVariationAxis *AddVariationAxis(int aIndex = -1);
    void Assign(TVariationAxes &aSource);
    void RebuildIds();

    int Used() const;
    bool ValidAxisId(int aIndex) const { return aIndex >= 0 && aIndex < Used(); }
    TVariationAxis *FirstUsed() const;
    // Case-sensitive, at most four characters compared.
    TVariationAxis *FindByTag(const QString &aTag) const;
    int IndexByTag(const QString &aTag) const;
    bool FindUsedByTag(const QString &aTag, TVariationAxis *&aAxis) const;
    bool FindUsedByTag(const TTag &aTag, TVariationAxis *&aAxis) const;
    // The default-language name, compared exactly.
    TVariationAxis *FindByName(const QString &aName) const;
    int IndexByName(const QString &aName) const;
    int IndexByInternalName(const QString &aName) const;
    TVariationAxis *AxisByOrder(int aOrder) const;
    // The orderings are exactly 0 .. n-1 in some order.
    bool HasValidOrdering() const;
    void FixOrder();
    bool HasAxisValueMaps() const;
    void Optimize();

    void ZeroCoordinates(TVarCoordinates &c) const;
    void DefaultCoordinates(TVarCoordinates &c) const;
    void SetDSMin(TVarCoordinates &c) const;
    void SetDSMax(TVarCoordinates &c) const;
    void SetUSMin(TVarCoordinates &c) const;
    void SetUSMax(TVarCoordinates &c) const;
    void DefaultTuple(TVarTuple &t) const;
    void SetTuple(TVarTuple &t, const TVarCoordinates &c) const;
    void SetCoordinates(TVarCoordinates &c, const TVarTuple &t, bool aAllowExtrapolation) const;
    void UserToDesignSpace(const TVarCoordinates &aUser, TVarCoordinates &aDS) const;
    void DesignSpaceToUser(const TVarCoordinates &aDS, TVarCoordinates &aUser) const;
    // Renumbers first.
    bool IsDefault(const TVarCoordinates &c);
    // A location cannot lie on a side of an axis that has no range.
    void NeutralizeTuple(TVarTuple &t) const;

    // "wght 400 wdth 100": the tag of the used axis of each coordinate, values
    // with up to two decimals.
    QString DisplayName(const TVarCoordinates &c) const;
    QString DisplayName(const TVarTuple &t) const;
    // A master layer's name; the tuple's display name for any other layer.
    QString DisplayName(const TBaseLayer &aLayer) const;
    void SetLocation(TDSLocation &aLocation, const TBaseLayer &aLayer) const;

    void AddToName(TFontNameTable &aNameTable);
    bool ProcessNaming(qint32 aLanguageID, qint32 aNameID, const QString &aNameString);

    void ClearSelection();
    void SyncSelection(TIntegerList &aSelection, bool aToList);
    void CalcCombinedProperties(TCombinedAxisProperties &aProperties) const;

    // Version 3; reads 1 and 2 (no discrete flag). Reading appends.
    void LoadFromProjectStream(QIODevice &aStream);
    void SaveToProjectStream(QIODevice &aStream) const;

private:
    template <class F>
    void ForEachUsed(F aAction) const
    {
        for (const auto &axis : *this) {
            if (axis->axisUsed)
                aAction(*axis);
        }
    }
};

// A non-owning list of axes.
class TVariationAxesRef : public QList<TVariationAxis *> {
public:
    // By ordering, ties by item index.
    void SortByOrder();
};

} // namespace vt
