// The designer's Kern Wizard: the automatic kerning wizard and the optical
// kerning run build a new "latn_kern" lookup in the working copy (replacing
// an earlier one, in feature 'kern' of script 'latn'); the designer then
// shows it: the tree rebuilt and the new lookup selected under 'latn'.
#include "gui/otdesigner/OpenTypeDesignerForm.h"

#include "automation/metrics/OpticalKerning.h"
#include "document/TrueTypeFontManager.h"
#include "gui/automation/AutoKernExForm.h"
#include "gui/otdesigner/DesignerBrackets.h"
#include "gui/otdesigner/tree/VirtualKerningFeatureTree.h"
#include "layout/FeatureSetLookup.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QTreeWidgetItemIterator>

namespace vt::otdesigner {

namespace {

// The script node above a tree node, or nil.
const TOpenTypeFeatureScript *ScriptAbove(const QTreeWidgetItem *aItem)
{
    for (const QTreeWidgetItem *node = aItem; node; node = node->parent())
        if (TVirtualKerningFeatureTree::KindOf(node) == TVirtualKerningFeatureTree::nkScript)
            return static_cast<const TOpenTypeFeatureScript *>(TVirtualKerningFeatureTree::ObjectOf(node));
    return nullptr;
}

} // namespace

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
    const quint32 latin = TagSignature('l', 'a', 't', 'n');
    for (QTreeWidgetItemIterator it(fTree); *it; ++it) {
        if (TVirtualKerningFeatureTree::KindOf(*it) != TVirtualKerningFeatureTree::nkLookup ||
            TVirtualKerningFeatureTree::ObjectOf(*it) != aLookup)
            continue;
        const TOpenTypeFeatureScript *script = ScriptAbove(*it);
        if (script && script->Tag() == latin) {
            fTree->setCurrentItem(*it);
            return;
        }
    }
}

} // namespace vt::otdesigner
