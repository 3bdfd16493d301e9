/*
 * Builds and reads the class lists of the contextual pages. Each row stores its class pointer in
 * Qt::UserRole when the list is filled, and the painter callback, the selection helpers and the
 * class picker all get back to the class through that stored pointer. The lists do not own the
 * classes, so a list has to be refilled before a class it shows is destroyed.
 */
#include "gui/otdesigner/pages/ContextPageWidgets.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/otdesigner/pages/GlyphPainters.h"
#include "gui/otdesigner/pages/KerningNewSingleForm.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/FontMasters.h"

#include <QAction>
#include <QListWidget>
#include <QToolButton>

namespace vt::otdesigner {

namespace {
constexpr int kClassRowHeight = 40;
}

void InstallClassPainter(QListWidget &aList, TOpenTypeDesignerForm &aDesigner)
{
    TFontContainer &font = aDesigner.FontContainer();
    // The list is the painter's QObject parent, so it deletes the painter, and the list pointer
    // captured below cannot outlive its target.
    auto *painter = new TListBoxGlyphPainterSingleGroup(&aList, font.FontMasters().DefaultMaster(), &font);
    painter->SetRowHeight(kClassRowHeight);
    QListWidget *list = &aList;
    painter->OnGetSingleGroup = [list](TListBoxGlyphPainterSingleGroup &, int aIndex, TGlyphClass *&aGroup,
                                       bool &aFound) {
        aGroup = ClassOfRow(*list, aIndex);
        aFound = aGroup != nullptr;
    };
}

void FillClassList(QListWidget &aList, const TGlyphClassReferenceList *aClasses, bool aReversed, int aSelected)
{
    // Signals stay blocked until the function returns, so neither the clearing nor the final
    // SelectRow reaches the list's listeners as a user's choice.
    const QSignalBlocker blocker(&aList);
    aList.clear();
    if (!aClasses)
        return;
    const int count = aClasses->Count();
    for (int i = 0; i < count; ++i) {
        // With three classes and aReversed set, row 0 shows class 2 and row 2 shows class 0.
        // aSelected counts rows as shown, not positions in aClasses.
        TGlyphClass *glyphClass = aClasses->Items(aReversed ? count - 1 - i : i);
        auto *item = new QListWidgetItem(glyphClass->DisplayName(), &aList);
        item->setData(Qt::UserRole, QVariant::fromValue<void *>(glyphClass));
    }
    SelectRow(aList, aSelected);
}

TGlyphClass *ClassOfRow(const QListWidget &aList, int aRow)
{
    const QListWidgetItem *item = aList.item(aRow);
    // A row outside the list, including -1 from SelectedRow, has no item and gives nullptr.
    return item ? static_cast<TGlyphClass *>(item->data(Qt::UserRole).value<void *>()) : nullptr;
}

int SelectedRow(const QListWidget &aList)
{
    // Qt can keep a current item that is no longer selected, so being current is not enough.
    return aList.currentItem() && aList.currentItem()->isSelected() ? aList.currentRow() : -1;
}

void SelectRow(QListWidget &aList, int aRow)
{
    // An out-of-range row leaves the present selection as it is; it does not clear it.
    if (aRow >= 0 && aRow < aList.count())
        aList.setCurrentRow(aRow, QItemSelectionModel::ClearAndSelect);
}

QToolButton *ContextToolButton(QWidget *aParent, QAction *aAction)
{
    auto *button = new QToolButton(aParent);
    button->setDefaultAction(aAction);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

TGlyphClass *PickContextClass(QWidget *aOwner, TOpenTypeDesignerForm &aDesigner, bool aAllowClass0,
                              const QListWidget &aList,
                              const std::function<void(TKerningNewSingleForm &)> &aConfigure)
{
    auto picker = MakeForm<TKerningNewSingleForm>(aOwner, aDesigner.FontContainer(), aDesigner.FeatureSet(),
                                                  aDesigner.Settings(), aDesigner.FontManager().UI());
    // Has to run before Initialize, which fills the picker from what was configured here.
    if (aConfigure)
        aConfigure(*picker);
    picker->Initialize(knsfItemSelect, false, aAllowClass0);
    if (const TGlyphClass *preselected = ClassOfRow(aList, SelectedRow(aList)))
        picker->SetSelected(preselected);
    if (picker->exec() != QDialog::Accepted)
        return nullptr;
    picker->Finalize();
    const TKernListBoxItem *item = picker->GetSelected();
    if (!item)
        return nullptr;
    if (item->GlyphClass())
        return item->GlyphClass();
    // A picked glyph is turned into a class of the feature set, so callers handle only classes.
    return item->Glyph() ? aDesigner.FeatureSet().GlyphClasses().ForceByGlyphId(item->Glyph()->GetGlyphIndex())
                         : nullptr;
}

} // namespace vt::otdesigner
