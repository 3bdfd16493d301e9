/*
 * Stores definitions of variable fonts to be produced from one design, and works out the range
 * each keeps of every axis. A definition holds subsets matched to axes by name, and a subset
 * overrides only those limits whose include flag is set. AxisLimits combines these overrides with
 * the axis's own values. Copying and streaming pass down from the list to the definitions and on
 * to their subsets.
 */
#include "model/variations/VariableFonts.h"

#include "model/variations/StreamCounts.h"
#include "model/variations/VariationAxis.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

namespace {

constexpr qint32 kVariableFontsVersion = 1;

} // namespace

// Setting a value also marks it as included, which is what makes AxisLimits use it; the other
// setters work alike.
void TVFSubset::SetUserValue(double aValue)
{
    fUserValue = aValue;
    fIncludes.Include(siUserValue);
}

void TVFSubset::SetUserMinimum(double aValue)
{
    fUserMinimum = aValue;
    fIncludes.Include(siUserMinimum);
}

void TVFSubset::SetUserMaximum(double aValue)
{
    fUserMaximum = aValue;
    fIncludes.Include(siUserMaximum);
}

void TVFSubset::SetUserDefault(double aValue)
{
    fUserDefault = aValue;
    fIncludes.Include(siUserDefault);
}

void TVFSubset::Assign(const TVFSubset &aSource)
{
    fName = aSource.fName;
    fUserValue = aSource.fUserValue;
    fUserMinimum = aSource.fUserMinimum;
    fUserMaximum = aSource.fUserMaximum;
    fUserDefault = aSource.fUserDefault;
    fIncludes = aSource.fIncludes;
}

void TVFSubset::LoadFromStream(QIODevice &aStream)
{
    fName = fdt::ReadString(aStream);
    fUserValue = fdt::ReadDouble(aStream);
    fUserMinimum = fdt::ReadDouble(aStream);
    fUserMaximum = fdt::ReadDouble(aStream);
    fUserDefault = fdt::ReadDouble(aStream);
    // Only the low four bits are kept, so stray higher bits in the stream cannot enter the set.
    fIncludes = TVFSubsetIncludes::FromBits(quint8(fdt::ReadInteger(aStream) & 0x0F));
}

void TVFSubset::SaveToStream(QIODevice &aStream) const
{
    fdt::WriteString(aStream, fName);
    fdt::WriteDouble(aStream, fUserValue);
    fdt::WriteDouble(aStream, fUserMinimum);
    fdt::WriteDouble(aStream, fUserMaximum);
    fdt::WriteDouble(aStream, fUserDefault);
    fdt::WriteInteger(aStream, fIncludes.Bits());
}

// Yields a single point or a range. For an axis from 100 to 900 with default 400, no subset gives
// 400 for all three, a user value of 700 gives 700 for all three, and a subset with only a minimum
// of 300 gives 300, 400, 900.
void TVFVariableFont::AxisLimits(const TVariationAxis &aAxis, double &aMin, double &aDef, double &aMax) const
{
    const TVFSubset *subset = FindSubset(aAxis.Names.DefaultName());
    double pinned = aAxis.defaultValue;
    if (subset && subset->Includes().Contains(siUserValue))
        pinned = subset->UserValue();
    // A discrete axis never gets a range, even if its subset includes a minimum or maximum. A user
    // value takes precedence over included limits.
    if (!subset || aAxis.axisDiscrete || subset->Includes().Contains(siUserValue)) {
        aMin = aDef = aMax = pinned;
        return;
    }
    const TVFSubsetIncludes includes = subset->Includes();
    aMin = includes.Contains(siUserMinimum) ? subset->UserMinimum() : aAxis.minValue;
    aDef = includes.Contains(siUserDefault) ? subset->UserDefault() : aAxis.defaultValue;
    aMax = includes.Contains(siUserMaximum) ? subset->UserMaximum() : aAxis.maxValue;
}

TVFSubset *TVFVariableFont::AddSubset()
{
    return Add(std::make_unique<TVFSubset>());
}

// Runs to the end without stopping, so the last of several subsets with the same name wins.
TVFSubset *TVFVariableFont::FindSubset(const QString &aName) const
{
    TVFSubset *found = nullptr;
    for (const auto &subset : *this) {
        if (subset->Name() == aName)
            found = subset.get();
    }
    return found;
}

void TVFVariableFont::Assign(const TVFVariableFont &aSource)
{
    // Old subsets go first, so aSource must be a different object.
    Clear();
    fName = aSource.fName;
    fFileName = aSource.fFileName;
    for (const auto &subset : aSource)
        AddSubset()->Assign(*subset);
}

// Subsets are appended to those present, so this expects a freshly created definition.
void TVFVariableFont::LoadFromStream(QIODevice &aStream)
{
    fName = fdt::ReadString(aStream);
    fFileName = fdt::ReadString(aStream);
    // A subset takes at least its empty name, four values and its include set.
    const qint32 count = ReadCheckedCount(aStream, 4 + 32 + 4);
    for (qint32 i = 0; i < count; ++i)
        AddSubset()->LoadFromStream(aStream);
}

void TVFVariableFont::SaveToStream(QIODevice &aStream) const
{
    fdt::WriteString(aStream, fName);
    fdt::WriteString(aStream, fFileName);
    fdt::WriteInteger(aStream, Count());
    for (const auto &subset : *this)
        subset->SaveToStream(aStream);
}

void TVFVariableFonts::Assign(const TVFVariableFonts &aSource)
{
    Clear();
    for (const auto &source : aSource)
        Add(std::make_unique<TVFVariableFont>())->Assign(*source);
}

void TVFVariableFonts::LoadFromStream(QIODevice &aStream)
{
    // A newer format is not interpreted: the list stays as it was, and the stream is left just
    // behind the version number.
    if (fdt::ReadInteger(aStream) > kVariableFontsVersion)
        return;
    // A definition takes at least two empty names and its subset count.
    const qint32 count = ReadCheckedCount(aStream, 12);
    for (qint32 i = 0; i < count; ++i)
        Add(std::make_unique<TVFVariableFont>())->LoadFromStream(aStream);
}

void TVFVariableFonts::SaveToStream(QIODevice &aStream) const
{
    fdt::WriteInteger(aStream, kVariableFontsVersion);
    fdt::WriteInteger(aStream, Count());
    for (const auto &font : *this)
        font->SaveToStream(aStream);
}

} // namespace vt
