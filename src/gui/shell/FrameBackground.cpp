/*
 * Shows and edits the background image of the IBackgroundTarget last passed to Refresh. Values
 * flow from the target into the controls through Refresh and ShowValues, and back through the
 * controls' change handlers. Both directions share fUpdating: while it is set, the handlers ignore
 * changes, so showing a value does not write it back. Loading, pasting and copying act on the
 * target first and, on success, make the background visible. Without a target the controls are
 * disabled and the handlers do nothing.
 */
#include "gui/shell/FrameBackground.h"

#include "framework/Exception.h"
#include "framework/utils.color.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/KvcSpTBXColorButton.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QImageReader>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace vt::shell {

namespace {

// The panel's colour button speaks the platform's colours, the window's
// background opaque ARGB.
TColor PlatformColor(TAlphaColor aColor)
{
    // The shifts by 16, 8 and 0 pick out red, green and blue: 0xFF336699 gives 0x33, 0x66 and
    // 0x99. The alpha is dropped.
    return MakeColor(std::uint8_t(aColor >> 16), std::uint8_t(aColor >> 8), std::uint8_t(aColor));
}

TAlphaColor OpaqueColor(TColor aColor)
{
    const TColor rgb = ColorToRGB(aColor);
    // Alpha is set to 255 whatever it was before, so a translucent colour does not survive the way
    // through the button.
    return PackARGB(ColorRed(rgb), ColorGreen(rgb), ColorBlue(rgb), 255);
}

QString PictureFilter()
{
    QStringList patterns;
    // With the formats png and jpg the filter reads "Pictures (*.png *.jpg);;All files (*)".
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("Pictures (%1);;All files (*)").arg(patterns.join(QLatin1Char(' ')));
}

QDoubleSpinBox *NumberBox(QWidget *aParent, const char *aName, double aMinimum, double aMaximum)
{
    auto *box = new QDoubleSpinBox(aParent);
    box->setObjectName(QString::fromLatin1(aName));
    box->setRange(aMinimum, aMaximum);
    box->setDecimals(2);
    // A value counts once it is typed out, not at every key.
    box->setKeyboardTracking(false);
    return box;
}

} // namespace

TFrameBackground::TFrameBackground(QWidget *aParent) : QWidget(aParent)
{
    setObjectName(QStringLiteral("FrameBackground"));
    auto *layout = new QVBoxLayout(this);
    cbBackgroundImageVisible = new QCheckBox(QStringLiteral("Show background image"), this);
    cbBackgroundImageVisible->setObjectName(QStringLiteral("cbBackgroundImageVisible"));
    layout->addWidget(cbBackgroundImageVisible);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    edBackgroundXPos = NumberBox(this, "edBackgroundXPos", -1e6, 1e6);
    edBackgroundYPos = NumberBox(this, "edBackgroundYPos", -1e6, 1e6);
    edBackgroundScale = NumberBox(this, "edBackgroundScale", 0, 1e6);
    edBackgroundScale->setSuffix(QStringLiteral(" %"));
    form->addRow(QStringLiteral("X"), edBackgroundXPos);
    form->addRow(QStringLiteral("Y"), edBackgroundYPos);
    form->addRow(QStringLiteral("Scale"), edBackgroundScale);
    cbBackgroundImageMono = new QCheckBox(QStringLiteral("Monochrome"), this);
    cbBackgroundImageMono->setObjectName(QStringLiteral("cbBackgroundImageMono"));
    btnBackgroundImageMonoColor = new TSpTBXColorButton(this);
    btnBackgroundImageMonoColor->setObjectName(QStringLiteral("btnBackgroundImageMonoColor"));
    form->addRow(cbBackgroundImageMono, btnBackgroundImageMonoColor);
    auto button = [&](const char *aName, const char *aCaption, std::function<void()> aHandler) {
        auto *action = new QAction(QString::fromUtf8(aCaption), this);
        action->setObjectName(QString::fromLatin1(aName));
        connect(action, &QAction::triggered, this, std::move(aHandler));
        // Refresh enables and disables the buttons by going through actions(), so an action has to
        // be added to the widget to be reached there.
        addAction(action);
        auto *face = new QToolButton(this);
        face->setDefaultAction(action);
        face->setToolButtonStyle(Qt::ToolButtonTextOnly);
        face->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(face);
        return action;
    };
    btnBackgroundFromGlyph = button("btnBackgroundFromGlyph", "Copy from current glyph", [this] { FromGlyph(); });
    btnBackgroundPaste = button("btnBackgroundPaste", "Paste", [this] { Paste(); });
    btnBackgroundLoad = button("btnBackgroundLoad", "Load...", [this] { Load(); });
    btnBackgroundConvert = button("btnBackgroundConvert", "Convert to contours", [this] {
        if (fTarget)
            fTarget->ConvertBackgroundImage();
    });
    layout->addStretch(1);

    connect(edBackgroundXPos, &QDoubleSpinBox::valueChanged, this, [this](double aValue) {
        // Truncation goes toward zero: 2.75 becomes 2 and -2.75 becomes -2.
        if (!fUpdating && fTarget)
            fTarget->SetBackgroundXPos(int(std::trunc(aValue)));
    });
    connect(edBackgroundYPos, &QDoubleSpinBox::valueChanged, this, [this](double aValue) {
        if (!fUpdating && fTarget)
            fTarget->SetBackgroundYPos(int(std::trunc(aValue)));
    });
    connect(edBackgroundScale, &QDoubleSpinBox::valueChanged, this, [this](double aValue) {
        // The box shows percent and the target holds a factor: 150 becomes 1.5, and ShowValues
        // multiplies by 100 again.
        if (!fUpdating && fTarget)
            fTarget->SetBackgroundScale(aValue / 100);
    });
    connect(cbBackgroundImageVisible, &QCheckBox::toggled, this, [this](bool aChecked) {
        if (!fUpdating && fTarget)
            fTarget->SetBackgroundVisible(aChecked);
    });
    connect(cbBackgroundImageMono, &QCheckBox::toggled, this, [this](bool aChecked) {
        if (!fUpdating && fTarget)
            fTarget->SetBackgroundMono(aChecked);
    });
    btnBackgroundImageMonoColor->OnChange = [this](TSpTBXColorButton *) { MonoColorChosen(); };
    OnChoosePicture = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Load Background Image"), QString(), PictureFilter());
    };
    // Refresh touches all the controls, so it comes after the last of them is made; the panel
    // starts disabled.
    Refresh(nullptr);
}

void TFrameBackground::Refresh(IBackgroundTarget *aTarget)
{
    fTarget = aTarget;
    fUpdating = true;
    // The guard clears the flag even if the target throws while it is being read; a flag left set
    // would make the handlers ignore the user's input.
    const auto reset = qScopeGuard([this] { fUpdating = false; });
    const bool enabled = fTarget != nullptr;
    for (QWidget *control : std::initializer_list<QWidget *>{edBackgroundXPos, edBackgroundYPos, edBackgroundScale,
                                                            cbBackgroundImageVisible, cbBackgroundImageMono,
                                                            btnBackgroundImageMonoColor})
        control->setEnabled(enabled);
    for (QAction *action : actions())
        action->setEnabled(enabled);
    ShowValues();
    cbBackgroundImageVisible->setChecked(fTarget && fTarget->BackgroundVisible());
    cbBackgroundImageMono->setChecked(fTarget && fTarget->BackgroundMono());
    if (fTarget)
        btnBackgroundImageMonoColor->SetColorActive(PlatformColor(fTarget->BackgroundMonoColor()));
}

void TFrameBackground::ShowValues()
{
    // The former state is restored rather than cleared, because Refresh still has to set the check
    // boxes and the colour after this call returns.
    const bool updating = fUpdating;
    fUpdating = true;
    edBackgroundXPos->setValue(fTarget ? fTarget->BackgroundXPos() : 0);
    edBackgroundYPos->setValue(fTarget ? fTarget->BackgroundYPos() : 0);
    // The box rounds to two decimals, so a factor of 0.33333 shows as 33.33; the flag keeps that
    // rounded value from going back to the target.
    edBackgroundScale->setValue(fTarget ? fTarget->BackgroundScale() * 100 : 0);
    fUpdating = updating;
}

// Checking the box shows the background through the box's own handler.
void TFrameBackground::ShowVisible()
{
    // A box that is already checked sends no toggled signal, so the target must be told directly.
    // The callers have checked fTarget.
    if (cbBackgroundImageVisible->isChecked())
        fTarget->SetBackgroundVisible(true);
    else
        cbBackgroundImageVisible->setChecked(true);
}

void TFrameBackground::Load()
{
    if (!fTarget || !OnChoosePicture)
        return;
    const QString fileName = OnChoosePicture();
    if (fileName.isEmpty())
        return;
    // An unreadable picture leaves the background as it was; the error must
    // not travel on through the click into the event loop.
    try {
        fTarget->SetBackgroundFilename(fileName);
    } catch (const Exception &e) {
        // Without a handler the failure goes unreported; either way the return below skips
        // ShowVisible, so a failed load does not turn the background on.
        if (OnLoadFailed)
            OnLoadFailed(e.Message());
        return;
    }
    ShowVisible();
}

void TFrameBackground::Paste()
{
    if (!fTarget)
        return;
    fTarget->BackgroundPaste();
    ShowVisible();
}

void TFrameBackground::FromGlyph()
{
    if (!fTarget)
        return;
    fTarget->BackgroundFromGlyph();
    ShowValues();
    ShowVisible();
}

// Showing the window's colour sets the button too; only the user's choice
// counts.
void TFrameBackground::MonoColorChosen()
{
    if (fUpdating || !fTarget)
        return;
    const TAlphaColor color = OpaqueColor(btnBackgroundImageMonoColor->ColorActive());
    if (TAppSettings *settings = AppSettings())
        settings->BackgroundInitColor = color;
    // The colour is set before the mono state, so the target already has it when monochrome is
    // turned on. As in ShowVisible, a box already checked sends no signal, hence the direct call.
    fTarget->SetBackgroundMonoColor(color);
    if (cbBackgroundImageMono->isChecked())
        fTarget->SetBackgroundMono(true);
    else
        cbBackgroundImageMono->setChecked(true);
}

} // namespace vt::shell
