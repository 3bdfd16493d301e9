// Showing an object of the working copy in the designer's feature tree: the
// first node in tree order that matches is focused, selected and scrolled to
// the middle, which raises the tree's selection events. Each answers whether
// a node was found; without one the selection stays as it was.
#pragma once

#include <QtGlobal>

namespace vt {

class TAbstractFeatureSetLookup;
class TOpenTypeFeature;

namespace otdesigner {

class TVirtualKerningFeatureTree;

// A language node of that tag under a script node of that tag.
bool SelectTreeLanguage(TVirtualKerningFeatureTree &aTree, quint32 aScript, quint32 aLanguage);
// The feature's node under that script and language.
bool SelectTreeFeature(TVirtualKerningFeatureTree &aTree, quint32 aScript, quint32 aLanguage,
                       const TOpenTypeFeature *aFeature);
// The lookup's node under the feature's node under that script and
// language; without a feature, or when there is no such node, the lookup
// wherever the tree lists it.
bool SelectTreeLookup(TVirtualKerningFeatureTree &aTree, quint32 aScript, quint32 aLanguage,
                      const TAbstractFeatureSetLookup *aLookup, const TOpenTypeFeature *aFeature);
// The lookup's first node in tree order.
bool SelectTreeLookupAnywhere(TVirtualKerningFeatureTree &aTree, const TAbstractFeatureSetLookup *aLookup);
// The first lookup of the feature "kern" (1), "cpsp" (2), "mark" (3) or
// "case" (4) under the first language of the first script, without
// scrolling. Without that feature no node stays focused.
bool ForceTreeSelection(TVirtualKerningFeatureTree &aTree, int aType);

} // namespace otdesigner
} // namespace vt
