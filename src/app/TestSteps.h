// Steps that drive the program's windows for end-to-end tests of the built
// program, which runs offscreen where no keys can be sent from outside.
//
// VELTRANE_TEST_STEPS=<step>,<step>,... names them; they run one after the
// other, a quarter of a second apart, once the first document shows:
//   <name>        the command (action) or button of that object name, in the
//                 topmost modal window or else in the main window, is
//                 triggered; a dialog it opens stays open for the next steps;
//   show:<panel>  the main window shows the docked panel of that name;
//   close         the topmost modal window is cancelled (as Escape does);
//   wait:<ms>     nothing happens for that many milliseconds;
//   quit          the main window is closed.
// Each step is written to stderr ("step: <step>") as it runs; one whose
// window or command does not come within 30 seconds is written as
// "step failed: <step>" and the steps end there.
#pragma once

namespace vt::shell {
class TMainFormVeltrane;
}

namespace vt {

// Does nothing unless the variable is set.
void RunTestSteps(shell::TMainFormVeltrane &aWindow);

} // namespace vt
