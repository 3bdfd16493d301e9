// Runs "vtfont cmd … --undo-check" for many commands, two processes at a
// time, and expects each to record one step that undo and redo take back to
// the same FONT block.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace vt::test {

struct CmdUndoRun {
    std::string label;
    QStringList arguments; // the font, then the method, its arguments and options
    QString step;          // how the caption of the one step it records ends
};

void ExpectCmdStepsUndoExactly(const std::vector<CmdUndoRun> &aRuns);

} // namespace vt::test
