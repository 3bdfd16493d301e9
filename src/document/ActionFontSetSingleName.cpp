/*
 * Replaces one of the font's name lists and keeps the old one in a record, so that undoing can
 * exchange the two. The record starts with the property number, and that number alone decides
 * which list is meant and whether a list follows. Both directions end by telling the font that its
 * settings changed.
 */
#include "document/ActionFontSetSingleName.h"

#include "document/ActionFields.h"
#include "document/ActionFontPropertyChange.h"
#include "document/FontContainer.h"
#include "document/FontPropertyValues.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

TUniversalFontProperty ReadFontProperty(QIODevice &aIn, QIODevice &aOut)
{
    const qint32 stored = fdt::ReadInteger(aIn);
    // The raw number is copied before the range check: a stored -5 is written out as -5, while the
    // caller gets ufpUndefined.
    fdt::WriteInteger(aOut, stored);
    return stored >= 0 && stored <= ufpInstanceLast ? TUniversalFontProperty(stored) : ufpUndefined;
}

void TActionFontSetSingleName::DescribeFields(TActionFields &aFields)
{
    BindFontProperty(aFields, QStringLiteral("property"), fFontProperty);
    BindNameList(aFields, QStringLiteral("names"), fSingleNameList);
}

QString TActionFontSetSingleName::GetName() const
{
    return fName.isEmpty() ? PropertyActionName(fFontProperty) : fName;
}

void TActionFontSetSingleName::PerformFont(QIODevice &aStream)
{
    fdt::WriteInteger(aStream, fFontProperty);
    if (TSingleNameList *names = FontNameListOf(*fFontContainer, fFontProperty)) {
        // The old list has to reach the stream before Assign overwrites it.
        names->SaveToStream(aStream);
        names->Assign(fSingleNameList);
    }
    fFontContainer->FontSettingsChanged();
}

void TActionFontSetSingleName::UndoFont(QIODevice &aIn, QIODevice &aOut)
{
    const TUniversalFontProperty property = ReadFontProperty(aIn, aOut);
    if (TSingleNameList *names = FontNameListOf(*fFontContainer, property)) {
        names->SaveToStream(aOut);
        names->LoadFromStream(aIn, false);
    }
    fFontContainer->FontSettingsChanged();
}

} // namespace vt
