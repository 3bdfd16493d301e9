// The designer's Kern Wizard: the automatic kerning wizard and the optical
// kerning run build a new "latn_kern" lookup in the working copy (replacing
// an earlier one, in feature 'kern' of script 'latn'); the designer then
// shows it: the tree rebuilt and the new lookup selected under 'latn'.
// The tree's automatic kerning of a pair lookup measures the pairs again
// into that lookup.
#include "gui/otdesigner/OpenTypeDesignerForm.h"

#include "automation/metrics/OpticalKerning.h"
#include "document/TrueTypeFontManager.h"
#include "gui/automation/AutoKernExForm.h"
#include "gui/otdesigner/DesignerBrackets.h"
#include "gui/otdesigner/tree/VirtualKerningFeatureTree.h"
#include "layout/FeatureSetLookup.h"
#include "layout/GPOSPair.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"

namespace vt::otdesigner {

void TOpenTypeDesignerForm::KernWizard()
{
    // The wizard refuses symbol fonts, runs the kerning and puts the lookup
    // into the copy's lookup list and features.
    if (!ShowAutoKerning(this, fFontContainer, fFeatureSet, fSettings, fFontManager.UI()))
        return;
    TAbstractFeatureSetLookup *lookup = fFeatureSet.Lookups().FindByName(kOpticalKerningLookupName);
    {
        TBracketGuard change([this] { BeginLookupChange(); }, [this] { EndLookupChange(); });
        fFeatureSet.UpdateReferenceCounters();
        // The lookup an earlier run made is gone: nothing may point to it.
        RebuildTree(false, true);
        LookupChanged(nullptr);
    }
    TBracketGuard bracket([this] { BeginUpdate(); }, [this] { EndUpdate(true); });
    SelectKerningLookup(lookup);
}

void TOpenTypeDesignerForm::SelectKerningLookup(TAbstractFeatureSetLookup *aLookup)
{
    // The run puts its lookup into 'kern' of the default language of 'latn'.
    const quint32 latin = TagSignature('l', 'a', 't', 'n');
    const TOpenTypeFeatureScript *script = fFeatureSet.Scripts().FindByTag(latin);
    const TOpenTypeFeatureLanguage *language = script ? script->DefaultLanguage() : nullptr;
    TOpenTypeFeature *kern = language ? language->Features().FindByTag(TagSignature('k', 'e', 'r', 'n')) : nullptr;
    if (kern)
        fTree->SetActiveLookup(latin, language->Tag(), aLookup, kern);
    else
        fTree->SetActiveLookupInLookupsCategory(aLookup);
}

void TOpenTypeDesignerForm::AutoKernLookup(TAbstractFeatureSetLookup *aLookup)
{
    auto *lookup = dynamic_cast<TGPOSPairLookup *>(aLookup);
    if (!lookup)
        return;
    TAutoKernExForm wizard(this, fFontContainer, fSettings);
    wizard.PerformOnExistingLookup = true;
    wizard.Initialize();
    if (wizard.exec() != QDialog::Accepted)
        return;
    wizard.Finalize();
    RunAutoKernOnLookup(lookup, wizard.Options());
}

void TOpenTypeDesignerForm::RunAutoKernOnLookup(TGPOSPairLookup *aLookup, const TOpticalKerningOptions &aOptions)
{
    // A cancelled or failed run leaves the lookup as the worker left it and
    // the pair page as it was; the progress dialog has said why.
    if (!RunOpticalKerning(fFontContainer, fFeatureSet, aOptions, fFontManager.UI(), aLookup))
        return;
    TBracketGuard bracket([this] { BeginUpdate(); }, [this] { EndUpdate(true); });
    EditingState(epPair).Init();
}

} // namespace vt::otdesigner
