/*
 * Answers display queries for the feature tree's nodes by asking the feature-set object behind
 * each one, so a changed name, kind or default flag shows at the next query; a node must not be
 * queried once its object is gone.
 */
#include "gui/otdesigner/tree/FeatureTreeNodes.h"

#include "layout/FeatureSetLookup.h"
#include "layout/FeatureVariations.h"
#include "layout/OpenTypeFeature.h"
#include "model/vocabulary/FontDataTypes.tags.h"

namespace vt::otdesigner {

QString TScriptNodeData::GetDisplayName() const
{
    return fScript->DisplayName();
}

QString TLanguageNodeData::GetDisplayName() const
{
    return fLanguage->DisplayName();
}

bool TLanguageNodeData::GetShowBold() const
{
    return fLanguage->IsDefault();
}

QString TFeatureNodeData::GetDisplayName() const
{
    return fFeature->DisplayNameEx();
}

int TLookupNodeData::GetIcon() const
{
    return LookupKindIconIndex(fLookup->LookupKind());
}

QString TLookupNodeData::GetDisplayName() const
{
    return fLookup->DisplayNameEx();
}

QString TVariationNodeData::GetDisplayName() const
{
    return fVariation->DisplayNameEx();
}

} // namespace vt::otdesigner
