// TBaseExporter: the small common base of the exporters that write font
// sources rather than font files. It carries the abort flag, the text of the
// current activity and the progress event, and turns a step within a range
// of percentages into one percentage.
#pragma once

#include "framework/utils.exceptions.h"

#include <QString>

#include <atomic>
#include <functional>

namespace vt {

using TOnExportProgress = std::function<void(const QString &aActivity, int aProgress)>;

class TBaseExporter : public TObjectEx {
public:
    // May be called from another thread; the derived exporters test the flag.
    void Abort() { fAbort = true; }
    bool AbortRequested() const { return fAbort; }

    const TOnExportProgress &OnProgress() const { return fOnProgress; }
    void SetOnProgress(TOnExportProgress aEvent) { fOnProgress = std::move(aEvent); }
    const QString &CurrentActivity() const { return fCurrentActivity; }

    // Stores the activity and reports it with the percentage.
    void ReportActivity(const QString &aActivity, int aPercentage);
    // Step aStep of aCount between aFrom and aTo percent, reported with the
    // current activity; nothing for a count below 1.
    void ReportStep(int aFrom, int aTo, int aCount, int aStep);

protected:
    std::atomic<bool> fAbort{false};

private:
    TOnExportProgress fOnProgress;
    QString fCurrentActivity;
};

} // namespace vt
