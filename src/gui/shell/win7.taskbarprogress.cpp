#include "gui/shell/win7.taskbarprogress.h"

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
    // No taskbar list on this platform: the values stay with the component.
}

} // namespace vt::shell
