// The compile run every compiler shares: its status, a stopwatch, the
// output the messages go through and the closing report.
#pragma once

#include "featurecode/compiler.output.h"

#include <QElapsedTimer>

namespace vt {

enum TCompileStatus { csInit, csSucceeded, csFailed, csCancelled };

// Raised by the host in its abort check to stop a run.
VT_DECLARE_EXCEPTION(ECompilerAborted, Exception);

class TAbstractCompilerBase : public TObjectEx {
public:
    TAbstractCompilerBase();
    ~TAbstractCompilerBase() override;

    TBaseCompilerOptions &BaseOptions() { return fBaseOptions; }
    TCompileStatus CompileStatus() const { return fStatus; }
    void SetCompileStatus(TCompileStatus aStatus) { fStatus = aStatus; }

    // "Elapsed time: …", then the status line.
    virtual void ReportResult();
    // A run counts as failed until it reaches its end.
    virtual void StartCompile();
    virtual void MarkCancelled() { fStatus = csCancelled; }

protected:
    TCompilerOutputBase &OutputBase() const { return *fOutput; }
    void SetOutput(std::unique_ptr<TCompilerOutputBase> aOutput) { fOutput = std::move(aOutput); }
    PBaseCompilerOptions BaseOptionsPointer() const { return &fBaseOptions; }

    QElapsedTimer fStopwatch;
    TCompileStatus fStatus = csInit;

private:
    TBaseCompilerOptions fBaseOptions;
    std::unique_ptr<TCompilerOutputBase> fOutput;
};

template <class T>
class TAbstractCompiler : public TAbstractCompilerBase {
public:
    TAbstractCompiler() { SetOutput(std::make_unique<TCompilerOutput<T>>(BaseOptionsPointer())); }

    TCompilerOutput<T> &Output() const { return static_cast<TCompilerOutput<T> &>(OutputBase()); }
};

} // namespace vt
