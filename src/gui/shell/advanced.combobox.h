// Combo boxes that put the caret at the start of their text when focused
// (long file names show their beginning) and whose drop-down list may be
// wider than the box itself.
#pragma once

#include <QComboBox>

namespace vt::shell {

class TComboBoxAdv : public QComboBox {
    Q_OBJECT
public:
    explicit TComboBoxAdv(QWidget *aParent = nullptr);

    // At least 1: the list is this wide plus a vertical scroll bar.
    int DroppedWidth() const { return fDroppedWidth; }
    void SetDroppedWidth(int aWidth);

    void showPopup() override;

protected:
    void focusInEvent(QFocusEvent *aEvent) override;
    // The list's width; 0 leaves the toolkit's own.
    virtual int DropDownWidth() const;

    int fDroppedWidth = 0;
};

class TSpTBXComboBoxEx : public TComboBoxAdv {
    Q_OBJECT
public:
    explicit TSpTBXComboBoxEx(QWidget *aParent = nullptr);

    // With it the toolkit sizes the list to its items and DroppedWidth is unused.
    bool AutoDropDownWidth = false;

protected:
    // DroppedWidth in 96-dpi pixels, scaled, never narrower than the box.
    int DropDownWidth() const override;
};

} // namespace vt::shell
