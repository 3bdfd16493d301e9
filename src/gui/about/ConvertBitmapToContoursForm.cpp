/*
 * Lets the user pick a raster image, tune how it becomes contours and watch the result, then hands
 * the choices to the caller through GetOptions. A picture from a file, a drop or the clipboard
 * goes through SetSourceImage into fSource, and MakePreview traces it with the current controls
 * into fPreview. Most filter changes only restart a timer, which runs MakePreview later.
 * Initialize fills the controls from the settings and must run after construction; SaveDefaults
 * writes them back when the user asks for it. The zoom factor lives in fActualZoomFactor, and the
 * zoom box is just its text.
 */
#include "gui/about/ConvertBitmapToContoursForm.h"

#include "framework/gui/HelpContext.h"

#include "document/RasterImageBudget.h"
#include "document/RasterTraceOptions.h"
#include "formats/artwork/BitmapToContours.h"
#include "framework/Format.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/WideWarningForm.h"
#include "gui/shell/gui.scaling.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOptionFocusRect>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vt {

// Draws a picture fitted to the widget, keeping its proportions and a scaled copy between
// repaints. A 400 by 200 picture in a pane of 200 by 160 is drawn at 200 by 100, from the top left
// corner.
class TFittedPicture : public QWidget {
public:
    using QWidget::QWidget;

    void SetPicture(const QPixmap &aPicture)
    {
        fPicture = aPicture;
        // The scaled copy is rebuilt when its size is wrong, so a new picture that fits to the
        // same size would otherwise show the old one.
        fFitted = QPixmap();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (!fPicture.isNull()) {
            const QSize size = fPicture.size().scaled(this->size(), Qt::KeepAspectRatio);
            // Scaled once a size: a large source costs its scaling only when
            // the pane changes, not at every repaint.
            if (fFitted.size() != size && !size.isEmpty())
                fFitted = fPicture.scaled(size, Qt::IgnoreAspectRatio,
                                          size.width() < fPicture.width() ? Qt::SmoothTransformation
                                                                          : Qt::FastTransformation);
            painter.drawPixmap(0, 0, fFitted);
        }
        // The source pane can be reached by Tab, and this frame is the sign that it has the focus.
        if (hasFocus()) {
            QStyleOptionFocusRect frame;
            frame.initFrom(this);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
        }
    }

private:
    QPixmap fPicture;
    QPixmap fFitted;
};

namespace {

constexpr int kHelpContext = 184;

// Parsed by ApplyZoomText like typed text, so each entry must stay a number with an optional
// percent sign, from 0 to 400.
const char *const kZoomPresets[] = {"400%", "300%", "200%", "100%", "80%", "60%", "50%", "25%"};

// A pane of one picture, shown whole: shrunk or enlarged to the pane without
// distortion, from its top left, so that two panes of one size show their
// pictures line by line.
QFrame *ImageBox(QWidget *aParent, const char *aBoxName, TFittedPicture *&aImage, const char *aName)
{
    auto *box = new QFrame(aParent);
    box->setObjectName(QString::fromLatin1(aBoxName));
    box->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Small enough for a low screen, large enough to judge a threshold by eye.
    const int ppi = gui::scaling::ScreenPPI();
    box->setMinimumSize(gui::scaling::ScaleFrom96(200, ppi), gui::scaling::ScaleFrom96(160, ppi));
    // The box owns the picture widget; the reference parameter gives the caller a pointer to fill
    // it later.
    aImage = new TFittedPicture(box);
    aImage->setObjectName(QString::fromLatin1(aName));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(aImage);
    return box;
}

// Gives each button its position in the captions as id, which the form compares, stores in the
// settings and passes on in the options. Reordering captions therefore changes the meaning of
// stored values. The list must not be empty, since button 0 is checked at the end.
QButtonGroup *RadioGroup(QGroupBox *aBox, const QStringList &aCaptions)
{
    auto *group = new QButtonGroup(aBox);
    // Side by side: a few short captions in a row leave the height to the pictures.
    auto *layout = new QHBoxLayout(aBox);
    for (int i = 0; i < aCaptions.size(); ++i) {
        auto *button = new QRadioButton(aCaptions[i], aBox);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    group->button(0)->setChecked(true);
    return group;
}

// A picture for a view. A one-bit picture would be drawn as a mask in the
// text colour, so it is shown with its colours at a byte a pixel (Qt makes
// that directly, grey levels only through 32 bits); any other is shown as
// it is, without a 32-bit copy of a large source.
QPixmap viewOf(const QImage &aImage)
{
    if (aImage.depth() == 1)
        return QPixmap::fromImage(aImage.convertToFormat(QImage::Format_Indexed8), Qt::NoFormatConversion);
    return QPixmap::fromImage(aImage, Qt::NoFormatConversion);
}

} // namespace

// Builds both pages before the timers are set up, and leaves the controls at their starting
// values; Initialize brings in the settings.
TConvertBitmapToContoursForm::TConvertBitmapToContoursForm(QWidget *aOwner, shell::TAppSettings &aSettings)
    : TKVBaseForm(aOwner), fSettings(aSettings)
{
    setObjectName(QStringLiteral("ConvertBitmapToContoursForm"));
    setWindowTitle(QStringLiteral("Import Raster Image"));
    gui::scaling::ApplyDialogFontAndColor(this, 0);
    setAcceptDrops(true);
    auto *layout = new QVBoxLayout(this);
    auto *pages = new QTabWidget(this);
    pages->addTab(BuildImagePage(), QStringLiteral("Image"));
    pages->addTab(BuildGlyphPage(), QStringLiteral("Glyph"));
    layout->addWidget(pages, 1);
    auto *bottom = new QHBoxLayout;
    fDefault = new QCheckBox(QStringLiteral("Use as &default"), this);
    fDefault->setObjectName(QStringLiteral("cbDefault"));
    fGenerate = new QPushButton(QStringLiteral("&Generate"), this);
    fGenerate->setObjectName(QStringLiteral("btnGenerate"));
    // Enabled by MakePreview once there is a source image to work on.
    fGenerate->setEnabled(false);
    fGenerate->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto *help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("btnHelp"));
    ConnectHelpButton(*help, kHelpContext);
    // Keeps Enter with Generate when one of these buttons has the focus.
    for (QPushButton *button : {cancel, help})
        button->setAutoDefault(false);
    bottom->addWidget(fDefault);
    bottom->addStretch(1);
    bottom->addWidget(fGenerate);
    bottom->addWidget(cancel);
    bottom->addWidget(help);
    layout->addLayout(bottom);
    connect(fGenerate, &QPushButton::clicked, this, [this] {
        SaveDefaults();
        accept();
    });
    // Cancel stores the defaults too if the box is ticked: the choice of defaults doesn't depend
    // on importing this image.
    connect(cancel, &QPushButton::clicked, this, [this] {
        SaveDefaults();
        QDialog::reject();
    });

    // Each start of a running timer begins its 500 ms anew, so a drag along the slider ends in one
    // preview and not in dozens.
    fApply.setSingleShot(true);
    fApply.setInterval(500);
    connect(&fApply, &QTimer::timeout, this, &TConvertBitmapToContoursForm::MakePreview);
    // Waits a second after a file is loaded, so the picture and its preview can appear before a
    // warning covers them.
    fSmallImage.setSingleShot(true);
    fSmallImage.setInterval(1000);
    connect(&fSmallImage, &QTimer::timeout, this, &TConvertBitmapToContoursForm::SmallImageCheck);
    const int ppi = gui::scaling::ScreenPPI();
    resize(gui::scaling::ScaleFrom96(860, ppi), gui::scaling::ScaleFrom96(640, ppi));
}

TConvertBitmapToContoursForm::~TConvertBitmapToContoursForm() = default;

// Creates the two picture panes and the controls that shape the traced bitmap. Most of them lead
// to SchedulePreview, so a change shows up in the right pane without a button to press.
QWidget *TConvertBitmapToContoursForm::BuildImagePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsImage"));
    auto *grid = new QGridLayout(page);
    QFrame *source = ImageBox(page, "ScrollBox1", fSourceView, "imSource");
    // Reached by Tab, so that the menu key offers its Paste.
    fSourceView->setFocusPolicy(Qt::StrongFocus);
    // The menu is made from the actions added to the widget, here just Paste.
    fSourceView->setContextMenuPolicy(Qt::ActionsContextMenu);
    fPaste = new QAction(QStringLiteral("&Paste"), fSourceView);
    fPaste->setObjectName(QStringLiteral("acPaste"));
    fSourceView->addAction(fPaste);
    connect(fPaste, &QAction::triggered, this, &TConvertBitmapToContoursForm::Paste);
    // After the action: the filter reads controls made further down.
    fSourceView->installEventFilter(this);
    auto *load = new QPushButton(QStringLiteral("&Load from File..."), page);
    load->setObjectName(QStringLiteral("btnLoad"));
    load->setAutoDefault(false);
    connect(load, &QPushButton::clicked, this, &TConvertBitmapToContoursForm::LoadFromFileDialog);
    // The source has no caption of its own; leaving that cell empty starts
    // both pictures at one height, so they can be compared line by line.
    grid->addWidget(new QLabel(QStringLiteral("Image used when generating contours:"), page), 0, 1);
    grid->addWidget(source, 1, 0);
    grid->addWidget(ImageBox(page, "ScrollBox2", fPreviewView, "imDest"), 1, 1);
    grid->addWidget(load, 2, 0, Qt::AlignLeft);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    auto *controls = new QGridLayout;
    auto *threshold = new QGroupBox(QStringLiteral(" &Threshold "), page);
    auto *thresholdRow = new QHBoxLayout(threshold);
    fThresholdBar = new QSlider(Qt::Horizontal, threshold);
    fThresholdBar->setObjectName(QStringLiteral("TrackBarThreshold"));
    fThresholdBar->setRange(0, 255);
    fThresholdBar->setSingleStep(16);
    fThresholdBar->setPageStep(4);
    fThreshold = new QSpinBox(threshold);
    fThreshold->setObjectName(QStringLiteral("nbThreshold"));
    fThreshold->setRange(0, 255);
    thresholdRow->addWidget(fThresholdBar, 1);
    thresholdRow->addWidget(fThreshold);
    // Slider and spin box set each other. The loop ends by itself, because setting a value already
    // held emits no signal. The preview hangs on the spin box alone, which changes whichever of
    // the two the user moves.
    connect(fThresholdBar, &QSlider::valueChanged, fThreshold, &QSpinBox::setValue);
    connect(fThreshold, &QSpinBox::valueChanged, fThresholdBar, &QSlider::setValue);
    connect(fThreshold, &QSpinBox::valueChanged, this, &TConvertBitmapToContoursForm::SchedulePreview);

    auto *mode = new QGroupBox(QStringLiteral(" Import Mode "), page);
    fImportMode = RadioGroup(mode, {QStringLiteral("Trace"), QStringLiteral("Pixels")});
    auto *smooth = new QGroupBox(QStringLiteral(" Smooth Filter "), page);
    fSmoothFilter = RadioGroup(smooth, {QStringLiteral("None"), QStringLiteral("Smooth"), QStringLiteral("Super")});
    // idClicked comes from the user's clicks and not from setChecked, so filling the group in
    // Initialize schedules nothing.
    connect(fSmoothFilter, &QButtonGroup::idClicked, this, &TConvertBitmapToContoursForm::SchedulePreview);

    auto *erode = new QGroupBox(QStringLiteral(" Erode - Dilate "), page);
    auto *erodeRow = new QHBoxLayout(erode);
    fDilateErode = new QComboBox(erode);
    fDilateErode->setObjectName(QStringLiteral("cbDilateErode"));
    // The order is fixed by ErodeAmount and Initialize, which use the indexes 0, 1 and 2 for no
    // filter, dilate and erode.
    fDilateErode->addItems({QStringLiteral("No filter"), QStringLiteral("Dilate"), QStringLiteral("Erode")});
    fErode = new QSpinBox(erode);
    fErode->setObjectName(QStringLiteral("nbErode"));
    fErode->setRange(0, 100);
    erodeRow->addWidget(fDilateErode, 1);
    erodeRow->addWidget(fErode);
    connect(fDilateErode, &QComboBox::currentIndexChanged, this, &TConvertBitmapToContoursForm::SchedulePreview);
    connect(fErode, &QSpinBox::valueChanged, this, &TConvertBitmapToContoursForm::SchedulePreview);

    auto *resize = new QGroupBox(QStringLiteral(" Resize "), page);
    auto *resizeColumn = new QVBoxLayout(resize);
    fZoom = new QComboBox(resize);
    fZoom->setObjectName(QStringLiteral("edZoomFactor"));
    fZoom->setEditable(true);
    // A typed factor is used but not added to the presets.
    fZoom->setInsertPolicy(QComboBox::NoInsert);
    fZoom->setToolTip(QStringLiteral("Current zooming factor"));
    for (const char *preset : kZoomPresets)
        fZoom->addItem(QString::fromLatin1(preset));
    // For Enter, which eventFilter must see before the dialog's default button does.
    fZoom->lineEdit()->installEventFilter(this);
    // Picking a preset and finishing an edit are separate signals; editingFinished also covers
    // leaving the box without Enter.
    connect(fZoom, &QComboBox::activated, this, [this] { ApplyZoomText(); });
    connect(fZoom->lineEdit(), &QLineEdit::editingFinished, this, [this] { ApplyZoomText(); });
    fResizeNotice = new QLabel(resize);
    fResizeNotice->setObjectName(QStringLiteral("lblResize"));
    resizeColumn->addWidget(fZoom);
    resizeColumn->addWidget(fResizeNotice);

    auto *inversion = new QGroupBox(QStringLiteral(" Inversion "), page);
    auto *inversionRow = new QHBoxLayout(inversion);
    fInvert = new QCheckBox(QStringLiteral("&Negative"), inversion);
    fInvert->setObjectName(QStringLiteral("cbInvertBitmap"));
    inversionRow->addWidget(fInvert);
    connect(fInvert, &QCheckBox::toggled, this, &TConvertBitmapToContoursForm::SchedulePreview);

    controls->addWidget(threshold, 0, 0, 1, 3);
    controls->addWidget(resize, 0, 3);
    controls->addWidget(mode, 1, 0);
    controls->addWidget(smooth, 1, 1);
    controls->addWidget(erode, 1, 2);
    controls->addWidget(inversion, 1, 3);
    grid->addLayout(controls, 3, 0, 1, 2);
    return page;
}

// Creates the controls that place and scale the glyph. They don't touch the preview, so none is
// connected to it; GetOptions and SaveDefaults read them when needed.
QWidget *TConvertBitmapToContoursForm::BuildGlyphPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsGlyph"));
    auto *column = new QVBoxLayout(page);
    auto *format = new QGroupBox(QStringLiteral(" Format "), page);
    auto *grid = new QGridLayout(format);
    auto *position = new QGroupBox(QStringLiteral(" Position "), format);
    auto *origins = new QGridLayout(position);
    fOrigin = new QButtonGroup(position);
    static const char *const names[] = {"rbLeftTop",  "rbMidTop",    "rbRightTop",    "rbLeftMid",    "rbMidMid",
                                        "rbRightMid", "rbLeftBottom", "rbMidBottom", "rbRightBottom"};
    // The ids run row by row over a three by three grid, in the order of the names: 5 lands in row
    // 1, column 2, which is rbRightMid. The id is stored as the origin, so names, ids and cells
    // must stay in step.
    for (int i = 0; i < 9; ++i) {
        auto *button = new QRadioButton(position);
        button->setObjectName(QString::fromLatin1(names[i]));
        fOrigin->addButton(button, i);
        origins->addWidget(button, i / 3, i % 3);
    }
    auto *coordinates = new QGridLayout;
    fPosX = new QSpinBox(format);
    fPosX->setObjectName(QStringLiteral("nbPosX"));
    fPosY = new QSpinBox(format);
    fPosY->setObjectName(QStringLiteral("nbPosY"));
    for (QSpinBox *box : {fPosX, fPosY})
        box->setRange(-32768, 32767);
    auto *xLabel = new QLabel(QStringLiteral("&X position"), format);
    xLabel->setBuddy(fPosX);
    auto *yLabel = new QLabel(QStringLiteral("&Y position"), format);
    yLabel->setBuddy(fPosY);
    coordinates->addWidget(xLabel, 0, 0);
    coordinates->addWidget(fPosX, 0, 1);
    coordinates->addWidget(yLabel, 1, 0);
    coordinates->addWidget(fPosY, 1, 1);
    auto *size = new QGroupBox(QStringLiteral(" Size "), format);
    auto *sizeRow = new QHBoxLayout(size);
    fMultiplier = new QDoubleSpinBox(size);
    fMultiplier->setObjectName(QStringLiteral("nbMultiplier"));
    // The lower bound keeps the multiplier above zero.
    fMultiplier->setRange(0.01, 1000);
    fMultiplier->setDecimals(2);
    auto *multiplierLabel = new QLabel(QStringLiteral("&Multiplier"), size);
    multiplierLabel->setBuddy(fMultiplier);
    sizeRow->addWidget(multiplierLabel);
    sizeRow->addWidget(fMultiplier);
    auto *bounding = new QGroupBox(QStringLiteral(" &Bounding "), format);
    // Id 0 stands for bptImage and id 1 for bptContours, here and in the three methods that
    // convert them.
    fBounding = RadioGroup(bounding, {QStringLiteral("Image"), QStringLiteral("Contours")});
    grid->addWidget(position, 0, 0);
    grid->addLayout(coordinates, 0, 1);
    grid->addWidget(size, 1, 0);
    grid->addWidget(bounding, 1, 1);
    column->addWidget(format);
    column->addStretch(1);
    return page;
}

// Setting the values fires the change signals and so starts the preview timer. With an image
// present, MakePreview at the end stops it and traces once; without one, the timer runs out and
// MakePreview returns early.
void TConvertBitmapToContoursForm::Initialize()
{
    fActualZoomFactor = fSettings.ImportImageResize;
    ShowZoomFactor();
    const int erode = fSettings.ImportImageErode;
    // The setting holds filter and strength in one signed number: -3 selects Dilate with 3, 3
    // selects Erode with 3, and 0 means no filter. ErodeAmount does the reverse.
    fDilateErode->setCurrentIndex(erode == 0 ? 0 : erode < 0 ? 1 : 2);
    fErode->setValue(std::abs(erode));
    fThreshold->setValue(fSettings.ImportImageThreshold);
    // button returns null for an id the group doesn't have, so stored numbers are first brought
    // into the range of the ids.
    fSmoothFilter->button(std::clamp(fSettings.ImportImageSmoothFilter, 0, 2))->setChecked(true);
    fImportMode->button(std::clamp(fSettings.ImportImageImportMode, 0, 1))->setChecked(true);
    fInvert->setChecked(fSettings.ImportImageInvertBitmap);
    fMultiplier->setValue(fSettings.ImportImageMultiplier);
    fPosX->setValue(fSettings.ImportImageGlyphPositionX);
    fPosY->setValue(fSettings.ImportImageGlyphPositionY);
    fOrigin->button(std::clamp(int(fSettings.ImportImageBitmapPositionOrigin), 0, 8))->setChecked(true);
    fBounding->button(fSettings.ImportImageBitmapPositionType == bptContours ? 1 : 0)->setChecked(true);
    fThreshold->setFocus();
    fThreshold->selectAll();
    // The image loaded before shows the stored parameters at once.
    if (!fSource.isNull())
        MakePreview();
}

// Loads without TryLoad, so an exception from reading the file reaches the caller instead of a
// message box.
void TConvertBitmapToContoursForm::SetFilename(const QString &aFileName)
{
    fFilename = aFileName;
    LoadFile(aFileName);
}

// The factor for the present source, which can be lower than the wanted one in fActualZoomFactor.
// Preview and options use this value; the wanted one is kept for the next image.
double TConvertBitmapToContoursForm::UsedZoomFactor() const
{
    return UsedRasterZoomFactor(fActualZoomFactor, fSource.width(), fSource.height());
}

// Small factors get two decimals so they don't round to a useless whole number: 0.055 shows as
// 5.50%, 0.8 as 80%.
void TConvertBitmapToContoursForm::ShowZoomFactor()
{
    const double percent = fActualZoomFactor * 100;
    fZoom->setEditText(QString::number(percent, 'f', percent > 9.99 ? 0 : 2) + QLatin1Char('%'));
}

// Takes the factor from the zoom box, with or without a percent sign: "150 %" becomes 1.5. Text
// that is no number, or one outside 0 to 400, leaves the factor alone, puts the old one back in
// the box and returns false, which eventFilter uses to decide about Enter.
bool TConvertBitmapToContoursForm::ApplyZoomText()
{
    QString text = fZoom->currentText().trimmed();
    if (text.endsWith(QLatin1Char('%')))
        text.chop(1);
    bool ok = false;
    double value = text.trimmed().toDouble(&ok);
    // Turns a failed conversion into a value out of range, so one test below refuses both cases.
    if (!ok)
        value = -1;
    // Safe before the factor is set: the timer fires from the event loop, after this method has
    // returned.
    SchedulePreview();
    if (value < 0 || value > 400) {
        ShowZoomFactor();
        return false;
    }
    fActualZoomFactor = value / 100;
    return true;
}

void TConvertBitmapToContoursForm::SchedulePreview()
{
    fApply.start();
}

// Dilate with 3 gives -3, Erode with 3 gives 3. With no filter the result is 0 whatever the spin
// box says, so that number isn't kept in the defaults.
int TConvertBitmapToContoursForm::ErodeAmount() const
{
    switch (fDilateErode->currentIndex()) {
    case 1:
        return -fErode->value();
    case 2:
        return fErode->value();
    default:
        return 0;
    }
}

// Traces fSource with a tracer made for this one run, so no setting is left over from an earlier
// preview. It runs in the calling thread, and the window waits for it.
void TConvertBitmapToContoursForm::MakePreview()
{
    // A direct call makes a pending preview needless; the timer would just repeat the same work.
    fApply.stop();
    fResizeNotice->clear();
    if (fSource.width() == 0 || fSource.height() == 0)
        return;
    TBitmapToContours tracer;
    tracer.ConversionBitmapOrg() = fSource;
    const double used = UsedZoomFactor();
    tracer.SetResize(used);
    // With 4.0 wanted and 2.5 possible, the notice reads "Too large; using 250%". The percent sign
    // is added afterwards, because inside the format text it would begin a placeholder.
    if (used < fActualZoomFactor)
        fResizeNotice->setText(Format(QStringLiteral("Too large; using %d"), {int(std::lround(used * 100))}) +
                               QLatin1Char('%'));
    tracer.SetErode(ErodeAmount());
    tracer.SetPixelTrace(fImportMode->checkedId() == 1);
    tracer.SetSmoothFilter(fSmoothFilter->checkedId());
    // The slider's range of 0 to 255 makes the cast lossless.
    tracer.SetThreshold(quint8(fThresholdBar->value()));
    tracer.SetInvertBitmap(fInvert->isChecked());
    // When the tracer throws, the assignment doesn't happen, so fPreview and its pane keep the
    // last good result.
    try {
        // Ours alone once the tracer is gone: no copy needed.
        fPreview = tracer.PreviewContours();
        fPreviewView->SetPicture(viewOf(fPreview));
    } catch (const Exception &) {
        // Too much for this machine: the next preview tries half the size.
        fActualZoomFactor /= 2;
    }
    fGenerate->setEnabled(true);
}

// Replaces the source and its pane but not the preview, so callers follow it with MakePreview.
void TConvertBitmapToContoursForm::SetSourceImage(const QImage &aImage)
{
    fSource = aImage;
    fSourceView->SetPicture(viewOf(fSource));
}

void TConvertBitmapToContoursForm::LoadFile(const QString &aFileName)
{
    // The file is read before anything is replaced: if reading throws, the previous image, its
    // preview and the timer are untouched.
    SetSourceImage(ReadRasterImage(aFileName));
    fSmallImage.start();
    MakePreview();
}

// Judges by the suffix alone, ignoring case, and returns false after telling the user about a
// vector format. Other files go to LoadFile, whose exceptions pass through to the caller.
bool TConvertBitmapToContoursForm::LoadFromFileChecked(const QString &aFileName)
{
    static const QStringList vectorFormats{QStringLiteral("svg"), QStringLiteral("ai"), QStringLiteral("pdf"),
                                           QStringLiteral("eps"), QStringLiteral("ps")};
    if (vectorFormats.contains(QFileInfo(aFileName).suffix().toLower())) {
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("You can't load vector based images here. If you want to import a "
                                                "vector based image, do select Import from the Tools menu."));
        return false;
    }
    // Stored before loading, so the next file dialog opens in this folder even if the file can't
    // be read.
    fSettings.OpenDialogInitialDirImportImage = QFileInfo(aFileName).absolutePath();
    LoadFile(aFileName);
    return true;
}

// The filter offers all files, so a vector file can be picked here; LoadFromFileChecked is what
// turns it down. An empty name means the user cancelled.
void TConvertBitmapToContoursForm::LoadFromFileDialog()
{
    const QString file = QFileDialog::getOpenFileName(this, QString(), fSettings.OpenDialogInitialDirImportImage,
                                                      QStringLiteral("Images (*.png *.bmp *.jpg *.jpeg *.gif *.tif *.tiff *.webp);;All files (*)"),
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    if (file.isEmpty())
        return;
    TryLoad([this, &file] { LoadFromFileChecked(file); });
}

// Takes a picture from the clipboard, or beeps and keeps the present source if there is none. The
// small image check isn't started here, as it belongs to LoadFile.
void TConvertBitmapToContoursForm::Paste()
{
    const QImage picture = QApplication::clipboard()->image();
    if (picture.isNull()) {
        QApplication::beep();
        return;
    }
    // The picture is painted over white, so transparent parts count as white paper when the
    // threshold is applied, and not as whatever colour their pixels hold.
    QImage onWhite(picture.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // image is passed on.
    QPainter(&onWhite).drawImage(0, 0, picture);
    SetSourceImage(onWhite);
    MakePreview();
}

// Warns about a source with a side under 200 pixels: 300 by 150 counts as small, 200 by 200
// doesn't. Pixels mode is exempt, since the advice is about tracing.
void TConvertBitmapToContoursForm::SmallImageCheck()
{
    if (fImportMode->checkedId() == 1 || fSource.width() == 0 || fSource.height() == 0 ||
        (fSource.width() >= 200 && fSource.height() >= 200))
        return;
    // Somebody who already enlarges the image has followed the advice. The small margin over 1
    // keeps a factor of about 100% from counting as enlarged.
    if (UsedZoomFactor() > 1.01 || !fSettings.WarnImportSmallImage)
        return;
    const shell::TWideWarningResult answer = shell::ShowWideWarning(
        this, QStringLiteral("Small image detected"),
        QStringLiteral("Tracing imported bitmaps usually works better with a larger source image, but if you don't "
                       "have a larger source image, try the Resize option to increase the size of the bitmap used "
                       "for tracing."),
        false);
    // The answer is kept in the settings, so the choice not to be warned outlasts this dialog.
    fSettings.WarnImportSmallImage = answer.ShowAgain;
}

// Reads the controls as they stand, without needing a preview of the latest change. Resize is a
// whole percentage of the usable factor, so 0.333 becomes 33.
void TConvertBitmapToContoursForm::GetOptions(TRasterTraceOptions &aOptions) const
{
    aOptions.Resize = int(std::lround(UsedZoomFactor() * 100));
    aOptions.Erode = ErodeAmount();
    aOptions.Threshold = fThresholdBar->value();
    aOptions.SmoothFilter = fSmoothFilter->checkedId();
    aOptions.ImportMode = fImportMode->checkedId();
    aOptions.InvertBitmap = fInvert->isChecked();
    aOptions.Multiplier = fMultiplier->value();
    aOptions.GlyphPositionX = fPosX->value();
    aOptions.GlyphPositionY = fPosY->value();
    aOptions.BitmapPositionOrigin = fOrigin->checkedId();
    aOptions.BitmapPositionType = fBounding->checkedId() == 1 ? bptContours : bptImage;
}

void TConvertBitmapToContoursForm::SaveDefaults()
{
    if (!fDefault->isChecked())
        return;
    // Stores the wanted factor and not the one limited for this source, so a large image doesn't
    // lower the default for smaller ones.
    fSettings.ImportImageResize = fActualZoomFactor;
    fSettings.ImportImageErode = ErodeAmount();
    fSettings.ImportImageThreshold = fThreshold->value();
    fSettings.ImportImageSmoothFilter = fSmoothFilter->checkedId();
    fSettings.ImportImageImportMode = fImportMode->checkedId();
    fSettings.ImportImageInvertBitmap = fInvert->isChecked();
    fSettings.ImportImageMultiplier = fMultiplier->value();
    fSettings.ImportImageGlyphPositionX = fPosX->value();
    fSettings.ImportImageGlyphPositionY = fPosY->value();
    fSettings.ImportImageBitmapPositionOrigin = TBitmapPositionOrigin(fOrigin->checkedId());
    fSettings.ImportImageBitmapPositionType = fBounding->checkedId() == 1 ? bptContours : bptImage;
}

// Watches two widgets, the source pane and the edit field of the zoom box. Events it doesn't use
// go to the base class.
bool TConvertBitmapToContoursForm::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == fSourceView && aEvent->type() == QEvent::MouseButtonDblClick) {
        LoadFromFileDialog();
        return true;
    }
    // Enter in the zoom box applies a valid factor and goes no further; an
    // invalid one keeps its effect (the default button).
    if (aWatched == fZoom->lineEdit() && aEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(aEvent)->key();
        // The key is tested first because ApplyZoomText changes the factor, may rewrite the text
        // and starts the timer, which must not happen at each keystroke.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ApplyZoomText())
            return true;
    }
    return TKVBaseForm::eventFilter(aWatched, aEvent);
}

void TConvertBitmapToContoursForm::dragEnterEvent(QDragEnterEvent *aEvent)
{
    // Looks only for the presence of addresses; dropEvent decides whether the first one is a local
    // file.
    if (aEvent->mimeData()->hasUrls()) {
        aEvent->setDropAction(Qt::CopyAction);
        aEvent->accept();
    }
}

// Loads the first of the dropped files and ignores the rest. Unlike the file dialog, a drop leaves
// the remembered folder as it is.
void TConvertBitmapToContoursForm::dropEvent(QDropEvent *aEvent)
{
    const QList<QUrl> urls = aEvent->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    aEvent->setDropAction(Qt::CopyAction);
    aEvent->accept();
    TryLoad([this, file = urls.first().toLocalFile()] { LoadFile(file); });
}

// Runs a load started by the user and shows an Exception as a message, so that a bad file leaves
// the dialog open. The load runs before this returns, which is why callers may capture their
// locals by reference.
void TConvertBitmapToContoursForm::TryLoad(const std::function<void()> &aLoad)
{
    try {
        aLoad();
    } catch (const Exception &e) {
        QMessageBox::warning(this, windowTitle(), e.Message());
    }
}

} // namespace vt
