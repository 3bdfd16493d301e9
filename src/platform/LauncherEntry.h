// The launcher entry: what docks and panels draw over the program's icon
// (a progress bar, an urgent mark). It is the desktop's counterpart of a
// taskbar button's progress, sent as the "Update" signal of the
// com.canonical.Unity.LauncherEntry interface on the session bus, which the
// docks and panels of the common desktops listen to. The signal names the
// program by its desktop entry ("application://veltrane.desktop"), so a dock
// finds the icon the installed entry gives it.
//
// Without a session bus (a bare console, a test without a bus) nothing is
// sent and nothing is reported: the progress is a courtesy, not a function.
#pragma once

#include <QString>

namespace vt {

struct TLauncherEntryState {
    // 0 to 1; shown only while ProgressVisible.
    double Progress = 0.0;
    bool ProgressVisible = false;
    // Asks for the user's attention, as after a failure.
    bool Urgent = false;
};

class TLauncherEntry {
public:
    static const QString Interface;
    static const QString ObjectPath;
    static const QString ApplicationUri;

    // Sends aState; false when there is no session bus (looked for once per
    // process, so a missing bus costs one look-up, not one per progress step).
    static bool Update(const TLauncherEntryState &aState);
};

} // namespace vt
