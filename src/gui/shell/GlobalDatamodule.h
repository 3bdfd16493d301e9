// TdmGlobal: the global data module, created by the splash. It holds the
// taskbar services and mirrors the application-wide progress of long
// operations on the taskbar button.
#pragma once

#include "framework/gui.applicationprogress.h"
#include "gui/shell/win7.taskbarjumplist.h"
#include "gui/shell/win7.taskbarprogress.h"

#include <QObject>

namespace vt::shell {

class TdmGlobal : public QObject, public IApplicationProcessListener {
    Q_OBJECT
public:
    // Listens to the application progress, which must exist.
    explicit TdmGlobal(QObject *aOwner);
    ~TdmGlobal() override;

    const TTaskbarProgress &TaskbarProgress() const { return fTaskbarProgress; }
    TTaskBarJumpList &JumpList() { return fJumpList; }

    void ProgressBegun(TApplicationProgress *aSender) override;
    void ProgressEnded(TApplicationProgress *aSender) override;
    void ProgressChanged(TApplicationProgress *aSender, const QString &aAction, int aPercentage) override;
    void ProgressStateChanged(TApplicationProgress *aSender, TApplicationProgressState aState) override;

private:
    TTaskbarProgress fTaskbarProgress;
    TTaskBarJumpList fJumpList;
};

// The global data module; none before the splash made it.
TdmGlobal *dmGlobal();

// A document that entered the recent lists, handed to the jump list's recent
// category; nothing before the global data module exists.
void AddToRecentDocuments(const QString &aFileName);

} // namespace vt::shell
