// The problem-report uploader: a background thread that offers each problem
// report to the maker's problem-report page and uploads it only when the
// server answers exactly "Accept". Every report it has dealt with gets a marker
// file beside it (".prd" in place of ".dat"); at most 10 uploads per run;
// a pass over the report folder every ten minutes; an unexpected answer ends
// the uploads of the run. Its requests run in the thread's own Qt event loop,
// so the thread starts only once the application object exists (at once when
// it already does, else as soon as the application's event loop runs), and a
// request still waiting when the program ends is aborted.
#pragma once

#include "framework/oop.patterns.singleton.h"
#include "framework/threading.events.h"
#include "framework/threading.threadex.h"
#include "framework/utils.initializer.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

namespace vt {

class TExceptionUploaderInstance : public TThreadEx {
public:
    TExceptionUploaderInstance();
    ~TExceptionUploaderInstance() override;

    // The problem-report page: the address set here, else the environment
    // variable VELTRANE_REPORT_SERVER, else the maker's page. Tests point it at
    // a local server.
    static void SetServerAddress(const QString &aUrl);
    static QString ServerAddress();
    // The wait between passes (600,000 ms); tests shorten it.
    static void SetPassInterval(uint32_t aMilliSeconds);

    // Passes over the report folder completed so far (for tests and reports).
    int PassCount() const { return fPassCount.load(); }
    int UploadCount() const { return fUploadCount.load(); }

    // The marker file of a report: ".dat" replaced by ".prd".
    static QString MarkerFileName(const QString &aReportFile);
    // A report's lines (its byte-order mark decides the encoding) and the text
    // offered and uploaded: each line followed by CR LF.
    static QStringList LoadReportLines(const QString &aReportFile);
    static QString ReportText(const QStringList &aLines);

protected:
    void TerminateHook() override;
    void Execute() override;

private:
    enum class TDecision { dNone, dAccept, dStop, dDiscard };

    TDecision Offer(const QString &aText);
    QString Upload(const QString &aText);
    static void WriteMarker(const QString &aReportFile, const QString &aContent);

    std::unique_ptr<TEvent> fWaitSignal;
    std::atomic<int> fPassCount {0};
    std::atomic<int> fUploadCount {0};
};

class TExceptionUploader : public TSingleton<TExceptionUploaderInstance> {
};

// The unit's initializer procedure (priority 9): starts the uploader on
// ieInitialize and frees it on ieFinalize.
void ExceptionUploaderInitializer(TInitializerEvent aEvent);
// The unit's initialization (prepares the singleton, registers the
// initializer) and finalization (releases the uploader when still there).
void InitializeExceptionUploaderUnit();
void FinalizeExceptionUploaderUnit();

} // namespace vt
