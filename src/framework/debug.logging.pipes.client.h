// TPipeClient: the client end of the log viewer's pipe. A request is one log
// message record; the viewer answers with a record of the same layout. On this
// platform the pipe is a local socket named after the pipe.
#pragma once

#include "framework/debug.logging.pipes.types.h"
#include "framework/utils.exceptions.h"

namespace vt {

class TPipeClient : public TObjectEx {
public:
    // The pipe path is "\\<server>\pipe\<pipe>"; an empty server is "." (this
    // computer), the only server a local socket reaches.
    TPipeClient(const QString &aServer, const QString &aPipe);

    const QString &PipeName() const { return fPipeName; }

    // Sends one message and reads the answer's text into aAnswer. Waits up to
    // 1000 ms for the pipe and 500 ms for the exchange; on any failure the
    // answer stays empty and nothing is retried.
    void SendMessage(const TNamedPipeObject &aMessage, QString &aAnswer);

    int fWaitForPipeMs = 1000;
    int fCallTimeoutMs = 500;

private:
    QString fServer;
    QString fPipe;
    QString fPipeName;
};

} // namespace vt
