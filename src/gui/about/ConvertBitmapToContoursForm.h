// TConvertBitmapToContoursForm: "Import Raster Image". Shows the source
// image and a live black-and-white preview of what the tracer will see, each
// fitted whole to its pane, and the tracing and placement parameters; after Generate the import action traces
// with the parameters the dialog hands back. Very large images are traced at
// a reduced size that keeps the resized picture within 220 MiB.
#pragma once

#include "framework/gui/Forms.KVBase.h"

#include <QImage>
#include <QTimer>
#include <functional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

namespace vt {

struct TRasterTraceOptions;
class TFittedPicture;

namespace shell {
class TAppSettings;
}

class TConvertBitmapToContoursForm : public TKVBaseForm {
public:
    TConvertBitmapToContoursForm(QWidget *aOwner, shell::TAppSettings &aSettings);
    ~TConvertBitmapToContoursForm() override;

    // Loads the file (no extension test); errors go to the caller.
    void SetFilename(const QString &aFileName);
    const QString &Filename() const { return fFilename; }
    void Initialize();
    void Finalize() {}
    // The parameters the import traces with.
    void GetOptions(TRasterTraceOptions &aOptions) const;

    // The factor asked for, reduced for a source too large to be traced at
    // it (the reduction the import makes too).
    double UsedZoomFactor() const;
    double ActualZoomFactor() const { return fActualZoomFactor; }
    // Applies the zoom box's text; false (and the shown factor restored) for
    // a value that is no number or outside 0 ... 400.
    bool ApplyZoomText();
    // The file's extension is a vector format's: the user is told to use
    // Import instead and false is returned.
    bool LoadFromFileChecked(const QString &aFileName);
    // The source picture (a loaded file or the clipboard's).
    void SetSourceImage(const QImage &aImage);
    const QImage &SourceImage() const { return fSource; }
    // Replaces the source by the clipboard's picture on white; a beep when
    // there is none.
    void Paste();
    void MakePreview();
    void SmallImageCheck();

    QComboBox &ZoomBox() const { return *fZoom; }
    QLabel &ResizeNotice() const { return *fResizeNotice; }
    QPushButton &GenerateButton() const { return *fGenerate; }
    const QImage &PreviewImage() const { return fPreview; }

protected:
    void dragEnterEvent(QDragEnterEvent *aEvent) override;
    void dropEvent(QDropEvent *aEvent) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    QWidget *BuildImagePage();
    QWidget *BuildGlyphPage();
    void ShowZoomFactor();
    void SchedulePreview();
    void LoadFromFileDialog();
    void LoadFile(const QString &aFileName);
    // A file that cannot be read is the user's to hear about.
    void TryLoad(const std::function<void()> &aLoad);
    int ErodeAmount() const;
    void SaveDefaults();

    shell::TAppSettings &fSettings;
    QString fFilename;
    double fActualZoomFactor = 1.0;
    QImage fSource;
    QImage fPreview;
    QTimer fApply;
    QTimer fSmallImage;

    TFittedPicture *fSourceView;
    // "&Paste" of the source's context menu.
    QAction *fPaste;
    TFittedPicture *fPreviewView;
    QSlider *fThresholdBar;
    QSpinBox *fThreshold;
    QButtonGroup *fImportMode;
    QButtonGroup *fSmoothFilter;
    QComboBox *fDilateErode;
    QSpinBox *fErode;
    QComboBox *fZoom;
    QLabel *fResizeNotice;
    QCheckBox *fInvert;
    QButtonGroup *fOrigin;
    QSpinBox *fPosX;
    QSpinBox *fPosY;
    QDoubleSpinBox *fMultiplier;
    QButtonGroup *fBounding;
    QCheckBox *fDefault;
    QPushButton *fGenerate;
};

} // namespace vt
