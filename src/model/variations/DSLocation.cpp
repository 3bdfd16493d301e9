/*
 * Builds, searches and stores named locations, each a list of axis values keyed by tag. Loading
 * goes through AddAxisValue like any other caller, after emptying the location, and reads the
 * fields in the order SaveToStream writes them.
 */
#include "model/variations/DSLocation.h"

#include "model/variations/StreamCounts.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

TAxisValue *TDSLocation::AddAxisValue(const TTag &aTag, TLocationUnit aUnitType,
                                      TPositionSpecifier aPositionSpecifier, double aValue)
{
    auto value = std::make_unique<TAxisValue>();
    value->Tag = aTag;
    value->UnitType = aUnitType;
    value->PositionSpecifier = aPositionSpecifier;
    value->Value = aValue;
    return Add(std::move(value));
}

TAxisValue *TDSLocation::FindAxis(const TTag &aTag) const
{
    // Adding does not check for an existing tag, so with duplicates the value added first is the
    // one found.
    for (const auto &value : *this) {
        if (value->Tag == aTag)
            return value.get();
    }
    return nullptr;
}

void TDSLocation::LoadFromStream(QIODevice &aStream)
{
    Clear();
    fName = fdt::ReadString(aStream);
    // One value takes 13 bytes: four for the tag, eight for the double and one for the unit.
    const qint32 count = ReadCheckedCount(aStream, 13);
    for (qint32 i = 0; i < count; ++i) {
        const TTag tag = fdt::ReadTag(aStream);
        const double value = fdt::ReadDouble(aStream);
        // A unit byte beyond the enumeration reads as user units.
        const quint8 unit = fdt::ReadUInt8(aStream);
        AddAxisValue(tag, unit <= luNormalized ? TLocationUnit(unit) : luUser, psNone, value);
    }
}

void TDSLocation::SaveToStream(QIODevice &aStream) const
{
    fdt::WriteString(aStream, fName);
    fdt::WriteInteger(aStream, Count());
    for (const auto &value : *this) {
        fdt::WriteTag(aStream, value->Tag);
        fdt::WriteDouble(aStream, value->Value);
        fdt::WriteUInt8(aStream, value->UnitType);
    }
}

// The comparison is case-sensitive, and of several locations with one name the first is answered.
TDSLocation *TDSLocations::FindByName(const QString &aName) const
{
    for (const auto &location : *this) {
        if (location->Name() == aName)
            return location.get();
    }
    return nullptr;
}

} // namespace vt
