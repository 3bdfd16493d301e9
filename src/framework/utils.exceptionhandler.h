// TExceptionHandler: catches the errors that nothing else handles and writes a
// problem report for each of them: a UTF-16LE text file (with byte-order mark
// and CR LF line ends) in the per-user folder ".../Karvello/Errors" that
// describes the computer, the program, the error, its call stack, the running
// threads, the named values the program stored while it ran and the locks held.
//
// Other code feeds it through class operations only; its state is process-wide
// and guarded by one lock:
//   - StoreException(message): write a report for a message (source 1);
//   - StoreCaughtException(): for background services (garbage collector,
//     timers, progress workers) that catch an exception to keep running: call
//     it inside the catch block, it reports the exception and returns;
//   - StoreInfo / StoreInfoAlways: named values every later report lists;
//   - BeginDBLock / EndDBLock: the lock bookkeeping shown in reports.
//
// At most 10 reports are written per run, and none when the program was
// started more than 100 days after it was built. Writing a report never lets
// an exception escape.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <functional>

namespace vt {

// A named value that every later problem report lists.
class TInfoObject {
public:
    TInfoObject(const QString &aName, const QString &aValue);

    const QString &Name() const { return fName; }
    const QString &Value() const { return fValue; }
    const QDateTime &Created() const { return fCreated; }
    const QDateTime &Modified() const { return fModified; }
    uint32_t Counter() const { return fCounter; }

    void SetValue(const QString &aValue);
    // name: value (created) or name: value (created - [counter] - modified)
    QString ToString() const;

private:
    QString fName;
    QString fValue;
    QDateTime fCreated;
    QDateTime fModified;
    uint32_t fCounter = 1;
    // Every StoreInfo lists all objects again: each keeps its text ready.
    QString fCreatedText;
    QString fText;
    void makeText();
};

// One lock taken by a thread; released items stay visible for one second.
class TDBLockItem {
public:
    TDBLockItem(const QString &aName, uint32_t aThreadId, bool aFullAccess);

    const QString &Name() const { return fName; }
    uint32_t ThreadId() const { return fThreadId; }
    bool FullAccess() const { return fFullAccess; }
    bool MarkedForDeletion() const { return fMarkedForDeletion; }
    bool CanBeDeleted() const;
    QString CreatedToString() const;
    QString DeletedToString() const;

    void MarkForDeletion();
    QString ToString() const;

private:
    QString fName;
    uint32_t fThreadId = 0;
    QDateTime fCreated;
    QDateTime fDeleted;
    bool fMarkedForDeletion = false;
    QDateTime fDeleteAfter;
    bool fFullAccess = false;
};

// The number in a report's "Source" line.
enum class TReportSource : int {
    rsStoreException = 1,
    rsUnhandled = 3,
    rsMessageLoop = 4,
    rsHookFailure = 5,
    rsFrozen = 6,
};

class TExceptionHandler {
public:
    TExceptionHandler() = delete;

    // Writes a report with source 1 and that message.
    static void StoreException(const QString &aMessage);
    // Writes a report with source 6.
    static void StoreFrozenException(const QString &aMessage);
    // For a service that caught an exception and goes on: writes a report
    // (source 1) whose message names the exception's class and message, with
    // aContext (when given) on a line of its own before it. Call it inside the
    // catch block; with no exception in flight it reports aContext alone.
    static void StoreCaughtException(const QString &aContext = QString());
    static void StoreCaughtException(std::exception_ptr aError, const QString &aContext = QString());

    static void StoreInfo(const QString &aName, const QString &aValue);
    static void StoreInfoAlways(const QString &aName, const QString &aValue);

    static void BeginDBLock(const QString &aName, bool aWrite);
    static bool EndDBLock(const QString &aName);

    // Shows aMessage in an error box when messages are not suppressed and
    // aThreadId is the main thread's; otherwise does nothing.
    static void ShowError(const QString &aMessage, Qt::HANDLE aThreadId);

    // The handler of exceptions that reach the event loop (source 4); the
    // message box follows the report and the program goes on. Called by the
    // application object's notify override with the exception in flight.
    static void HandleMessageLoopException(std::exception_ptr aError);

    // Installs the process-level hooks: std::set_terminate (source 3, then the
    // process ends with exit code 1) and the fatal-signal handlers, which write
    // a short report to a path prepared in advance. Idempotent.
    static void Install();
    // Repeats the hook installation.
    static void ReInit();
    // Raises when the event-loop exception route is not the handler's.
    static void CheckCorrectExceptionHandlers();

    // The message text of an exception: "Exception <class>" + line break +
    // its message.
    static QString ExceptionText(std::exception_ptr aError);
    // The class name of an exception without namespaces ("EConvertError").
    static QString ExceptionClassName(const std::exception &aError);

    // --- state, read by the uploader and by tests -------------------------
    static QString ReportFolder();
    static uint32_t ErrorCount();
    static QDateTime StartTime();
    static QDateTime BuildDate();
    static QStringList InfoLines();

    // Error messages suppressed (no message boxes): set while the process
    // ends, and by tools and tests that run without a user.
    static void SetErrorMessagesSuppressed(bool aValue);
    static bool ErrorMessagesSuppressed();

    // The routine that shows an error box; the widget layer installs one.
    using TMessageShower = std::function<void(const QString &aMessage)>;
    static void SetMessageShower(TMessageShower aShower);
    // Set by the widget layer's application object; CheckCorrectExceptionHandlers
    // reads it.
    static void SetMessageLoopHandlerInstalled(bool aValue);

    // --- for tests and developer tools ------------------------------------
    // Another report folder (tests use their private folder).
    static void SetReportFolder(const QString &aFolder);
    static void SetBuildDate(const QDateTime &aBuildDate);
    static void SetStartTime(const QDateTime &aStartTime);
    // Clears the error count, the info list and the lock list.
    static void ResetForTesting();
};

} // namespace vt
