// TActionStatus: the status record that user-started operations return to
// their callers; the caller shows fInfo for arError.
#pragma once

#include <QString>

namespace vt {

enum class TActionResult : int {
    arInit = 0,
    arSucceeded = 1,
    arFailed = 2,
    arError = 3,
    arCancelled = 4,
};

struct TActionStatus {
    TActionResult fResult = TActionResult::arInit;
    QString fInfo;

    void Init() { Set(TActionResult::arInit); }
    void Success() { Set(TActionResult::arSucceeded); }
    void Failed() { Set(TActionResult::arFailed); }
    void Error(const QString &aInfo)
    {
        fResult = TActionResult::arError;
        fInfo = aInfo;
    }
    void Abort() { Set(TActionResult::arCancelled); }
    bool Succeeded() const { return fResult == TActionResult::arSucceeded; }

private:
    void Set(TActionResult aResult)
    {
        fResult = aResult;
        fInfo.clear();
    }
};

} // namespace vt
