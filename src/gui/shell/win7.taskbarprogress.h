// TTaskbarProgress: the progress shown on the program's taskbar button. It
// keeps position, maximum and state and pushes them, at every change, to the
// desktop's launcher entry (platform/LauncherEntry.h): docks draw the
// position of the maximum over the program's icon while a state with a value
// (normal, error, paused) or the indeterminate state shows, and mark the icon
// urgent in the error state. No progress hides the bar and keeps the values.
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
