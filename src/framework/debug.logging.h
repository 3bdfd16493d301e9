// TLogCollector: the class-level facade through which all diagnostic logging
// goes. Its message operations have no effect: no log line leaves the
// process. Two operations act: RegLogTag hands out the number of a log tag
// name (numbers from 1000, in order of first registration, names compared
// ignoring case), and LogFatal writes a problem report.
#pragma once

#include "framework/Format.h"

#include <QString>

namespace vt {

class TLogCollector {
public:
    TLogCollector() = delete;

    // The number of a tag name; the first registered name gets 1000, the
    // next 1001, and a name registered again keeps its number.
    static int RegLogTag(const QString &aName);

    // Writes a problem report with the text as its message.
    static void LogFatal(const QString &aText);
    // Formats with SafeFormat (never raises) and continues as LogFatal(text).
    static void LogFatal(const QString &aFormat, const FormatArgs &aArgs);

    // Without effect.
    static void LogError(const QString &) {}
    static void LogError(const QString &, const FormatArgs &) {}
    static void LogWarning(const QString &) {}
    static void LogWarning(const QString &, const FormatArgs &) {}
    static void LogString(const QString &, int) {}
    static void LogString(const QString &, const FormatArgs &, int) {}
    static void LogCommand(const QString &, int) {}
    static void LogAlert(const QString &, int) {}
    static void LogAlert(const QString &, const FormatArgs &, int) {}
    static void TouchCounter(const QString &) {}
    static void TouchCounter(const QString &, const FormatArgs &) {}
    static void ReleaseCounter(const QString &) {}
    static void ReleaseCounter(const QString &, const FormatArgs &) {}
    static void WatchValue(const QString &, const QString &) {}
    static void WatchValue(const QString &, const FormatArgs &, const QString &) {}
    static void CleanUp() {}
};

} // namespace vt
