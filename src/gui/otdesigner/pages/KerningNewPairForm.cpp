/*
 * Sets two pick columns side by side and maps them to the first and second item of the new entry.
 * The caller sets TextDirection and ActiveGPOSPair before Initialize, which restores the stored
 * kinds and filters, fills both lists and selects the active pair. From then on a change in either
 * column runs UpdateHeadings and Validate through OnChanged, and Validate enables OK only while
 * both sides are selected and the subtable lacks the pair. The mapping from column to item depends
 * on the text direction and on whether the subtable is a substitution.
 */
#include "gui/otdesigner/pages/KerningNewPairForm.h"

#include "gui/otdesigner/DialogButtonRow.h"
#include "gui/otdesigner/pages/ActiveGPOSPairData.h"
#include "gui/otdesigner/pages/KerningPickColumn.h"
#include "gui/shell/ApplicationSettings.h"
#include "layout/GPOSPair.h"
#include "layout/GSUBSimple.h"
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

constexpr int kPairHelpContext = 340;

// The entries follow the order of TFilterGlyphType, from fgtAll to fgtComponent; fgtBase appears
// here as "Simple".
QStringList PairGlyphTypes()
{
    return {QStringLiteral("All"),      QStringLiteral("Unassigned"), QStringLiteral("Simple"),
            QStringLiteral("Ligature"), QStringLiteral("Mark"),       QStringLiteral("Component")};
}

// The suffix keeps the object names of the two columns apart: "First" gives cbKindFirst, "Second"
// gives cbKindSecond.
void NameColumn(TKerningPickColumn &aColumn, const char *aSuffix, const char *aList)
{
    aColumn.Kind()->setObjectName(QStringLiteral("cbKind") + QLatin1String(aSuffix));
    aColumn.GlyphType()->setObjectName(QStringLiteral("cbGlyphType") + QLatin1String(aSuffix));
    aColumn.Filter()->setObjectName(QStringLiteral("edFilter") + QLatin1String(aSuffix));
    aColumn.List()->setObjectName(QLatin1String(aList));
}

} // namespace

TKerningNewPairForm::TKerningNewPairForm(QWidget *aOwner, TFontContainer &aFontContainer,
                                         TOpenTypeFeatureSet &aFeatureSet, TAbstractFeatureSetLookupSub *aSub,
                                         shell::TAppSettings &aSettings)
    : TKVBaseForm(aOwner), fFontContainer(aFontContainer), fFeatureSet(aFeatureSet), fSub(aSub), fSettings(aSettings),
      fTempGroup(std::make_unique<TGlyphClass>(&aFeatureSet, gcsSingle))
{
    setObjectName(QStringLiteral("KerningNewPairForm"));
    setWindowTitle(QStringLiteral("New Pair Adjustment"));
    resize(560, 520);
    auto *layout = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    // Builds one column with its labels and adds it to the row of columns. The label and the name
    // field are returned through references to members, because UpdateHeadings fills them later.
    // "First" and "Second" in the names mean the left and right column, whatever the text
    // direction.
    const auto makeColumn = [&](const char *aSuffix, const char *aList, const char *aHeading, const char *aEdit,
                                const QString &aFilterLabel, QLabel *&aHeadingLabel, QLineEdit *&aNameEdit) {
        auto *column = new TKerningPickColumn(this, aFontContainer, aFeatureSet, *fTempGroup, PairGlyphTypes());
        NameColumn(*column, aSuffix, aList);
        column->List()->setMinimumHeight(200);
        aHeadingLabel = new QLabel(this);
        aHeadingLabel->setObjectName(QLatin1String(aHeading));
        // The heading has no text yet; once UpdateHeadings sets one, the buddy makes its mnemonic
        // move the focus to the list.
        aHeadingLabel->setBuddy(column->List());
        aNameEdit = new QLineEdit(this);
        aNameEdit->setObjectName(QLatin1String(aEdit));
        aNameEdit->setReadOnly(true);
        auto *filterLabel = new QLabel(aFilterLabel, this);
        filterLabel->setBuddy(column->Filter());
        auto *box = new QGridLayout;
        box->addWidget(column->Kind(), 0, 0, 1, 2);
        box->addWidget(column->GlyphType(), 1, 0, 1, 2);
        box->addWidget(filterLabel, 2, 0);
        box->addWidget(column->Filter(), 2, 1);
        box->addWidget(aHeadingLabel, 3, 0, 1, 2);
        box->addWidget(column->List(), 4, 0, 1, 2);
        box->addWidget(aNameEdit, 5, 0, 1, 2);
        columns->addLayout(box);
        // The handler uses both columns, lblInformation and btnOK, which do not all exist until
        // the constructor ends, so nothing after this point in the constructor may trigger a
        // change. Initialize mutes it through fInitializing.
        column->OnChanged = [this] {
            if (!fInitializing) {
                UpdateHeadings();
                Validate();
            }
        };
        return column;
    };
    fLeft = makeColumn("First", "lbGlyphsLeft", "lbLeftGlyph", "edLeftGlyph", QStringLiteral("&Filter:"), lbLeftGlyph,
                       edLeftGlyph);
    fRight = makeColumn("Second", "lbGlyphsRight", "lbRightGlyph", "edRightGlyph", QStringLiteral("Filt&er:"),
                        lbRightGlyph, edRightGlyph);
    layout->addLayout(columns, 1);
    lblInformation = new QLabel(this);
    lblInformation->setObjectName(QStringLiteral("lblInformation"));
    layout->addWidget(lblInformation);
    btnOK = AddDialogButtonRow(*this, *layout, kPairHelpContext, {QStringLiteral("OK"), QStringLiteral("btnOK"), QStringLiteral("Cancel")}).Ok;
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

TKerningNewPairForm::~TKerningNewPairForm() = default;

// A null subtable also gives false here, so the form then behaves as for a pair adjustment.
bool TKerningNewPairForm::IsSubstitution() const
{
    return dynamic_cast<TAbstractGSUBSimpleLookupSub *>(fSub) != nullptr;
}

void TKerningNewPairForm::Initialize()
{
    // Restoring four controls and filling two lists could report changes while only one column is
    // ready. The flag holds these back, and the headings and the OK button are brought up to date
    // once at the end.
    fInitializing = true;
    fLeft->Kind()->setCurrentIndex(fSettings.OpenTypeDesignerPairKindFirst);
    fLeft->Filter()->setText(fSettings.OpenTypeDesignerPairFilterFirst);
    fRight->Kind()->setCurrentIndex(fSettings.OpenTypeDesignerPairKindSecond);
    fRight->Filter()->setText(fSettings.OpenTypeDesignerPairFilterSecond);
    if (IsSubstitution())
        setWindowTitle(QStringLiteral("New Substitution"));
    // The lists are rebuilt after kinds and filters are restored and before the selection, since
    // SelectClass needs the rows to be there.
    fLeft->Rebuild(false);
    fRight->Rebuild(false);
    if (ActiveGPOSPair && ActiveGPOSPair->Pair()) {
        // Left and right go straight to the columns on the same side; the text direction plays no
        // part here.
        fLeft->SelectClass(ActiveGPOSPair->GroupLeft());
        fRight->SelectClass(ActiveGPOSPair->GroupRight());
    }
    fInitializing = false;
    UpdateHeadings();
    Validate();
}

// Nothing in this class calls it, so the caller has to. The kinds and filter texts are stored by
// column side, not by first and second item; the glyph types are not kept.
void TKerningNewPairForm::Finalize()
{
    fSettings.OpenTypeDesignerPairKindFirst = fLeft->Kind()->currentIndex();
    fSettings.OpenTypeDesignerPairFilterFirst = fLeft->Filter()->text();
    fSettings.OpenTypeDesignerPairKindSecond = fRight->Kind()->currentIndex();
    fSettings.OpenTypeDesignerPairFilterSecond = fRight->Filter()->text();
}

TKernListBoxItem *TKerningNewPairForm::GetLeftSelected() const
{
    return fLeft->Selected();
}

TKernListBoxItem *TKerningNewPairForm::GetRightSelected() const
{
    return fRight->Selected();
}

TKernListBoxItem *TKerningNewPairForm::FirstItem() const
{
    // With A selected on the left and B on the right, the first item is A from left to right and B
    // from right to left. A substitution ignores the direction: its input is always on the left.
    return IsSubstitution() || TextDirection == tdLeftToRight ? fLeft->Selected() : fRight->Selected();
}

TKernListBoxItem *TKerningNewPairForm::SecondItem() const
{
    return IsSubstitution() || TextDirection == tdLeftToRight ? fRight->Selected() : fLeft->Selected();
}

void TKerningNewPairForm::UpdateHeadings()
{
    // These headings must agree with FirstItem and SecondItem; a change to the mapping there needs
    // the same change here.
    if (IsSubstitution()) {
        lbLeftGlyph->setText(QStringLiteral("&Input:"));
        lbRightGlyph->setText(QStringLiteral("&Output:"));
    } else if (TextDirection == tdRightToLeft) {
        lbLeftGlyph->setText(QStringLiteral("&Second:"));
        lbRightGlyph->setText(QStringLiteral("&First:"));
    } else {
        lbLeftGlyph->setText(QStringLiteral("&First:"));
        lbRightGlyph->setText(QStringLiteral("&Second:"));
    }
    const TKernListBoxItem *left = fLeft->Selected();
    const TKernListBoxItem *right = fRight->Selected();
    edLeftGlyph->setText(left ? left->Name() : QString());
    edRightGlyph->setText(right ? right->Name() : QString());
}

// Both columns must have a selection, because the items are dereferenced at once; Validate checks
// this before calling.
bool TKerningNewPairForm::SelectionExists() const
{
    TGlyphClass *first = ItemAsClass(*FirstItem(), fFeatureSet);
    TGlyphClass *second = ItemAsClass(*SecondItem(), fFeatureSet);
    // A glyph without its single-glyph class is in no entry yet.
    if (!first || !second)
        return false;
    // The kind of subtable decides how the pair is looked up. For any other kind, or none, the
    // result is false and OK stays enabled.
    if (const auto *pairs = dynamic_cast<const TGPOSPairLookupSub *>(fSub))
        return pairs->PairExists(*first, *second);
    if (const auto *simple = dynamic_cast<const TAbstractGSUBSimpleLookupSub *>(fSub)) {
        // This item only carries the two classes into the query and is destroyed on return; it is
        // never added to the subtable.
        const auto item = std::make_unique<TGSUBSimpleItem>(&fFeatureSet);
        item->Input().Add(first);
        item->Output().Add(second);
        return simple->Items().InputExists(*item);
    }
    return false;
}

void TKerningNewPairForm::Validate()
{
    // An incomplete selection disables OK without a message, and clears one left from an earlier
    // selection.
    if (!fLeft->Selected() || !fRight->Selected()) {
        btnOK->setEnabled(false);
        lblInformation->clear();
        return;
    }
    const bool exists = SelectionExists();
    btnOK->setEnabled(!exists);
    lblInformation->setText(exists ? QStringLiteral("The current selection already exists.") : QString());
}

void TKerningNewPairForm::PrepareScreenshot()
{
    // Row 1 is the second entry; a list with fewer than two entries is left as it is.
    for (TKerningPickColumn *column : {fLeft, fRight})
        if (column->List()->count() > 1)
            column->List()->setCurrentRow(1);
}

} // namespace vt::otdesigner
