// The design page of the designer: the header every lookup page shares
// (lookup flags, mark filtering set, subtables) above the stack of lookup
// pages. The pages are frames that their editing pages fill; the single,
// pair, mark and simple pages split into a list panel and the panel the
// shared visual area moves into.
#include "gui/otdesigner/OpenTypeDesignerForm.h"

#include "document/TrueTypeFontManager.h"
#include "gui/otdesigner/DesignerBrackets.h"
#include "gui/otdesigner/VisualArea.h"
#include "gui/otdesigner/pages/ChainedContextPage.h"
#include "gui/otdesigner/pages/MarkPage.h"
#include "gui/otdesigner/pages/PageControls.h"
#include "gui/otdesigner/pages/PairPage.h"
#include "gui/otdesigner/pages/RevChainContextPage.h"
#include "gui/otdesigner/pages/SimplePage.h"
#include "gui/otdesigner/pages/SinglePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vt::otdesigner {

namespace {

// Builds the design page once and afterwards switches between its lookup pages. CreateDesignPage
// puts the header above a stack, CreateEditorPages adds one frame per lookup page, and
// SetEditorPage later raises a frame and moves the single visual area into it. The header must
// exist before the pages, because the pair page takes over its format box. Edits in the header
// leave through ApplyFlagControls and a chosen subtable through LookupSubChanged, while changes in
// the visual area run through RunInUpdate.
QLabel *BuddyLabel(const QString &aText, const char *aName, QWidget *aBuddy)
{
    auto *label = Named(new QLabel(aText), aName);
    label->setBuddy(aBuddy);
    return label;
}

} // namespace

QWidget *TOpenTypeDesignerForm::CreateDesignPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CreateHeader());
    // The stack is stored before CreateEditorPages is called, since that method adds its frames to
    // pcEditor and looks up panels inside it.
    pcEditor = Named(new QStackedWidget(page), "pcEditor");
    CreateEditorPages();
    // Stretch 1 gives spare height to the editor, while the header keeps the height it needs.
    layout->addWidget(pcEditor, 1);
    return page;
}

QWidget *TOpenTypeDesignerForm::CreateHeader()
{
    auto *header = Named(new QWidget, "pnlHeader");
    auto *layout = new QGridLayout(header);
    layout->setContentsMargins(4, 4, 4, 4);
    cbRightToLeft = Named(new QCheckBox(QStringLiteral("&Right to Left")), "cbRightToLeft");
    cbIgnoreBase = Named(new QCheckBox(QStringLiteral("Ignore &Base Glyphs")), "cbIgnoreBase");
    cbIgnoreLigatures = Named(new QCheckBox(QStringLiteral("Ignore &Ligatures")), "cbIgnoreLigatures");
    cbIgnoreMarks = Named(new QCheckBox(QStringLiteral("Ignore &Marks")), "cbIgnoreMarks");
    // The clicked signal comes from the user and not from setChecked, so the refresh can set the
    // boxes without ending up in ApplyFlagControls.
    for (QCheckBox *box : {cbRightToLeft, cbIgnoreBase, cbIgnoreLigatures, cbIgnoreMarks})
        connect(box, &QCheckBox::clicked, this, [this] { ApplyFlagControls(); });
    layout->addWidget(cbRightToLeft, 0, 0);
    layout->addWidget(cbIgnoreBase, 0, 1);
    layout->addWidget(cbIgnoreLigatures, 0, 2);
    layout->addWidget(cbIgnoreMarks, 0, 3);
    cbPairPosFormat1 = Named(new QCheckBox(QStringLiteral("Pair Pos Format 1")), "cbPairPosFormat1");
    // Starts disabled and is switched by RefreshActivePage, which enables it on the pair page
    // only.
    cbPairPosFormat1->setEnabled(false);
    layout->addWidget(cbPairPosFormat1, 0, 4);

    cbMarkAttachNM = Named(new QComboBox, "cbMarkAttachNM");
    cbMarkAttachNM->addItems({QStringLiteral("All"), QStringLiteral("None")});
    lblProcessMarks = BuddyLabel(QStringLiteral("Process Marks:"), "lblProcessMarks", cbMarkAttachNM);
    // Kept for the flag application; the mark attachment class has no box yet,
    // so the two stay hidden in the header, which owns them.
    cbMarkAttachNM->setParent(header);
    lblProcessMarks->setParent(header);
    cbMarkAttachNM->hide();
    lblProcessMarks->hide();
    cbMarkFilter = Named(new QComboBox, "cbMarkFilter");
    lblMarkFilteringSet = BuddyLabel(QStringLiteral("Mark Filtering Set:"), "lblMarkFilteringSet", cbMarkFilter);
    // This signal, unlike clicked, also fires when the program fills or resets the box.
    // ApplyFlagControls has to filter those calls out by its check for a running update.
    connect(cbMarkFilter, &QComboBox::currentIndexChanged, this, [this] { ApplyFlagControls(); });
    connect(cbMarkAttachNM, &QComboBox::currentIndexChanged, this, [this] { ApplyFlagControls(); });
    layout->addWidget(lblMarkFilteringSet, 1, 0);
    layout->addWidget(cbMarkFilter, 1, 1, 1, 3);

    cmbSubTable = Named(new QComboBox, "cmbSubTable");
    lblSubtables = BuddyLabel(QStringLiteral("Subtable"), "lblSubtables", cmbSubTable);
    // The activated signal is sent for a user's choice only, so the code can refill the box and
    // set its index without switching subtables. The item data carries the subtable's pointer as
    // void *, and the cast must name the type that was stored.
    connect(cmbSubTable, &QComboBox::activated, this, [this](int aIndex) {
        LookupSubChanged(fActiveLookup,
                         static_cast<TAbstractFeatureSetLookupSub *>(cmbSubTable->itemData(aIndex).value<void *>()));
    });
    btnClearSubtable = Named(new QPushButton(QStringLiteral("Clear Subtable")), "btnClearSubtable");
    // In a dialog, Qt lets an auto-default button answer the Enter key. Turned off, Enter does not
    // start the clearing of a subtable.
    btnClearSubtable->setAutoDefault(false);
    connect(btnClearSubtable, &QPushButton::clicked, this, [this] { ClearSubtable(); });
    spbManageSubtables = Named(new QToolButton, "spbManageSubtables");
    spbManageSubtables->setText(QStringLiteral("..."));
    spbManageSubtables->setToolTip(QStringLiteral("Manage subtables"));
    connect(spbManageSubtables, &QToolButton::clicked, this, [this] { ManageSubtables(); });
    // The subtables get a row of their own, so the header stays narrow
    // enough for the tree beside it.
    auto *subtableRow = new QHBoxLayout;
    subtableRow->addWidget(cmbSubTable, 1);
    subtableRow->addWidget(spbManageSubtables);
    subtableRow->addWidget(btnClearSubtable);
    layout->addWidget(lblSubtables, 2, 0);
    layout->addLayout(subtableRow, 2, 1, 1, 3);
    // Column 5 holds no control and takes the spare width, so the boxes stay together on the left.
    layout->setColumnStretch(5, 1);
    return header;
}

void TOpenTypeDesignerForm::CreateEditorPages()
{
    // The four tables run in parallel and are indexed by TEditorPage, so a new page needs an entry
    // at the same place in each. The order also fixes the stack index, which selects the frame
    // here and the state in fStates. A null entry belongs to a page without a visual area.
    const char *const names[kEditorPageCount] = {"tsNone",           "tsSingle", "tsPair",           "tsMarkToBase",
                                                 "tsChainedContext", "tsSimple", "tsRevChainContext"};
    const char *const listPanels[kEditorPageCount] = {nullptr, "pnlSingleVisualLeft", "pnlPairVisualLeft",
                                                      "pnlMarkVisualLeft", nullptr, "pnlSimpleVisualLeft", nullptr};
    const char *const visualPanels[kEditorPageCount] = {nullptr, "pnlSingleVisualArea", "pnlPairVisualArea",
                                                        "pnlMarkVisualArea", nullptr, "pnlSimpleVisualArea", nullptr};
    const char *const splitters[kEditorPageCount] = {nullptr, "spSingleVisual", "spPairVisual", "spMarkVisual",
                                                     nullptr, "spSimpleVisual", nullptr};
    for (int p = 0; p < kEditorPageCount; ++p) {
        auto *page = Named(new QWidget, names[p]);
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        if (PageHasVisualArea(TEditorPage(p))) {
            auto *splitter = Named(new QSplitter(Qt::Horizontal, page), splitters[p]);
            // Lets code that has only the splitter tell which page it belongs to.
            splitter->setProperty("editorPage", p);
            auto *list = Named(new QWidget(splitter), listPanels[p]);
            // The layout stays empty here; the editing page is put into it after the loop.
            new QVBoxLayout(list);
            auto *visual = Named(new QWidget(splitter), visualPanels[p]);
            auto *visualLayout = new QVBoxLayout(visual);
            visualLayout->setContentsMargins(0, 0, 0, 0);
            splitter->addWidget(list);
            splitter->addWidget(visual);
            // Index 1 is the visual panel. It alone has a stretch factor, so a wider window
            // enlarges the drawing and not the list.
            splitter->setStretchFactor(1, 1);
            // The list's width as the user set it: a page never shown this
            // session has no laid-out width to store.
            connect(splitter, &QSplitter::splitterMoved, splitter,
                    [splitter] { splitter->setProperty(kListWidthProperty, splitter->sizes().value(0)); });
            // SetEditorPage reads this array, and an entry left null tells it that the page has no
            // place for the visual area.
            fVisualPanels[size_t(p)] = visual;
            fPageSplitters.append(splitter);
            layout->addWidget(splitter);
        }
        pcEditor->addWidget(page);
    }

    // The pair page names its glyph boxes by reading direction.
    QWidget *pairPanel = pcEditor->findChild<QWidget *>(QStringLiteral("pnlPairVisualLeft"));
    pairPanel->layout()->setContentsMargins(0, 0, 0, 0);
    fPairPage = new TPairPage(*this, pairPanel);
    pairPanel->layout()->addWidget(fPairPage);
    // The box sits in the shared header but is handed to the pair page, which is why the header
    // has to be created first.
    fPairPage->SetPosFormat1Box(cbPairPosFormat1);
    // ShowLookupFlags writes these two captions on whichever page is shown, so they must be set
    // before the first refresh.
    lblFirstGlyph = fPairPage->FirstGlyphLabel();
    lblSecondGlyph = fPairPage->SecondGlyphLabel();

    QWidget *singlePanel = pcEditor->findChild<QWidget *>(QStringLiteral("pnlSingleVisualLeft"));
    singlePanel->layout()->setContentsMargins(0, 0, 0, 0);
    fSinglePage = new TSinglePage(*this, singlePanel);
    singlePanel->layout()->addWidget(fSinglePage);

    QWidget *simplePanel = pcEditor->findChild<QWidget *>(QStringLiteral("pnlSimpleVisualLeft"));
    simplePanel->layout()->setContentsMargins(0, 0, 0, 0);
    fSimplePage = new TSimplePage(*this, simplePanel);
    simplePanel->layout()->addWidget(fSimplePage);

    QWidget *markPanel = pcEditor->findChild<QWidget *>(QStringLiteral("pnlMarkVisualLeft"));
    markPanel->layout()->setContentsMargins(0, 0, 0, 0);
    fMarkPage = new TMarkPage(*this, markPanel);
    markPanel->layout()->addWidget(fMarkPage);

    // The two context pages have no splitter and fill their whole frame, so they are reached by
    // stack index instead of a panel name.
    QWidget *chainedPage = pcEditor->widget(epChainedContext);
    fChainedContextPage = new TChainedContextPage(*this, chainedPage);
    chainedPage->layout()->addWidget(fChainedContextPage);
    QWidget *reversePage = pcEditor->widget(epRevChainContext);
    fRevChainContextPage = new TRevChainContextPage(*this, reversePage);
    reversePage->layout()->addWidget(fRevChainContextPage);

    // One area serves all four visual pages. It starts hidden under the form, without a panel,
    // until SetEditorPage places it.
    fVisualArea = new TDesignerVisualArea(fGUISettings, this);
    fVisualArea->hide();
    // Values live in the masters; an interpolated instance shows them only.
    fVisualArea->AtMaster = [this] { return !fStates[epSingle]->BaseLayerInstance().OwnsLayer(); };
    // The callbacks read the form at the time of the call, so the area sees the current count and
    // not the one at creation.
    fVisualArea->IsUpdating = [this] { return fUpdateCount > 0; };
    // The change runs inside a bracket that ends with true, so several steps in one call lead to a
    // single refresh, preview included. A throwing change still closes the bracket.
    fVisualArea->RunInUpdate = [this](const std::function<void()> &aChange) {
        TBracketGuard bracket([this] { BeginUpdate(); }, [this] { EndUpdate(true); });
        aChange();
    };
}

void TOpenTypeDesignerForm::SetEditorPage(TEditorPage aPage)
{
    pcEditor->setCurrentIndex(aPage);
    QWidget *panel = fVisualPanels[size_t(aPage)];
    // On a page without a panel the area stays in its last panel, which the stack no longer shows.
    if (!panel)
        return;
    // Moved only when the panel differs. Qt hides a widget when its parent changes, so the show()
    // at the end is needed even if the area was visible before.
    if (fVisualArea->parentWidget() != panel) {
        fVisualArea->setParent(panel);
        panel->layout()->addWidget(fVisualArea);
    }
    IVisualPage *visualPage = nullptr;
    if (aPage == epPair)
        visualPage = fPairPage;
    else if (aPage == epSingle)
        visualPage = fSinglePage;
    else if (aPage == epSimple)
        visualPage = fSimplePage;
    else if (aPage == epMarkToBase)
        visualPage = fMarkPage;
    // Set on each call, also when the area did not move, so that it works with the page now in
    // front. The cases above cover the four pages that have a panel.
    fVisualArea->SetPage(visualPage);
    fVisualArea->show();
}

TDocumentUI &TOpenTypeDesignerForm::DocumentUI() const
{
    return fFontManager.UI();
}

} // namespace vt::otdesigner
