// TFrameBackground: the content of the "Background" tool panel. It shows the
// active glyph window's background image settings (offset, scale, whether it
// is shown and in one colour) and carries the user's changes back to the
// window, and it fills the background from a picture file, the clipboard or
// the glyph itself. The background belongs to the window, not the document,
// so nothing here is undoable.
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"

#include <QWidget>
#include <functional>

class QAction;
class QCheckBox;
class QDoubleSpinBox;

namespace vt::shell {

class TSpTBXColorButton;

// What the panel asks of the active glyph window's background image.
class IBackgroundTarget {
public:
    virtual int BackgroundXPos() const = 0;
    virtual void SetBackgroundXPos(int aValue) = 0;
    virtual int BackgroundYPos() const = 0;
    virtual void SetBackgroundYPos(int aValue) = 0;
    virtual double BackgroundScale() const = 0;
    virtual void SetBackgroundScale(double aValue) = 0;
    virtual bool BackgroundVisible() const = 0;
    virtual void SetBackgroundVisible(bool aValue) = 0;
    virtual bool BackgroundMono() const = 0;
    virtual void SetBackgroundMono(bool aValue) = 0;
    virtual TAlphaColor BackgroundMonoColor() const = 0;
    virtual void SetBackgroundMonoColor(TAlphaColor aValue) = 0;
    // Raises the reader's error when the file is no picture it can read.
    virtual void SetBackgroundFilename(const QString &aFileName) = 0;
    virtual void BackgroundFromGlyph() = 0;
    virtual void BackgroundPaste() = 0;
    // Traces the background image into contours of the glyph.
    virtual void ConvertBackgroundImage() = 0;

protected:
    ~IBackgroundTarget() = default;
};

class TFrameBackground : public QWidget {
    Q_OBJECT
public:
    explicit TFrameBackground(QWidget *aParent);

    // Shows the window's background; nil disables the panel and shows zeros.
    // Run by the menu update; the controls' handlers stay quiet meanwhile.
    void Refresh(IBackgroundTarget *aTarget);

    // The picture file to load, empty when the user cancelled; a picture
    // open dialog unless a test answers.
    std::function<QString()> OnChoosePicture;
    // A file the target could not read: the message to show.
    std::function<void(const QString &)> OnLoadFailed;

    QCheckBox *cbBackgroundImageVisible;
    QDoubleSpinBox *edBackgroundXPos;
    QDoubleSpinBox *edBackgroundYPos;
    QDoubleSpinBox *edBackgroundScale;
    QCheckBox *cbBackgroundImageMono;
    TSpTBXColorButton *btnBackgroundImageMonoColor;
    QAction *btnBackgroundFromGlyph;
    QAction *btnBackgroundPaste;
    QAction *btnBackgroundLoad;
    QAction *btnBackgroundConvert;

private:
    void Load();
    void Paste();
    void FromGlyph();
    void MonoColorChosen();
    void ShowValues();
    void ShowVisible();

    IBackgroundTarget *fTarget = nullptr;
    // Set while the menu update fills the controls, and while they are made.
    bool fUpdating = true;
};

} // namespace vt::shell
