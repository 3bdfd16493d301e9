/*
 * Adjusts Qt's combo box after Qt has done its own work: the popup is resized once shown, and the
 * caret is moved once focus handling is over. The width comes from the virtual DropDownWidth,
 * where 0 means leave Qt's width alone, so a subclass changes the sizing by overriding that
 * method.
 */
#include "gui/shell/advanced.combobox.h"

#include "gui/shell/gui.scaling.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <algorithm>

namespace vt::shell {

TComboBoxAdv::TComboBoxAdv(QWidget *aParent) : QComboBox(aParent)
{
}

void TComboBoxAdv::SetDroppedWidth(int aWidth)
{
    fDroppedWidth = aWidth;
    if (view()->isVisible() && DropDownWidth() > 0)
        view()->window()->resize(DropDownWidth(), view()->window()->height());
}

void TComboBoxAdv::showPopup()
{
    // Has to run first, because it sizes the popup itself and would undo the new width.
    QComboBox::showPopup();
    const int width = DropDownWidth();
    if (width > 0)
        view()->window()->resize(width, view()->window()->height());
}

int TComboBoxAdv::DropDownWidth() const
{
    if (fDroppedWidth < 1)
        return 0;
    return fDroppedWidth + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void TComboBoxAdv::focusInEvent(QFocusEvent *aEvent)
{
    QComboBox::focusInEvent(aEvent);
    // Posted: the focus handling selects the whole text after this returns.
    QTimer::singleShot(0, this, [this] {
        // A combo box that is not editable has no line edit.
        if (QLineEdit *edit = lineEdit()) {
            edit->deselect();
            edit->setCursorPosition(0);
        }
    });
}

TSpTBXComboBoxEx::TSpTBXComboBoxEx(QWidget *aParent) : TComboBoxAdv(aParent)
{
}

int TSpTBXComboBoxEx::DropDownWidth() const
{
    if (AutoDropDownWidth || fDroppedWidth < 1)
        return 0;
    // A width of 200 at 144 dpi gives 300, but a box 320 wide keeps its list at 320.
    return std::max(gui::scaling::ScaleFrom96(fDroppedWidth, logicalDpiX()), width());
}

} // namespace vt::shell
