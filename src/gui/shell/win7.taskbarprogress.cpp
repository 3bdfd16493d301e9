#include "gui/shell/win7.taskbarprogress.h"

#include "platform/LauncherEntry.h"

namespace vt::shell {

void TTaskbarProgress::SetMaxPos(int aValue)
{
    fMaxPos = aValue;
    Push();
}

void TTaskbarProgress::SetPosition(int aValue)
{
    fPosition = aValue;
    Push();
}

void TTaskbarProgress::SetState(TProgressState aValue)
{
    fState = aValue;
    Push();
}

void TTaskbarProgress::Progress(int aPosition, int aMax)
{
    fState = TProgressState::pbsNormal;
    fPosition = aPosition;
    fMaxPos = aMax;
    Push();
}

void TTaskbarProgress::SetError()
{
    fState = TProgressState::pbsError;
    fPosition = 100;
    fMaxPos = 100;
    Push();
}

void TTaskbarProgress::Push() const
{
    TLauncherEntryState entry;
    entry.ProgressVisible = fState != TProgressState::pbsNoProgress;
    entry.Urgent = fState == TProgressState::pbsError;
    // The indeterminate state has no value to show; a maximum of 0 or less
    // shows an empty bar rather than dividing by it.
    if (fState != TProgressState::pbsIndeterminate && fMaxPos > 0)
        entry.Progress = double(fPosition) / double(fMaxPos);
    TLauncherEntry::Update(entry);
}

} // namespace vt::shell
