// Pending updates: an installer of a newer version that was downloaded
// earlier and waits to be started at the next program start.
#pragma once

namespace vt {

class FormUpdate {
public:
    FormUpdate() = delete;

    // True only when a verified installer of a newer version was found (and,
    // with aStart, started). No installer is ever downloaded on this
    // platform, so there is never one waiting.
    static bool RunPendingUpdate(bool aStart);
};

} // namespace vt
