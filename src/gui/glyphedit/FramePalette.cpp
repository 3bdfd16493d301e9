/*
 * Builds and runs the panel that edits a font's colour palettes. The font holds the active palette
 * and the chosen entry, and the panel keeps a working colour that reaches the palette when it is
 * applied. Commands go to the font manager, after which the palette list is rebuilt and the grid,
 * swatches and channel editors are filled from the font again. During such a rebuild a counter
 * makes the panel ignore the signals of its own controls, so its begin and end calls must balance.
 * Choosing a grid cell or the separate foreground swatch loads the working colour and notifies the
 * owner.
 */
#include "gui/glyphedit/FramePalette.h"

#include "framework/gui/HelpContext.h"

#include "document/ColorGlyphs.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "framework/gui/Dialogs.h"
#include "framework/utils.color.h"
#include "gui/glyphedit/ColorGrid.h"
#include "gui/glyphedit/FrameGlyph.h"
#include "gui/shell/KvcSpTBXColorButton.h"
#include "gui/shell/MainFrm.h"
#include "gui/shell/gui.scaling.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace vt {

namespace {

// Palettes are explained with the colour glyphs they paint.
constexpr int kPaletteHelpContext = 327;

// The channels' places in an ARGB colour.
constexpr int kAlphaShift = 24;
constexpr int kRedShift = 16;
constexpr int kGreenShift = 8;
constexpr int kBlueShift = 0;
constexpr TAlphaColor kAlphaMask = 0xFF000000u;

const QString SForegroundInfo =
    QStringLiteral("The foreground color is a special color that is determined by the host application.");
const QString SSameColors = QStringLiteral("Background and foreground color should not be the same.");

int Channel(TAlphaColor aColor, int aShift)
{
    return int((aColor >> aShift) & 0xFF);
}

// For swatches, which show an entry solid even when its alpha is 0.
QColor Opaque(TAlphaColor aColor)
{
    return QColor::fromRgb(aColor | kAlphaMask);
}

// Changes one role in a copy of the widget's palette, so that the other roles keep their colours.
void Paint(QWidget *aWidget, QPalette::ColorRole aRole, const QColor &aColor)
{
    QPalette palette = aWidget->palette();
    palette.setColor(aRole, aColor);
    aWidget->setPalette(palette);
}

QString HexText(TAlphaColor aColor)
{
    // Alpha is dropped and short values are padded: 0x8000800A gives #00800A.
    return QStringLiteral("#%1").arg(aColor & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

bool IsColorEntry(qint32 aIndex)
{
    // True for an entry that is stored as a cell of the palette. Both -1, which means no choice,
    // and the special foreground entry are refused, and neither can be applied to or deleted as a
    // colour.
    return aIndex >= 0 && aIndex != kForegroundPaletteEntry;
}

} // namespace

bool ParseHexColor(const QString &aText, TAlphaColor &aRGB)
{
    // Upper case comes first, so that one test covers both 0x and 0X. A single prefix is removed
    // and exactly six hex digits must remain: 0x1a2b3c gives 0x1A2B3C, while #FFF is refused. On
    // failure the output is left as it was.
    QString text = aText.toUpper();
    if (text.startsWith(QLatin1Char('#')) || text.startsWith(QLatin1Char('$')))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("0X")))
        text.remove(0, 2);
    if (text.size() != 6)
        return false;
    // Checked by hand because toUInt also accepts text such as leading spaces or a sign.
    for (const QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    aRGB = text.toUInt(nullptr, 16);
    return true;
}

// Gives the entries to mark in the grid: those of the selected layers, or of all layers when none
// is selected. The current entry is that of the last valid selected layer, and stays -1 without a
// selection, which tells ShowDocument to keep the font's choice. An entry used by several layers
// appears several times.
QList<int> ColorLayerHighlights(const TGlyphContainer &aGlyph, qint32 &aCurrent)
{
    const TColorGlyphs &layers = aGlyph.ColorGlyphs();
    QList<int> result;
    aCurrent = -1;
    for (int member : layers.ColorGlyphSelection().List()) {
        if (!layers.ValidIndex(member))
            continue;
        aCurrent = layers.Items(member).fPaletteEntryIndex;
        result.append(aCurrent);
    }
    if (!result.isEmpty())
        return result;
    for (const TColorGlyph &layer : layers)
        result.append(layer.fPaletteEntryIndex);
    return result;
}

TFramePalette::TFramePalette(QWidget *aParent) : TKVBaseFrame(aParent)
{
    setObjectName(QStringLiteral("FramePalette"));
    CreateComponents();
    // RefreshControls returns at once while this flag is set, so it is cleared only after the
    // controls it touches exist.
    fLoading = false;
    RefreshControls();
}

TFramePalette::~TFramePalette() = default;

// --- components -------------------------------------------------------------

void TFramePalette::CreateComponents()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(CreateTopBar());
    layout->addWidget(CreateEntriesGroup(), 1);
    layout->addWidget(CreateColorGroup());
}

QWidget *TFramePalette::CreateTopBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlTop"));
    // Two rows, so that the panel fits a narrow dock: the palettes, then
    // their colours and files.
    auto *rows = new QVBoxLayout(bar);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    rows->addLayout(row);
    cmbPalettes = new QComboBox(bar);
    cmbPalettes->setObjectName(QStringLiteral("cmbPalettes"));
    connect(cmbPalettes, &QComboBox::currentIndexChanged, this, [this] {
        // Filling the list changes the index too. This guard lets only a change made by the user
        // through.
        if (fRebuilding > 0)
            return;
        BeginRebuild();
        SelectPalette();
        EndRebuild();
        RefreshControls();
    });
    row->addWidget(cmbPalettes, 1);
    auto button = [&](QPushButton *&aButton, const char *aName, const char *aCaption, void (TFramePalette::*aClick)()) {
        aButton = new QPushButton(QString::fromUtf8(aCaption), bar);
        aButton->setObjectName(QString::fromLatin1(aName));
        aButton->setFixedWidth(gui::scaling::ScaleFrom96(24, logicalDpiX()));
        connect(aButton, &QPushButton::clicked, this, aClick);
        row->addWidget(aButton);
    };
    button(btnAddPalette, "btnAddPalette", "+", &TFramePalette::AddPalette);
    button(btnDeletePalette, "btnDeletePalette", "-", &TFramePalette::DeletePalette);
    auto colorButton = [&](const char *aName, bool aForeground) {
        auto *result = new shell::TSpTBXColorButton(bar);
        result->setObjectName(QString::fromLatin1(aName));
        result->OnChange = [this, aForeground](shell::TSpTBXColorButton *) { ForegroundBackgroundChanged(aForeground); };
        row->addWidget(result);
        return result;
    };
    // The lambdas hold the row variable by reference, so from here on they add their buttons to
    // the second row.
    row = new QHBoxLayout;
    rows->addLayout(row);
    btnColorBackground = colorButton("btnColorBackground", false);
    btnColorForeground = colorButton("btnColorForeground", true);
    // No mnemonic: Alt+H belongs to the main window's Help menu.
    btnHelp = new QPushButton(QStringLiteral("Help"), bar);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    ConnectHelpButton(*btnHelp, kPaletteHelpContext);
    row->addWidget(btnHelp);
    row->addStretch(1);
    auto speedButton = [&](const char *aName, const char *aCaption, const char *aHint, void (TFramePalette::*aClick)()) {
        auto *result = new QToolButton(bar);
        result->setObjectName(QString::fromLatin1(aName));
        result->setText(QString::fromUtf8(aCaption));
        result->setToolTip(QString::fromUtf8(aHint));
        result->setAutoRaise(true);
        connect(result, &QToolButton::clicked, this, aClick);
        row->addWidget(result);
        return result;
    };
    sbLoad = speedButton("sbLoad", "Open", "Open complete set of palettes", &TFramePalette::LoadPalettes);
    sbSave = speedButton("sbSave", "Save", "Save complete set of palettes", &TFramePalette::SavePalettes);
    return bar;
}

QGroupBox *TFramePalette::CreateEntriesGroup()
{
    grpEntries = new QGroupBox(QStringLiteral(" Palette Entries "), this);
    grpEntries->setObjectName(QStringLiteral("grpEntries"));
    const int ppi = logicalDpiX();
    auto *layout = new QGridLayout(grpEntries);
    fColorGrid = new TColorGrid(grpEntries);
    fColorGrid->setObjectName(QStringLiteral("ColorGrid"));
    fColorGrid->OnSelectionChange = [this] { GridSelectionChanged(); };
    // The grid spans rows 0 to 3 beside the two buttons. Row 3 takes the spare height, which keeps
    // the buttons at the top and the foreground swatch below in row 4.
    layout->addWidget(fColorGrid, 0, 0, 4, 1);
    btnAddColor = new QPushButton(QStringLiteral("+"), grpEntries);
    btnAddColor->setObjectName(QStringLiteral("btnAddColor"));
    connect(btnAddColor, &QPushButton::clicked, this, &TFramePalette::AddColor);
    btnDeleteColor = new QPushButton(QStringLiteral("-"), grpEntries);
    btnDeleteColor->setObjectName(QStringLiteral("btnDeleteColor"));
    connect(btnDeleteColor, &QPushButton::clicked, this, &TFramePalette::DeleteColor);
    for (QPushButton *b : {btnAddColor, btnDeleteColor})
        b->setFixedWidth(gui::scaling::ScaleFrom96(24, ppi));
    layout->addWidget(btnAddColor, 0, 1);
    layout->addWidget(btnDeleteColor, 1, 1);

    // The foreground entry sits apart from the grid: a swatch of the
    // foreground colour with its caption; pressing it chooses the entry.
    pnlForeground = new QFrame(grpEntries);
    pnlForeground->setObjectName(QStringLiteral("pnlForeground"));
    pnlForeground->setAutoFillBackground(true);
    pnlForeground->setCursor(Qt::PointingHandCursor);
    auto *outer = new QVBoxLayout(pnlForeground);
    outer->setContentsMargins(2, 2, 2, 2);
    shpForegroundInner = new QFrame(pnlForeground);
    shpForegroundInner->setObjectName(QStringLiteral("shpForegroundInner"));
    shpForegroundInner->setFrameShape(QFrame::Box);
    shpForegroundInner->setFrameShadow(QFrame::Plain);
    shpForegroundInner->setLineWidth(1);
    auto *inner = new QVBoxLayout(shpForegroundInner);
    inner->setContentsMargins(3, 3, 3, 3);
    lblForeground = new QLabel(QStringLiteral("Foreground"), shpForegroundInner);
    lblForeground->setObjectName(QStringLiteral("lblForeground"));
    lblForeground->setAlignment(Qt::AlignCenter);
    inner->addWidget(lblForeground);
    outer->addWidget(shpForegroundInner);
    // A press goes to the innermost widget under the mouse, so the swatch, its frame and its
    // caption are all watched. The filter consumes the press, and it is not handled again by the
    // parent.
    for (QWidget *part : {static_cast<QWidget *>(pnlForeground), static_cast<QWidget *>(shpForegroundInner),
                          static_cast<QWidget *>(lblForeground)})
        part->installEventFilter(this);
    layout->addWidget(pnlForeground, 4, 0, 1, 2);
    layout->setRowStretch(3, 1);
    return grpEntries;
}

QGroupBox *TFramePalette::CreateColorGroup()
{
    grpColor = new QGroupBox(QStringLiteral(" Color "), this);
    grpColor->setObjectName(QStringLiteral("grpColor"));
    auto *layout = new QVBoxLayout(grpColor);
    auto *top = new QHBoxLayout;
    Shape1 = new QFrame(grpColor);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setAutoFillBackground(true);
    Shape1->setMinimumSize(gui::scaling::ScaleFrom96(48, logicalDpiX()), gui::scaling::ScaleFrom96(24, logicalDpiX()));
    top->addWidget(Shape1, 1);
    btnApply = new QPushButton(QStringLiteral("Apply"), grpColor);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    connect(btnApply, &QPushButton::clicked, this, &TFramePalette::Apply);
    top->addWidget(btnApply);
    layout->addLayout(top);

    pnlColorEditors = new QWidget(grpColor);
    pnlColorEditors->setObjectName(QStringLiteral("pnlColorEditors"));
    auto *grid = new QGridLayout(pnlColorEditors);
    grid->setContentsMargins(0, 0, 0, 0);
    // The rows hold references to the member pointers, so creating a widget through a row also
    // sets the member that the rest of the panel uses.
    struct TChannelRow {
        const char *Caption;
        QSlider *&TrackBar;
        const char *TrackBarName;
        QSpinBox *&SpinEdit;
        const char *SpinEditName;
        int Shift;
    };
    const TChannelRow rows[] = {
        {"R", trbRed, "trbRed", seRed, "seRed", kRedShift},
        {"G", trbGreen, "trbGreen", seGreen, "seGreen", kGreenShift},
        {"B", trbBlue, "trbBlue", seBlue, "seBlue", kBlueShift},
        {"A", trbAlpha, "trbAlpha", seAlpha, "seAlpha", kAlphaShift},
    };
    int line = 0;
    for (const TChannelRow &row : rows) {
        grid->addWidget(new QLabel(QString::fromLatin1(row.Caption), pnlColorEditors), line, 0);
        row.TrackBar = new QSlider(Qt::Horizontal, pnlColorEditors);
        row.TrackBar->setObjectName(QString::fromLatin1(row.TrackBarName));
        row.TrackBar->setRange(0, 255);
        grid->addWidget(row.TrackBar, line, 1);
        row.SpinEdit = new QSpinBox(pnlColorEditors);
        row.SpinEdit->setObjectName(QString::fromLatin1(row.SpinEditName));
        row.SpinEdit->setRange(0, 255);
        grid->addWidget(row.SpinEdit, line, 2);
        ConnectChannel(row.TrackBar, row.SpinEdit, row.Shift);
        ++line;
    }
    grid->addWidget(new QLabel(QStringLiteral("Hex"), pnlColorEditors), line, 0);
    edHexColor = new QLineEdit(pnlColorEditors);
    edHexColor->setObjectName(QStringLiteral("edHexColor"));
    // The signal for typed edits is used, which setText does not send, so filling the box from the
    // working colour does not count as input.
    connect(edHexColor, &QLineEdit::textEdited, this, &TFramePalette::HexColorEdited);
    grid->addWidget(edHexColor, line, 1);
    btnSelectColor = new QPushButton(QStringLiteral("..."), pnlColorEditors);
    btnSelectColor->setObjectName(QStringLiteral("btnSelectColor"));
    connect(btnSelectColor, &QPushButton::clicked, this, &TFramePalette::SelectColor);
    grid->addWidget(btnSelectColor, line, 2);
    layout->addWidget(pnlColorEditors);

    pnlInformation = new QLabel(SForegroundInfo, grpColor);
    pnlInformation->setObjectName(QStringLiteral("pnlInformation"));
    pnlInformation->setWordWrap(true);
    pnlInformation->hide();
    layout->addWidget(pnlInformation);
    return grpColor;
}

// Slider and box both lead to SetChannel, which refreshes the two of them with their signals
// blocked. They follow each other that way without an endless exchange.
void TFramePalette::ConnectChannel(QSlider *aTrackBar, QSpinBox *aSpinEdit, int aShift)
{
    connect(aTrackBar, &QSlider::valueChanged, this, [this, aShift](int aValue) { SetChannel(aShift, aValue); });
    connect(aSpinEdit, &QSpinBox::valueChanged, this, [this, aShift](int aValue) { SetChannel(aShift, aValue); });
    // Leaving the box or Return: what is typed there, or its value when the
    // text is no number.
    connect(aSpinEdit, &QSpinBox::editingFinished, this,
            [this, aShift, aSpinEdit] { SetChannel(aShift, gui::scaling::GetSpinEditValue(aSpinEdit)); });
}

bool TFramePalette::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    // A disabled swatch ignores presses, as when no palette is shown. The widget test has to come
    // before the cast.
    if (aEvent->type() == QEvent::MouseButtonPress && aWatched->isWidgetType() &&
        static_cast<QWidget *>(aWatched)->isEnabled()) {
        ForegroundPressed();
        return true;
    }
    return TKVBaseFrame::eventFilter(aWatched, aEvent);
}

void TFramePalette::changeEvent(QEvent *aEvent)
{
    TKVBaseFrame::changeEvent(aEvent);
    if (aEvent->type() == QEvent::PaletteChange || aEvent->type() == QEvent::StyleChange)
        StyleChanged();
}

void TFramePalette::StyleChanged()
{
    // A style or palette change can arrive before the grid has been created. Later ones repaint
    // child widgets only, so the panel's own changeEvent is not triggered again from here.
    if (!fColorGrid)
        return;
    fColorGrid->SetBackgroundColor(palette().color(QPalette::Button));
    RefreshControls();
}

// --- data -------------------------------------------------------------------

TFontContainer *TFramePalette::Font() const
{
    return fManager ? &fManager->FontContainer() : nullptr;
}

// The combo box decides which palette is meant, not the index stored in the font. The result is
// null without a document or while the list is empty. It points into the font's own palettes, so
// fetch it again after a command that may add or remove one.
const TFontPalette *TFramePalette::Palette() const
{
    TFontContainer *font = Font();
    const int index = cmbPalettes->currentIndex();
    return font && font->Palettes().ValidIndex(index) ? &font->Palettes()[size_t(index)] : nullptr;
}

void TFramePalette::SetData(shell::TActiveFormInfo &aActiveFormInfo)
{
    shell::IFrameFont *document = aActiveFormInfo.ActiveDocument();
    // A glyph is passed on only while its window is in colour edit mode; otherwise no layer
    // entries are highlighted.
    const TGlyphContainer *colorGlyph = nullptr;
    if (aActiveFormInfo.IsValidGlyph())
        if (auto *window = dynamic_cast<TFrameGlyph *>(aActiveFormInfo.FrameGlyph());
            window && window->ControllerGlyph().InColorEditMode())
            colorGlyph = window->ControllerGlyph().GlyphContainer();
    ShowDocument(document ? &document->FontManager() : nullptr, colorGlyph);
}

void TFramePalette::ShowDocument(TTrueTypeFontManager *aManager, const TGlyphContainer *aColorGlyph)
{
    // A refresh that the panel's own change of palette brought about.
    if (fRebuilding > 0)
        return;
    // The state of having no entry chosen belongs to the previous document, so a new one starts
    // with the entry its font holds.
    if (aManager != fManager)
        fNoEntry = false;
    fManager = aManager;
    QList<int> highlights;
    if (fManager && aColorGlyph) {
        qint32 current = -1;
        highlights = ColorLayerHighlights(*aColorGlyph, current);
        // Set before the rebuild, so that the grid selects its cell too.
        if (current != -1) {
            fNoEntry = false;
            Font()->SetColorPaletteEntryIndex(current);
        }
    }
    RebuildPaletteList();
    fColorGrid->SetHighlights(&highlights);
}

void TFramePalette::BeginRebuild()
{
    // Calls nest: RebuildPaletteList raises the counter to 1 and SelectPalette to 2. Only the
    // outermost pair switches the grid's painting off and on, and the grid is redrawn once at the
    // end.
    if (fRebuilding++ == 0)
        fColorGrid->setUpdatesEnabled(false);
}

void TFramePalette::EndRebuild()
{
    if (--fRebuilding > 0)
        return;
    fColorGrid->setUpdatesEnabled(true);
    fColorGrid->viewport()->update();
}

void TFramePalette::RebuildPaletteList()
{
    // Without the counter, adding the first item would select index 0 and store it in the font,
    // and the palette that was active would be lost before setCurrentIndex reads it.
    BeginRebuild();
    cmbPalettes->clear();
    if (TFontContainer *font = Font()) {
        for (size_t index = 0; index < font->Palettes().size(); ++index)
            cmbPalettes->addItem(QStringLiteral("Palette %1").arg(index + 1));
        cmbPalettes->setCurrentIndex(font->ColorPaletteIndex());
    }
    // Called directly, because the index signal is ignored during the rebuild. It also runs with
    // an empty list, where it takes the old palette out of the grid.
    SelectPalette();
    EndRebuild();
    RefreshControls();
}

void TFramePalette::SelectPalette()
{
    const TFontPalette *palette = Palette();
    // The choice in the combo box is written to the font here, and commands later take their
    // palette from that stored index.
    if (palette)
        Font()->SetColorPaletteIndex(cmbPalettes->currentIndex());
    BeginRebuild();
    // The guard balances the counter on the early return as well.
    const auto end = qScopeGuard([this] { EndRebuild(); });
    // The grid needs the new palette before a cell in it can be selected.
    fColorGrid->SetPalette(palette);
    if (!palette)
        return;
    Paint(pnlForeground, QPalette::Window, Opaque(palette->fForegroundColor));
    Paint(lblForeground, QPalette::WindowText, Opaque(ContrastARGB(palette->fForegroundColor)));
    // The buttons take colours with red and blue exchanged. Their change handler converts back
    // with ColorToARGB, and it ignores calls made while the rebuild is running.
    btnColorForeground->SetColorActive(SwapRedBlue(palette->fForegroundColor));
    btnColorBackground->SetColorActive(SwapRedBlue(palette->fBackgroundColor));
    qint32 index = SelectedIndex();
    // Palettes read from elsewhere may be shorter than the entry chosen.
    if (IsColorEntry(index) && index >= palette->Count())
        index = palette->Count() - 1;
    if (IsColorEntry(index))
        fColorGrid->SelectOnly(index);
    SetSelectedIndex(index);
}

qint32 TFramePalette::SelectedIndex() const
{
    if (!fManager || !Palette() || fNoEntry)
        return -1;
    return Font()->ColorPaletteEntryIndex();
}

void TFramePalette::SetSelectedIndex(qint32 aValue)
{
    if (!fManager)
        return;
    // No choice is remembered in the panel and not written to the font, which keeps its last
    // entry. SelectedIndex returns -1 as long as the flag is set.
    fNoEntry = aValue == -1;
    if (!fNoEntry)
        Font()->SetColorPaletteEntryIndex(aValue);
    if (const TFontPalette *palette = Palette(); palette && !fNoEntry)
        fWorkingColor = palette->GetColor(aValue);
    RefreshControls();
}

// --- controls ---------------------------------------------------------------

void TFramePalette::RefreshControls()
{
    if (fLoading)
        return;
    // A null palette disables the controls and shows the swatch in the button colour. The pointer
    // serves as the condition in the calls below.
    const TFontPalette *shown = fManager ? Palette() : nullptr;
    const qint32 index = SelectedIndex();
    const bool foreground = shown && index == kForegroundPaletteEntry;
    for (QWidget *control : std::initializer_list<QWidget *>{cmbPalettes, btnAddPalette, btnColorBackground,
                                                             btnColorForeground, sbLoad, sbSave, btnAddColor,
                                                             fColorGrid, pnlForeground})
        control->setEnabled(shown);
    // The last palette cannot be deleted, and DeletePalette checks the same limit itself.
    btnDeletePalette->setEnabled(shown && Font()->Palettes().size() > 1);
    btnDeleteColor->setEnabled(shown && IsColorEntry(index));
    ShowColorControls(shown && index != -1);
    // The swatch ignores alpha.
    Paint(Shape1, QPalette::Window, shown ? Opaque(fWorkingColor) : palette().color(QPalette::Button));
    // The inner frame is drawn in a contrasting colour when the foreground entry is chosen.
    // Otherwise it has the swatch's own colour and cannot be seen.
    if (shown)
        Paint(shpForegroundInner, QPalette::WindowText,
              Opaque(foreground ? ContrastARGB(shown->fForegroundColor) : shown->fForegroundColor));
    // The editors and the explanation take turns, because the foreground colour comes from the
    // host application and has no channels to edit here.
    pnlColorEditors->setVisible(!foreground);
    pnlInformation->setVisible(foreground);
    ShowChannels(shown && index != -1);
}

void TFramePalette::ShowColorControls(bool aEnabled)
{
    for (QWidget *control : std::initializer_list<QWidget *>{btnApply, Shape1, trbRed, trbGreen, trbBlue, trbAlpha,
                                                             seRed, seGreen, seBlue, seAlpha, edHexColor,
                                                             btnSelectColor})
        control->setEnabled(aEnabled);
}

void TFramePalette::ShowChannels(bool aEntrySelected)
{
    const std::pair<QSlider *, QSpinBox *> channels[] = {
        {trbRed, seRed}, {trbGreen, seGreen}, {trbBlue, seBlue}, {trbAlpha, seAlpha}};
    const int shifts[] = {kRedShift, kGreenShift, kBlueShift, kAlphaShift};
    for (int i = 0; i < 4; ++i) {
        // Without the blockers each setValue would call SetChannel and refresh the panel again in
        // the middle of this loop.
        const QSignalBlocker blockTrackBar(channels[i].first);
        const QSignalBlocker blockSpinEdit(channels[i].second);
        const int value = aEntrySelected ? Channel(fWorkingColor, shifts[i]) : 0;
        channels[i].first->setValue(value);
        channels[i].second->setValue(value);
    }
    const QSignalBlocker blockHex(edHexColor);
    if (!aEntrySelected) {
        edHexColor->clear();
        return;
    }
    // Text being typed that already says the colour stays as typed.
    TAlphaColor typed = 0;
    // If the user has typed 1a2b3c and the colour is already 0x1A2B3C, the text is not rewritten
    // as #1A2B3C, so the cursor keeps its place.
    if (!ParseHexColor(edHexColor->text(), typed) || typed != (fWorkingColor & 0xFFFFFF))
        edHexColor->setText(HexText(fWorkingColor));
}

// --- user actions -------------------------------------------------------------

void TFramePalette::GridSelectionChanged()
{
    if (fRebuilding > 0)
        return;
    const int cell = fColorGrid->SelectedIndex();
    // A grid without a selection is the normal state while the foreground entry is chosen. Passing
    // -1 on would drop that choice.
    if (cell < 0 && SelectedIndex() == kForegroundPaletteEntry)
        return;
    SetSelectedIndex(cell);
    if (OnPaletteColorIndexChanged)
        OnPaletteColorIndexChanged(cell);
}

void TFramePalette::ForegroundPressed()
{
    // Clearing the grid inside a rebuild keeps GridSelectionChanged from reporting -1 before the
    // foreground entry is set.
    BeginRebuild();
    fColorGrid->ClearSelection();
    EndRebuild();
    SetSelectedIndex(kForegroundPaletteEntry);
    if (OnPaletteColorIndexChanged)
        OnPaletteColorIndexChanged(kForegroundPaletteEntry);
}

void TFramePalette::SetChannel(int aShift, int aValue)
{
    const TAlphaColor value = TAlphaColor(std::clamp(aValue, 0, 255));
    // Clears the channel's eight bits and puts the new value there. Setting green to 0x80 in
    // 0xFF102030 gives 0xFF108030. Only the working colour changes; the palette waits for Apply.
    fWorkingColor = (fWorkingColor & ~(TAlphaColor(0xFF) << aShift)) | (value << aShift);
    RefreshControls();
}

void TFramePalette::HexColorEdited(const QString &aText)
{
    TAlphaColor rgb = 0;
    // Incomplete text is passed over without a refresh, so the box is not overwritten while the
    // user is still typing.
    if (!ParseHexColor(aText, rgb))
        return;
    fWorkingColor = (fWorkingColor & kAlphaMask) | rgb;
    RefreshControls();
}

void TFramePalette::SelectColor()
{
    const QColor chosen = QColorDialog::getColor(Opaque(fWorkingColor), this);
    // A cancelled dialog returns an invalid colour, and nothing changes.
    if (!chosen.isValid())
        return;
    // The dialog's alpha is not used and the entry keeps its own. Unlike the sliders, a colour
    // confirmed in the dialog is applied at once.
    fWorkingColor = (fWorkingColor & kAlphaMask) | (chosen.rgb() & 0xFFFFFF);
    RefreshControls();
    Apply();
}

// The one path for changes to the palettes. Handlers copy what they need from the panel
// beforehand, because the rebuild at the end loads the working colour and the buttons from the
// font again.
template <class TCommand> void TFramePalette::Command(TCommand aCommand)
{
    if (!fManager)
        return;
    // The controller may refuse with a message or raise; the panel shows
    // the palettes as they are afterwards in every case.
    const auto rebuild = qScopeGuard([this] { RebuildPaletteList(); });
    aCommand(*fManager);
}

void TFramePalette::Apply()
{
    const qint32 index = SelectedIndex();
    if (!IsColorEntry(index))
        return;
    // Index and colour are copied into the command, and the palette is the one stored in the font
    // by SelectPalette.
    const TAlphaColor color = fWorkingColor;
    Command([index, color](TTrueTypeFontManager &aManager) {
        aManager.SetPaletteColor(aManager.FontContainer().ColorPaletteIndex(), index, color);
    });
}

void TFramePalette::AddPalette()
{
    Command([](TTrueTypeFontManager &aManager) { aManager.AddNewPalette(); });
}

void TFramePalette::DeletePalette()
{
    if (!Font() || Font()->Palettes().size() < 2)
        return;
    Command([](TTrueTypeFontManager &aManager) { aManager.DeleteActivePalette(); });
}

void TFramePalette::AddColor()
{
    // Stays negative when no entry was added, and the selection is then left as the rebuild made
    // it.
    int added = -1;
    Command([&added](TTrueTypeFontManager &aManager) { added = aManager.AddNewPaletteColor(); });
    if (added < 0)
        return;
    // By now the command has rebuilt the grid, so the new cell exists. The entry is stored first,
    // and the grid then follows inside a rebuild so that it does not report the selection back.
    SetSelectedIndex(added);
    BeginRebuild();
    fColorGrid->SelectOnly(added);
    EndRebuild();
}

void TFramePalette::DeleteColor()
{
    const qint32 index = SelectedIndex();
    if (!IsColorEntry(index))
        return;
    // If the last entry was deleted and the stored index now lies past the end, the rebuild moves
    // it to the entry before: with five entries, deleting index 4 selects 3.
    Command([index](TTrueTypeFontManager &aManager) { aManager.DeletePaletteColor(index); });
}

void TFramePalette::ForegroundBackgroundChanged(bool aForeground)
{
    // SelectPalette sets both buttons itself, and those changes must not be written back as
    // commands.
    if (fLoading || fRebuilding > 0 || !Palette())
        return;
    const shell::TSpTBXColorButton &button = aForeground ? *btnColorForeground : *btnColorBackground;
    const TAlphaColor color = ColorToARGB(button.ColorActive());
    Command([aForeground, color](TTrueTypeFontManager &aManager) {
        const int palette = aManager.FontContainer().ColorPaletteIndex();
        if (aForeground)
            aManager.SetPaletteForegroundColor(palette, color);
        else
            aManager.SetPaletteBackgroundColor(palette, color);
    });
    // The rebuild has set both buttons from the palette by now, so the comparison uses what was
    // actually stored. The message only warns; the colour stays.
    if (btnColorForeground->ColorActive() == btnColorBackground->ColorActive())
        MessageDlgLocalized(SSameColors, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
}

void TFramePalette::LoadPalettes()
{
    Command([](TTrueTypeFontManager &aManager) { aManager.LoadPalettesFromFile(); });
}

void TFramePalette::SavePalettes()
{
    // Saving does not change what the panel shows, so it does without the rebuild that Command
    // brings.
    if (fManager)
        fManager->SavePalettesToFile();
}

// --- installation -------------------------------------------------------------

TFramePalette *InstallPalettePanel(shell::TMainFormVeltrane &aWindow)
{
    auto *dock = aWindow.findChild<QDockWidget *>(QStringLiteral("dpPalette"));
    // Without the dock no panel is created, and the caller gets null.
    if (!dock)
        return nullptr;
    auto *panel = new TFramePalette(nullptr);
    panel->setObjectName(QStringLiteral("FramePalette1"));
    shell::PlaceInToolPanel(aWindow, "dpPalette", *panel);
    // The refresher holds the plain panel pointer and the window by reference, so both must exist
    // for as long as it can be called.
    aWindow.SetPanelRefresher(QStringLiteral("dpPalette"),
                              [&aWindow, panel](TModelChanges) { panel->SetData(aWindow.ActiveFormInfo()); });
    // The window is told only that the entry changed. The panel has stored it in the font before
    // this call, unless no entry is chosen.
    panel->OnPaletteColorIndexChanged = [&aWindow](qint32) { aWindow.PaletteColorIndexChanged(); };
    return panel;
}

} // namespace vt
