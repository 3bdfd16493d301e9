// TFontLogger: the main window's log object. It keeps nothing; its list of
// log lines stays empty.
#pragma once

#include "framework/utils.exceptions.h"

#include <QStringList>
#include <cstdint>

namespace vt {

// The kinds of a log entry; the negative ones announce changes of loggers.
enum TFontLogKind : int16_t {
    flkLoggerRegistered = -3,
    flkLoggerUnregistered = -2,
    flkLoggerRenamed = -1,
    flkInfo = 0,
    flkHint = 1,
    flkWarning = 2,
    flkError = 3,
    flkUser1 = 4,
    flkUser2 = 5,
    flkUser3 = 6,
    flkUser4 = 7,
};

class TFontLogger : public TObjectEx {
public:
    TFontLogger() = default;

    void Log(int16_t, const TObjectEx *, const QString &) {}
    const QStringList &LogLines() const { return fLogLines; }

private:
    QStringList fLogLines;
};

} // namespace vt
