#include "layout/LookupGlyphIndex.h"

#include "layout/GlyphClass.h"

namespace vt {

void TLookupFingerprint::AddClass(const TGlyphClass *aClass)
{
    Add(quint64(reinterpret_cast<quintptr>(aClass)));
    if (!aClass)
        return;
    Add(quint64(aClass->Source()));
    Add(aClass->GlyphsRevision());
}

void TLookupFingerprint::AddClasses(const TGlyphClassReferenceList &aClasses)
{
    Add(quint64(aClasses.Count()));
    for (int i = 0; i < aClasses.Count(); ++i)
        AddClass(aClasses.Items(i));
}

} // namespace vt
