/*
 * Ties a project's progress reports to a worker thread for as long as the thread object lives, and
 * passes an abort on to the project, whose load or save is the thread's whole work.
 */
#include "document/project/ProjectThreads.h"

#include "document/project/VeltraneProject.h"

namespace vt {

TProjectThread::TProjectThread(TVeltraneProject &aProject, const QString &aName)
    : TProgressThreadEx(aName), fProject(aProject)
{
    fProject.SetOnProgress([this](TObjectEx *, const QString &aText, bool aForced, int aPercent) {
        ReportProgress(aText, aPercent, aForced);
    });
}

TProjectThread::~TProjectThread()
{
    // The body may still report through the forwarder until it has ended.
    Terminate();
    WaitFor();
    // The forwarder captures this object, so the project must drop it here.
    fProject.SetOnProgress({});
}

void TProjectThread::Abort()
{
    TProgressThreadEx::Abort();
    fProject.LoadAbort();
}

void TProjectLoadThread::DoWork()
{
    fProject.LoadFromFile();
}

void TProjectSaveThread::DoWork()
{
    fProject.SaveToFile();
}

} // namespace vt
