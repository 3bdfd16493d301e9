// TSpTBXColorButton: a drop-down button whose face shows the active colour as
// a swatch. Its menu offers "Default" (the default colour, checked while it is
// the active one), a palette of standard colours and "More Colors..." (the
// colour dialog at the active colour).
#pragma once

#include "framework/utils.color.h"

#include <QToolButton>
#include <functional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QMenu;

namespace vt::shell {

// The palette of the colour button: one checkable swatch per colour.
class TColorPalette : public QWidget {
    Q_OBJECT
public:
    explicit TColorPalette(QWidget *aParent = nullptr);

    static const std::vector<TColor> &Colors();
    // Checks the swatch of the colour, or none when it is not in the palette.
    void SetSelected(TColor aColor);
    // The checked swatch's colour; -1 when none is.
    int SelectedIndex() const;
    QAbstractButton *Swatch(int aIndex) const;

    std::function<void(TColor aColor)> OnColorClick;

private:
    QButtonGroup *fSwatches;
};

class TSpTBXColorButton : public QToolButton {
    Q_OBJECT
public:
    explicit TSpTBXColorButton(QWidget *aParent = nullptr);

    TColor ColorActive() const { return fColorActive; }
    void SetColorActive(TColor aColor);
    TColor ColorDefault() const { return fColorDefault; }
    void SetColorDefault(TColor aColor);

    QAction *DefaultItem() const { return fDefaultItem; }
    QAction *MoreColorsItem() const { return fMoreColorsItem; }
    TColorPalette *Palette() const { return fPalette; }

    // What a disabled button shows: 96/256 of the colour and 160/256 of the
    // button face per channel, system colours resolved first.
    static TColor DisabledSwatchColor(TColor aColor, TColor aButtonFace);
    // The swatch inside a button rectangle at the given pixels per inch.
    static QRect SwatchRect(const QRect &aButton, int aPPI);

    QSize sizeHint() const override;

    std::function<void(TSpTBXColorButton *aSender)> OnChange;

protected:
    void paintEvent(QPaintEvent *aEvent) override;

private:
    void ChooseMoreColors();

    TColor fColorActive = 0;
    TColor fColorDefault = 0;
    QMenu *fMenu;
    QAction *fDefaultItem;
    QAction *fMoreColorsItem;
    TColorPalette *fPalette;
};

} // namespace vt::shell
