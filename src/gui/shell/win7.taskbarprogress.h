// TTaskbarProgress: the progress shown on the program's taskbar button. It
// keeps position, maximum and state; this platform offers no taskbar progress
// to the program, so pushing them to the taskbar does nothing.
#pragma once

namespace vt::shell {

enum class TProgressState { pbsNoProgress, pbsIndeterminate, pbsNormal, pbsError, pbsPaused };

class TTaskbarProgress {
public:
    int MaxPos() const { return fMaxPos; }
    int Position() const { return fPosition; }
    TProgressState State() const { return fState; }

    void SetMaxPos(int aValue);
    void SetPosition(int aValue);
    void SetState(TProgressState aValue);
    // State normal with both values.
    void Progress(int aPosition, int aMax);
    // State error, full.
    void SetError();

private:
    void Push() const;

    int fMaxPos = 100;
    int fPosition = 0;
    TProgressState fState = TProgressState::pbsNoProgress;
};

} // namespace vt::shell
