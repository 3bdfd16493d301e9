// How the steps of an export (preparing the working copy, assembling the
// tables) talk to the exporter that runs them: progress reports and abort
// checks. The exporter scales the percentages of a multi-file export and
// raises its own abort exception from CheckAbort; a step only calls them.
#pragma once

#include <QString>

#include <functional>

namespace vt {

struct TExportStepEvents {
    // Activity text (empty: the last activity again), percentage of the
    // current font, forced (every report but the per-glyph overlap ones).
    std::function<void(const QString &aActivity, int aPercentage, bool aForced)> Progress;
    // Raises when the export is to stop.
    std::function<void()> CheckAbort;

    void Report(const QString &aActivity, int aPercentage, bool aForced = true) const
    {
        if (Progress)
            Progress(aActivity, aPercentage, aForced);
    }
    void Report(int aPercentage) const { Report(QString(), aPercentage); }
    void Check() const
    {
        if (CheckAbort)
            CheckAbort();
    }
};

} // namespace vt
