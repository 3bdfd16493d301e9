// STAT axis values: names for a single value, a range, a value linked to
// another (Regular linked to Bold) or a combination of values on several axes,
// in the four formats of the STAT table. TAxisCombinations holds the
// axis/value items a value refers to; TStatAxisValues is the font's list,
// owned by the style attributes. TDesignAxes holds the design-axis tags of a
// STAT table in table order while its value records are resolved.
#pragma once

#include "model/variations/OwningList.h"
#include "model/vocabulary/CombinedProperties.h"
#include "model/vocabulary/FontDataTypes.lists.h"
#include "model/vocabulary/FontDataTypes.namelists.h"
#include "model/vocabulary/FontDataTypes.records.h"
#include "model/vocabulary/FontDataTypes.tags.h"
#include "framework/utils.exceptions.h"

#include <QIODevice>
#include <QList>

namespace vt {

class TVariationAxes;
class TVariationAxis;

class TAxisItem : public TObjectEx {
public:
    bool Selected() const { return fSelected; }
    void SetSelected(bool aSelected) { fSelected = aSelected; }

    // A reference into the font's axes.
    TVariationAxis *axis = nullptr;
    // User value on that axis.
    double value = 0;

private:
    bool fSelected = false;
};

class TAxisCombinations : public TOwningList<TAxisItem> {
public:
    explicit TAxisCombinations(TVariationAxes &aVariationAxes) : fVariationAxes(aVariationAxes) {}

    TAxisItem *AddAxisValue(TVariationAxis *aAxis, double aValue);
    // The item whose axis has the same tag gets the value; otherwise one is added.
    TAxisItem *ForceAxisValue(TVariationAxis *aAxis, double aValue);
    TAxisItem *FindByTag(const TTag &aTag) const;
    bool IncludesAxis(const TVariationAxis *aAxis) const;
    // Items refer to the axis at the same item index in this list's axes.
    void Assign(const TAxisCombinations &aSource);
    void ClearSelection();
    void SyncSelection(TIntegerList &aSelection, bool aToList);

    // aCount binary STAT axis value records: axis index (uint16, the position
    // in aVariationAxes) and value (Fixed), big-endian.
    void LoadFromStream(QIODevice &aStream, int aCount, TVariationAxes &aVariationAxes);
    // An int32 count, then per item the axis's item index (int32) and the value (double).
    void LoadFromProjectStream(QIODevice &aStream);
    void SaveToProjectStream(QIODevice &aStream) const;

private:
    TVariationAxes &fVariationAxes;
};

class TStatAxisValue : public TObjectEx {
public:
    explicit TStatAxisValue(TVariationAxes &aVariationAxes) : axisCombinations(aVariationAxes) {}

    int ItemIndex() const { return fItemIndex; }
    void SetItemIndex(int aIndex) { fItemIndex = aIndex; }
    bool OlderSiblingFont() const { return fOlderSiblingFont; }
    void SetOlderSiblingFont(bool aValue) { fOlderSiblingFont = aValue; }
    bool Elidable() const { return fElidable; }
    void SetElidable(bool aValue) { fElidable = aValue; }
    bool Selected() const { return fSelected; }
    void SetSelected(bool aSelected) { fSelected = aSelected; }
    // Bit 0 older sibling font, bit 1 elidable; other bits are ignored.
    quint16 Flags() const;
    void SetFlags(quint16 aFlags);

    // Copies flags, format, names, range limits, linked value and items.
    void Assign(const TStatAxisValue &aSource);
    TAxisItem *AddAxisValue(TVariationAxis *aAxis, double aValue);
    bool ContainsAxis(int aIndex) const;
    bool ContainsAxisMarkedForDeletion() const;
    // Whether a user value is named by this value (single-item formats 1 to 3).
    bool InRange(double aValue) const;
    // Restricts the value to a new user range (one coordinate per used axis);
    // false when the value no longer belongs to the font.
    bool SubSet(const TVarCoordinates &aCoordinatesMin, const TVarCoordinates &aCoordinatesMax);
    bool ProcessNaming(qint32 aLanguageID, qint32 aNameID, const QString &aNameString);

    QString FormatToString() const;
    QString FlagsToString() const;
    QString LinkedToString() const;
    // "wght 400 [350 - 450]"
    QString ValuesToString() const;

    // The value names use the older layout for style-attribute versions below 2.
    void LoadFromProjectStream(QIODevice &aStream, int aVersion);
    void SaveToProjectStream(QIODevice &aStream) const;

    quint16 format = 0;
    quint16 valueNameID = 0;
    TSingleNameList ValueNames;
    // Format 2 limits; the minimum and maximum markers stand for open ends.
    TFixedRec rangeMinValue;
    TFixedRec rangeMaxValue;
    double linkedValue = 0;
    TAxisCombinations axisCombinations;

private:
    int fItemIndex = 0;
    bool fOlderSiblingFont = false;
    bool fElidable = false;
    bool fSelected = false;
};

class TStatAxisValues : public TOwningList<TStatAxisValue> {
public:
    explicit TStatAxisValues(TVariationAxes &aVariationAxes) : fVariationAxes(aVariationAxes) {}

    TStatAxisValue *AddStatAxisValue();
    TStatAxisValue *InsertStatAxisValue(int aIndex);
    void Assign(const TStatAxisValues &aSource);
    // The single-item value on aAxis closest to aValue; the first of equally close ones.
    TStatAxisValue *GetBestValue(const TVariationAxis *aAxis, double aValue) const;
    void DeleteVariationAxis(int aIndex);
    void SubSet(const TVarCoordinates &aCoordinatesMin, const TVarCoordinates &aCoordinatesMax);
    void RebuildIds();
    void ClearSelection();
    void SyncSelection(TIntegerList &aSelection, bool aToList);
    void CalcCombinedProperties(TCombinedAxisValueProperties &aProperties) const;

    // An int32 count, then the values. Reading clears first.
    void LoadFromProjectStream(QIODevice &aStream, int aVersion);
    void SaveToProjectStream(QIODevice &aStream) const;
    // The values of the axes marked for deletion with their positions, saved
    // before they are deleted and restored in the same order.
    void SaveToUndoStreamAxis(QIODevice &aStream) const;
    void LoadFromUndoStreamAxis(QIODevice &aStream);

private:
    TVariationAxes &fVariationAxes;
};

class TDesignAxes : public QList<TTag> {};

} // namespace vt
