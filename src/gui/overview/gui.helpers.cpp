/*
 * Applies one visibility flag to each tab by index; with no pages nothing happens.
 */
#include "gui/overview/gui.helpers.h"

#include <QTabWidget>

namespace vt::gui::helpers {

void SetPageTabsVisible(QTabWidget &aPageControl, bool aVisible)
{
    for (int i = 0; i < aPageControl.count(); ++i)
        aPageControl.setTabVisible(i, aVisible);
}

} // namespace vt::gui::helpers
