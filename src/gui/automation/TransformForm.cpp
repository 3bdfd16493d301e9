/*
 * Runs a dialog in which the user composes an ordered script of transform steps and edits each
 * step's settings on a page of its own. The script lives twice, as steps in fTransformProgram and
 * as rows in lbProgram, and both must keep the same order. fActiveTransformFeature and
 * fListBoxIndex name the step whose page is open; its edits stay in the widgets until
 * storeSettings writes them back. ShowTransformWizard sets the selection count and font, then
 * calls Initialize, exec and Finalize in that order and hands the script back as XML.
 */
#include "gui/automation/TransformForm.h"

#include "document/FontContainer.h"
#include "document/utils.loop.h"
#include "framework/System.h"
#include "framework/gui/HelpContext.h"
#include "framework/utils.exceptionhandler.h"
#include "gui/shell/ApplicationSettings.h"
#include "model/vocabulary/CharacterSelection.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt::automation {

namespace {

constexpr int kTransformHelpContext = 235;
const QString kFileFilter = QStringLiteral("Transform Script Files (*.xml)");

// The steps the tree offers, by group (the left side bearing and random
// on/off curve steps only load from older scripts).
const QList<QList<TFeature>> &offeredFeatures()
{
    // A feature listed here also needs a page from buildPages, or opening its step fails in
    // fPages.at. Being a local static, the table is built at the first call.
    static const QList<QList<TFeature>> groups{
        {fGlyphOverrideRangeByCodepoints, fGlyphOverrideRangeByGlyphNames, fGlyphInsertGlyphs, fGlyphInsertCharacters,
         fGlyphCompleteComposites, fGlyphDecomposeComposites},
        {fOutlinePosition, fOutlineMove, fOutlineRotate, fOutlineScale, fOutlineMirror, fOutlineSkew, fOutlineOnOffCurve,
         fOutlineJoinContours, fOutlineOptimize, fOutlineFixContourDirection, fOutlineRound},
        {fMetricsWidth, fMetricsBearings, fMetricsCenterGlyph},
        {fEffectsItalic, fEffectsBold, fEffectsThin, fEffectsHollow, fEffectsInverse, fEffectsRandomPointMovement},
        {fOtherComments},
    };
    return groups;
}

// The box clamps and rounds what it is given: 40000 in a box that ends at 32767 shows as 32767,
// and the next store writes that back. It has no parent here; the layout it is added to provides
// one.
QDoubleSpinBox *spin(double aMin, double aMax, int aDecimals = 0)
{
    auto *box = new QDoubleSpinBox;
    box->setRange(aMin, aMax);
    box->setDecimals(aDecimals);
    return box;
}

// The pages store the chosen index itself in the step, so the order of the items is part of the
// script's meaning and new items belong at the end.
QComboBox *combo(const QStringList &aItems)
{
    auto *box = new QComboBox;
    box->addItems(aItems);
    return box;
}

// Nine radio buttons in three rows, ids in TCornerKind order.
QButtonGroup *corners(QFormLayout *aLayout, QWidget *aOwner)
{
    auto *grid = new QGridLayout;
    // The group is no widget and no layout adopts it, so aOwner has to own it.
    auto *group = new QButtonGroup(aOwner);
    for (int c = 0; c < 9; ++c) {
        auto *button = new QRadioButton;
        group->addButton(button, c);
        // The id gives the cell: 5 lands in row 5 / 3 = 1, column 5 % 3 = 2.
        grid->addWidget(button, c / 3, c % 3);
    }
    // The group is exclusive, so once one button is checked, checkedId always finds a corner to
    // store.
    group->button(ckMiddle)->setChecked(true);
    aLayout->addRow(QStringLiteral("Map to corner or middle:"), grid);
    return group;
}

void setCorner(QButtonGroup *aGroup, int aCorner)
{
    // An id outside 0 to 8 has no button; the corner checked before then stays.
    if (QAbstractButton *button = aGroup->button(aCorner))
        button->setChecked(true);
}

// The reference point controls of rotate, scale and skew.
struct TAroundControls {
    // Holds plain pointers and is copied into the page closures and the signal handler. The
    // widgets belong to the page, so copies stay valid as long as the form.
    QComboBox *fType;
    QButtonGroup *fCorner;
    QDoubleSpinBox *fX;
    QDoubleSpinBox *fY;

    void Enable() const
    {
        // The index follows the list in aroundControls: 0 the bearings, 1 a corner of the glyph, 2
        // a fixed point, 3 a corner of the contour. Corners matter for 1 and 3, the coordinates
        // for 2. Disabled controls keep their values, and Store writes them too.
        const int type = fType->currentIndex();
        for (QAbstractButton *button : fCorner->buttons())
            button->setEnabled(type == 1 || type == 3);
        fX->setEnabled(type == 2);
        fY->setEnabled(type == 2);
    }
    void Show(const TTransformFeatureAround &aFeature) const
    {
        fType->setCurrentIndex(aFeature.AroundType);
        setCorner(fCorner, aFeature.AroundCornerValue);
        fX->setValue(aFeature.AroundXPos);
        fY->setValue(aFeature.AroundYPos);
        // setCurrentIndex emits no signal when the index stays the same, so the enabled states are
        // set here in any case.
        Enable();
    }
    void Store(TTransformFeatureAround &aFeature) const
    {
        aFeature.AroundType = fType->currentIndex();
        aFeature.AroundCornerValue = fCorner->checkedId();
        // The coordinate boxes have no decimals, so the cast to int loses nothing.
        aFeature.AroundXPos = int(fX->value());
        aFeature.AroundYPos = int(fY->value());
    }
};

TAroundControls aroundControls(QFormLayout *aLayout, QWidget *aOwner, bool aPerContour)
{
    QStringList types{QStringLiteral("Center of bearings"), QStringLiteral("Corner or middle of glyph"),
                      QStringLiteral("Fixed Point")};
    // Appended as the fourth item, so that indexes 0 to 2 mean the same on pages with and without
    // it.
    if (aPerContour)
        types << QStringLiteral("Corner or middle of contour");
    // The corner group stays null until the row above it is in the layout, since corners adds its
    // own row and the rows appear in the order they are added.
    TAroundControls controls{combo(types), nullptr, spin(-32768, 32767), spin(-32768, 32767)};
    aLayout->addRow(QStringLiteral("Around:"), controls.fType);
    controls.fCorner = corners(aLayout, aOwner);
    aLayout->addRow(QStringLiteral("X Position:"), controls.fX);
    aLayout->addRow(QStringLiteral("Y Position:"), controls.fY);
    // The lambda copies the struct, so the connection has to follow the assignment of fCorner;
    // made earlier, it would hold a null group.
    QObject::connect(controls.fType, &QComboBox::currentIndexChanged, aOwner, [controls] { controls.Enable(); });
    return controls;
}

// The cast is unchecked. It holds because fPages is keyed by Feature(), so a page's closures only
// receive steps of the kind the page was made for.
template <class T>
T &as(TBaseTransformFeature &aFeature)
{
    return static_cast<T &>(aFeature);
}

} // namespace

TTransformForm::TTransformForm(QWidget *aParent) : QDialog(aParent)
{
    setWindowTitle(QStringLiteral("Transform Wizard"));
    setAcceptDrops(true);
    // The controls come first because buildPages puts its pages on the stack created there.
    // Loading the last script is left to Initialize, which needs fields the caller sets after
    // construction.
    createControls();
    buildPages();
}

TTransformForm::~TTransformForm() = default;

QString TTransformForm::CurrentProgramFileName()
{
    // Initialize reads this file and Finalize writes it, which carries the script from one run of
    // the wizard to the next.
    return QDir(TSystemUtils::GetSettingsFolder()).filePath(QStringLiteral("CurrentTransformProgram.xml"));
}

QToolButton *TTransformForm::Button(const QString &aName) const
{
    // Gives null for an unknown name, and updateButtons uses the result without a test. The names
    // there must therefore match those given in createControls.
    return findChild<QToolButton *>(aName);
}

void TTransformForm::createControls()
{
    auto *compose = new QGroupBox(QStringLiteral(" Compose a Script "));
    compose->setObjectName(QStringLiteral("gbCompose"));
    tvAvailableFeatures = new QTreeWidget;
    tvAvailableFeatures->setObjectName(QStringLiteral("tvAvailableFeatures"));
    tvAvailableFeatures->setHeaderHidden(true);
    lbProgram = new QListWidget;
    lbProgram->setObjectName(QStringLiteral("lbProgram"));
    lblProgram = new QLabel(QStringLiteral("Script"));
    lblProgram->setObjectName(QStringLiteral("lblProgram"));

    auto *buttons = new QVBoxLayout;
    const auto button = [&](const char *aName, const char *aHint, const char *aText, auto aSlot) {
        auto *b = new QToolButton;
        b->setObjectName(QString::fromLatin1(aName));
        b->setToolTip(QString::fromLatin1(aHint));
        // The arrow captions are not Latin-1 and need decoding as UTF-8; the names and hints are
        // plain ASCII.
        b->setText(QString::fromUtf8(aText));
        connect(b, &QToolButton::clicked, this, aSlot);
        buttons->addWidget(b);
    };
    button("sbAdd", "Add feature to script", "→", [this] {
        // Group headings are top-level items without a parent and carry no feature number, so only
        // their children can be added.
        if (QTreeWidgetItem *item = tvAvailableFeatures->currentItem(); item && item->parent())
            AddFeature(TFeature(item->data(0, Qt::UserRole).toInt()));
    });
    button("sbRemove", "Remove feature from script", "←", [this] { RemoveFeature(); });
    button("sbMoveUp", "Move feature up", "↑", [this] { MoveFeature(-1); });
    button("sbMoveDown", "Move feature down", "↓", [this] { MoveFeature(1); });
    button("sbLoad", "Open script", "Open", [this] { openScript(); });
    button("sbSave", "Save script", "Save", [this] { saveScriptAs(); });
    button("sbClear", "Clear script", "Clear", [this] {
        // The question is asked here and only its answer passed on, so ClearScript itself can run
        // without a dialog.
        ClearScript(QMessageBox::question(this, windowTitle(),
                                          QStringLiteral("Are you sure you want to clear this script?"))
                    == QMessageBox::Yes);
    });
    buttons->addStretch();

    auto *features = new QVBoxLayout;
    features->addWidget(new QLabel(QStringLiteral("Available Features")));
    features->addWidget(tvAvailableFeatures);
    auto *script = new QVBoxLayout;
    script->addWidget(lblProgram);
    script->addWidget(lbProgram);
    auto *top = new QHBoxLayout(compose);
    top->addLayout(features);
    top->addLayout(buttons);
    top->addLayout(script);

    pcFeatureSettings = new QStackedWidget;
    pcFeatureSettings->setObjectName(QStringLiteral("pcFeatureSettings"));
    // The empty page shown while no step is open. It belongs to no feature and so has no entry in
    // fPages.
    tsNone = new QWidget;
    pcFeatureSettings->addWidget(tsNone);

    auto *target = new QGroupBox(QStringLiteral(" Range "));
    target->setObjectName(QStringLiteral("gbTarget"));
    auto *range = new QFormLayout(target);
    // SelectedRange and Initialize rely on index 1 being the selected glyphs.
    cbRangeGlyphs = combo({QStringLiteral("All"), QStringLiteral("Selected")});
    cbRangeGlyphs->setObjectName(QStringLiteral("cbRangeGlyphs"));
    // GetTarget translates these three positions, so a change of order has to be made there as
    // well.
    cbRangeLayers = combo({QStringLiteral("Active Layer"), QStringLiteral("Visible Layers"), QStringLiteral("All Masters")});
    cbRangeLayers->setObjectName(QStringLiteral("cbRangeLayers"));
    // Kept as a member because Initialize hides the label together with its box.
    lblRangeLayers = new QLabel(QStringLiteral("Layers"));
    range->addRow(QStringLiteral("Glyphs"), cbRangeGlyphs);
    range->addRow(lblRangeLayers, cbRangeLayers);

    auto *box = new QDialogButtonBox;
    QPushButton *help = box->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("btnHelp"));
    ConnectHelpButton(*help, kTransformHelpContext);
    QPushButton *ok = box->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    box->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancel"));
    connect(box, &QDialogButtonBox::accepted, this, &TTransformForm::accept);
    connect(box, &QDialogButtonBox::rejected, this, &TTransformForm::reject);

    auto *main = new QVBoxLayout(this);
    // The stretch of 1 gives extra height to the script lists, while the settings page and range
    // box stay compact.
    main->addWidget(compose, 1);
    main->addWidget(pcFeatureSettings);
    main->addWidget(target);
    main->addWidget(box);

    connect(tvAvailableFeatures, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
    connect(tvAvailableFeatures, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *aItem) {
        if (aItem->parent())
            AddFeature(TFeature(aItem->data(0, Qt::UserRole).toInt()));
    });
    // A click on the row already open is ignored. For another row, updateSettings first stores the
    // old page and then opens the new one.
    connect(lbProgram, &QListWidget::itemClicked, this, [this] {
        if (lbProgram->currentRow() != fListBoxIndex)
            updateSettings();
    });
    // The press has already made the clicked row current, and that is the row RemoveFeature takes.
    connect(lbProgram, &QListWidget::itemDoubleClicked, this, [this] { RemoveFeature(); });
}

void TTransformForm::buildTree()
{
    // Clearing first lets Initialize run more than once without doubling the groups.
    tvAvailableFeatures->clear();
    for (int g = 0; g < offeredFeatures().size(); ++g) {
        // Captions are numbered from 1 while the table counts from 0, so the first list gets
        // FeatureGroupCaption(1). Moving a list within the table puts its steps under another
        // heading.
        auto *group = new QTreeWidgetItem(tvAvailableFeatures, {FeatureGroupCaption(g + 1)});
        for (TFeature feature : offeredFeatures()[g]) {
            auto *item = new QTreeWidgetItem(group, {FeatureCaption(feature)});
            // The feature travels as an int in the item's user data; the add button and the double
            // click cast it back.
            item->setData(0, Qt::UserRole, int(feature));
        }
    }
    tvAvailableFeatures->expandAll();
}

TTransformForm::TPage &TTransformForm::addPage(TFeature aFeature, const QString &aCaption)
{
    auto *group = new QGroupBox(aCaption);
    new QFormLayout(group);
    pcFeatureSettings->addWidget(group);
    // Creates the map entry. The caller has to fill in fShow and fStore, as both are called
    // without a test once a step of this kind is opened.
    TPage &page = fPages[aFeature];
    page.fWidget = group;
    return page;
}

// Makes one page per kind of step, each with fShow to copy the step into the widgets and fStore to
// copy it back. Both run long after this method has returned, so they capture the widget pointers
// by value; references to these locals would dangle.
void TTransformForm::buildPages()
{
    // The cast holds because addPage gives each group box a QFormLayout.
    const auto layoutOf = [](const TPage &aPage) { return static_cast<QFormLayout *>(aPage.fWidget->layout()); };

    // Code points: the edit, its validate button.
    for (auto [feature, caption] : {std::pair{fGlyphOverrideRangeByCodepoints, " Glyphs and Characters - Override Range "},
                                    std::pair{fGlyphInsertCharacters, " Glyphs and Characters - Insert Characters "}}) {
        TPage &page = addPage(feature, QString::fromLatin1(caption));
        auto *edit = new QLineEdit;
        layoutOf(page)->addRow(QStringLiteral("Code-point(s):"), edit);
        // Null on the override page. The closures test the pointer, which lets one loop serve both
        // kinds of step.
        QCheckBox *override = nullptr;
        if (feature == fGlyphInsertCharacters) {
            override = new QCheckBox(QStringLiteral("Apply subsequent features to the new characters (will override range)"));
            layoutOf(page)->addRow(override);
        }
        auto *validate = new QPushButton(QStringLiteral("Validate"));
        layoutOf(page)->addRow(validate);
        // Validation works on the text in the box, not on the step; the step gets the rewritten
        // text at the next store.
        connect(validate, &QPushButton::clicked, this, [this, edit] { validateCodepoints(edit); });
        page.fShow = [edit, override](TBaseTransformFeature &f) {
            edit->setText(as<TTransformFeatureGlyphText>(f).Text);
            if (override)
                override->setChecked(as<TTransformFeatureGlyphText>(f).Flag);
        };
        page.fStore = [edit, override](TBaseTransformFeature &f) {
            as<TTransformFeatureGlyphText>(f).Text = edit->text();
            if (override)
                as<TTransformFeatureGlyphText>(f).Flag = override->isChecked();
        };
    }
    // Glyph names: the memo, its validate button.
    for (auto [feature, caption] : {std::pair{fGlyphOverrideRangeByGlyphNames, " Glyphs and Characters - Override Range "},
                                    std::pair{fGlyphInsertGlyphs, " Glyphs and Characters - Insert Glyphs "}}) {
        TPage &page = addPage(feature, QString::fromLatin1(caption));
        auto *memo = new QPlainTextEdit;
        layoutOf(page)->addRow(QStringLiteral("Glyph names:"), memo);
        QCheckBox *ranges = nullptr;
        if (feature == fGlyphInsertGlyphs) {
            ranges = new QCheckBox(QStringLiteral("Ranges"));
            // Only the state before a step is shown; fShow then replaces it with the step's flag.
            ranges->setChecked(true);
            layoutOf(page)->addRow(ranges);
        }
        auto *validate = new QPushButton(QStringLiteral("Validate"));
        layoutOf(page)->addRow(validate);
        // The presence of the ranges box doubles as the sign that the names are for new glyphs.
        // The override page has no such box and always expands ranges.
        connect(validate, &QPushButton::clicked, this, [this, memo, ranges] {
            validateGlyphNames(memo, ranges != nullptr, !ranges || ranges->isChecked());
        });
        page.fShow = [memo, ranges](TBaseTransformFeature &f) {
            memo->setPlainText(as<TTransformFeatureGlyphText>(f).Text);
            if (ranges)
                ranges->setChecked(as<TTransformFeatureGlyphText>(f).Flag);
        };
        page.fStore = [memo, ranges](TBaseTransformFeature &f) {
            // The editor separates lines with a bare line feed, while the step holds CR LF: "A"
            // and "B" on two lines become "A\r\nB". Setting the text again turns each pair into
            // one line break, so repeated stores do not pile up carriage returns.
            as<TTransformFeatureGlyphText>(f).Text = memo->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
            if (ranges)
                as<TTransformFeatureGlyphText>(f).Flag = ranges->isChecked();
        };
    }
    {
        TPage &page = addPage(fGlyphCompleteComposites, QStringLiteral(" Glyphs and Characters - Complete Composites "));
        auto *mechanism = combo({QStringLiteral("Auto"), QStringLiteral("Anchor Based"),
                                 QStringLiteral("Anchor Based Reposition"), QStringLiteral("Composite Data")});
        layoutOf(page)->addRow(QStringLiteral("Mechanism:"), mechanism);
        page.fShow = [mechanism](TBaseTransformFeature &f) {
            mechanism->setCurrentIndex(as<TTransformFeatureGlyphCompleteComposites>(f).Mechanism);
        };
        page.fStore = [mechanism](TBaseTransformFeature &f) {
            as<TTransformFeatureGlyphCompleteComposites>(f).Mechanism = mechanism->currentIndex();
        };
    }
    {
        TPage &page = addPage(fOutlinePosition, QStringLiteral(" Outlines - Position "));
        // The index is stored as Coverage: 0 uses both values, 1 only the horizontal one and 2
        // only the vertical one.
        auto *coverage = combo({QStringLiteral("Full"), QStringLiteral("Horizontal"), QStringLiteral("Vertical")});
        auto *x = spin(-32768, 32767);
        auto *y = spin(-32768, 32767);
        layoutOf(page)->addRow(QStringLiteral("Coverage:"), coverage);
        layoutOf(page)->addRow(QStringLiteral("Horizontal:"), x);
        layoutOf(page)->addRow(QStringLiteral("Vertical:"), y);
        QButtonGroup *corner = corners(layoutOf(page), this);
        const auto enable = [coverage, x, y] {
            // Each box is off only for the coverage of the other axis, so Full leaves both on.
            x->setEnabled(coverage->currentIndex() != 2);
            y->setEnabled(coverage->currentIndex() != 1);
        };
        connect(coverage, &QComboBox::currentIndexChanged, this, enable);
        page.fShow = [=](TBaseTransformFeature &f) {
            auto &p = as<TTransformFeatureOutlinePosition>(f);
            coverage->setCurrentIndex(p.Coverage);
            x->setValue(p.Horizontal);
            y->setValue(p.Vertical);
            setCorner(corner, p.AroundCornerValue);
            // Needed when the step has the same coverage as the one shown before, because the
            // combo box then sends no signal.
            enable();
        };
        page.fStore = [=](TBaseTransformFeature &f) {
            auto &p = as<TTransformFeatureOutlinePosition>(f);
            p.Coverage = coverage->currentIndex();
            p.Horizontal = int(x->value());
            p.Vertical = int(y->value());
            p.AroundCornerValue = corner->checkedId();
        };
    }
    {
        TPage &page = addPage(fOutlineMove, QStringLiteral(" Outlines - Move "));
        auto *x = spin(-32768, 32767);
        auto *y = spin(-32768, 32767);
        layoutOf(page)->addRow(QStringLiteral("Horizontal:"), x);
        layoutOf(page)->addRow(QStringLiteral("Vertical:"), y);
        page.fShow = [=](TBaseTransformFeature &f) {
            x->setValue(as<TTransformFeatureOutlineMove>(f).Horizontal);
            y->setValue(as<TTransformFeatureOutlineMove>(f).Vertical);
        };
        page.fStore = [=](TBaseTransformFeature &f) {
            as<TTransformFeatureOutlineMove>(f).Horizontal = int(x->value());
            as<TTransformFeatureOutlineMove>(f).Vertical = int(y->value());
        };
    }
    {
        // The user's angle turns counter-clockwise: the step holds its negative.
        TPage &page = addPage(fOutlineRotate, QStringLiteral(" Outlines - Rotate "));
        auto *angle = spin(-360, 360, 4);
        layoutOf(page)->addRow(QStringLiteral("Angle (degrees):"), angle);
        // No contour corner is offered here; of the three pages with a reference point, only Scale
        // has that fourth choice.
        const TAroundControls around = aroundControls(layoutOf(page), this, false);
        page.fShow = [=](TBaseTransformFeature &f) {
            angle->setValue(-as<TTransformFeatureOutlineRotate>(f).Angle);
            around.Show(as<TTransformFeatureAround>(f));
        };
        page.fStore = [=](TBaseTransformFeature &f) {
            // Typing 30 stores -30, and fShow negates it again to show 30. Both signs have to
            // change together, or the angle would flip each time the step is opened.
            as<TTransformFeatureOutlineRotate>(f).Angle = -angle->value();
            around.Store(as<TTransformFeatureAround>(f));
        };
    }
    {
        TPage &page = addPage(fOutlineScale, QStringLiteral(" Outlines - Scale "));
        auto *x = spin(-1000, 1000, 4);
        auto *y = spin(-1000, 1000, 4);
        auto *preserve = new QCheckBox(QStringLiteral("Preserve side bearings"));
        layoutOf(page)->addRow(QStringLiteral("Horizontal (%):"), x);
        layoutOf(page)->addRow(QStringLiteral("Vertical (%):"), y);
        layoutOf(page)->addRow(preserve);
        const TAroundControls around = aroundControls(layoutOf(page), this, true);
        page.fShow = [=](TBaseTransformFeature &f) {
            auto &s = as<TTransformFeatureOutlineScale>(f);
            x->setValue(s.Horizontal);
            y->setValue(s.Vertical);
            preserve->setChecked(s.PreserveBearings);
            around.Show(s);
        };
        page.fStore = [=](TBaseTransformFeature &f) {
            auto &s = as<TTransformFeatureOutlineScale>(f);
            // Percentages stay doubles and keep up to four decimals, unlike the whole font units
            // of the Move page.
            s.Horizontal = x->value();
            s.Vertical = y->value();
            s.PreserveBearings = preserve->isChecked();
            around.Store(s);
        };
    }
    {
        TPage &page = addPage(fOutlineMirror, QStringLiteral(" Outlines - Mirror "));
        auto *horizontal = new QCheckBox(QStringLiteral("Horizontal"));
        auto *vertical = new QCheckBox(QStringLiteral("Vertical"));
        auto *preserve = new QCheckBox(QStringLiteral("Preserve side bearings"));
        for (QCheckBox *box : {horizontal, vertical, preserve})
            layoutOf(page)->addRow(box);
        page.fShow = [=](TBaseTransformFeature &f) {
            auto &m = as<TTransformFeatureOutlineMirror>(f);
            horizontal->setChecked(m.Horizontal);
            vertical->setChecked(m.Vertical);
            preserve->setChecked(m.PreserveBearings);
        };
        page.fStore = [=](TBaseTransformFeature &f) {
            auto &m = as<TTransformFeatureOutlineMirror>(f);
            m.Horizontal = horizontal->isChecked();
            m.Vertical = vertical->isChecked();
            m.PreserveBearings = preserve->isChecked();
        };
    }
    {
        TPage &page = addPage(fOutlineSkew, QStringLiteral(" Outlines - Skew "));
        auto *x = spin(-1000, 1000, 4);
        auto *y = spin(-1000, 1000, 4);
        layoutOf(page)->addRow(QStringLiteral("Hor. (deg.):"), x);
        layoutOf(page)->addRow(QStringLiteral("Vert. (deg.):"), y);
        const TAroundControls around = aroundControls(layoutOf(page), this, false);
        page.fShow = [=](TBaseTransformFeature &f) {
            x->setValue(as<TTransformFeatureOutlineSkew>(f).Horizontal);
            y->setValue(as<TTransformFeatureOutlineSkew>(f).Vertical);
            around.Show(as<TTransformFeatureAround>(f));
        };
        page.fStore = [=](TBaseTransformFeature &f) {
            as<TTransformFeatureOutlineSkew>(f).SetHorizontal(x->value());
            as<TTransformFeatureOutlineSkew>(f).SetVertical(y->value());
            around.Store(as<TTransformFeatureAround>(f));
        };
    }
    {
        TPage &page = addPage(fOutlineOnOffCurve, QStringLiteral(" Outlines - On Off Curve "));
        auto *on = new QCheckBox(QStringLiteral("On Curve"));
        layoutOf(page)->addRow(on);
        page.fShow = [=](TBaseTransformFeature &f) { on->setChecked(as<TTransformFeatureOutlineOnOffCurve>(f).OnCurve); };
        page.fStore = [=](TBaseTransformFeature &f) { as<TTransformFeatureOutlineOnOffCurve>(f).OnCurve = on->isChecked(); };
    }
    {
        TPage &page = addPage(fMetricsWidth, QStringLiteral(" Metrics - Width "));
        auto *type = combo({QStringLiteral("Fixed value"), QStringLiteral("Increase by"), QStringLiteral("Decrease by"),
                            QStringLiteral("Percentage")});
        auto *value = spin(0, 32767);
        auto *adjust = combo({QStringLiteral("Both Sides"), QStringLiteral("Left Side"), QStringLiteral("Right Side")});
        layoutOf(page)->addRow(QStringLiteral("Change by:"), type);
        layoutOf(page)->addRow(QStringLiteral("Value:"), value);
        layoutOf(page)->addRow(QStringLiteral("Adjust:"), adjust);
        // Percentages keep their decimals; font units are whole.
        connect(type, &QComboBox::currentIndexChanged, this,
                [type, value] { value->setDecimals(type->currentIndex() == 3 ? 2 : 0); });
        page.fShow = [=](TBaseTransformFeature &f) {
            auto &w = as<TTransformFeatureMetricsWidth>(f);
            type->setCurrentIndex(w.WidthType);
            // The precision has to be right before the value is set, because the box rounds on
            // setValue: 12.25 at no decimals would become 12, and the next store would write 12
            // into the step.
            value->setDecimals(w.WidthType == 3 ? 2 : 0);
            value->setValue(w.Width);
            adjust->setCurrentIndex(w.Adjust);
        };
        page.fStore = [=](TBaseTransformFeature &f) {
            auto &w = as<TTransformFeatureMetricsWidth>(f);
            w.WidthType = type->currentIndex();
            w.Width = value->value();
            w.Adjust = adjust->currentIndex();
        };
    }
    {
        TPage &page = addPage(fMetricsBearings, QStringLiteral(" Metrics - Bearings "));
        // Both sides share this list, and index 3, the one that leaves the bearing alone, is what
        // the enable closure tests for.
        const QStringList kinds{QStringLiteral("Set To"), QStringLiteral("Increase By"), QStringLiteral("Decrease By"),
                                QStringLiteral("Do  Nothing"), QStringLiteral("Percentage")};
        auto *leftType = combo(kinds);
        auto *left = spin(-32768, 32767);
        auto *rightType = combo(kinds);
        auto *right = spin(-32768, 32767);
        layoutOf(page)->addRow(QStringLiteral("Left Side Bearing:"), leftType);
        layoutOf(page)->addRow(QString(), left);
        layoutOf(page)->addRow(QStringLiteral("Right Side Bearing:"), rightType);
        layoutOf(page)->addRow(QString(), right);
        // Captures by value because the two signal connections and fShow each keep a copy of it.
        const auto enable = [=] {
            left->setEnabled(leftType->currentIndex() != 3);
            right->setEnabled(rightType->currentIndex() != 3);
        };
        connect(leftType, &QComboBox::currentIndexChanged, this, enable);
        connect(rightType, &QComboBox::currentIndexChanged, this, enable);
        page.fShow = [=](TBaseTransformFeature &f) {
            auto &b = as<TTransformFeatureMetricsBearings>(f);
            leftType->setCurrentIndex(b.LeftSideType);
            left->setValue(b.LeftSideValue);
            rightType->setCurrentIndex(b.RightSideType);
            right->setValue(b.RightSideValue);
            enable();
        };
        page.fStore = [=](TBaseTransformFeature &f) {
            auto &b = as<TTransformFeatureMetricsBearings>(f);
            b.LeftSideType = leftType->currentIndex();
            b.LeftSideValue = int(left->value());
            b.RightSideType = rightType->currentIndex();
            b.RightSideValue = int(right->value());
        };
    }
    {
        TPage &page = addPage(fEffectsItalic, QStringLiteral(" Effects - Italic "));
        auto *angle = spin(-80, 80, 4);
        auto *update = new QCheckBox(QStringLiteral("Set font subfamily and font design to italic"));
        auto *preserve = new QCheckBox(QStringLiteral("Preserve side bearings"));
        layoutOf(page)->addRow(QStringLiteral("Angle:"), angle);
        layoutOf(page)->addRow(update);
        layoutOf(page)->addRow(preserve);
        page.fShow = [=](TBaseTransformFeature &f) {
            auto &i = as<TTransformFeatureEffectsItalic>(f);
            // The page shows the negative of the stored angle, as on the Rotate page: a step
            // holding -12 shows 12 and is stored as -12 again.
            angle->setValue(-i.Angle);
            update->setChecked(i.UpdateMetrics);
            preserve->setChecked(i.PreserveBearings);
        };
        page.fStore = [=](TBaseTransformFeature &f) {
            auto &i = as<TTransformFeatureEffectsItalic>(f);
            i.Angle = -angle->value();
            i.UpdateMetrics = update->isChecked();
            i.PreserveBearings = preserve->isChecked();
        };
    }
    for (auto [feature, caption] : {std::pair{fEffectsBold, " Effects - Bold "}, std::pair{fEffectsThin, " Effects - Thin "},
                                    std::pair{fEffectsHollow, " Effects - Hollow "}}) {
        TPage &page = addPage(feature, QString::fromLatin1(caption));
        auto *x = spin(0, 65535);
        auto *y = spin(0, 65535);
        auto *preserve = new QCheckBox(QStringLiteral("Preserve side bearings"));
        layoutOf(page)->addRow(QStringLiteral("Horizontal:"), x);
        layoutOf(page)->addRow(QStringLiteral("Vertical:"), y);
        layoutOf(page)->addRow(preserve);
        // Stays null for Thin and Hollow. The pointer also guards the cast to the bold step in
        // both closures, which would be invalid for the other two kinds.
        QCheckBox *update = nullptr;
        if (feature == fEffectsBold) {
            update = new QCheckBox(QStringLiteral("Set font subfamily and font design to bold"));
            layoutOf(page)->addRow(update);
        }
        page.fShow = [=](TBaseTransformFeature &f) {
            auto &t = as<TTransformFeatureEffectsThickness>(f);
            x->setValue(t.Horizontal);
            y->setValue(t.Vertical);
            preserve->setChecked(t.PreserveBearings);
            if (update)
                update->setChecked(as<TTransformFeatureEffectsBold>(f).UpdateMetrics);
        };
        page.fStore = [=](TBaseTransformFeature &f) {
            auto &t = as<TTransformFeatureEffectsThickness>(f);
            t.Horizontal = int(x->value());
            t.Vertical = int(y->value());
            t.PreserveBearings = preserve->isChecked();
            if (update)
                as<TTransformFeatureEffectsBold>(f).UpdateMetrics = update->isChecked();
        };
    }
    {
        TPage &page = addPage(fEffectsRandomPointMovement, QStringLiteral(" Effects - Random Point Movement "));
        auto *type = combo({QStringLiteral("All"), QStringLiteral("On curve"), QStringLiteral("Off curve")});
        // These are upper limits for the movement, so the boxes start at zero and take no negative
        // numbers.
        auto *x = spin(0, 32767);
        auto *y = spin(0, 32767);
        layoutOf(page)->addRow(QStringLiteral("Move points:"), type);
        layoutOf(page)->addRow(QStringLiteral("Max hor:"), x);
        layoutOf(page)->addRow(QStringLiteral("Max vert:"), y);
        page.fShow = [=](TBaseTransformFeature &f) {
            auto &r = as<TTransformFeatureEffectsRandomMovePoints>(f);
            type->setCurrentIndex(r.MoveType);
            x->setValue(r.MaxHorizontal);
            y->setValue(r.MaxVertical);
        };
        page.fStore = [=](TBaseTransformFeature &f) {
            auto &r = as<TTransformFeatureEffectsRandomMovePoints>(f);
            r.MoveType = type->currentIndex();
            r.MaxHorizontal = int(x->value());
            r.MaxVertical = int(y->value());
        };
    }
    {
        TPage &page = addPage(fOtherComments, QStringLiteral(" Comments "));
        auto *memo = new QPlainTextEdit;
        layoutOf(page)->addRow(memo);
        page.fShow = [=](TBaseTransformFeature &f) { memo->setPlainText(as<TTransformFeatureOtherComments>(f).Content); };
        page.fStore = [=](TBaseTransformFeature &f) {
            as<TTransformFeatureOtherComments>(f).Content = memo->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
        };
    }
    // Steps without settings still need a page, because showSettings looks one up for whatever the
    // script contains. The last kinds include two that the tree does not offer but a loaded script
    // can bring in.
    for (auto [feature, caption] : {std::pair{fGlyphDecomposeComposites, " Glyphs and Characters - Decompose Composites "},
                                    std::pair{fOutlineOptimize, " Outlines - Optimize "},
                                    std::pair{fOutlineFixContourDirection, " Outlines - Fix Contour Direction "},
                                    std::pair{fOutlineRound, " Outlines - Round XY Coordinates "},
                                    std::pair{fOutlineJoinContours, " Outlines - Join Contours "},
                                    std::pair{fMetricsCenterGlyph, " Metrics - Center Glyph "},
                                    std::pair{fEffectsInverse, " Effects - Inverse "},
                                    std::pair{fEffectsRandomOnOffCurve, " Effects - Random On Off Curve "},
                                    std::pair{fMetricsLeftSideBearing, " Metrics - Left sidebearing point at x=0 "}}) {
        TPage &page = addPage(feature, QString::fromLatin1(caption));
        layoutOf(page)->addRow(new QLabel(QStringLiteral("<No Settings>")));
        // Empty closures rather than unset ones, since storeSettings and showSettings call them
        // unconditionally.
        page.fShow = [](TBaseTransformFeature &) {};
        page.fStore = [](TBaseTransformFeature &) {};
    }
}

// Expects SelectedGlyphListCount and fFontContainer to be set. It presets the range, fills the
// tree and then brings back the script of the last accepted run.
void TTransformForm::Initialize()
{
    // With glyphs selected the range starts on them, yet can be changed to all. Without a
    // selection, All is the only choice and the box is locked.
    if (SelectedGlyphListCount != 0) {
        cbRangeGlyphs->setCurrentIndex(1);
    } else {
        cbRangeGlyphs->setCurrentIndex(0);
        cbRangeGlyphs->setEnabled(false);
    }
    // The layer choice is shown for variable fonts only; a missing font counts as not variable.
    // GetTarget later reads this same visibility.
    const bool variable = fFontContainer && fFontContainer->IsVariable();
    lblRangeLayers->setVisible(variable);
    cbRangeLayers->setVisible(variable);
    pcFeatureSettings->setCurrentWidget(tsNone);
    buildTree();
    updateButtons();
    if (QFileInfo::exists(CurrentProgramFileName())) {
        try {
            // Goes round setScriptLabel, so the heading stays plain and Save does not propose the
            // settings file as its target.
            LoadScript(CurrentProgramFileName());
        } catch (const std::exception &) {
            // A broken last script only costs the user its steps.
        }
    }
}

// Meant for after the dialog was accepted. It remembers the script for the next run, and a failure
// to write it must not stop the transformation.
void TTransformForm::Finalize()
{
    try {
        storeSettings();
        // The folder may not exist yet; mkpath creates the whole path and is content if it is
        // already there.
        QDir().mkpath(TSystemUtils::GetSettingsFolder());
        fTransformProgram.SaveToFile(CurrentProgramFileName());
    } catch (const std::exception &) {
        // The run goes on without its script remembered.
    }
}

TSelectionTarget TTransformForm::GetTarget() const
{
    // Called after exec has returned, when the dialog is hidden and isVisible would be false for
    // any control. isVisibleTo asks only whether the box itself was hidden, as Initialize does for
    // fonts that are not variable.
    if (!cbRangeLayers->isVisibleTo(this))
        return stActiveLayer;
    switch (cbRangeLayers->currentIndex()) {
    case 1: return stVisibleLayers;
    case 2: return stAllLayers;
    default: return stActiveLayer;
    }
}

bool TTransformForm::SelectedRange() const
{
    return cbRangeGlyphs->currentIndex() == 1;
}

// Has to run after each change of the current row, the number of rows or the tree's current item,
// as the buttons do not follow these by themselves.
void TTransformForm::updateButtons()
{
    const QTreeWidgetItem *node = tvAvailableFeatures->currentItem();
    const int line = lbProgram->currentRow();
    Button(QStringLiteral("sbAdd"))->setEnabled(node && node->parent());
    Button(QStringLiteral("sbRemove"))->setEnabled(line >= 0);
    Button(QStringLiteral("sbMoveUp"))->setEnabled(line > 0);
    // With three rows, row 2 gives 2 < 2 and cannot move down. No current row is -1, which the
    // first test excludes.
    Button(QStringLiteral("sbMoveDown"))->setEnabled(line >= 0 && line < lbProgram->count() - 1);
    Button(QStringLiteral("sbSave"))->setEnabled(fTransformProgram.Count() > 0);
}

// Copies the open page into its step. fActiveTransformFeature and fListBoxIndex must still
// describe the same step, so this comes before either is changed.
void TTransformForm::storeSettings()
{
    if (!fActiveTransformFeature)
        return;
    fPages.at(fActiveTransformFeature->Feature()).fStore(*fActiveTransformFeature);
    // The row's text is made from the step and may depend on the settings just stored, so it is
    // refreshed too.
    if (QListWidgetItem *item = lbProgram->item(fListBoxIndex))
        item->setText(fActiveTransformFeature->ToShortString());
}

// Needs a current row, which updateSettings checks. The pointer taken here refers to a step owned
// by the program, so it must be dropped before that step is removed.
void TTransformForm::showSettings()
{
    const int line = lbProgram->currentRow();
    fActiveTransformFeature = &fTransformProgram.Get(line);
    fListBoxIndex = line;
    const TPage &page = fPages.at(fActiveTransformFeature->Feature());
    pcFeatureSettings->setCurrentWidget(page.fWidget);
    page.fShow(*fActiveTransformFeature);
}

// Brings the page in line with the list's current row. The order matters: storeSettings still
// works on the previous step, and only then does showSettings replace the pointer and index.
void TTransformForm::updateSettings()
{
    if (lbProgram->currentRow() < 0) {
        fActiveTransformFeature = nullptr;
        pcFeatureSettings->setCurrentWidget(tsNone);
    } else {
        storeSettings();
        showSettings();
    }
    updateButtons();
}

void TTransformForm::SelectLine(int aLine)
{
    lbProgram->setCurrentRow(aLine);
    // Nothing to do for the row already open; its page and its unsaved edits stay as they are.
    if (aLine != fListBoxIndex)
        updateSettings();
}

void TTransformForm::AddFeature(TFeature aFeature)
{
    std::unique_ptr<TBaseTransformFeature> feature = CreateTransformFeature(aFeature);
    // A feature number that yields no step is ignored, before either list has changed.
    if (!feature)
        return;
    // New steps start on "Auto", the first entry of the mechanism list, whatever the class itself
    // defaults to.
    if (aFeature == fGlyphCompleteComposites)
        as<TTransformFeatureGlyphCompleteComposites>(*feature).Mechanism = 0;
    // The text is taken before the move below, which leaves the pointer empty.
    lbProgram->addItem(feature->ToShortString());
    fTransformProgram.Add(std::move(feature));
    lbProgram->setCurrentRow(lbProgram->count() - 1);
    // Appending shifts no rows, so fListBoxIndex still names the step that was open and its edits
    // are stored before the new page appears.
    updateSettings();
}

void TTransformForm::RemoveFeature()
{
    const int line = lbProgram->currentRow();
    if (line < 0)
        return;
    // takeItem hands the item over to the caller, who has to delete it.
    delete lbProgram->takeItem(line);
    // The following step becomes current, or the one before when the last was removed. Removing
    // row 2 of three leaves two rows and gives min(2, 1) = 1; removing the only row gives -1, no
    // selection.
    const int next = std::min(line, lbProgram->count() - 1);
    lbProgram->setCurrentRow(next);
    // The program still has all its steps at this point, so the old row number finds the right
    // one.
    fTransformProgram.Remove(&fTransformProgram.Get(line));
    // Cleared before updateSettings, which would otherwise store the page into the step just
    // removed.
    fActiveTransformFeature = nullptr;
    fListBoxIndex = next;
    updateSettings();
}

void TTransformForm::MoveFeature(int aDelta)
{
    const int line = lbProgram->currentRow();
    const int target = line + aDelta;
    // Also stops the call when no row is current, and when the step is already first or last.
    if (line < 0 || target < 0 || target >= lbProgram->count())
        return;
    // Done while fListBoxIndex still fits, since storing also rewrites the text of that row.
    storeSettings();
    fTransformProgram.Move(line, target);
    // The item is taken out before it is inserted, so target counts in the shortened list. Moving
    // A down in A, B, C leaves B, C, and inserting at 1 gives B, A, C.
    lbProgram->insertItem(target, lbProgram->takeItem(line));
    lbProgram->setCurrentRow(target);
    // The same step stays open on its page; only its row number has changed, so the page is not
    // reloaded.
    fListBoxIndex = target;
    updateButtons();
}

void TTransformForm::ClearScript(bool aConfirmed)
{
    if (!aConfirmed)
        return;
    // With the file name forgotten, the next save starts in the remembered folder instead of
    // proposing the old file.
    fSaveFileName.clear();
    // The pointer goes first because Clear removes the step it refers to. Edits on the open page
    // are dropped with it.
    fActiveTransformFeature = nullptr;
    fTransformProgram.Clear();
    lbProgram->clear();
    fListBoxIndex = -1;
    updateSettings();
}

// Rebuilds the rows from the program and opens the first step. An empty program leaves no current
// row, and updateSettings then shows the empty page.
void TTransformForm::listSteps()
{
    // Without an active step, updateSettings has nothing to store, so values of the old page
    // cannot reach a step of the new script.
    fActiveTransformFeature = nullptr;
    fListBoxIndex = -1;
    pcFeatureSettings->setCurrentWidget(tsNone);
    lbProgram->clear();
    for (int i = 0; i < fTransformProgram.Count(); ++i)
        lbProgram->addItem(fTransformProgram.Get(i).ToShortString());
    if (lbProgram->count() > 0)
        lbProgram->setCurrentRow(0);
    updateSettings();
}

void TTransformForm::LoadScript(const QString &aFileName)
{
    lbProgram->clear();
    // Replaces the script without storing the open page first, so edits to the former script are
    // not kept.
    fActiveTransformFeature = nullptr;
    // The steps read before an error stay in the script: the list shows
    // them too before the error reaches the user.
    try {
        fTransformProgram.LoadFromFile(aFileName);
    } catch (...) {
        listSteps();
        // Each caller answers the error in its own way: a message box when opening, the
        // application's handler after a drop, and silence at start-up.
        throw;
    }
    listSteps();
}

void TTransformForm::SaveScript(const QString &aFileName)
{
    // The open page may hold edits the step does not have yet; without this the file would get the
    // old values. Errors in writing pass on to the caller.
    storeSettings();
    fTransformProgram.SaveToFile(aFileName);
}

void TTransformForm::setScriptLabel(const QString &aFileName)
{
    // The name is kept as well as shown, because saveScriptAs proposes it the next time.
    fSaveFileName = aFileName;
    lblProgram->setText(QStringLiteral("Script (") + aFileName + u')');
}

void TTransformForm::openScript()
{
    shell::TAppSettings *settings = shell::AppSettings();
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), settings ? settings->OpenDialogInitialDirTransform : QString(), kFileFilter);
    if (file.isEmpty())
        return;
    // The folder is remembered as soon as a file is chosen, even if loading it fails.
    if (settings)
        settings->OpenDialogInitialDirTransform = QFileInfo(file).absolutePath();
    setScriptLabel(file);
    try {
        LoadScript(file);
    } catch (const std::exception &error) {
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(error.what()));
    }
}

void TTransformForm::saveScriptAs()
{
    shell::TAppSettings *settings = shell::AppSettings();
    // Proposes the current script's file, then the last folder used, and an empty path when there
    // are no settings.
    const QString start = !fSaveFileName.isEmpty() ? fSaveFileName
                          : settings                ? settings->OpenDialogInitialDirTransform
                                                    : QString();
    QString file = QFileDialog::getSaveFileName(this, QString(), start, kFileFilter);
    if (file.isEmpty())
        return;
    // A name without any extension gets one: "slant" becomes "slant.xml", while "slant.txt" is
    // left alone.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".xml");
    try {
        SaveScript(file);
    } catch (const std::exception &error) {
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(error.what()));
        // Leaves before the label and folder are updated, so after a failed save they still name
        // the previous script.
        return;
    }
    setScriptLabel(file);
    if (settings)
        settings->OpenDialogInitialDirTransform = QFileInfo(file).absolutePath();
}

void TTransformForm::Drop(const QString &aFileName)
{
    setScriptLabel(aFileName);
    try {
        LoadScript(aFileName);
    } catch (...) {
        // Catches everything, since an exception must not travel out through Qt's event delivery.
        // The error goes to the handler used for the message loop.
        TExceptionHandler::HandleMessageLoopException(std::current_exception());
    }
}

void TTransformForm::dragEnterEvent(QDragEnterEvent *aEvent)
{
    // The event position is relative to the form, but geometry() is relative to the list's parent,
    // so the point is mapped there first. Elsewhere on the form the drag is not accepted here.
    if (aEvent->mimeData()->hasUrls() && lbProgram->geometry().contains(lbProgram->parentWidget()->mapFrom(this, aEvent->position().toPoint()))) {
        aEvent->setDropAction(Qt::CopyAction);
        aEvent->accept();
    }
}

void TTransformForm::dropEvent(QDropEvent *aEvent)
{
    const QList<QUrl> urls = aEvent->mimeData()->urls();
    // Only the first item counts, and it has to be a local file.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    aEvent->setDropAction(Qt::CopyAction);
    aEvent->accept();
    Drop(urls.first().toLocalFile());
}

void TTransformForm::accept()
{
    // The program is read after the dialog closes, so the page still open has to be stored first.
    storeSettings();
    QDialog::accept();
}

void TTransformForm::validateCodepoints(QLineEdit *aEdit)
{
    TCharacterSelection selection;
    try {
        selection.AssignCharactersEx(aEdit->text());
    } catch (const std::exception &error) {
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(error.what()));
        // On a parse error the text stays as typed, so that the user can correct it.
        return;
    }
    // Comes before the rewrite and the count, so both describe the characters without repeats.
    selection.RemoveDuplicates();
    aEdit->setText(selection.ToStringEx(false));
    QMessageBox::information(this, windowTitle(), QStringLiteral("Number of characters: %1").arg(selection.Count()));
}

// Reduces the memo to the names that would take effect and reports their number. aNewGlyphs keeps
// names the font lacks; otherwise names it has are kept.
void TTransformForm::validateGlyphNames(QPlainTextEdit *aMemo, bool aNewGlyphs, bool aRanges)
{
    QStringList names;
    ExpandGlyphRanges(aMemo->toPlainText(), names, aRanges);
    QStringList kept;
    for (const QString &name : names) {
        // Without a font no name exists, so each one counts as new.
        const bool exists = fFontContainer && fFontContainer->GlyphIndexByName(name) >= 0;
        // For a font with A but not B, the names A and B leave B when inserting glyphs and A when
        // overriding the range.
        if (exists != aNewGlyphs)
            kept << name;
    }
    // The expanded names replace the text, one to a line, so ranges are written out and rejected
    // names disappear.
    aMemo->setPlainText(kept.join(u'\n'));
    const int count = int(kept.size());
    QString text;
    if (aNewGlyphs)
        text = count < 1 ? QStringLiteral("All of the glyph names already exist in the font. None will be added.")
                         : QStringLiteral("The number of new glyph names is %1").arg(count);
    else
        text = count <= 0 ? QStringLiteral("None of the glyph names match with the font. None will be selected.")
                          : QStringLiteral("The number of found glyphs is %1").arg(count);
    QMessageBox::information(this, windowTitle(), text);
}

bool ShowTransformWizard(QWidget *aParent, int aSelectedCount, TFontContainer &aFont, TTransformChoice &aChoice)
{
    TTransformForm form(aParent);
    // Both fields have to be set before Initialize, which picks the range and layer controls from
    // them.
    form.SelectedGlyphListCount = aSelectedCount;
    form.fFontContainer = &aFont;
    form.Initialize();
    // On cancel aChoice is left untouched and the remembered script is not overwritten.
    if (form.exec() != QDialog::Accepted)
        return false;
    form.Finalize();
    // The form and its program end with this function, so the script leaves as XML text and the
    // range and layer choices as plain values.
    aChoice.fProgram = form.TransformProgram().ToXml();
    aChoice.fSecondRangeEntry = form.SelectedRange();
    aChoice.fTarget = form.GetTarget();
    return true;
}

} // namespace vt::automation
