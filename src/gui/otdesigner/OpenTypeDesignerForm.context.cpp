// What the contextual pages ask of the designer: switching to a nested
// lookup, the rule manager and the refresh after it, and the reference
// counts the tree shows after nested lookups come and go.
#include "gui/otdesigner/OpenTypeDesignerForm.h"

#include "gui/otdesigner/DesignerBrackets.h"
#include "gui/otdesigner/DesignerPreview.h"
#include "gui/otdesigner/RuleMgr.h"
#include "gui/otdesigner/tree/VirtualKerningFeatureTree.h"
#include "layout/OpenTypeFeatureSet.h"

namespace vt::otdesigner {

void TOpenTypeDesignerForm::GoToLookup(TAbstractFeatureSetLookup *aLookup)
{
    if (!aLookup)
        return;
    TBracketGuard bracket([this] { BeginUpdate(); }, [this] { EndUpdate(false); });
    fTree->SetActiveLookupInLookupsCategory(aLookup);
    LookupChanged(aLookup);
}

void TOpenTypeDesignerForm::ManageRules(TAbstractContextBaseLookupSub &aLookupSub)
{
    auto manager = MakeForm<TRuleMgr>(this, aLookupSub);
    // Whatever the user did, the page shows the lookup's first subtable again.
    RunEntryListMgr(*manager);
    fPreview->UpdatePreview(true, true);
    manager->Finalize();
}

void TOpenTypeDesignerForm::UpdateReferenceCountersAndTree()
{
    fFeatureSet.UpdateReferenceCounters();
    fTree->RefreshTexts();
}

} // namespace vt::otdesigner
