// Anchor classes of a feature set: the named groups that tie mark anchors to
// base anchors. The anchors themselves arrive with the attachment kinds.
#pragma once

#include "layout/FeatureSetObject.h"

namespace vt {

class TAnchorClass : public TAbstractFeatureSetObject {
public:
    using TAbstractFeatureSetObject::TAbstractFeatureSetObject;
};

class TAnchorClassList : public TFeatureSetObjectList<TAnchorClass> {
public:
    using TFeatureSetObjectList::TFeatureSetObjectList;

    TAnchorClass *CreateClass(const QString &aName);
    TAnchorClass *FindByName(const QString &aName) const;
    void Assign(const TAnchorClassList &aSource);
    // Adds the source's classes this list lacks; its own stay.
    void Merge(const TAnchorClassList &aSource);
};

} // namespace vt
