/*
 * Turns filter text, list rows and picker items into the font's and feature set's own objects, and
 * runs edits between BeginUpdate and EndUpdate. Rows and combo items hold raw pointers as their
 * data, so they are good only while those objects live. FillGlyphCombo and SelectComboGlyph work
 * as a pair, the first storing the pointers that the second searches for.
 */
#include "gui/otdesigner/pages/PageEntryList.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "gui/otdesigner/DesignerBrackets.h"
#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/otdesigner/pages/KernListBoxView.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QComboBox>

namespace vt::otdesigner {

void RunPageEdit(TOpenTypeDesignerForm &aDesigner, const std::function<void()> &aChange, bool aHasChanged)
{
    if (aDesigner.IsRefreshingView())
        return;
    TBracketGuard bracket([&aDesigner] { aDesigner.BeginUpdate(); },
                          [&aDesigner, aHasChanged] { aDesigner.EndUpdate(aHasChanged); });
    aChange();
}

TGlyphContainer *GlyphOfFilter(TFontContainer &aFont, const QString &aFilter)
{
    TGlyphContainer *glyph = nullptr;
    if (aFilter.isEmpty())
        return glyph;
    const QList<uint> characters = aFilter.toUcs4();
    // The name wins over the character. toUcs4 counts a surrogate pair as one character, so such a
    // filter still reaches the codepoint lookup.
    if (!aFont.GlyphByName(aFilter, glyph) && characters.size() == 1)
        aFont.GlyphByCodepoint(characters.first(), glyph);
    return glyph;
}

bool AddEntryRow(QListWidget &aList, void *aEntry, const void *aCurrent)
{
    // Given the list as parent, the item is appended at once and owned by the list.
    auto *item = new QListWidgetItem(&aList);
    item->setData(Qt::UserRole, QVariant::fromValue<void *>(aEntry));
    return aEntry == aCurrent;
}

TGlyphClass *ClassOfPicked(TOpenTypeFeatureSet &aSet, const TKernListBoxItem *aItem)
{
    if (!aItem)
        return nullptr;
    return aItem->GlyphClass() ? aItem->GlyphClass()
                               : aSet.GlyphClasses().ForceByGlyphId(aItem->Glyph()->GetGlyphIndex());
}

void FillGlyphCombo(QComboBox &aCombo, TFontContainer &aFont, const TGlyphClass *aClass)
{
    aCombo.clear();
    if (!aClass)
        return;
    for (const int glyph : aClass->Glyphs())
        if (aFont.ValidGlyphId(glyph))
            aCombo.addItem(aFont.Items(glyph)->Name(), QVariant::fromValue<void *>(aFont.Items(glyph)));
}

void SelectComboGlyph(QComboBox &aCombo, const TGlyphContainer *aGlyph)
{
    // findData gives -1 for an unlisted glyph, and index -1 leaves the combo without a choice.
    aCombo.setCurrentIndex(aCombo.findData(QVariant::fromValue<void *>(const_cast<TGlyphContainer *>(aGlyph))));
}

} // namespace vt::otdesigner
