// How the designer follows the selection: the lookup and subtable made
// current, the page their kind shows, the six editing states bound to them,
// and the refresh of the page shown when the outermost bracket closes.
#include "gui/otdesigner/OpenTypeDesignerForm.h"

#include "document/DocumentUI.h"
#include "document/TrueTypeFontManager.h"
#include "gui/otdesigner/CharacterVariantPage.h"
#include "gui/otdesigner/DesignerBrackets.h"
#include "gui/otdesigner/DesignerPreview.h"
#include "gui/otdesigner/DesignerTestLog.h"
#include "gui/otdesigner/OpticalSizePage.h"
#include "gui/otdesigner/StylisticSetPage.h"
#include "gui/otdesigner/VisualArea.h"
#include "gui/otdesigner/pages/ChainedContextPage.h"
#include "gui/otdesigner/pages/PairPage.h"
#include "gui/otdesigner/pages/RevChainContextPage.h"
#include "gui/otdesigner/pages/SimplePage.h"
#include "gui/otdesigner/pages/SinglePage.h"
#include "gui/otdesigner/pages/MarkPage.h"
#include "gui/otdesigner/tree/FeaturesFrame.h"
#include "gui/otdesigner/tree/VirtualKerningFeatureTree.h"
#include "layout/ContextLookup.h"
#include "layout/FeatureSetLookup.h"
#include "layout/GPOSMarkAttachment.h"
#include "layout/GPOSPair.h"
#include "layout/GPOSSingle.h"
#include "layout/GSUBRevChaining.h"
#include "layout/GSUBSimple.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/FontDataTypes.tags.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>

namespace vt::otdesigner {

namespace {

// Keeps the current lookup and subtable, the page shown and the editing states in step. A
// selection enters at LookupChanged, which fills the subtable list and goes on to
// LookupSubChanged, UpdateDesignPage and SelectEditorPage, where the lookup kind picks the page
// and the states are bound. Nested update and lookup-change brackets are counted, and a refresh
// waits until both counts are zero. RefreshActivePage then shows what the active state reports as
// changed and clears that report. ApplyFlagControls goes the other way, from the header's boxes
// into the state.
constexpr quint16 kShownFlagBits = 0x000F;

// The tag's four characters, blanks included.
QString FeatureTagText(quint32 aTag)
{
    // The text is padded or cut to exactly four characters, so the caller can read at(2) and at(3)
    // without checking the length.
    return TagSignatureToString(aTag).leftJustified(4, QLatin1Char(' '), true);
}

} // namespace

TMainPage MainPageOfFeatureTag(quint32 aTag)
{
    const QString tag = FeatureTagText(aTag);
    if (tag == QLatin1String("size"))
        return mpFPSZ;
    // Only a two-digit number names a stylistic set or a character variant
    // (01 to 99); any other such tag is edited like any other feature.
    const bool numbered = tag.at(2).isDigit() && tag.at(3).isDigit();
    if (tag.startsWith(QLatin1String("ss")) && numbered)
        return mpFPSS;
    // "cv07" gives 7 and opens the variant page. "cv00" has two digits but gives 0, and "cv1 "
    // ends in a blank, so both fall through to the design page.
    if (tag.startsWith(QLatin1String("cv")) && numbered && tag.mid(2).toInt() >= 1)
        return mpFPCV;
    return mpDesign;
}

// The stack's page index is also the index into fStates. A slot can be empty, so callers must test
// the result for null.
TActiveData *TOpenTypeDesignerForm::ActiveData() const
{
    return fStates[size_t(pcEditor->currentIndex())].get();
}

// Unlike ActiveData this dereferences the slot, so it may be asked only for a page that has a
// state.
TActiveData &TOpenTypeDesignerForm::EditingState(TEditorPage aPage) const
{
    return *fStates[size_t(aPage)];
}

void TOpenTypeDesignerForm::BeginUpdate()
{
    ++fUpdateCount;
    fIsUpdating = true;
}

// Refreshes at the outermost close only, and not while a lookup change is open; EndLookupChange
// then does it. The flag of the outermost bracket decides whether the preview is rebuilt as well.
void TOpenTypeDesignerForm::EndUpdate(bool aHasChanged)
{
    --fUpdateCount;
    if (fUpdateCount == 0 && fLookupChangeCount == 0) {
        // fIsUpdating stays true during the refresh, so signals from the controls being filled do
        // not reach the state through ApplyFlagControls. If the refresh throws, the flag has to be
        // reset here, or later edits of the boxes would be ignored.
        try {
            RefreshActivePage(aHasChanged);
            // The "V" marks follow every refresh of the page.
            if (vstMasters)
                vstMasters->viewport()->update();
            if (aHasChanged && fPreview)
                fPreview->UpdatePreview(true, true);
        } catch (...) {
            fIsUpdating = fUpdateCount > 0;
            throw;
        }
    }
    if (fUpdateCount == 0)
        fIsUpdating = false;
}

void TOpenTypeDesignerForm::BeginLookupChange()
{
    ++fLookupChangeCount;
    fIsLookupChanging = true;
}

// Catches up on the refresh that EndUpdate left out. In KernWizard, LookupChanged(nullptr) closes
// its own bracket while this count is 1, so nothing is redrawn until the count drops to 0 here.
void TOpenTypeDesignerForm::EndLookupChange()
{
    --fLookupChangeCount;
    if (fLookupChangeCount == 0)
        fIsLookupChanging = false;
    if (fLookupChangeCount == 0 && fUpdateCount == 0)
        RefreshActivePage(true);
}

void TOpenTypeDesignerForm::BeginUpdateFeature()
{
    ++fUpdateFeatureCount;
    fIsUpdatingFeature = true;
}

void TOpenTypeDesignerForm::EndUpdateFeature()
{
    if (--fUpdateFeatureCount == 0)
        fIsUpdatingFeature = false;
}

void TOpenTypeDesignerForm::RebuildTree(bool aStoreStates, bool aScrollIntoView)
{
    fFeaturesFrame->Rebuild(&fFeatureSet, aStoreStates, aScrollIntoView);
}

void TOpenTypeDesignerForm::RefreshActivePage(bool)
{
    const auto page = TEditorPage(pcEditor->currentIndex());
    EnableFlagControls(page != epNone);
    // The subtable's pair format is a setting of pair subtables only.
    cbPairPosFormat1->setEnabled(page == epPair);
    if (TActiveData *state = ActiveData()) {
        ++fUpdatingViewCount;
        // The opening step is empty because the count is raised just before. The closing step
        // clears the reported changes and lowers the count even when a page's Refresh throws.
        TBracketGuard refresh([] {}, [this, state] {
            state->ClearChanges();
            --fUpdatingViewCount;
        });
        // Taken before the page refreshes, so the repaint test at the end uses the changes this
        // refresh started with.
        const TCommonDataChanges changes = state->RequiredUpdatesUI();
        RefreshCommonChanges(*state);
        if (page == epPair)
            fPairPage->Refresh();
        else if (page == epChainedContext)
            fChainedContextPage->Refresh();
        else if (page == epRevChainContext)
            fRevChainContextPage->Refresh();
        else if (page == epSingle)
            fSinglePage->Refresh();
        else if (page == epSimple)
            fSimplePage->Refresh();
        else if (page == epMarkToBase)
            fMarkPage->Refresh();
        if (changes & cdcRepaintEditArea && PageHasVisualArea(page))
            fVisualArea->PaintBox()->update();
    }
    // Read after the common changes, because those may have refilled the combo box and moved its
    // index.
    btnClearSubtable->setEnabled(cmbSubTable->currentIndex() >= 0);
    if (DesignerTestLogEnabled())
        AppendDesignerTestLog(QStringLiteral("page"), PageLogEntry());
}

void TOpenTypeDesignerForm::RefreshCommonChanges(TActiveData &aState)
{
    const TCommonDataChanges changes = aState.RequiredUpdatesUI();
    if (changes & cdcRebuildFilterClass)
        RebuildMarkFilterCombo(aState);
    if (changes & cdcFlags)
        ShowLookupFlags(aState.Flags());
    if (changes & cdcInvalidateTree) {
        RefreshSubtableCombo();
        fTree->RefreshTexts();
    }
}

void TOpenTypeDesignerForm::RebuildMarkFilterCombo(TActiveData &aState)
{
    // Clearing and filling the box emits currentIndexChanged, which is connected to
    // ApplyFlagControls. This must therefore run inside a refresh, where that method returns
    // early; otherwise the half-filled box would overwrite the state's filter class.
    cbMarkFilter->clear();
    cbMarkFilter->addItem(QStringLiteral("None"), QVariant::fromValue<void *>(nullptr));
    int selected = 0;
    for (const auto &glyphClass : fFeatureSet.GlyphClasses()) {
        if (glyphClass->Source() == gcsSingle)
            continue;
        cbMarkFilter->addItem(glyphClass->DisplayName(), QVariant::fromValue<void *>(glyphClass.get()));
        // Rows do not match positions in GlyphClasses, since row 0 is "None" and single-glyph
        // classes are left out. With classes single, A and B and the filter B, the box holds three
        // entries when B is added, and 3 - 1 selects row 2.
        if (glyphClass.get() == aState.FilterClass())
            selected = cbMarkFilter->count() - 1;
    }
    cbMarkFilter->setCurrentIndex(selected);
}

// setChecked does not emit clicked, the signal the boxes are connected to, so showing the flags
// does not write them back. Flags 0x0009 check right to left and ignore marks, and also swap the
// captions of the two glyph boxes.
void TOpenTypeDesignerForm::ShowLookupFlags(quint16 aFlags)
{
    cbRightToLeft->setChecked(aFlags & 0x0001);
    cbIgnoreBase->setChecked(aFlags & 0x0002);
    cbIgnoreLigatures->setChecked(aFlags & 0x0004);
    cbIgnoreMarks->setChecked(aFlags & 0x0008);
    const bool rightToLeft = aFlags & 0x0001;
    lblFirstGlyph->setText(rightToLeft ? QStringLiteral("&Second:") : QStringLiteral("&First:"));
    lblSecondGlyph->setText(rightToLeft ? QStringLiteral("&First:") : QStringLiteral("&Second:"));
}

void TOpenTypeDesignerForm::EnableFlagControls(bool aEnabled)
{
    // Enabling restores nothing by itself: the boxes get their values back from ShowLookupFlags,
    // once the state reports its flags as changed.
    if (!aEnabled) {
        for (QCheckBox *box : {cbRightToLeft, cbIgnoreBase, cbIgnoreMarks, cbIgnoreLigatures})
            box->setChecked(false);
        cbMarkFilter->setCurrentIndex(-1);
    }
    for (QWidget *control : {static_cast<QWidget *>(cbRightToLeft), static_cast<QWidget *>(cbIgnoreBase),
                             static_cast<QWidget *>(cbIgnoreLigatures), static_cast<QWidget *>(cbIgnoreMarks),
                             static_cast<QWidget *>(cbMarkFilter), static_cast<QWidget *>(lblProcessMarks),
                             static_cast<QWidget *>(lblMarkFilteringSet)})
        control->setEnabled(aEnabled);
}

void TOpenTypeDesignerForm::ApplyFlagControls()
{
    TActiveData *state = ActiveData();
    // Besides a missing or invalid state, a running update or refresh stops the write, since the
    // boxes are then being set from the state and not by the user.
    if (!state || !state->Valid() || fIsUpdating || IsRefreshingView())
        return;
    TBracketGuard bracket([this] { BeginUpdate(); }, [this] { EndUpdate(true); });
    // With right to left and ignore marks checked this is 0x0009. Existing flags of 0x0214 keep
    // 0x0210 below and end as 0x0219.
    const quint16 shown = (cbRightToLeft->isChecked() ? 0x0001 : 0) | (cbIgnoreBase->isChecked() ? 0x0002 : 0) |
                          (cbIgnoreLigatures->isChecked() ? 0x0004 : 0) | (cbIgnoreMarks->isChecked() ? 0x0008 : 0);
    // Row 0 is "None" and -1 is an empty choice; both mean no filter class.
    const int filter = cbMarkFilter->currentIndex();
    state->SetFilterClass(filter > 0 ? static_cast<TGlyphClass *>(cbMarkFilter->itemData(filter).value<void *>())
                                     : nullptr);
    // The boxes show bits 0 to 3 only: the filtering bit just set by the
    // class and the mark attachment type stay as they are.
    state->SetFlags(quint16((state->Flags() & ~kShownFlagBits) | shown));
}

void TOpenTypeDesignerForm::LookupChanged(TAbstractFeatureSetLookup *aLookup)
{
    TBracketGuard bracket([this] { BeginUpdate(); }, [this] { EndUpdate(false); });
    fActiveLookup = aLookup;
    UpdateCaption();
    RebuildSubtableList();
    spbManageSubtables->setEnabled(aLookup != nullptr);
}

void TOpenTypeDesignerForm::UpdateCaption()
{
    // The title is built from the stored original each time, so lookup names do not pile up in it.
    setWindowTitle(fActiveLookup ? QStringLiteral("%1 : %2 (%3)").arg(fCaptionOrg, fActiveLookup->Name(),
                                                                      LookupKindName(fActiveLookup->LookupKind()))
                                 : fCaptionOrg);
}

void TOpenTypeDesignerForm::RebuildSubtableList()
{
    lblSubtables->setText(QStringLiteral("Subtable"));
    cmbSubTable->clear();
    if (!fActiveLookup) {
        LookupSubChanged(nullptr, nullptr);
        return;
    }
    const TFeatureSetLookupSubList &subTables = fActiveLookup->SubTables();
    lblSubtables->setText(SubtableCountText(subTables.Count()));
    for (const auto &sub : subTables)
        cmbSubTable->addItem(sub->DisplayName(), QVariant::fromValue<void *>(sub.get()));
    if (subTables.Count() > 0) {
        // The first subtable becomes current no matter which one was before. RefreshSubtableCombo
        // is the variant that keeps the current one.
        LookupSubChanged(fActiveLookup, subTables.Items(0));
        cmbSubTable->setCurrentIndex(0);
    } else {
        LookupSubChanged(fActiveLookup, nullptr);
        cmbSubTable->setCurrentIndex(-1);
    }
}

// Renews the texts without calling LookupSubChanged, because it runs in the middle of a refresh,
// where rebinding the states would start the selection over. A current subtable not in the list
// gives -1, which shows no row.
void TOpenTypeDesignerForm::RefreshSubtableCombo()
{
    lblSubtables->setText(QStringLiteral("Subtable"));
    cmbSubTable->clear();
    if (!fActiveLookup)
        return;
    const TFeatureSetLookupSubList &subTables = fActiveLookup->SubTables();
    lblSubtables->setText(SubtableCountText(subTables.Count()));
    for (const auto &sub : subTables)
        cmbSubTable->addItem(sub->DisplayName(), QVariant::fromValue<void *>(sub.get()));
    cmbSubTable->setCurrentIndex(subTables.IndexOf(fActiveLookupSub));
}

void TOpenTypeDesignerForm::LookupSubChanged(TAbstractFeatureSetLookup *aLookup, TAbstractFeatureSetLookupSub *aLookupSub)
{
    TBracketGuard bracket([this] { BeginUpdate(); }, [this] { EndUpdate(false); });
    fActiveLookupSub = aLookupSub;
    // Without a lookup the main page stays as it is, and UpdateDesignPage does its work only if
    // that is the design page.
    if (aLookup)
        pcMain->setCurrentIndex(mpDesign);
    UpdateDesignPage();
}

void TOpenTypeDesignerForm::UpdateDesignPage()
{
    if (pcMain->currentIndex() != mpDesign)
        return;
    SelectEditorPage();
    acCodeEditor->setEnabled(fActiveLookup && !fActiveLookup->SubTables().IsEmpty());
}

void TOpenTypeDesignerForm::SelectEditorPage()
{
    cmbSubTable->setEnabled(fActiveLookupSub != nullptr);
    // Guards close in reverse order of declaration: the binding below runs first and this bracket
    // second. The refresh therefore sees states already bound to the new subtable.
    TBracketGuard bracket([this] { BeginUpdate(); }, [this] { EndUpdate(true); });
    // Every state follows the selection, also when the page switch raises.
    TBracketGuard binding([] {}, [this] {
        for (const auto &state : fStates)
            if (state)
                state->SetSubTable(fActiveLookup, fActiveLookupSub);
    });
    if (!fActiveLookupSub) {
        for (const auto &state : fStates)
            if (state)
                state->SetLookup(fActiveLookup);
        SetEditorPage(epNone);
        return;
    }
    const int kind = fActiveLookup ? fActiveLookup->LookupKind() : 0;
    const TEditorPage page = EditorPageOfKind(kind);
    SetEditorPage(page);
    // One page serves several mark lookup kinds, so its captions are set again for the kind at
    // hand.
    if (page == epMarkToBase) {
        fMarkPage->SetCaptions(MarkCaptionsOfKind(kind));
    }
    if (page != epNone)
        pcMain->setCurrentIndex(mpDesign);
}

void TOpenTypeDesignerForm::ReinitEditingStates()
{
    TBracketGuard bracket([this] { BeginUpdate(); }, [this] { EndUpdate(true); });
    for (const auto &state : fStates)
        if (state)
            state->Init();
    RefreshSubtableCombo();
    fTree->RefreshTexts();
}

// The question is asked only if there is a subtable, and any answer but Yes leaves it untouched.
void TOpenTypeDesignerForm::ClearSubtable()
{
    if (!fActiveLookupSub ||
        fFontManager.UI().Ask(QStringLiteral("Are you sure you want to clear the subtable?"),
                              {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != TMsgDlgBtn::mbYes)
        return;
    // Holds back the refresh until the states are initialised again, so no page is drawn from a
    // state that still refers to the cleared contents.
    TBracketGuard bracket([this] { BeginUpdate(); }, [this] { EndUpdate(true); });
    fActiveLookupSub->Clear();
    ReinitEditingStates();
}

void TOpenTypeDesignerForm::FeatureChanged(TOpenTypeFeature *aFeature)
{
    // No feature, or one without a page of its own, leads to the design page. The special pages
    // are filled before the switch, so they do not appear with the previous feature's values.
    const TMainPage page = aFeature ? MainPageOfFeatureTag(aFeature->Tag()) : mpDesign;
    if (page == mpFPSZ)
        fOpticalSizePage->Fill();
    else if (page == mpFPSS)
        fStylisticSetPage->Fill();
    else if (page == mpFPCV)
        fCharacterVariantPage->SetVariant(TOpenTypeFeatureTagRec::FromSignature(aFeature->Tag()).TagIndex());
    pcMain->setCurrentIndex(page);
}

} // namespace vt::otdesigner
