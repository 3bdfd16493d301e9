/*
 * Shows a font's glyphs in a grid and lets the user choose among them under three filters.
 * Initialize must run after construction: it assigns the font, fills the two filter boxes and
 * calls FillGrid, which a change of a filter calls again. FillGrid turns the filter fields into a
 * category, runs it over the font and hands the result set to the grid. The grid's selection
 * decides whether OK is enabled and is read through GetMultiGlyphSelection. Zoom and caption type
 * are kept in the application settings, which the form holds by reference.
 */
#include "gui/dialogs/SelectCompositeGlyphMemberForm.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "gui/dialogs/DialogButtons.h"
#include "gui/overview/Categories.h"
#include "gui/overview/FontOverviewFrmPositionHelper.h"
#include "gui/overview/GlyphListView.h"
#include "gui/overview/ResultSet.h"
#include "gui/shell/ApplicationSettings.h"
#include "layout/AnchorClasses.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/vocabulary/TagSettings.h"
#include "sfnt/FontOptions.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::dialogs {

namespace {

const QString kSelectCompositePositionKey = QStringLiteral("Select Composite");

// Goes group by group, then item by item, which gives the glyph lists below the grid's order.
template <class F>
void ForEachItem(const TGlyphListView &aView, F aVisit)
{
    for (int g = 0; g < aView.GroupCount(); ++g) {
        const TGlyphListGroup &group = *aView.Group(g);
        for (int i = 0; i < group.ItemCount(); ++i)
            aVisit(*group.Item(i));
    }
}

} // namespace

QString GlyphMemberFormCaption(TGlyphMemberFormStyle aStyle)
{
    switch (aStyle) {
    case gmfsCompositeMemberSingle:
        return QStringLiteral("Select Composite Glyph Member");
    case gmfsCompositeMemberMultiple:
        return QStringLiteral("Select Composite Glyph Member(s)");
    case gmfsColorSelection:
        return QStringLiteral("Select Color Glyph Member");
    case gmfsKerningGroup:
        return QStringLiteral("Select Class Members");
    // These two styles share the general caption after the switch.
    case gmfsGlyphsAutoMetrics:
    case gmfsTextTool:
        break;
    }
    return QStringLiteral("Select Glyphs");
}

// The text tool's picker explains itself on the picker's page, as the
// composite members' does.
int GlyphMemberFormHelpContext(TGlyphMemberFormStyle aStyle)
{
    switch (aStyle) {
    case gmfsColorSelection:
        return 327;
    case gmfsKerningGroup:
        return 336;
    case gmfsGlyphsAutoMetrics:
        return 181;
    case gmfsCompositeMemberSingle:
    case gmfsCompositeMemberMultiple:
    case gmfsTextTool:
        break;
    }
    return 139;
}

TSelectCompositeGlyphMemberForm::TSelectCompositeGlyphMemberForm(QWidget *aOwner, TFontContainer &aFont,
                                                                 const TGlyphMemberRequest &aRequest,
                                                                 shell::TAppSettings &aSettings)
    : TKVBaseForm(aOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::WindowMaximizeButtonHint),
      fFontContainer(aFont), fRequest(aRequest), fSettings(aSettings)
{
    setObjectName(QStringLiteral("SelectCompositeGlyphMemberForm"));
    setSizeGripEnabled(true);
    setMinimumSize(400, 200);
    auto *layout = new QVBoxLayout(this);
    fGlyphListView = new TGlyphListView(this);
    fGlyphListView->setObjectName(QStringLiteral("fGlyphListView"));
    fGlyphListView->SetShowHint(true);
    fGlyphListView->SetShowGroupHeaders(false);
    layout->addWidget(fGlyphListView, 1);
    auto *filters = new QHBoxLayout;
    cbPostscriptName = new QLineEdit(this);
    cbPostscriptName->setObjectName(QStringLiteral("cbPostscriptName"));
    auto *filterLabel = new QLabel(QStringLiteral("Filter:"), this);
    filterLabel->setBuddy(cbPostscriptName);
    cbTags = new QComboBox(this);
    cbTags->setObjectName(QStringLiteral("cbTags"));
    cbAnchors = new QComboBox(this);
    cbAnchors->setObjectName(QStringLiteral("cbAnchors"));
    filters->addWidget(filterLabel);
    filters->addWidget(cbPostscriptName, 1);
    filters->addWidget(cbTags);
    filters->addWidget(cbAnchors);
    layout->addLayout(filters);
    btnOk = AddDialogButtons(*this, *layout, GlyphMemberFormHelpContext(fRequest.fStyle)).OK;

    // The boxes' activated comes only from the user, so refilling them in Initialize does not run
    // FillGrid; textChanged also answers text set by code.
    connect(cbPostscriptName, &QLineEdit::textChanged, this, &TSelectCompositeGlyphMemberForm::FillGrid);
    connect(cbTags, &QComboBox::activated, this, &TSelectCompositeGlyphMemberForm::FillGrid);
    connect(cbAnchors, &QComboBox::activated, this, &TSelectCompositeGlyphMemberForm::FillGrid);
    fGlyphListView->OnItemSelectionsChanged = [this](TGlyphListView &) { UpdateOk(); };
    // A double click counts as OK, under the same condition as the button.
    fGlyphListView->OnItemDblClick = [this](TGlyphListView &, TGlyphListItem *) {
        if (btnOk->isEnabled())
            accept();
    };
    // Goes into the shared settings at once, so the zoom is kept even after Cancel.
    fGlyphListView->OnZoomChanged = [this](TGlyphListView &aView) {
        fSettings.SelectCompositeGridZoom = aView.GridZoomFactor();
        fSettings.SelectCompositeFontZoom = aView.FontZoomFactor();
    };
    // The menu is built anew each time, so its check mark follows the current setting. It can live
    // on the stack because exec returns only after the menu closes.
    fGlyphListView->OnItemContextMenu = [this](TGlyphListView &, const QPoint &aGlobalPos) {
        QMenu menu(this);
        QMenu *captions = menu.addMenu(QStringLiteral("Ca&ption"));
        const std::pair<const char *, TGlyphCaptionType> items[] = {
            {"&Glyph Name", gctGlyphName}, {"&Glyph Index", gctGlyphIndex}, {"&Code-points", gctCodePoint}};
        for (const auto &[caption, type] : items) {
            QAction *action = captions->addAction(QLatin1String(caption));
            action->setCheckable(true);
            action->setChecked(fSettings.SelectCompositeGlyphCaptionType == type);
            connect(action, &QAction::triggered, this, [this, type = type] { SetCaptionType(type); });
        }
        menu.exec(aGlobalPos);
    };
    resize(640, 480);
    // Comes after resize, which would otherwise overwrite a restored size.
    FontOverviewFrmPositionHelper::RestoreFormPosition(*this, kSelectCompositePositionKey, false);
}

TSelectCompositeGlyphMemberForm::~TSelectCompositeGlyphMemberForm()
{
    FontOverviewFrmPositionHelper::StoreFormPosition(*this, kSelectCompositePositionKey, false);
    // The grid is a child widget and is destroyed only after this body, so it gives up its result
    // set here first.
    fGlyphListView->SetResultSet(nullptr);
}

// SetCaptionType writes the setting and then comes here, so the grid takes its values from the
// settings alone.
void TSelectCompositeGlyphMemberForm::ApplySettings()
{
    fGlyphListView->SetGridZoomFactor(fSettings.SelectCompositeGridZoom);
    fGlyphListView->SetFontZoomFactor(fSettings.SelectCompositeFontZoom);
    fGlyphListView->SetCaptionType(fSettings.SelectCompositeGlyphCaptionType);
}

void TSelectCompositeGlyphMemberForm::SetCaptionType(TGlyphCaptionType aType)
{
    fSettings.SelectCompositeGlyphCaptionType = aType;
    ApplySettings();
}

void TSelectCompositeGlyphMemberForm::Initialize()
{
    fGlyphListView->SetOpenContours(TOpenContours(fRequest.fOpenContours));
    // Only this one style is limited to a single glyph; color selection allows several too.
    fGlyphListView->SetMultiSelect(fRequest.fStyle != gmfsCompositeMemberSingle);
    setWindowTitle(GlyphMemberFormCaption(fRequest.fStyle));
    fGlyphListView->AssignFont(&fFontContainer);
    // The grid shows the glyphs at the layer of the caller's glyph window or
    // overview, not at the font's current layer: a member is chosen by how
    // it looks where it is used.
    if (fRequest.fLayer)
        fGlyphListView->LayerInstance().SetLayer(const_cast<TBaseLayer *>(fRequest.fLayer));
    ApplySettings();
    cbTags->clear();
    // Item 0 is the heading, so tag i stands at i + 1; FillGrid takes the 1 off again.
    cbTags->addItem(QStringLiteral("Filter by Tag"));
    const TTagSettings &tags = fFontContainer.Tags();
    for (int i = 0; i < tags.Count(); ++i)
        cbTags->addItem(tags[i].TagDescription());
    cbTags->setCurrentIndex(0);
    cbAnchors->clear();
    cbAnchors->addItem(QStringLiteral("Filter by Anchor"));
    const TAnchorClassList &classes = fFontContainer.GetFeatureSet().AnchorClasses();
    // Class i takes items 2i + 1 for its base and 2i + 2 for its mark, so class 1 is at 3 and 4.
    // FillGrid depends on this order.
    for (int i = 0; i < classes.Count(); ++i)
        for (bool mark : {false, true})
            cbAnchors->addItem(classes.Items(i)->Name() + QLatin1Char(' ') + classes.Items(i)->TypeName(mark));
    cbAnchors->setCurrentIndex(0);
    FillGrid();
}

void TSelectCompositeGlyphMemberForm::FillGrid()
{
    TAlmostAllGlyphCategory category;
    // Ids the font does not have are skipped before Items is asked for them.
    for (int glyph : std::as_const(fRequest.fHiddenGlyphs))
        if (fFontContainer.ValidGlyphId(glyph))
            category.HiddenGlyphs.insert(fFontContainer.Items(glyph));
    category.Filter = cbPostscriptName->text().trimmed();
    // The heading gives -1, which is no tag's index; item 3 gives tag 2.
    category.TagIndex = cbTags->currentIndex() - 1;
    // Two items per anchor class after the first: its base side, then its
    // mark side.
    if (const int anchor = cbAnchors->currentIndex(); anchor > 0) {
        // Item 3 gives (3 - 1) / 2 = 1 and is odd, so it means the base side of class 1; item 4
        // also gives 1 but is even, the mark side. The heading, or an index without a class,
        // leaves AnchorClassInfo unset.
        const TAnchorClassList &classes = fFontContainer.GetFeatureSet().AnchorClasses();
        if (classes.ValidIndex((anchor - 1) / 2))
            category.AnchorClassInfo = {classes.Items((anchor - 1) / 2), anchor % 2 == 0};
    }
    fGlyphListView->BeginUpdate();
    auto resultSet = std::make_unique<TResultSet>(true);
    category.Execute(*resultSet, fFontContainer);
    fGlyphListView->SetResultSet(std::move(resultSet));
    // Each refill starts with the first glyph chosen, so OK can be used at once when something
    // matches.
    fGlyphListView->SelectFirst();
    fGlyphListView->EndUpdate();
    // Called directly so that OK is right even if the grid reports no change of selection.
    UpdateOk();
}

void TSelectCompositeGlyphMemberForm::UpdateOk()
{
    btnOk->setEnabled(fGlyphListView->SelectedCount() > 0);
}

// Drops whatever aGlyphs held. The indexes come in grid order, not in the order of clicking, and a
// glyph that the current filters leave out is not among them.
void TSelectCompositeGlyphMemberForm::GetMultiGlyphSelection(QList<int> &aGlyphs) const
{
    aGlyphs.clear();
    ForEachItem(*fGlyphListView, [&aGlyphs](const TGlyphListItem &aItem) {
        if (aItem.Selected())
            aGlyphs.append(aItem.Data()->GlyphIndex());
    });
}

QList<int> TSelectCompositeGlyphMemberForm::OfferedGlyphs() const
{
    QList<int> glyphs;
    ForEachItem(*fGlyphListView, [&glyphs](const TGlyphListItem &aItem) { glyphs.append(aItem.Data()->GlyphIndex()); });
    return glyphs;
}

} // namespace vt::dialogs
