/*
 * Runs a transformation on a worker thread and leaves its undo record in fRecord. The installed
 * factory supplies the concrete worker; DoWork calls its Perform and finishes the record on
 * success and on failure alike.
 */
#include "document/TransformationWorker.h"

#include "document/TrueTypeFontManager.h"

namespace vt {

TTransformationWorker::TTransformationWorker(const TTransformationJob &aJob)
    : TProgressThreadEx(QStringLiteral("TTransformationThread")), fJob(aJob)
{
    fSelection.Assign(aJob.fGlyphSelection);
    fRecord.open(QIODevice::ReadWrite);
}

TTransformationWorker::~TTransformationWorker()
{
    // DoWork uses the fields below; it must have ended before they go.
    Terminate();
    WaitFor();
}

TTransformationWorker::TFactory &TTransformationWorker::factory()
{
    static TFactory installed;
    return installed;
}

void TTransformationWorker::SetFactory(TFactory aFactory)
{
    factory() = std::move(aFactory);
}

std::unique_ptr<TTransformationWorker> TTransformationWorker::Create(const TTransformationJob &aJob)
{
    return factory() ? factory()(aJob) : nullptr;
}

void TTransformationWorker::DoWork()
{
    // Constructed before Perform so that it captures the masters, characters and selection while
    // they are still unchanged.
    TTransformRecordWriter writer(fJob.fManager->FontContainer(), fJob.fGlyphSelection);
    try {
        Perform(writer);
    } catch (...) {
        writer.Finish(fRecord, fSelection);
        throw;
    }
    writer.Finish(fRecord, fSelection);
}

} // namespace vt
