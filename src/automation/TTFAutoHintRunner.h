// TTTFAutoHintRunner: runs the outside auto-hinter ttfautohint over one font
// file on a worker thread. The program is the one in the folder "ttfautohint"
// next to the running program, else the one on PATH; its options come from
// the "autohinting" section of an INI file (defaults when the file or a key
// is missing or a number is unreadable or negative; "extraparams" gives one
// argument per blank-separated or double-quoted part). With --verbose the hinter prints its progress as
// blank-separated items such as " 10%"; each item of two digits and a
// percent sign is reported as progress, and the end reports the exit code
// with the hinter's last output (or the runner's start-failure text).
#pragma once

#include "framework/ipc.consoleapprunner.h"

#include <QString>

#include <functional>

namespace vt {

using TOnHintingDone = std::function<void(quint32 aCode, const QString &aMsg)>;
using TOnHintingProgress = std::function<void(quint8 aProgress)>;

class TTTFAutoHintRunner : public TThreadedConsoleAppRunner {
public:
    VT_LOG_TAG("TTFAutoHint")

    static constexpr const char *cProgramName = "ttfautohint";

    // The program of ProgramPath; the INI file "ttfautohint.ini" in the
    // folder "ttfautohint" next to the running program.
    TTTFAutoHintRunner();
    ~TTTFAutoHintRunner() override;

    // "ttfautohint/ttfautohint" next to the running program when it is an
    // executable file, else "ttfautohint" (looked up on PATH).
    static QString ProgramPath();

    // Full path of the INI file; tests point it elsewhere.
    QString fCFGName;

    // Appends the hinter's own arguments, then the input and the output file,
    // to fParameters (arguments a caller added, such as "--symbol", come
    // first) and starts the thread. One call per runner.
    void HintFont(const QString &aInputFileName, const QString &aOutputFileName);
    // The arguments HintFont appends before the two file names.
    QStringList ReadParameters() const;

    // Both events come on the runner's thread.
    void SetOnHintingDone(TOnHintingDone aEvent) { fOnHintingDone = std::move(aEvent); }
    void SetOnHintingProgress(TOnHintingProgress aEvent) { fOnHintingProgress = std::move(aEvent); }

protected:
    void DoOutput(const QByteArray &aBytes) override;
    void DoAppTerminated(quint32 aExitCode, const QString &aErrorText) override;

private:
    void itemComplete();
    void doHintingProgress(quint8 aProgress);

    // The output item being collected (bytes since the last blank).
    QByteArray fWriteData;
    TOnHintingDone fOnHintingDone;
    TOnHintingProgress fOnHintingProgress;
};

} // namespace vt
