// Small routines over the standard controls of the overview's dialogs.
#pragma once

class QTabWidget;

namespace vt::gui::helpers {

// Shows or hides the tab of every page, first page first; wizard-like
// dialogs hide them all and step through the pages themselves.
void SetPageTabsVisible(QTabWidget &aPageControl, bool aVisible);

} // namespace vt::gui::helpers
