#include "layout/LookupGlyphIndex.h"

#include "layout/GlyphClass.h"

namespace vt {

void TLookupFingerprint::AddClass(const TGlyphClass *aClass)
{
    fValues.push_back(quint64(reinterpret_cast<quintptr>(aClass)));
    if (!aClass)
        return;
    fValues.push_back(quint64(aClass->Source()));
    fValues.push_back(aClass->GlyphsRevision());
}

void TLookupFingerprint::AddClasses(const TGlyphClassReferenceList &aClasses)
{
    fValues.push_back(quint64(aClasses.Count()));
    for (int i = 0; i < aClasses.Count(); ++i)
        AddClass(aClasses.Items(i));
}

} // namespace vt
