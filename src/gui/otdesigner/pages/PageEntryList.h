// What the lookup pages share to run their edits and to keep their entry
// lists: the designer's update bracket around an edit, the glyph a list
// filter names, the entry a list row holds, the row that becomes current
// when a filter hides the current one, and the glyph combo of a class.
#pragma once

#include <QListWidget>
#include <QSignalBlocker>
#include <QVariant>

#include <functional>

class QComboBox;

namespace vt {

class TFontContainer;
class TGlyphClass;
class TGlyphContainer;
class TOpenTypeFeatureSet;

namespace otdesigner {

class TKernListBoxItem;
class TOpenTypeDesignerForm;

// Runs an edit inside the designer's update bracket; nothing while the
// designer refreshes its view, so refreshes never write back. aHasChanged
// false closes the bracket without marking the working copy changed.
void RunPageEdit(TOpenTypeDesignerForm &aDesigner, const std::function<void()> &aChange, bool aHasChanged = true);

// The glyph a trimmed list filter names: by its glyph name, else by its one
// character; none for an empty filter.
TGlyphContainer *GlyphOfFilter(TFontContainer &aFont, const QString &aFilter);

// The entry a row of a page's list holds; none past the end.
template <class T>
T *EntryOfRow(const QListWidget &aList, int aRow)
{
    const QListWidgetItem *item = aList.item(aRow);
    return item ? static_cast<T *>(item->data(Qt::UserRole).value<void *>()) : nullptr;
}

// Lists aEntry; returns whether it is aCurrent.
bool AddEntryRow(QListWidget &aList, void *aEntry, const void *aCurrent);

// After a filter rebuilt the list: when the current entry is no longer
// listed, the first listed one (or none) is handed to aSelect, with the
// list's signals blocked so the row change does not select it twice.
template <class T, class Select>
void SelectFirstWhenCurrentHidden(QListWidget &aList, Select aSelect)
{
    if (aList.currentRow() >= 0)
        return;
    if (aList.count() == 0) {
        aSelect(static_cast<T *>(nullptr));
        return;
    }
    const QSignalBlocker blocker(&aList);
    aList.setCurrentRow(0);
    aSelect(EntryOfRow<T>(aList, 0));
}

// The class a glyph picker's item stands for: its own class, or the class of
// its one glyph, made when the feature set has none yet; none for no item.
TGlyphClass *ClassOfPicked(TOpenTypeFeatureSet &aSet, const TKernListBoxItem *aItem);

// Fills the combo with the font's glyphs of aClass, by name.
void FillGlyphCombo(QComboBox &aCombo, TFontContainer &aFont, const TGlyphClass *aClass);
// Makes aGlyph the combo's current item; none when it is not listed.
void SelectComboGlyph(QComboBox &aCombo, const TGlyphContainer *aGlyph);

} // namespace otdesigner
} // namespace vt
