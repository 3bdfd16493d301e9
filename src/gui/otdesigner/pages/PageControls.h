// What the lookup pages share to build their controls and read their value
// boxes: named widgets, the order of a value record's four boxes and the
// drags a visual-area action stands for.
#pragma once

#include "gui/otdesigner/VisualGeometry.h"

#include <QString>

namespace vt::otdesigner {

template <class T>
T *Named(T *aWidget, const char *aName)
{
    aWidget->setObjectName(QString::fromLatin1(aName));
    return aWidget;
}

// The value boxes of a side, in the order the pages lay them out.
enum TValueField { vfXAdvance, vfYAdvance, vfXPlacement, vfYPlacement };

// The action is the drag aStart begins, before or after the drag threshold.
inline bool IsAction(TUserActionKerning aAction, TUserActionKerning aStart)
{
    return aAction == aStart || aAction == TUserActionKerning(aStart + 1);
}

} // namespace vt::otdesigner
