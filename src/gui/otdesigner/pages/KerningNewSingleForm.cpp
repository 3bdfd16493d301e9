/*
 * Puts one pick column into a dialog that checks the choice before it closes. The caller sets the
 * subtable to check against, calls Initialize and, if wanted, SetGlyphType and SetSelected, then
 * reads GetSelected. OK and a double click both end in accept, which asks Refusal for a message
 * and closes the dialog only if there is none. Finalize stores the kind and the filter for the
 * next use and has to be called from outside.
 */
#include "gui/otdesigner/pages/KerningNewSingleForm.h"

#include "document/DocumentUI.h"
#include "gui/otdesigner/DialogButtonRow.h"
#include "gui/otdesigner/pages/GlyphPainters.h"
#include "gui/otdesigner/pages/KerningPickColumn.h"
#include "gui/shell/ApplicationSettings.h"
#include "layout/GPOSMarkAttachment.h"
#include "layout/GPOSSingle.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::otdesigner {

namespace {

constexpr int kSingleHelpContext = 339;

// A class among the list's classes, by its glyphs.
bool ListHoldsClass(const TGlyphClassReferenceList &aList, const TGlyphClass &aClass)
{
    // The pointer test settles the case of the same object; Matches covers a different class
    // object, so a copy in the list counts as held too.
    for (int i = 0; i < aList.Count(); ++i)
        if (aList.Items(i) == &aClass || aList.Items(i)->Matches(aClass))
            return true;
    return false;
}

} // namespace

TKerningNewSingleForm::TKerningNewSingleForm(QWidget *aOwner, TFontContainer &aFontContainer,
                                             TOpenTypeFeatureSet &aFeatureSet, shell::TAppSettings &aSettings,
                                             TDocumentUI &aUI)
    : TKVBaseForm(aOwner), fFeatureSet(aFeatureSet), fSettings(aSettings), fUI(aUI),
      fTempGroup(std::make_unique<TGlyphClass>(&aFeatureSet, gcsSingle))
{
    setObjectName(QStringLiteral("KerningNewSingleForm"));
    setWindowTitle(QStringLiteral("New Single Adjustment"));
    resize(300, 520);
    // The order of these entries must stay that of TFilterGlyphType, because SetGlyphType uses the
    // enum value as the index.
    fColumn = new TKerningPickColumn(this, aFontContainer, aFeatureSet, *fTempGroup,
                                     {QStringLiteral("All"), QStringLiteral("Unassigned"), QStringLiteral("Base"),
                                      QStringLiteral("Ligature"), QStringLiteral("Mark"), QStringLiteral("Component")});
    fColumn->Kind()->setObjectName(QStringLiteral("cbKind"));
    fColumn->GlyphType()->setObjectName(QStringLiteral("cbGlyphType"));
    // Index -1 leaves the box without a choice until SetGlyphType or the user makes one.
    fColumn->GlyphType()->setCurrentIndex(-1);
    fColumn->Filter()->setObjectName(QStringLiteral("edFilter"));
    fColumn->List()->setObjectName(QStringLiteral("lbGlyphs"));
    fColumn->Painter().SetShowHints(true);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    auto *filterLabel = new QLabel(QStringLiteral("&Filter:"), this);
    filterLabel->setBuddy(fColumn->Filter());
    grid->addWidget(fColumn->Kind(), 0, 0, 1, 2);
    grid->addWidget(fColumn->GlyphType(), 1, 0, 1, 2);
    grid->addWidget(filterLabel, 2, 0);
    grid->addWidget(fColumn->Filter(), 2, 1);
    grid->addWidget(fColumn->List(), 3, 0, 1, 2);
    layout->addLayout(grid, 1);
    const TDialogButtonRow row = AddDialogButtonRow(*this, *layout, kSingleHelpContext, {QStringLiteral("OK"), QStringLiteral("btnOK"), QStringLiteral("Cancel")});
    connect(row.Ok, &QPushButton::clicked, this, &TKerningNewSingleForm::accept);
    // A double click takes the same route as OK, so it cannot get round the refusal.
    connect(fColumn->List(), &QListWidget::itemDoubleClicked, this, &TKerningNewSingleForm::accept);
}

TKerningNewSingleForm::~TKerningNewSingleForm() = default;

// For example, fgtMark has the value 4 and selects entry 4, "Mark", counted from 0.
void TKerningNewSingleForm::SetGlyphType(TFilterGlyphType aGlyphType)
{
    fColumn->GlyphType()->setCurrentIndex(int(aGlyphType));
}

// Kind, filter and the class 0 setting are all in place before the Rebuild at the end, so that the
// list is filled from them. Only knsfItemSelect changes the title; the other style keeps the one
// from the constructor.
void TKerningNewSingleForm::Initialize(TKerningNewSingleFormStyle aStyle, bool aAllowMulti, bool aAllowClass0)
{
    fColumn->Kind()->setCurrentIndex(fSettings.OpenTypeDesignerSingleKind);
    fColumn->Filter()->setText(fSettings.OpenTypeDesignerSingleFilter);
    fAllowClass0 = aAllowClass0;
    fColumn->SetAllowClass0(aAllowClass0);
    fStyle = aStyle;
    if (aStyle == knsfItemSelect)
        setWindowTitle(QStringLiteral("Select Glyph or Class"));
    fColumn->List()->setSelectionMode(aAllowMulti ? QAbstractItemView::ExtendedSelection
                                                  : QAbstractItemView::SingleSelection);
    fColumn->Rebuild(false);
}

// Belongs after Initialize, whose Rebuild brings the list in line with the restored kind and
// filter.
void TKerningNewSingleForm::SetSelected(const TGlyphClass *aItem)
{
    fColumn->SelectClass(aItem);
}

// The glyph type is not stored; the caller chooses it through SetGlyphType.
void TKerningNewSingleForm::Finalize()
{
    fSettings.OpenTypeDesignerSingleKind = fColumn->Kind()->currentIndex();
    fSettings.OpenTypeDesignerSingleFilter = fColumn->Filter()->text();
}

TKernListBoxItem *TKerningNewSingleForm::GetSelected() const
{
    return fColumn->Selected();
}

// Gives the first reason that applies, starting with a missing selection, because the later tests
// need an item. Subtable pointers that are null are skipped, so with none set any selected item
// may be taken.
QString TKerningNewSingleForm::Refusal() const
{
    const TKernListBoxItem *item = fColumn->Selected();
    if (!item)
        return QStringLiteral("No item selected.");
    const TGlyphClass *selected = ItemAsClass(*item, fFeatureSet);
    // A glyph without its single-glyph class is in no subtable yet.
    if (!selected)
        return {};
    if (fSubSingle && fSubSingle->ItemExists(*selected))
        return QStringLiteral("This glyph/group already exists.");
    // Marks and bases are looked up in separate lists: a class already used as a base is not
    // refused as a mark.
    if (fSubMark && ListHoldsClass(fSubMark->Mark(), *selected))
        return QStringLiteral("This mark glyph/group already exists.");
    if (fSubBase && ListHoldsClass(fSubBase->Base(), *selected))
        return QStringLiteral("This base glyph/group already exists.");
    return {};
}

// Overrides the dialog's own slot so that the check comes before closing. After a refusal the
// error is shown and the dialog stays open for another choice.
void TKerningNewSingleForm::accept()
{
    const QString refusal = Refusal();
    if (!refusal.isEmpty()) {
        fUI.ShowError(refusal);
        return;
    }
    TKVBaseForm::accept();
}

} // namespace vt::otdesigner
