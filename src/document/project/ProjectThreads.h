// The project's load and save workers: each runs one operation of the
// project on its own thread while the main thread shows the progress dialog,
// and forwards the project's progress reports to the dialog.
#pragma once

#include "framework/threading.progressthread.h"

namespace vt {

class TVeltraneProject;

class TProjectThread : public TProgressThreadEx {
public:
    TProjectThread(TVeltraneProject &aProject, const QString &aName);
    ~TProjectThread() override;

    // The inherited abort, then the project's.
    void Abort() override;

protected:
    TVeltraneProject &fProject;
};

class TProjectLoadThread : public TProjectThread {
public:
    explicit TProjectLoadThread(TVeltraneProject &aProject) : TProjectThread(aProject, QStringLiteral("ProjectLoad")) {}
    void DoWork() override;
};

class TProjectSaveThread : public TProjectThread {
public:
    explicit TProjectSaveThread(TVeltraneProject &aProject) : TProjectThread(aProject, QStringLiteral("ProjectSave")) {}
    void DoWork() override;
};

} // namespace vt
