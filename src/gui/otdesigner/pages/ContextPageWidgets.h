// What the two contextual pages share: class lists whose rows are drawn by
// the single-class painter and carry their class, toolbar buttons for
// actions, row selection, and picking a class with the single picker.
#pragma once

#include <QString>

#include <functional>

class QAction;
class QListWidget;
class QToolButton;
class QWidget;

namespace vt {

class TGlyphClass;
class TGlyphClassReferenceList;

namespace otdesigner {

class TOpenTypeDesignerForm;

// Rows 40 pixels high, drawn with the class's first glyph and its name.
void InstallClassPainter(QListWidget &aList, TOpenTypeDesignerForm &aDesigner);
// The rows: each class's display name, the class as the row's object;
// reversed for a backtrack shown farthest first.
void FillClassList(QListWidget &aList, const TGlyphClassReferenceList *aClasses, bool aReversed, int aSelected);
TGlyphClass *ClassOfRow(const QListWidget &aList, int aRow);
// The selected current row, -1 for none.
int SelectedRow(const QListWidget &aList);
void SelectRow(QListWidget &aList, int aRow);
QToolButton *ContextToolButton(QWidget *aParent, QAction *aAction);
// The single picker for one class or glyph (class 0 offered or not), the
// list's selected class preselected; a glyph gives its single-glyph class.
// Nil for Cancel. aConfigure may narrow the picker's glyphs before it fills.
class TKerningNewSingleForm;
TGlyphClass *PickContextClass(QWidget *aOwner, TOpenTypeDesignerForm &aDesigner, bool aAllowClass0,
                              const QListWidget &aList,
                              const std::function<void(TKerningNewSingleForm &)> &aConfigure = {});

} // namespace otdesigner
} // namespace vt
