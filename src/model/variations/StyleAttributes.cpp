/*
 * Ties the elided fallback name and the STAT axis values to the font's name table, handing out
 * name IDs and taking name records back by ID, and stores both in the project stream.
 */
#include "model/variations/StyleAttributes.h"

#include "model/vocabulary/FontNameTable.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

void TStyleAttributes::Assign(const TStyleAttributes &aSource)
{
    StatAxisValues.Assign(aSource.StatAxisValues);
    ElidedFallbackNames.Assign(aSource.ElidedFallbackNames);
}

void TStyleAttributes::AddToName(TFontNameTable &aNameTable)
{
    // Has to precede the ID request below, which passes these names on; the default stays in the
    // object afterwards.
    if (ElidedFallbackNames.DefaultName().isEmpty())
        ElidedFallbackNames.SetDefaultName(QStringLiteral("Regular"));
    ElidedFallbackNameID = aNameTable.ForceNameString(ElidedFallbackNames, vniAll);
    for (const auto &value : StatAxisValues)
        value->valueNameID = quint16(aNameTable.ForceNameString(value->ValueNames, vniAll));
}

bool TStyleAttributes::ProcessNaming(qint32 aLanguageID, qint32 aNameID, const QString &aNameString)
{
    bool applied = false;
    if (aNameID == ElidedFallbackNameID) {
        ElidedFallbackNames.ForceName(cDefaultNameLanguage, aNameString);
        applied = true;
    }
    // The call stands left of ||, so each value sees the record even after an earlier match.
    for (const auto &value : StatAxisValues)
        applied = value->ProcessNaming(aLanguageID, aNameID, aNameString) || applied;
    return applied;
}

void TStyleAttributes::LoadFromProjectStream(QIODevice &aStream)
{
    const qint32 version = fdt::ReadInteger(aStream);
    StatAxisValues.LoadFromProjectStream(aStream, version);
    // Version 1 passes true here, version 2 false. ElidedFallbackNameID is not in the stream and
    // keeps its earlier value.
    ElidedFallbackNames.LoadFromStream(aStream, version < 2);
}

void TStyleAttributes::SaveToProjectStream(QIODevice &aStream) const
{
    fdt::WriteInteger(aStream, 2);
    StatAxisValues.SaveToProjectStream(aStream);
    ElidedFallbackNames.SaveToStream(aStream);
}

} // namespace vt
