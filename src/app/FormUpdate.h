// Pending updates: an installer of a newer version that a verified download
// left for the next start (or for the end of this run, after the user chose
// to restart now).
#pragma once

namespace vt {

class FormUpdate {
public:
    FormUpdate() = delete;

    // True when a verified installer of a newer version waits. With aStart,
    // and once the user agrees, the installer is handed to the desktop's
    // software installer, the record is forgotten and the result is true: the
    // program then ends. When the user declines, the record stays and the
    // result is false. The application object must exist.
    static bool RunPendingUpdate(bool aStart);
};

} // namespace vt
