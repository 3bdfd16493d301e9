// Named designspace locations: the axis values through which glyph layers,
// anchors and feature code refer to a place of the design space. A value is
// given in user, design or normalized units and may be nudged one F2Dot14
// step to either side of its place.
#pragma once

#include "model/variations/OwningList.h"
#include "model/vocabulary/FontDataTypes.tags.h"
#include "framework/utils.exceptions.h"

#include <QIODevice>
#include <QString>

namespace vt {

enum TLocationUnit : quint8 { luUser, luDesign, luNormalized };
enum TPositionSpecifier : quint8 { psNone, psPlus, psMinus };

class TAxisValue : public TObjectEx {
public:
    TTag Tag;
    double Value = 0;
    TLocationUnit UnitType = luUser;
    TPositionSpecifier PositionSpecifier = psNone;
};

class TDSLocation : public TOwningList<TAxisValue> {
public:
    QString Name() const { return fName; }
    void SetName(const QString &aName) { fName = aName; }

    TAxisValue *AddAxisValue(const TTag &aTag, TLocationUnit aUnitType, TPositionSpecifier aPositionSpecifier,
                             double aValue);
    TAxisValue *FindAxis(const TTag &aTag) const;

    // Name, int32 count, per value the tag, the value (double) and the unit
    // (one byte). The position specifier is not stored; a read value has psNone.
    void LoadFromStream(QIODevice &aStream);
    void SaveToStream(QIODevice &aStream) const;

private:
    QString fName;
};

class TDSLocations : public TOwningList<TDSLocation> {
public:
    TDSLocation *FindByName(const QString &aName) const;
};

} // namespace vt
