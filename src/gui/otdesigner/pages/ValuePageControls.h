// What the positioning pages share to build and drive their controls: the
// Add/Delete tool bar, the Reset/Clear button row, a value record's four
// boxes and where a drag of a value starts and lands.
#pragma once

#include <QPoint>

#include <array>
#include <functional>
#include <span>

class QAction;
class QComboBox;
class QHBoxLayout;
class QPushButton;
class QSpinBox;
class QToolBar;
class QWidget;

namespace vt {

class TGlyphContainer;
class TOTGPOSValue;

namespace otdesigner {

class TOpenTypeDesignerForm;

// The four value boxes of a side, in TValueField order.
using TValueEdits = std::array<QSpinBox *, 4>;

// The boxes' captions, in TValueField order.
extern const char *const kValueFieldCaptions[4];

// The page's tool bar with its "Add..." and "Delete" actions, which call
// aOnAdd and aOnDelete.
QToolBar *AddDeleteToolBar(QWidget &aPage, const char *aBarName, QAction *&aAdd, const char *aAddName,
                           QAction *&aDelete, const char *aDeleteName, const std::function<void()> &aOnAdd,
                           const std::function<void()> &aOnDelete);

// A row of the "Reset" and "Clear" buttons; each runs its edit as a page edit.
QHBoxLayout *ResetClearButtons(QWidget &aPage, TOpenTypeDesignerForm &aDesigner, QPushButton *&aReset,
                               const char *aResetName, QPushButton *&aClear, const char *aClearName,
                               const std::function<void()> &aOnReset, const std::function<void()> &aOnClear);

// The glyph an item of a page's glyph combo stands for.
TGlyphContainer *ComboGlyph(const QComboBox &aCombo, int aIndex);

void ShowValueFields(const TValueEdits &aEdits, const TOTGPOSValue &aValue);
// Shows 0 in each box and disables it: there is no value to edit.
void ClearValueEdits(std::span<QSpinBox *const> aEdits);

// Where a drag of the value's advance (else its placement) starts.
QPoint DragStartOf(const TOTGPOSValue &aValue, bool aAdvance);
// The placement a drag by aDelta (canvas direction) from aStart lands on;
// a disabled box's coordinate stays.
QPoint DraggedPlacement(QPoint aStart, QPoint aDelta, const TValueEdits &aEdits);

} // namespace otdesigner
} // namespace vt
