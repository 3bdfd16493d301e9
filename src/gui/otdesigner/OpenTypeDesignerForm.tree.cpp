// How the designer answers its feature tree and features frame: the
// selection changes, the commands the tree hands over, and the subtable
// manager.
#include "gui/otdesigner/OpenTypeDesignerForm.h"

#include "document/DocumentUI.h"
#include "document/TrueTypeFontManager.h"
#include "gui/otdesigner/DesignerBrackets.h"
#include "gui/otdesigner/tree/FeaturesFrame.h"
#include "gui/otdesigner/tree/SubLookupMgr.h"
#include "gui/otdesigner/tree/VirtualKerningFeatureTree.h"
#include "layout/FeatureSetLookup.h"
#include "layout/OpenTypeFeatureSet.h"

namespace vt::otdesigner {

// Connects the feature tree's callbacks to the designer and runs the subtable manager. A selection
// callback passes the chosen item on and then updates the features frame's actions; a command
// callback changes the lookup and then initialises the editing pages again, or hands the work to
// another method of the designer. The callbacks use fTree and fFeaturesFrame, so both must exist:
// the tree when this runs, the frame by the first selection.
void TOpenTypeDesignerForm::BindFeatureTree()
{
    fTree->OnLookupChange = [this](TAbstractFeatureSetLookup *aLookup) {
        {
            // The bracket ends with this inner block, so the help context and the actions are
            // updated after the lookup change is complete.
            TBracketGuard bracket([this] { BeginLookupChange(); }, [this] { EndLookupChange(); });
            LookupChanged(aLookup);
        }
        UpdateHelpContext();
        fFeaturesFrame->FeaturesUpdateActions();
    };
    fTree->OnFeatureChange = [this](TOpenTypeFeature *aFeature) {
        FeatureChanged(aFeature);
        fFeaturesFrame->FeaturesUpdateActions();
    };
    // A rename or any other change of the set: the pages and the caption
    // show the set as it now is.
    fTree->OnOpenTypeDataChange = [this] {
        ReinitEditingStates();
        UpdateCaption();
    };
    fTree->OnDoAutoClass = [this](TAbstractFeatureSetLookup *aLookup) {
        if (!aLookup)
            return;
        // AutoClass returns its refusals as text. They are shown after the pages are initialised
        // again, so the message appears over the new state.
        const QStringList refusals = aLookup->AutoClass();
        ReinitEditingStates();
        ShowAutoClassRefusals(refusals);
    };
    fTree->OnAutoClassRefusals = [this](const QStringList &aRefusals) { ShowAutoClassRefusals(aRefusals); };
    fTree->OnDoBreakClasses = [this](TAbstractFeatureSetLookup *aLookup) {
        if (!aLookup)
            return;
        aLookup->BreakReferencedClasses();
        ReinitEditingStates();
    };
    fTree->OnDoClearLookup = [this](TAbstractFeatureSetLookup *aLookup) {
        // The null test comes first, so no question is asked when there is no lookup to clear.
        if (!aLookup || fFontManager.UI().Ask(QStringLiteral("Are you sure you want to clear this lookup table?"),
                                              {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != TMsgDlgBtn::mbYes)
            return;
        aLookup->Clear();
        // The cleared lookup gets a new subtable before the list and the pages are rebuilt, so
        // they have one to show.
        aLookup->AddSubTable();
        RebuildSubtableList();
        ReinitEditingStates();
    };
    fTree->OnDoOpenInCodeEditor = [this](TAbstractFeatureSetLookup *aLookup) { EditLookupInCodeEditor(aLookup, true); };
    fTree->OnVariationChange = [this](TOpenTypeFeatureVariation *aVariation) {
        VariationChanged(aVariation);
        fFeaturesFrame->FeaturesUpdateActions();
    };
    fTree->OnDoAutokern = [this](TAbstractFeatureSetLookup *aLookup) { AutoKernLookup(aLookup); };
    fTree->OnDoGenerateAndUpdate = [this] { GenerateAndUpdateFeatures(); };
}

void TOpenTypeDesignerForm::ShowAutoClassRefusals(const QStringList &aRefusals)
{
    // An empty list shows nothing, so callers pass their result on without testing it.
    if (!aRefusals.isEmpty())
        fFontManager.UI().ShowMessage(aRefusals.join(u'\n'));
}

void TOpenTypeDesignerForm::ManageSubtables()
{
    if (!fActiveLookup)
        return;
    auto manager = MakeForm<TSubLookupMgr>(this, fActiveLookup);
    RunEntryListMgr(*manager);
    manager->Finalize();
}

void TOpenTypeDesignerForm::RunEntryListMgr(TEntryListMgr &aManager)
{
    aManager.Initialize();
    // The result of exec is not looked at: the refresh below runs however the dialog was closed.
    aManager.exec();
    // Opened after the dialog has closed, so updates are not held back while it is on screen.
    // Within it the references are recounted before the tree is rebuilt.
    TBracketGuard bracket([this] { BeginUpdate(); }, [this] { EndUpdate(true); });
    RebuildSubtableList();
    fFeatureSet.UpdateReferenceCounters();
    RebuildTree(true, false);
}

} // namespace vt::otdesigner
