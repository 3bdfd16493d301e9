/*
 * Collects the candidates in two passes, classes first and plain glyphs second, and then sorts
 * both into one list. The passes share a set of glyph indices: a glyph whose single-glyph class
 * was taken in the first pass is skipped in the second, so their order matters. IndexOfClass and
 * ItemByClass lead back from a class to its entry by comparing pointers, which works only for
 * classes of the feature set the list was built from.
 */
#include "gui/otdesigner/pages/KernListBoxView.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QSet>

#include <algorithm>

namespace vt::otdesigner {

namespace {

// Both users test for fgtAll before they compare types, so the gotAuto returned for it never
// decides whether an entry is listed.
TGlyphOpenTypeType TypeOfFilter(TFilterGlyphType aFilter)
{
    switch (aFilter) {
    case fgtUnassigned: return gotUnassigned;
    case fgtBase: return gotBase;
    case fgtLigature: return gotLigature;
    case fgtMark: return gotMark;
    case fgtComponent: return gotComponent;
    case fgtAll: break;
    }
    return gotAuto;
}

bool ClassPasses(const TFontContainer &aFont, const TGlyphClass &aClass, bool aSystem, TFilterClassGlyph aKind,
                 TFilterGlyphType aType, const QString &aFilter)
{
    // With fcgBoth a single-glyph class stays in the list and stands for its glyph; with
    // fcgClasses it is dropped.
    if (aKind == fcgClasses && aClass.Source() == gcsSingle)
        return false;
    if (!aFilter.isEmpty() && !aClass.Name().contains(aFilter, Qt::CaseSensitive))
        return false;
    if (aType == fgtAll)
        return true;
    // Class 0 comes in as aSystem and is listed only under fgtAll. The test for an empty class
    // must come before the primary glyph is read below. Only that glyph's type counts, so a class
    // of mixed types appears under one type.
    if (aSystem || aClass.Empty())
        return false;
    return aFont.OTTypeUsed(aClass.GetPrimaryGlyphIndex()) == TypeOfFilter(aType);
}

// A single-glyph class sorts as its glyph.
bool SortsAsClass(const TKernListBoxItem &aItem)
{
    return aItem.GlyphClass() && aItem.GlyphClass()->Source() != gcsSingle;
}

// Relies on each item holding a class or a glyph; an item with neither would dereference null.
int SortGlyphIndex(const TKernListBoxItem &aItem)
{
    return aItem.GlyphClass() ? aItem.GlyphClass()->GetPrimaryGlyphIndex() : aItem.Glyph()->GetGlyphIndex();
}

// A strict weak order; the stable sort keeps equal items in the order they
// were added, that is classes in the class list's order.
bool SortsBefore(const std::unique_ptr<TKernListBoxItem> &aLeft, const std::unique_ptr<TKernListBoxItem> &aRight)
{
    const bool leftClass = SortsAsClass(*aLeft);
    const bool rightClass = SortsAsClass(*aRight);
    // Real classes come first, then glyphs and single-glyph classes mixed. Classes with primary
    // glyphs 40 and 12, a single-glyph class of glyph 9 and plain glyph 5 end up as 12, 40, 5, 9.
    if (leftClass != rightClass)
        return leftClass;
    const int left = SortGlyphIndex(*aLeft);
    const int right = SortGlyphIndex(*aRight);
    if (left != right)
        return left < right;
    // Of two classes with the same primary glyph the larger comes first, for example 5 glyphs
    // before 3.
    if (leftClass)
        return aLeft->GlyphClass()->GlyphCount() > aRight->GlyphClass()->GlyphCount();
    return false;
}

} // namespace

QString TKernListBoxItem::Name() const
{
    if (fClass)
        return fClass->DisplayName();
    return fGlyph ? fGlyph->Name() : QString();
}

void TKernListBoxView::BuildFromKerningSet(TFontContainer &aFontContainer, TOpenTypeFeatureSet &aFeatureSet,
                                           bool aAllowClass0, TFilterClassGlyph aFilterClassGlyph,
                                           TFilterGlyphType aFilterGlyphType, const QString &aFilter)
{
    // Destroys the old items, so item pointers handed out earlier are invalid from here on.
    fItems.clear();
    QSet<int> singleGlyphsAdded;
    if (aFilterClassGlyph != fcgGlyphs) {
        const TGlyphClassList &classes = aFeatureSet.GlyphClasses();
        const auto consider = [&](TGlyphClass *aClass, bool aSystem) {
            if (!aClass ||
                !ClassPasses(aFontContainer, *aClass, aSystem, aFilterClassGlyph, aFilterGlyphType, aFilter))
                return;
            fItems.push_back(std::make_unique<TKernListBoxItem>(aClass));
            // Only a class that passed the filters hides its plain glyph. If the single-glyph
            // class of glyph 36 is listed, the loop over glyphs skips 36; an empty class has no
            // index to record.
            if (aClass->Source() == gcsSingle && !aClass->Empty())
                singleGlyphsAdded.insert(aClass->GetPrimaryGlyphIndex());
        };
        if (aAllowClass0)
            consider(classes.Class0(), true);
        for (int c = 0; c < classes.Count(); ++c)
            consider(classes.Items(c), false);
    }
    if (aFilterClassGlyph != fcgClasses) {
        const TGlyphOpenTypeType type = TypeOfFilter(aFilterGlyphType);
        for (int g = 0; g < aFontContainer.Count(); ++g) {
            TGlyphContainer *glyph = aFontContainer.Items(g);
            if (singleGlyphsAdded.contains(g))
                continue;
            if (!aFilter.isEmpty() && !glyph->Name().contains(aFilter, Qt::CaseSensitive))
                continue;
            if (aFilterGlyphType != fgtAll && glyph->OTTypeUsed() != type)
                continue;
            fItems.push_back(std::make_unique<TKernListBoxItem>(glyph));
        }
    }
    std::stable_sort(fItems.begin(), fItems.end(), SortsBefore);
}

int TKernListBoxView::IndexOfClass(const TGlyphClass *aClass) const
{
    if (!aClass)
        return -1;
    for (int i = 0; i < Count(); ++i)
        if (fItems[size_t(i)]->GlyphClass() == aClass)
            return i;
    // Reached when the class itself is not listed, as under fcgGlyphs, where its glyph can still
    // be found as a plain entry.
    if (aClass->Source() != gcsSingle || aClass->Empty())
        return -1;
    const int glyph = aClass->GetPrimaryGlyphIndex();
    for (int i = 0; i < Count(); ++i)
        if (fItems[size_t(i)]->Glyph() && fItems[size_t(i)]->Glyph()->GetGlyphIndex() == glyph)
            return i;
    return -1;
}

// Unlike IndexOfClass this does not fall back to the plain glyph, so it can return null for a
// class that has an index there.
TKernListBoxItem *TKernListBoxView::ItemByClass(const TGlyphClass *aClass) const
{
    if (!aClass)
        return nullptr;
    for (const auto &item : fItems)
        if (item->GlyphClass() == aClass)
            return item.get();
    return nullptr;
}

} // namespace vt::otdesigner
