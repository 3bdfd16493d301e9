// Jumps into the designer from elsewhere: a node of the shaping trace (the
// proofing window, a glyph of the preview) or of the layout explorer shows
// its lookup and subtable; a fixed state for documentation pictures.
#include "gui/otdesigner/OpenTypeDesignerForm.h"

#include "gui/otdesigner/DesignerBrackets.h"
#include "gui/otdesigner/DesignerLocation.h"
#include "gui/otdesigner/tree/VirtualKerningFeatureTree.h"
#include "layout/FeatureSetLookup.h"
#include "layout/OpenTypeFeature.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>

namespace vt::otdesigner {

void TOpenTypeDesignerForm::NavigateToDebugItem(const TOTLFDebugBase *aNode)
{
    const TDesignerLocation location = LocationFromTraceNode(aNode);
    const quint32 script = location.Script ? location.Script->Tag() : 0;
    const quint32 language = location.Language ? location.Language->Tag() : 0;
    TBracketGuard bracket([this] { BeginUpdate(); }, [this] { EndUpdate(false); });
    if (location.Script && location.Language) {
        if (!location.Feature)
            fTree->SetActiveLanguage(script, language);
        else if (!location.Lookup)
            fTree->SetActiveFeature(script, language, location.Feature);
    }
    if (!location.Feature || !location.Lookup)
        return;
    fTree->SetActiveLookup(script, language, location.Lookup, location.Feature);
    LookupChanged(location.Lookup);
    MakeSubtableCurrent(location.LookupSub);
}

void TOpenTypeDesignerForm::NavigateToExplorerItem(const TOTLFExplorerBase *aNode)
{
    const TDesignerLocation location = LocationFromExplorerNode(aNode);
    if (!location.Lookup)
        return;
    TBracketGuard bracket([this] { BeginUpdate(); }, [this] { EndUpdate(false); });
    fTree->SetActiveLookupInLookupsCategory(location.Lookup);
    LookupChanged(location.Lookup);
    MakeSubtableCurrent(location.LookupSub);
}

// The found subtable becomes current and every editing state is bound to
// it; a subtable of another lookup, or none, leaves the first one current.
void TOpenTypeDesignerForm::MakeSubtableCurrent(TAbstractFeatureSetLookupSub *aLookupSub)
{
    const int index = fActiveLookup && aLookupSub ? fActiveLookup->SubTables().IndexOf(aLookupSub) : -1;
    if (index < 0)
        return;
    LookupSubChanged(fActiveLookup, aLookupSub);
    cmbSubTable->setCurrentIndex(index);
}

void TOpenTypeDesignerForm::PrepareScreenshot(int aIndex)
{
    resize(980, 700);
    SetZoomFactor(0.1);
    // The tree's selection by feature: "kern", "cpsp", "kern" again with a
    // pair chosen, "mark", "case".
    static const int kTreeTypes[] = {1, 2, 1, 3, 4};
    if (aIndex >= 1 && aIndex <= 5)
        fTree->ForceSelection(kTreeTypes[aIndex - 1]);
    if (aIndex == 3)
        if (auto *pairs = findChild<QAbstractItemView *>(QStringLiteral("lbKerningPairs"))) {
            const QModelIndex row = pairs->model()->index(5, 0);
            if (row.isValid()) {
                pairs->setCurrentIndex(row);
                emit pairs->clicked(row);
            }
        }
    btnOk->setFocus();
}

} // namespace vt::otdesigner
