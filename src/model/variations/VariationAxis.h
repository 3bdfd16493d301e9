// TVariationAxis: one variation axis of a font with its user limits, its
// value maps and the conversions between the three coordinate spaces.
//
// User space holds what a user types and what fvar stores; design space holds
// the coordinates of masters and instances (user space mapped through the
// value maps); normalized space holds the -1..0..1 tuple coordinates of the
// variation tables, computed from design space relative to the design-space
// images of minimum, default and maximum. A side of the axis without range
// (default equal to minimum or maximum) is extrapolated with the axis's whole
// length, so that the two directions stay inverse.
#pragma once

#include "model/variations/AxisValueMaps.h"
#include "model/vocabulary/FontDataTypes.namelists.h"
#include "model/vocabulary/FontDataTypes.tags.h"
#include "framework/utils.exceptions.h"

#include <QIODevice>
#include <QString>

namespace vt {

class TAxisValue;
class TFontNameTable;
class TVariationAxes;

class TVariationAxis : public TObjectEx {
public:
    TVariationAxis() = default;

    int ItemIndex() const { return fItemIndex; }
    // -1 for an axis that takes no part in locations.
    int LocationIndex() const { return fLocationIndex; }
    QString InternalName() const { return fInternalName; }
    void SetInternalName(const QString &aName) { fInternalName = aName; }
    bool Selected() const { return fSelected; }
    void SetSelected(bool aSelected) { fSelected = aSelected; }
    bool MarkedForDeletion() const { return fMarkedForDeletion; }
    void MarkForDeletion() { fMarkedForDeletion = true; }

    // Bit 0 is the fvar HIDDEN_AXIS flag; no other bit is used.
    int Flags() const { return axisHidden ? 1 : 0; }
    double DesignSpaceMin() const { return UserToDesignSpace(minValue); }
    double DesignSpaceDef() const { return UserToDesignSpace(defaultValue); }
    double DesignSpaceMax() const { return UserToDesignSpace(maxValue); }

    // "from to | from to", numbers with up to five decimals in the user's locale.
    QString MappingsString() const;
    // Replaces the maps when every bar-separated piece parses as two numbers;
    // otherwise the maps stay. An empty text clears them.
    void SetMappingsString(const QString &aText);

    // Copies everything but the internal name, selection and deletion mark.
    void Assign(const TVariationAxis &aSource);
    // At most four characters; the name is the registered axis name, else the tag text.
    void InitByTag(const QString &aTag);
    void AddMap(double aFrom, double aTo) { AxisValueMaps.AddMap(aFrom, aTo); }
    void AddToName(TFontNameTable &aNameTable);
    bool ProcessNaming(qint32 aLanguageID, qint32 aNameID, const QString &aNameString);
    // True for an axis that is not used; exact comparisons otherwise.
    bool InRange(double aValue) const;

    double UserToDesignSpace(double aValue) const { return AxisValueMaps.FromTo(aValue); }
    double DesignSpaceToUser(double aValue) const { return AxisValueMaps.ToFrom(aValue); }
    // Not clamped: values outside the axis give values beyond -1 or 1.
    double DesignSpaceToNormalized(double aValue) const;
    double NormalizedToDesignSpace(bool aAllowExtrapolation, double aValue) const;
    double UserToNormalized(double aValue) const { return DesignSpaceToNormalized(UserToDesignSpace(aValue)); }
    // Clamped to the axis.
    double NormalizedToUser(double aValue) const { return DesignSpaceToUser(NormalizedToDesignSpace(false, aValue)); }
    double NormalizedToUserRounded(double aValue) const { return RoundUserValue(NormalizedToUser(aValue)); }
    // Ignores the maps.
    double NormalizedToUserLinear(double aValue) const;
    // Keeps as many decimals (at most six) as the axis resolution, a
    // 32768th of its range, needs.
    double RoundUserValue(double aValue) const;
    double AxisValueToDesignSpace(const TAxisValue &aAxisValue) const;

    // The first map at the default user value; -1 with fewer than three maps.
    int DefaultMapIndex() const;
    bool HasAxisValueMaps() const { return AxisValueMaps.Count() >= 3 && DefaultMapIndex() >= 0; }

    // One axis's avar segment map. An invalid map (wrong end pairs, no zero
    // pair) leaves the axis without maps; pairs that would make the map
    // decrease are skipped.
    void LoadValueMapsFromStream(QIODevice &aStream);
    void SaveValueMapsToStream(QIODevice &aStream) const;

    // Restricts the maps to aMin..aMax with the default aDef (user values).
    // False when the three are equal: the caller then switches the axis off.
    bool SubSet(double aMin, double aDef, double aMax);

    void LoadFromProjectStream(QIODevice &aStream, int aVersion);
    void SaveToProjectStream(QIODevice &aStream) const;

    TTag AxisTag;
    quint16 axisNameID = 0;
    TSingleNameList Names;
    quint16 axisOrdering = 0;
    bool axisUsed = true;
    double minValue = 0;
    double defaultValue = 0;
    double maxValue = 0;
    bool axisHidden = false;
    bool axisDiscrete = false;
    TAxisValueMaps AxisValueMaps;

private:
    friend class TVariationAxes;

    int fItemIndex = 0;
    int fLocationIndex = 0;
    QString fInternalName;
    bool fSelected = false;
    bool fMarkedForDeletion = false;
};

} // namespace vt
