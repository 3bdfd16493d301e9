// The Help menu's about and update dialogs, and the main window's first idle
// moment: the background update check and the welcome dialog.
#pragma once

namespace vt {

namespace shell {
class TMainFormVeltrane;
}

void InstallInformationDialogs(shell::TMainFormVeltrane &aWindow);

} // namespace vt
