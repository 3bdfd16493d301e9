/*
 * Shapes the preview text, or one glyph at all named instances, with the active font and keeps the
 * result as a picture and a glyph run. The controls lead to RequestPreviewUpdate, which calls
 * UpdatePreview, and that has DrawOnto fill both. Painting only copies the picture, while mouse
 * hits and hints read the run. Refresh refills the script, language and feature lists when the
 * font changes, but does not shape. Two flags keep this from looping: fLoading quiets handlers
 * while controls are filled, and fInUpdatePreview drops requests that arrive during a drawing.
 */
#include "gui/shell/FramePreview.h"

#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/FontPalettes.h"
#include "framework/Exception.h"
#include "framework/System.h"
#include "framework/utils.exceptionhandler.h"
#include "gui/shell/ActivePanelInfo.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/CommandIcons.h"
#include "gui/shell/KvcPaintBox.h"
#include "gui/shell/PreviewShaping.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/shaping/DrawItDirect.glyphrun.h"
#include "layout/shaping/FeatureApplication.h"
#include "layout/shaping/GlyphRun.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMasters.h"
#include "model/variations/MetricsInstance.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxes.h"
#include "document/GlyphContainer.h"
#include "model/vocabulary/dmGlobalNon.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace vt::shell {

namespace {

// Always the first entry, at index 0. The code recognises it by that position, not by its text.
const QString SAuto = QStringLiteral("Auto");
const QString SShapingFailed = QStringLiteral("Shaping engine failed.");
constexpr int ShapingBudgetMs = 2000;
// Both limits are widths at 96 pixels per inch; PreviewFeatureListWidth scales them to the screen.
constexpr int FeatureListMinimum = 120;
constexpr int FeatureListMaximum = 500;

// Multiplies in double, so the product cannot overflow an int, and rounds halves away from zero: 3
// * 144 / 96 = 4.5 gives 5.
int MulDiv(int aValue, int aNumerator, int aDenominator)
{
    return int(std::lround(double(aValue) * aNumerator / aDenominator));
}

// Null while the global data module does not exist, so each caller has to test the result.
TOpenTypeFeatureTagRecList *GlobalFeatureTags()
{
    return dmGlobalNon ? &dmGlobalNon->FeatureTags() : nullptr;
}

QStringList *GlobalPreviewText()
{
    return dmGlobalNon ? &dmGlobalNon->PreviewText() : nullptr;
}

// Keeps the colour and drops its transparency, so that text and background from the widget palette
// start out solid.
QColor Opaque(QColor aColor)
{
    aColor.setAlpha(255);
    return aColor;
}

} // namespace

// Sizes up to 12 points add nothing, larger ones about a pixel per 12 points: 13 gives 1, 32 gives
// 3. Halves go to the even number in the default rounding mode, so 18 (1.5) gives 2 and 30 (2.5)
// gives 2 as well.
int PreviewMarginGrowth(int aSizePoints)
{
    return aSizePoints > 12 ? int(std::nearbyint(aSizePoints / 12.0)) : 0;
}

// Snaps a wanted width to hidden or usable. At 96 pixels per inch the limits are 120 and 500: 59
// gives 0, 60 gives 120, 300 stays and 800 gives 500.
int PreviewFeatureListWidth(int aWidth, int aPixelsPerInch)
{
    const int minimum = MulDiv(FeatureListMinimum, aPixelsPerInch, 96);
    const int width = std::min(aWidth, MulDiv(FeatureListMaximum, aPixelsPerInch, 96));
    if (width < minimum / 2)
        return 0;
    return std::max(width, minimum);
}

struct TFramePreview::TState {
    // The run last drawn; hit tests and hints read it until the next refresh.
    std::unique_ptr<TGlyphRun> Run;
    // The interpolated layers the run's instance copies are drawn at.
    std::vector<std::unique_ptr<TBaseLayerInstance>> InstanceLayers;
    // The picture OnPaint copies. Its size is compared with the box to find out whether it has to
    // be shaped again.
    QImage Bitmap;
    // The hint last set on the box, kept so that mouse moves over the same glyph leave the tooltip
    // alone.
    QString Hint;
};

TFramePreview::TFramePreview(TActiveFormInfo &aActiveFormInfo, QWidget *aParent)
    : QWidget(aParent), fActiveFormInfo(aActiveFormInfo), fState(std::make_unique<TState>())
{
    setObjectName(QStringLiteral("FramePreview"));
    // Stays set until all controls exist and are connected.
    fLoading = true;
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlPreviewTop"));
    auto *bar = new QHBoxLayout(top);
    bar->setContentsMargins(2, 2, 2, 2);
    auto combo = [&](const char *aName, const char *aHint) {
        auto *box = new QComboBox(top);
        box->setObjectName(QString::fromLatin1(aName));
        box->setMaxVisibleItems(15);
        box->setToolTip(QString::fromUtf8(aHint));
        bar->addWidget(box);
        return box;
    };
    cbOTLFScripts = combo("cbOTLFScripts", "The active Script");
    cbOTLFLanguages = combo("cbOTLFLanguages", "The active Language");
    cbFeatures = combo("cbFeatures", "");
    cbFeatures->addItems(PreviewPresetTexts());
    // The preset values serve as row numbers here and in the handlers, so the order of
    // PreviewPresetTexts has to match them.
    cbFeatures->setCurrentIndex(ppDefault);
    seAlternates = new QSpinBox(top);
    seAlternates->setObjectName(QStringLiteral("seAlternates"));
    // Counts from 1 for the user; GetAlternateIndex turns it into the index from 0.
    seAlternates->setRange(1, 999);
    seAlternates->setToolTip(QStringLiteral("The alternate substitution index"));
    bar->addWidget(seAlternates);
    sePreviewSize = new QSpinBox(top);
    sePreviewSize->setObjectName(QStringLiteral("sePreviewSize"));
    sePreviewSize->setRange(1, 2000);
    sePreviewSize->setValue(32);
    sePreviewSize->setToolTip(QStringLiteral("The font size"));
    bar->addWidget(sePreviewSize);
    auto button = [&](const char *aName, const QString &aText, const char *aHint) {
        auto *b = new QToolButton(top);
        b->setObjectName(QString::fromLatin1(aName));
        b->setText(aText);
        b->setIcon(CommandIcon(b->objectName()));
        b->setCheckable(true);
        b->setToolTip(QString::fromUtf8(aHint));
        bar->addWidget(b);
        return b;
    };
    btnUnderline = button("btnUnderline", QStringLiteral("Underline"), "");
    btnStrikeThrough = button("btnStrikeThrough", QStringLiteral("Strikethrough"), "");
    btnPreviewInstances =
        button("btnPreviewInstances", QStringLiteral("All Instances"), "Show all instances of the selected glyph");
    edPreviewText = new QComboBox(top);
    edPreviewText->setObjectName(QStringLiteral("edPreviewText"));
    edPreviewText->setEditable(true);
    edPreviewText->setMaxVisibleItems(15);
    // Pressing Enter must not add the text to the list; the history grows through
    // AddToPreviewText.
    edPreviewText->setInsertPolicy(QComboBox::NoInsert);
    edPreviewText->setEditText(QStringLiteral("<enter preview text here>"));
    edPreviewText->installEventFilter(this);
    bar->addWidget(edPreviewText, 1);

    SpTBXSplitter1 = new QSplitter(Qt::Horizontal, this);
    SpTBXSplitter1->setObjectName(QStringLiteral("SpTBXSplitter1"));
    SpTBXSplitter1->setChildrenCollapsible(true);
    clbFeatures = new QListWidget(SpTBXSplitter1);
    clbFeatures->setObjectName(QStringLiteral("clbFeatures"));
    // Rows stand in the order of their tags, so a row number says nothing about a feature's place
    // in the font.
    clbFeatures->setSortingEnabled(true);
    clbFeatures->setViewMode(QListView::ListMode);
    clbFeatures->setFlow(QListView::TopToBottom);
    clbFeatures->setWrapping(true);
    clbFeatures->setResizeMode(QListView::Adjust);
    clbFeatures->installEventFilter(this);
    // The hints need mouse moves while no button is pressed.
    clbFeatures->setMouseTracking(true);
    // The panel may be made as low as its bars: it shares the window's
    // height with the docked panels beside the documents.
    clbFeatures->setMinimumHeight(0);
    // The list reports its resizing, its viewport the mouse moves, so both are watched.
    clbFeatures->viewport()->installEventFilter(this);
    auto *drawing = new QWidget(SpTBXSplitter1);
    auto *drawingLayout = new QHBoxLayout(drawing);
    drawingLayout->setContentsMargins(0, 0, 0, 0);
    drawingLayout->setSpacing(0);
    pbPreview = new TKvcPaintBox(drawing);
    pbPreview->setObjectName(QStringLiteral("pbPreview"));
    pbPreview->setMouseTracking(true);
    pbPreview->installEventFilter(this);
    // A paint draws the last shaped picture; only a box of another size
    // (a resize, the first show) shapes again. Shaping on every paint would
    // ask for the next paint and keep the program busy.
    pbPreview->OnPaint = [this](TKvcPaintBox *, QPainter &aCanvas) {
        if (fState->Bitmap.size() != pbPreview->size())
            RequestPreviewUpdate({mcAny});
        // The request above runs at once, not queued, so the picture drawn here normally has the
        // new size already.
        aCanvas.drawImage(0, 0, fState->Bitmap);
    };
    sbPreview = new QScrollBar(Qt::Vertical, drawing);
    sbPreview->setObjectName(QStringLiteral("sbPreview"));
    // A placeholder until FitPreviewScrollBar sets the bar from the number of lines.
    sbPreview->setRange(0, 1);
    sbPreview->setPageStep(20);
    drawingLayout->addWidget(pbPreview, 1);
    drawingLayout->addWidget(sbPreview);
    // Extra width goes to the drawing; the feature list keeps its own when the panel grows.
    SpTBXSplitter1->setStretchFactor(1, 1);
    SpTBXSplitter1->setMinimumHeight(0);
    sbPreview->setMinimumHeight(0);
    // Emitted when the user drags the handle, not by setSizes, so SplitterDragged can correct the
    // sizes without calling itself.
    connect(SpTBXSplitter1, &QSplitter::splitterMoved, this, [this](int aPos, int) { SplitterDragged(aPos); });

    edPreviewOutput = new QLineEdit(this);
    edPreviewOutput->setObjectName(QStringLiteral("edPreviewOutput"));
    edPreviewOutput->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(SpTBXSplitter1, 1);
    layout->addWidget(edPreviewOutput);

    pmPreview = new QMenu(this);
    pmPreview->setObjectName(QStringLiteral("pmPreview"));
    pmPreview->addAction(QStringLiteral("Add to Preview Text"), this, &TFramePreview::AddToPreviewText);
    pmPreview->addAction(QStringLiteral("Edit Preview Text..."), this, [this] {
        if (OnEditPreviewText)
            OnEditPreviewText();
    });
    pmPreview->addAction(QStringLiteral("Copy Input as Text"), this, &TFramePreview::CopyInputAsText);
    QMenu *direction = pmPreview->addMenu(QStringLiteral("Writing Direction"));
    QAction *horizontal = direction->addAction(QStringLiteral("Horizontal"));
    QAction *vertical = direction->addAction(QStringLiteral("Vertical"));
    for (QAction *item : {horizontal, vertical}) {
        item->setCheckable(true);
        // The clicked item decides the direction. The marks are not updated here; they are set
        // when the menu opens.
        connect(item, &QAction::triggered, this, [this, vertical, item] {
            if (TAppSettings *settings = AppSettings())
                settings->PreviewWritingDirectionVertical = item == vertical;
            RequestPreviewUpdate({mcAny});
        });
    }
    // Both marks come from the setting each time, which keeps exactly one checked without an
    // action group.
    connect(direction, &QMenu::aboutToShow, this, [horizontal, vertical] {
        const TAppSettings *settings = AppSettings();
        const bool isVertical = settings && settings->PreviewWritingDirectionVertical;
        horizontal->setChecked(!isVertical);
        vertical->setChecked(isVertical);
    });
    // The three widgets share one menu. The position arrives in the coordinates of the widget
    // clicked and is mapped to the screen from there.
    for (QWidget *owner : {static_cast<QWidget *>(pbPreview), static_cast<QWidget *>(btnUnderline),
                           static_cast<QWidget *>(btnStrikeThrough)}) {
        owner->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(owner, &QWidget::customContextMenuRequested, this,
                [this, owner](const QPoint &aPos) { pmPreview->popup(owner->mapToGlobal(aPos)); });
    }

    const auto update = [this] { RequestPreviewUpdate({mcAny}); };
    // The spin boxes use this variant because LoadPreviewSettings sets their values. The text box
    // uses the other one, so text set during loading still redraws.
    const auto updateUnlessLoading = [this] {
        if (!fLoading)
            RequestPreviewUpdate({mcAny});
    };
    // This signal also comes from setCurrentIndex in code, so PresetChanged tests fLoading. The
    // script and language boxes use activated, which only the user causes, and can be refilled
    // freely.
    connect(cbFeatures, &QComboBox::currentIndexChanged, this, &TFramePreview::PresetChanged);
    connect(cbOTLFScripts, &QComboBox::activated, this, &TFramePreview::ScriptChanged);
    connect(cbOTLFLanguages, &QComboBox::activated, this, [this] {
        RequestPreviewUpdate({mcAny});
        if (OnRefreshGlyphWindows)
            OnRefreshGlyphWindows();
    });
    connect(seAlternates, &QSpinBox::valueChanged, this, updateUnlessLoading);
    connect(sePreviewSize, &QSpinBox::valueChanged, this, updateUnlessLoading);
    connect(edPreviewText, &QComboBox::editTextChanged, this, update);
    for (QToolButton *b : {btnUnderline, btnStrikeThrough, btnPreviewInstances})
        connect(b, &QToolButton::toggled, this, update);
    // Runs before the bar takes the new position as its value, so the position corrected here is
    // the one valueChanged reports. The inner max keeps the upper bound from falling below the
    // lower, which clamp requires.
    connect(sbPreview, &QScrollBar::actionTriggered, this, [this](int) {
        const int position = sbPreview->sliderPosition();
        sbPreview->setSliderPosition(
            std::clamp(position, sbPreview->minimum(), std::max(sbPreview->minimum(), sbPreview->maximum())));
    });
    // Scrolling draws anew from the text: the picture holds only the visible part.
    connect(sbPreview, &QScrollBar::valueChanged, this, update);
    // Filling the list changes items as well, and only the user's ticks may switch the preset to
    // custom.
    connect(clbFeatures, &QListWidget::itemChanged, this, [this](QListWidgetItem *) {
        if (!fLoading)
            FeatureListClicked();
    });
    fLoading = false;
}

// Defined here because TState is complete only in this file, and the unique_ptr needs the whole
// type to delete it.
TFramePreview::~TFramePreview() = default;

const QImage &TFramePreview::Bitmap() const
{
    return fState->Bitmap;
}

// Falls back to 96 when the widget reports no resolution, so the scaling never works with zero.
int TFramePreview::PixelsPerInch() const
{
    return logicalDpiX() > 0 ? logicalDpiX() : 96;
}

TOpenTypeFeatureSet *TFramePreview::ActiveFeatureSet() const
{
    IFrameFont *document = const_cast<TActiveFormInfo &>(fActiveFormInfo).ActiveDocument();
    return document ? &document->FontManager().FontContainer().GetFeatureSet() : nullptr;
}

void TFramePreview::RequestPreviewUpdate(TModelChanges aChanges)
{
    // Drawing sets the scroll bar, whose valueChanged asks for another drawing. That nested
    // request is dropped here.
    if (fInUpdatePreview)
        return;
    // The product is the intersection of the two sets: a change that has none of the listed kinds
    // cannot alter the text preview. With all instances shown every change passes.
    if (!btnPreviewInstances->isChecked() &&
        (aChanges * TModelChanges{mcAny, mcFontProperties, mcGlyph, mcCoordinates, mcMaster}).IsEmpty())
        return;
    fInUpdatePreview = true;
    // The guard clears the flag on every way out, including an exception; left set, it would block
    // all later updates.
    const auto reset = qScopeGuard([this] { fInUpdatePreview = false; });
    UpdatePreview();
}

void TFramePreview::Refresh(TModelChanges aChanges)
{
    // Only changes to the font as a whole can alter the lists; for others they stay as they are.
    if (!aChanges.Contains(mcAny) && !aChanges.Contains(mcFontProperties))
        return;
    if (TOpenTypeFeatureSet *features = ActiveFeatureSet()) {
        setEnabled(true);
        FillPreviewScripts(*features);
        return;
    }
    setEnabled(false);
    cbOTLFScripts->clear();
    cbOTLFLanguages->clear();
    fLoading = true;
    clbFeatures->clear();
    fLoading = false;
    pbPreview->update();
}

void TFramePreview::FillPreviewScripts(TOpenTypeFeatureSet &aFeatureSet)
{
    // The choice is remembered by its displayed name, since the script objects may be others after
    // a change to the font.
    const QString selected = cbOTLFScripts->currentIndex() >= 0 ? cbOTLFScripts->currentText() : QString();
    {
        // Clearing and adding would report index changes. The block ends with the braces, before
        // the languages are filled.
        const QSignalBlocker block(cbOTLFScripts);
        cbOTLFScripts->clear();
        cbOTLFScripts->addItem(SAuto);
        for (const auto &script : aFeatureSet.Scripts())
            cbOTLFScripts->addItem(script->DisplayName(), QVariant::fromValue<void *>(script.get()));
        const int index = selected.isEmpty() ? -1 : cbOTLFScripts->findText(selected);
        // A script that is gone from the font falls back to Auto.
        cbOTLFScripts->setCurrentIndex(index >= 0 ? index : 0);
    }
    cbOTLFScripts->setEnabled(cbOTLFScripts->count() > 0);
    // Has to follow the script choice, because the languages listed are those of the current
    // script.
    FillPreviewLanguages(aFeatureSet);
    FillPreviewFeatures(aFeatureSet);
}

void TFramePreview::FillPreviewLanguages(TOpenTypeFeatureSet &aFeatureSet)
{
    const QSignalBlocker block(cbOTLFLanguages);
    // With the script on Auto there is nothing to choose a language from, so the box offers Auto
    // alone.
    if (cbOTLFScripts->currentIndex() == 0) {
        cbOTLFLanguages->clear();
        cbOTLFLanguages->addItem(SAuto);
        cbOTLFLanguages->setCurrentIndex(0);
        cbOTLFLanguages->setEnabled(true);
        return;
    }
    TOpenTypeFeatureScript *script = cbOTLFScripts->currentIndex() >= 0
                                         ? aFeatureSet.Scripts().FindByDisplayName(cbOTLFScripts->currentText())
                                         : nullptr;
    // A language stays chosen when the new script has one of the same name; otherwise the first
    // one is taken.
    const QString selected = cbOTLFLanguages->currentIndex() >= 0 ? cbOTLFLanguages->currentText() : QString();
    cbOTLFLanguages->clear();
    if (script)
        script->ForEachLanguage([this](TOpenTypeFeatureLanguage *aLanguage) {
            cbOTLFLanguages->addItem(aLanguage->DisplayName(), QVariant::fromValue<void *>(aLanguage));
        });
    const int index = selected.isEmpty() ? -1 : cbOTLFLanguages->findText(selected);
    cbOTLFLanguages->setCurrentIndex(index >= 0 ? index : 0);
    // A script that is not found, or has no languages, leaves the box empty and disabled.
    cbOTLFLanguages->setEnabled(cbOTLFLanguages->count() > 0);
}

void TFramePreview::FillPreviewFeatures(TOpenTypeFeatureSet &aFeatureSet)
{
    // Filling sets check marks, which would otherwise reach FeatureListClicked and switch the
    // preset to custom.
    fLoading = true;
    const auto reset = qScopeGuard([this] { fLoading = false; });
    // Default settings stand in when the application has none loaded.
    const TAppSettings defaults;
    const TAppSettings *settings = AppSettings();
    FillPreviewFeatureList(*clbFeatures, aFeatureSet, settings ? *settings : defaults);
    ApplyFeatureColumns();
}

void TFramePreview::GetScriptLanguageInfo(TOpenTypeFeatureSet &aFeatureSet, TScriptLanguageInfo &aInfo) const
{
    aInfo.Init();
    // Index 0 is Auto and -1 is no choice; both leave aInfo as Init made it, with no fixed script
    // or language.
    if (cbOTLFScripts->currentIndex() <= 0)
        return;
    aInfo.Script = aFeatureSet.Scripts().FindByDisplayName(cbOTLFScripts->currentText());
    if (!aInfo.Script || cbOTLFLanguages->currentIndex() < 0)
        return;
    const QString language = cbOTLFLanguages->currentText();
    // The default language is compared first, and only another name is looked up among the
    // script's languages.
    TOpenTypeFeatureLanguage *defaultLanguage = aInfo.Script->DefaultLanguage();
    aInfo.Language = defaultLanguage && defaultLanguage->DisplayName() == language
                         ? defaultLanguage
                         : aInfo.Script->Languages().FindByDisplayName(language);
}

int TFramePreview::GetAlternateIndex() const
{
    return seAlternates->value() - 1;
}

void TFramePreview::PresetChanged(int aIndex)
{
    if (fLoading)
        return;
    // Without application settings the preset works on a throwaway copy, so the code below needs
    // no special case.
    TAppSettings scratch;
    TAppSettings *settings = AppSettings();
    ApplyPreviewPreset(aIndex, settings ? *settings : scratch);
    // The list is filled after the preset has been applied, so that its check marks show the
    // preset's features.
    if (TOpenTypeFeatureSet *features = ActiveFeatureSet())
        FillPreviewFeatures(*features);
    RequestPreviewUpdate({mcAny});
    if (OnRefreshGlyphWindows)
        OnRefreshGlyphWindows();
}

void TFramePreview::ScriptChanged()
{
    // The languages come first: the drawing below reads the language box and must not find one of
    // the previous script.
    if (TOpenTypeFeatureSet *features = ActiveFeatureSet())
        FillPreviewLanguages(*features);
    RequestPreviewUpdate({mcAny});
    if (OnRefreshGlyphWindows)
        OnRefreshGlyphWindows();
}

void TFramePreview::FeatureListClicked()
{
    {
        // Without the block the index change would run PresetChanged, which refills the list
        // before the user's tick has been read from it.
        const QSignalBlocker block(cbFeatures);
        cbFeatures->setCurrentIndex(ppCustom);
    }
    TAppSettings scratch;
    TAppSettings *settings = AppSettings();
    // Takes the checked features over before the redraw, which shapes with them.
    TakeCheckedPreviewFeatures(*clbFeatures, settings ? *settings : scratch);
    RequestPreviewUpdate({mcAny});
    if (OnRefreshGlyphWindows)
        OnRefreshGlyphWindows();
}

QString TFramePreview::FeatureHint(int aRow) const
{
    // Gives the tag alone, or the tag with the name the font stores for it when it is a character
    // variant or stylistic set.
    const QListWidgetItem *item = clbFeatures->item(aRow);
    if (!item)
        return {};
    const QString tag = item->text();
    TOpenTypeFeatureSet *features = ActiveFeatureSet();
    const bool isVariant = tag.startsWith(QLatin1String("cv"));
    if (!features || (!isVariant && !tag.startsWith(QLatin1String("ss"))))
        return tag;
    bool ok = false;
    const int n = tag.mid(2, 2).toInt(&ok);
    // Other tags can begin with the same letters: in "ssty" the part after "ss" is no number, so
    // only the tag is shown.
    if (!ok || n < 0)
        return tag;
    const TFeatureParams &params = features->FeatureParams();
    // Character variants are stored from 0, so cv05 reads Items[4]. Stylistic sets are asked for
    // by their number, so ss03 uses 3.
    if (isVariant && params.CharacterVariants.IncludesCharacterVariant(n - 1))
        return tag + QStringLiteral(" -> ") + params.CharacterVariants.Items[size_t(n - 1)].Names.DefaultName(1);
    if (!isVariant && params.StylisticSets.IncludesStylisticSet(n))
        return tag + QStringLiteral(" -> ") + params.StylisticSets.Names.DefaultName(n);
    return tag;
}

void TFramePreview::ApplyFeatureColumns()
{
    FitPreviewFeatureColumns(*clbFeatures, PixelsPerInch());
}

void TFramePreview::SplitterDragged(int aWidth)
{
    // The dragged width is snapped and the rest goes to the drawing. At 96 pixels per inch with
    // 800 pixels to share, a drag to 90 gives 120 and 680, and a drag to 40 gives 0 and 800.
    const int width = PreviewFeatureListWidth(aWidth, PixelsPerInch());
    QList<int> sizes = SpTBXSplitter1->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    SpTBXSplitter1->setSizes({width, std::max(0, total - width)});
    ApplyFeatureColumns();
    // Stores the snapped width, not the dragged one, so loading restores what was seen.
    if (TAppSettings *settings = AppSettings())
        settings->PreviewTWFeaturesWidth = width;
}

void TFramePreview::SetPreviewText(const QString &aText, bool aAppend)
{
    edPreviewText->setEditText(aAppend ? edPreviewText->currentText() + aText : aText);
    QWidget *panel = parentWidget();
    // UpdatePreview does nothing while the parent is hidden, so the text change above may not have
    // drawn. The panel is shown first and the update asked for again below.
    if (panel && panel->isHidden()) {
        panel->show();
        if (OnShowPanel)
            OnShowPanel();
    }
    RequestPreviewUpdate({mcAny});
}

void TFramePreview::LoadPreviewSettings()
{
    fLoading = true;
    const auto reset = qScopeGuard([this] { fLoading = false; });
    const TAppSettings *settings = AppSettings();
    if (!settings)
        return;
    // The drawing gets at least one pixel, even when the stored list width exceeds the present
    // panel.
    SpTBXSplitter1->setSizes({settings->PreviewTWFeaturesWidth, std::max(1, width() - settings->PreviewTWFeaturesWidth)});
    ApplyFeatureColumns();
    sePreviewSize->setValue(settings->PreviewSampleFontSize);
    // The stored number may lie outside the present list of presets; the clamp picks the nearest
    // valid one.
    cbFeatures->setCurrentIndex(std::clamp(settings->PreviewFeatures, 0, cbFeatures->count() - 1));
    TOpenTypeFeatureTagRecList *tags = GlobalFeatureTags();
    // Only the custom preset has a tag list of its own to restore. Spaces around the tags are
    // removed.
    if (tags && cbFeatures->currentIndex() == ppCustom) {
        tags->Clear();
        for (const QString &tag : SplitCommaText(settings->PreviewFeatureTags))
            tags->AddFeature(tag.trimmed());
    }
    // Comes before the sample text is set, because it preserves whatever text the box holds at
    // that moment.
    ReloadPreviewTexts();
    edPreviewText->setEditText(settings->PreviewSampleText);
    if (dmGlobalNon)
        dmGlobalNon->SaveSettings();
}

void TFramePreview::SavePreviewSettings()
{
    TAppSettings *settings = AppSettings();
    if (!settings)
        return;
    settings->PreviewSampleFontSize = sePreviewSize->value();
    settings->PreviewFeatures = cbFeatures->currentIndex();
    // Under another preset the stored custom tags are left as they were, so choosing a preset does
    // not wipe them.
    if (const TOpenTypeFeatureTagRecList *tags = GlobalFeatureTags(); tags && cbFeatures->currentIndex() == ppCustom)
        settings->PreviewFeatureTags = tags->SaveToString();
    settings->PreviewSampleText = edPreviewText->currentText();
}

void TFramePreview::ReloadPreviewTexts()
{
    const QStringList *history = GlobalPreviewText();
    if (!history)
        return;
    // Clearing the box also empties its edit field, and adding the first item would put that item
    // there, so the text is kept aside and put back.
    const QString text = edPreviewText->currentText();
    edPreviewText->clear();
    edPreviewText->addItems(*history);
    edPreviewText->setEditText(text);
}

void TFramePreview::SavePreviewText()
{
    try {
        const QStringList *history = GlobalPreviewText();
        if (!history)
            return;
        // QSaveFile writes to a temporary file and replaces the old one on commit, so a failed
        // write leaves the previous history intact.
        QSaveFile file(QDir(TSystemUtils::GetSettingsFolder()).filePath(QStringLiteral("preview.txt")));
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(history->join(QLatin1Char('\n')).toUtf8());
        file.commit();
    } catch (const Exception &e) {
        // The error is recorded and goes no further: the text has already been added to the
        // history in memory, and the command carries on.
        TExceptionHandler::StoreCaughtException(QStringLiteral("SavePreviewText raised an exception: ") + e.Message());
    } catch (...) {
    }
}

void TFramePreview::AddToPreviewText()
{
    QStringList *history = GlobalPreviewText();
    if (!history)
        return;
    // The text is appended as it stands, without a search for an equal entry, so adding it twice
    // lists it twice.
    history->append(edPreviewText->currentText());
    SavePreviewText();
    const QString text = edPreviewText->currentText();
    // Holds to the end of the method. Refilling would otherwise report text changes and shape the
    // preview for each, though the text ends up the same.
    const QSignalBlocker block(edPreviewText);
    edPreviewText->clear();
    edPreviewText->addItems(*history);
    edPreviewText->setEditText(text);
}

void TFramePreview::CopyInputAsText()
{
    IFrameFont *document = fActiveFormInfo.ActiveDocument();
    if (!document)
        return;
    TTrueTypeFontManager &manager = document->FontManager();
    // A run of its own, so the one on display stays usable for mouse hits. It gets the same text,
    // glyph and layer as the text preview but is not shaped, so the input is copied and not the
    // substituted glyphs.
    TGlyphRun run(&manager.FontContainer(), false);
    run.AddText(edPreviewText->currentText(), manager.GetSingleSelectedGlyph(), manager.SelectedLayerInstance().Layer());
    QApplication::clipboard()->setText(run.ToText());
}

void TFramePreview::UpdatePreview()
{
    // Nothing is shaped for a hidden panel or an empty box; the old picture and run stay. OnPaint
    // asks again once the box has another size.
    if (QCoreApplication::closingDown() || !parentWidget() || parentWidget()->isHidden() || pbPreview->width() <= 0 ||
        pbPreview->height() <= 0)
        return;
    QImage bitmap(pbPreview->size(), QImage::Format_ARGB32_Premultiplied);
    IFrameFont *document = fActiveFormInfo.IsAvailable() ? fActiveFormInfo.ActiveDocument() : nullptr;
    if (!document) {
        bitmap.fill(palette().color(QPalette::Window));
        // The run refers to the font of the document it was made for, so it must not outlive the
        // change to no document.
        fState->Run.reset();
        fState->Bitmap = bitmap;
        edPreviewOutput->clear();
        pbPreview->update();
        return;
    }
    TTrueTypeFontManager &manager = document->FontManager();
    TFontContainer &font = manager.FontContainer();
    // Replaces the old run before anything is drawn, so no mouse hit can find glyphs that the new
    // picture does not show.
    fState->Run = std::make_unique<TGlyphRun>(&font, false);
    TGlyphRun &run = *fState->Run;
    QString output;
    DrawOnto(run, bitmap, output);
    fState->Bitmap = bitmap;
    edPreviewOutput->setText(output);
    // Writes only when the test log is switched on through the environment.
    AppendTestLog(output);
    pbPreview->update();
}

void TFramePreview::DrawOnto(TGlyphRun &aRun, QImage &aBitmap, QString &aOutput)
{
    TFontContainer &font = *aRun.FontContainer();
    // Can be dereferenced without a test because UpdatePreview returns early when there is no
    // document.
    IFrameFont &document = *fActiveFormInfo.ActiveDocument();
    TTrueTypeFontManager &manager = document.FontManager();
    const TAppSettings *settings = AppSettings();
    const TAppSettings defaults;
    const TAppSettings &s = settings ? *settings : defaults;
    const int alternate = GetAlternateIndex();
    const bool layoutMode = s.OpenTypeDesignerLayoutMode;
    const int size = sePreviewSize->value();
    const int ppi = PixelsPerInch();

    // Colour modes draw on the font's palette; its index may have outlived a
    // palette the user deleted.
    const bool colorMode =
        s.GlyphDrawMode == gdmColorCOLR || s.GlyphDrawMode == gdmColorIfAvailable || s.GlyphDrawMode == gdmColorSVG;
    if (colorMode && (font.ColorPaletteIndex() < 0 || font.ColorPaletteIndex() >= int(font.Palettes().size())))
        font.SetColorPaletteIndex(0);
    QColor text = Opaque(palette().color(QPalette::WindowText));
    QColor background = Opaque(palette().color(QPalette::Base));
    // Tested again because a font without palettes has no valid index, not even 0. It then keeps
    // the colours of the widget palette.
    if (colorMode && font.Palettes().ValidIndex(font.ColorPaletteIndex())) {
        // Colour glyphs are designed on their palette's own background; the
        // foreground entry paints in the text colour.
        const TFontPalette &current = font.Palettes()[std::size_t(font.ColorPaletteIndex())];
        text = QColor::fromRgba(current.fForegroundColor);
        background = QColor::fromRgba(current.fBackgroundColor);
    } else if (!colorMode && s.ForceLightGlyphBackground) {
        // Black on white whatever the theme. The setting has no effect in the colour modes, where
        // the palette decides.
        text = QColor::fromRgba(0xFF000000u);
        background = QColor::fromRgba(0xFFFFFFFFu);
    }

    // The margins grow with the text. At size 32 and 96 pixels per inch grow is 3, h is 4 + 3 = 7
    // and v is 3 + 3 = 6, so a box of 400 by 100 leaves x from 7 to 393 and y from 0 to 94.
    const int grow = PreviewMarginGrowth(size);
    const int h = MulDiv(4, ppi, 96) + grow;
    const int v = MulDiv(3, ppi, 96) + grow;
    const TDoubleRect rect{double(h), 0, double(aBitmap.width() - h), double(aBitmap.height() - v)};

    TOutlineDrawOptions options;
    manager.InitOutlineDrawOptions(options, ppi, false);
    options.LineColor = text.rgba();
    // Either the glyph windows' fill opacity is applied here as well, capped at 255, or the text
    // is drawn solid and without contour lines.
    if (s.GlyphFillApplyAll) {
        QColor fill = text;
        fill.setAlpha(std::min(s.GlyphFillAlpha, 255));
        options.FillColor = fill.rgba();
    } else {
        options.FillColor = text.rgba();
        options.FillOutline = true;
        options.DrawLine = false;
    }
    options.FillBackground = true;
    options.BackgroundColor = background.rgba();
    options.ShowUnderline = btnUnderline->isChecked();
    options.ShowStrikethrough = btnStrikeThrough->isChecked();
    // Filled before shaping starts, so a failure leaves a plain background instead of
    // uninitialised pixels.
    aBitmap.fill(background);

    // Pixels per font unit: with size 32, 96 pixels per inch and 1000 units per em it is 32 * 96 /
    // 72000, about 0.043, so one em is some 42.7 pixels high.
    const double scale = double(size) * ppi / (72.0 * font.UnitsPerEm());
    TScriptLanguageInfo info;
    GetScriptLanguageInfo(font.GetFeatureSet(), info);
    TGlyphContainer *selected = manager.GetSingleSelectedGlyph();
    const TBaseLayer *layer = manager.SelectedLayerInstance().Layer();
    // In this mode the text box is ignored, and without a single selected glyph the run stays
    // empty.
    if (btnPreviewInstances->isChecked()) {
        aRun.fAllInstances = true;
        if (selected)
            AddGlyphsOfInstances(aRun, *selected);
    } else {
        aRun.AddText(edPreviewText->currentText(), selected, layer);
    }
    try {
        // The order is fixed: the run is prepared, the features are applied to it, and only then
        // can it be broken into lines and measured.
        aRun.Prepare(ShapingBudgetMs);
        ApplyPreviewFeatures(aRun, font.GetFeatureSet(), info, layoutMode, alternate);
        const int lineHeight = LayOutPreviewRun(aRun, rect, {double(h), double(v)}, options.GlyphDrawMode, layer,
                                                s.PreviewWritingDirectionVertical, scale);
        // A layout without height counts as failed and goes to the handler below, like any other
        // error in shaping.
        if (lineHeight <= 0)
            throw Exception(SShapingFailed);
        // Adjusts the bar to the lines and moves the run up by the offset it returns. The move
        // also makes the later hit tests match what is seen.
        aRun.Scroll(0, -FitPreviewScrollBar(*sbPreview, aRun.LineCount(), lineHeight, aBitmap.height(), v));
        TDrawColorRecord colors;
        InitDrawColorRecord(colors);
        colors.NormalColor = options.FillColor;
        colors.KeepOptionColors = true;
        DrawItDirect::DrawGlyphRunOnBitmap(aBitmap, aRun, nullptr, colors, options, scale);
        aOutput = PreviewGlyphNames(aRun);
    } catch (...) {
        // A half shaped run is replaced by an empty one, so mouse hits find nothing. aRun refers
        // to the run destroyed here and must not be used after this point.
        fState->Run = std::make_unique<TGlyphRun>(&font, false);
        aOutput = SShapingFailed;
    }
}

void TFramePreview::AddGlyphsOfInstances(TGlyphRun &aRun, TGlyphContainer &aGlyph)
{
    TFontContainer &font = *aRun.FontContainer();
    const TVarInstances &instances = font.VarInstances();
    TFontMasters &masters = font.FontMasters();
    // The previous run may have used these layers; it is already gone, because UpdatePreview
    // replaces it first.
    fState->InstanceLayers.clear();
    for (int i = 0; i < instances.Count(); ++i) {
        const TVarInstance &instance = *instances.Items(i);
        const TBaseLayer *layer = nullptr;
        // Looks for a master at exactly the coordinates of the instance; the first match ends the
        // loop, and its own layer is used instead of an interpolated one.
        for (int m = 0; m < masters.Count() && !layer; ++m)
            if (masters.Items(m)->Coordinates().Equals(instance.Coordinates()))
                layer = masters.Items(m);
        if (!layer) {
            TVarTuple tuple;
            font.VariationAxes().SetTuple(tuple, instance.Coordinates());
            auto owned = std::make_unique<TBaseLayerInstance>();
            owned->SetInstance(tuple);
            // Moving the unique_ptr into the list does not move the object it owns, so this
            // pointer stays valid as long as InstanceLayers keeps it.
            layer = owned->Layer();
            fState->InstanceLayers.push_back(std::move(owned));
        }
        aRun.AddGlyph(&aGlyph, nullptr, layer, true, aGlyph.PreferredCodePoint());
    }
}

void TFramePreview::AppendTestLog(const QString &aOutput)
{
    const QString log = qEnvironmentVariable("VELTRANE_TEST_PREVIEW_LOG");
    if (log.isEmpty())
        return;
    const QString line = edPreviewText->currentText() + QLatin1Char('\t') + aOutput;
    // Redraws that change neither text nor glyphs, as scrolling does, add no second line.
    if (line == fLastLogLine)
        return;
    fLastLogLine = line;
    QFile file(log);
    if (file.open(QIODevice::Append))
        file.write((line + QLatin1Char('\n')).toUtf8());
}

void TFramePreview::ScrollBy(int aDelta)
{
    ScrollPreviewBy(*sbPreview, aDelta);
}

void TFramePreview::PreviewMouseDown(const QPoint &aPos)
{
    IFrameFont *frame = fActiveFormInfo.ActiveDocument();
    // The hit test needs the run of the last drawing; before the first one, or without a document,
    // a click does nothing.
    if (!frame || !fState->Run)
        return;
    const TGlyphPositioning *glyph = fState->Run->GlyphAtPos(aPos.x(), aPos.y());
    if (!glyph)
        return;
    // The glyph is selected at the layer it was drawn at.
    if (const TBaseLayer *layer = glyph->ScriptSegment()->Layer())
        frame->FontManager().SelectedLayerInstance().SetLayer(const_cast<TBaseLayer *>(layer));
    frame->SelectGlyph(glyph->Glyph()->GetGlyphIndex());
}

void TFramePreview::PreviewMouseMove(const QPoint &aPos)
{
    const TGlyphPositioning *glyph =
        fActiveFormInfo.ActiveDocument() && fState->Run ? fState->Run->GlyphAtPos(aPos.x(), aPos.y()) : nullptr;
    pbPreview->setCursor(glyph ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QString hint = glyph ? glyph->GlyphName() : QString();
    // With all instances shown the same glyph appears many times, so the layer's name tells them
    // apart.
    if (glyph && fState->Run->fAllInstances && glyph->ScriptSegment()->Layer())
        hint += QLatin1Char(' ') + glyph->ScriptSegment()->Layer()->Name();
    if (hint == fState->Hint)
        return;
    fState->Hint = hint;
    // Hides the hint of the glyph just left, so it does not stay beside the new one.
    QToolTip::hideText();
    pbPreview->setToolTip(hint);
}

bool TFramePreview::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    // The controls are watched as they are made, and the first of them get
    // events (the list's set-up) before the later ones exist.
    if (!clbFeatures || !pbPreview)
        return QWidget::eventFilter(aWatched, aEvent);
    // The preview is a picture in the colours of its palette: a theme change
    // draws it again.
    if (aWatched == pbPreview && aEvent->type() == QEvent::PaletteChange)
        UpdatePreview();
    // Swallowed, because the wheel over a combo box would step through the history and replace the
    // text being typed.
    if (aWatched == edPreviewText && aEvent->type() == QEvent::Wheel)
        return true;
    if (aWatched == clbFeatures && aEvent->type() == QEvent::Resize)
        ApplyFeatureColumns();
    if (aWatched == clbFeatures->viewport() && aEvent->type() == QEvent::MouseMove) {
        const QListWidgetItem *item = clbFeatures->itemAt(static_cast<QMouseEvent *>(aEvent)->position().toPoint());
        const QString hint = item ? FeatureHint(clbFeatures->row(item)) : QString();
        // Set only when the hint differs, so that moving within one item does not close its
        // tooltip.
        if (hint != clbFeatures->toolTip()) {
            QToolTip::hideText();
            clbFeatures->setToolTip(hint);
        }
    }
    if (aWatched == pbPreview) {
        switch (aEvent->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(aEvent)->button() == Qt::LeftButton)
                PreviewMouseDown(static_cast<QMouseEvent *>(aEvent)->position().toPoint());
            break;
        case QEvent::MouseMove:
            PreviewMouseMove(static_cast<QMouseEvent *>(aEvent)->position().toPoint());
            break;
        case QEvent::Wheel: {
            auto *wheel = static_cast<QWheelEvent *>(aEvent);
            // With Ctrl held the event is not scrolling and goes on to the box itself.
            if (wheel->modifiers() & Qt::ControlModifier)
                return false;
            // A third of a page per wheel event, whatever its angle; a page step of 20 gives 6. A
            // negative angle, the wheel turned towards the user, moves forward in the text.
            const int step = sbPreview->pageStep() / 3;
            ScrollBy(wheel->angleDelta().y() < 0 ? step : -step);
            return true;
        }
        case QEvent::Resize:
            RequestPreviewUpdate({mcAny});
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(aWatched, aEvent);
}

} // namespace vt::shell
