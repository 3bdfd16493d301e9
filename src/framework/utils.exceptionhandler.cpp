/*
 * Records failures as UTF-16 text reports on disk, one file per report, and stops after ten files
 * or when the program was started too long after its build date. Normal reports come from the
 * store methods, the message loop and the terminate handler; they meet in writeReport, which
 * builds the text under a single process-wide recursive lock. Fatal signals take a separate path,
 * because a signal handler may not allocate or lock: the fixed text, the file path and the info
 * values are rendered into static buffers beforehand, and the handler only copies them out. Code
 * that changes something those buffers contain must therefore render them again, as the setters
 * here do once Install has run. Install comes first for the terminate and signal paths, while
 * storing reports and info values works without it.
 */
#include "framework/utils.exceptionhandler.h"

#include "framework/CallStackSymbols.h"

#include "framework/Format.h"
#include "framework/System.h"
#include "framework/threading.threadlist.h"
#include "framework/utils.bytesize.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QStorageInfo>
#include <QThread>
#include <QWindow>

#include <atomic>
#include <csignal>
#include <cstring>
#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/syscall.h>
#include <typeinfo>
#include <unistd.h>
#include <vector>

namespace vt {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// Limit per process, not per folder. Reports past the tenth are still counted but no longer
// written.
constexpr uint32_t kMaxReports = 10;
constexpr int kMaxDaysAfterBuild = 100;

uint32_t currentThreadId()
{
    return CurrentThreadId();
}

// aDigits is a minimum width, so a larger value is not cut: hex(255, 4) gives "00FF", but
// hex(0x12345, 4) gives "12345".
QString hex(uint64_t aValue, int aDigits)
{
    return QStringLiteral("%1").arg(aValue, aDigits, 16, QLatin1Char('0')).toUpper();
}

// The handler's process-wide state. Created on first use and never freed, so
// the terminate and signal paths can still use it while the process ends.
struct HandlerState {
    // Recursive because holders call methods that lock again: writeReport, for example, calls
    // ReportFolder and prepareSignalReport while it holds the lock.
    std::recursive_mutex lock;
    // Counts the reports writeReport was asked for, including those dropped after the limit, so it
    // can exceed kMaxReports.
    uint32_t errorCount = 0;
    QDateTime startTime = QDateTime::currentDateTime();
    QDateTime buildDate = TSystemUtils::LinkerTimestamp().toLocalTime();
    std::vector<std::unique_ptr<TInfoObject>> infos;
    std::vector<std::unique_ptr<TDBLockItem>> locks;
    // Empty selects the default folder. Otherwise it ends with a slash, which newReportFileName
    // relies on when it appends the file name.
    QString reportFolder;
    TExceptionHandler::TMessageShower shower;
    bool messageLoopHandlerInstalled = false;
    bool installed = false;
    // Never holds terminateHandler itself; ReInit checks for that before storing.
    std::terminate_handler previousTerminate = nullptr;
};

HandlerState &state()
{
    static HandlerState *instance = new HandlerState;
    return *instance;
}

std::atomic<bool> gSuppressed {false};
// Identity of the thread on which ShowError may display a message.
std::atomic<Qt::HANDLE> gMainThread {nullptr};
std::atomic<uint32_t> gSignalReports {0};

// ---- fatal-signal report, prepared in advance -------------------------------
// Everything the signal handler writes is rendered beforehand into fixed
// buffers; the handler itself only calls async-signal-safe routines.

constexpr size_t kPathMax = 4096;
// NUL-terminated and already in the file system's encoding, so the handler can pass it straight to
// open. The handler edits its millisecond digits in place.
char gSignalPath[kPathMax];
char gSignalPrefix[16384]; // UTF-16LE: BOM, computer and application sections
size_t gSignalPrefixSize = 0;
// The "- Info -" section, rendered again whenever a value changes: two
// buffers, the handler reads the one the index names.
struct TSignalInfoBuffer {
    char bytes[32768];
    size_t size = 0;
};
TSignalInfoBuffer gSignalInfo[2];
// Index, 0 or 1, of the complete buffer. prepareSignalInfo fills the other one and only then
// switches, so the handler does not meet a half-written section.
std::atomic<int> gSignalInfoActive {0};
// False while the prefix and path are being replaced, and stays false when the path is too long.
// The handler then exits without a report.
std::atomic<bool> gSignalPrepared {false};
std::atomic<bool> gSignalAllowed {true}; // false when the build is too old
// Not reset anywhere, since a handler that has entered ends the process.
std::atomic<int> gInSignal {0};
char gSignalStartDate[32];
std::atomic<qint64> gSignalStartSeconds {0};
char gAltStack[64 * 1024];

// Low byte first, without a byte order mark: "A" (U+0041) becomes 41 00. Characters outside the
// basic plane work too, as QString already holds them as two units.
QByteArray utf16le(const QString &aText)
{
    QByteArray bytes;
    bytes.reserve(aText.size() * 2);
    for (const QChar c : aText) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Adds the byte order mark, so it is meant for the start of a file. Text appended later, such as
// the info section, goes through utf16le instead, or a second mark would land in the middle of the
// report.
QByteArray linesToUtf16(const QStringList &aLines)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QString &line : aLines)
        bytes += utf16le(line + QStringLiteral("\r\n"));
    return bytes;
}

// Writes ASCII text as UTF-16LE, async-signal-safe.
void writeAscii16(int aFd, const char *aText)
{
    char buffer[512];
    size_t n = 0;
    for (const char *p = aText; *p; ++p) {
        buffer[n++] = *p;
        buffer[n++] = 0;
        // The buffer size is even and two bytes are added at a time, so the fill level hits 512
        // exactly, after 256 characters, and a character is never split between writes.
        if (n == sizeof buffer) {
            (void)!::write(aFd, buffer, n);
            n = 0;
        }
    }
    if (n)
        (void)!::write(aFd, buffer, n);
}

// Copies the file-backed lines of the process's memory map into the report,
// as UTF-16 with CR LF line ends, for the addresses above it to be named
// when the report is read. Only open, read and write: safe in a handler.
void writeMemoryMap16(int aFd)
{
    const int map = ::open("/proc/self/maps", O_RDONLY);
    if (map < 0)
        return;
    // The line and its flag live outside the read loop because a line can start in one 512-byte
    // chunk and end in the next.
    char line[1024];
    size_t length = 0;
    bool fileBacked = false;
    char chunk[512];
    ssize_t got;
    auto flush = [&] {
        if (fileBacked && length > 0) {
            line[length] = 0;
            writeAscii16(aFd, line);
            writeAscii16(aFd, "\r\n");
        }
        length = 0;
        fileBacked = false;
    };
    while ((got = ::read(map, chunk, sizeof chunk)) > 0) {
        for (ssize_t i = 0; i < got; ++i) {
            const char c = chunk[i];
            if (c == '\n') {
                flush();
                continue;
            }
            // A slash means the mapping has a file path; lines without one, such as [heap] or
            // anonymous memory, are dropped by flush. The test comes before the length check, so a
            // slash beyond the cut still counts.
            fileBacked = fileBacked || c == '/';
            // A longer line (a very long path) is cut; its module stays unnamed.
            if (length < sizeof line - 1)
                line[length++] = c;
        }
    }
    // Emits a last line that does not end in a newline; after a complete one the length is 0 and
    // nothing is written.
    flush();
    ::close(map);
}

// Writes exactly aDigits digits plus a NUL, so aOut needs aDigits + 1 bytes. Unlike hex it drops
// higher digits: 0x1A with 4 digits gives "001A", while 0x12345 gives "2345".
void formatHex(char *aOut, uint64_t aValue, int aDigits)
{
    static const char digits[] = "0123456789ABCDEF";
    for (int i = aDigits - 1; i >= 0; --i) {
        aOut[i] = digits[aValue & 0xF];
        aValue >>= 4;
    }
    aOut[aDigits] = 0;
}

// Digits come out lowest first and are then reversed: 305 is collected as "503" and stored as
// "305". The loop body runs at least once so that 0 yields "0". The largest 64-bit value has 20
// digits, so aOut needs 21 bytes.
void formatDecimal(char *aOut, uint64_t aValue)
{
    char tmp[24];
    int n = 0;
    do {
        tmp[n++] = char('0' + aValue % 10);
        aValue /= 10;
    } while (aValue);
    for (int i = 0; i < n; ++i)
        aOut[i] = tmp[n - 1 - i];
    aOut[n] = 0;
}

const char *signalName(int aSignal)
{
    switch (aSignal) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGABRT: return "SIGABRT (abort)";
    default: return "fatal signal";
    }
}

const char *applicationStateText();

// Runs on the alternate stack, possibly while the interrupted thread holds a lock or is inside the
// allocator. Anything added here must therefore avoid Qt strings, heap memory and the state lock,
// and take its text from the prepared buffers.
void fatalSignalHandler(int aSignal, siginfo_t *aInfo, void *)
{
    // Only the first entry goes on. A further fatal signal, raised by the report code or by
    // another thread, ends the process at once instead of starting a nested report.
    if (gInSignal.fetch_add(1) != 0)
        ::_exit(1);
    // Shares the limit with normal reports: with errorCount 9 the sum is 9 and a report is
    // written, with 10 it is not. The count is read without the lock, because the interrupted
    // thread may be holding it.
    const bool write = gSignalPrepared.load() && gSignalAllowed.load()
                       && state().errorCount + gSignalReports.fetch_add(1) < kMaxReports;
    if (write) {
        int fd = -1;
        // The name was taken in advance; bump its millisecond digits while a
        // file of that name exists.
        const size_t len = std::strlen(gSignalPath);
        // O_EXCL makes open fail rather than overwrite an existing report. A name ending in
        // "041.dat" then becomes "042.dat", and "999.dat" wraps to "000.dat" without touching the
        // seconds, so 1000 attempts cover all the millisecond values. An error other than EEXIST
        // would not go away with a new name, so it ends the loop.
        for (int attempt = 0; attempt < 1000 && fd < 0; ++attempt) {
            fd = ::open(gSignalPath, O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0 && len > 7 && errno == EEXIST) {
                char *ms = gSignalPath + len - 7; // "zzz.dat"
                int value = (ms[0] - '0') * 100 + (ms[1] - '0') * 10 + (ms[2] - '0');
                value = (value + 1) % 1000;
                ms[0] = char('0' + value / 100);
                ms[1] = char('0' + value / 10 % 10);
                ms[2] = char('0' + value % 10);
            } else if (fd < 0) {
                break;
            }
        }
        if (fd >= 0) {
            (void)!::write(fd, gSignalPrefix, gSignalPrefixSize);
            char number[32];
            // Continues the application section: the prefix ends after the build date line, and
            // these labels match the ones applicationSection writes.
            writeAscii16(fd, "State        : ");
            writeAscii16(fd, applicationStateText());
            writeAscii16(fd, "\r\nStart Date   : ");
            writeAscii16(fd, gSignalStartDate);
            writeAscii16(fd, "\r\nUp Time      : ");
            timespec now {};
            ::clock_gettime(CLOCK_REALTIME, &now);
            // Clamped at 0, since the wall clock may have been set back since the start and a
            // negative difference would turn into a huge unsigned number.
            formatDecimal(number, uint64_t(qMax<qint64>(0, qint64(now.tv_sec) - gSignalStartSeconds.load())));
            writeAscii16(fd, number);
            writeAscii16(fd, " seconds\r\n");
            writeAscii16(fd, "\r\n- Error -\r\nAddress      : ");
            formatHex(number, reinterpret_cast<uint64_t>(aInfo ? aInfo->si_addr : nullptr), 16);
            writeAscii16(fd, number);
            writeAscii16(fd, "\r\nSource       : 3\r\nThread       : ");
            formatHex(number, static_cast<uint32_t>(::syscall(SYS_gettid)), 8);
            writeAscii16(fd, number);
            writeAscii16(fd, "\r\n\r\n- Message -\r\nFatal signal ");
            formatDecimal(number, static_cast<uint64_t>(aSignal));
            writeAscii16(fd, number);
            writeAscii16(fd, ": ");
            writeAscii16(fd, signalName(aSignal));
            writeAscii16(fd, "\r\n\r\nAdditional Call Stack Information:\r\nGetCallStack:\r\n");
            // Only raw addresses are written, up to 64, because looking up symbol names is not
            // possible here. The memory map that follows allows them to be resolved later.
            void *frames[64];
            const int count = ::backtrace(frames, 64);
            for (int i = 0; i < count; ++i) {
                formatHex(number, reinterpret_cast<uint64_t>(frames[i]), 16);
                writeAscii16(fd, number);
                writeAscii16(fd, "\r\n");
            }
            writeAscii16(fd, "\r\n");
            writeAscii16(fd, MemoryMapHeading);
            writeAscii16(fd, "\r\n");
            writeMemoryMap16(fd);
            // The index is loaded once, so the bytes and the size come from the same buffer.
            const TSignalInfoBuffer &info = gSignalInfo[gSignalInfoActive.load()];
            (void)!::write(fd, info.bytes, info.size);
            ::close(fd);
        }
    }
    ::_exit(1);
}

// aFolder must end with a slash, because the name is simply appended. The name has to end in three
// millisecond digits and ".dat": the signal handler finds those digits by counting 7 characters
// back from the end.
QString newReportFileName(const QString &aFolder)
{
    QString name = TSystemUtils::GetValidFileName(TSystemUtils::AppName());
    if (name.isEmpty())
        name = QStringLiteral("Report");
    return aFolder + name + QLatin1Char(' ') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd HHmmss zzz"))
           + QStringLiteral(".dat");
}

QStringList applicationIdentity(const HandlerState &aState);

// Renders the parts of a signal report that do not change and picks its path.
// The application's state and up time are those of the moment of the signal.
void prepareSignalReport()
{
    HandlerState &s = state();
    QStringList lines;
    lines << QStringLiteral("- Computer and Operating System -") << QString();
    lines += applicationIdentity(s);
    const QByteArray prefix = linesToUtf16(lines);
    const QByteArray startDate = s.startTime.toString(kDateFormat).toLatin1();
    // The extra byte copies the terminating NUL. The date format gives 19 characters, which fits
    // the 32-byte buffer; the assignment below ends the string even if a longer format is cut.
    std::memcpy(gSignalStartDate, startDate.constData(), qMin<size_t>(size_t(startDate.size()) + 1, sizeof gSignalStartDate));
    gSignalStartDate[sizeof gSignalStartDate - 1] = 0;
    gSignalStartSeconds.store(s.startTime.toSecsSinceEpoch());
    const QString folder = TExceptionHandler::ReportFolder();
    const QByteArray path = QFile::encodeName(newReportFileName(folder));
    // Cleared before the prefix and path change and set again as the last step, so a signal
    // arriving in between writes no report instead of a mixed one.
    gSignalPrepared.store(false);
    gSignalPrefixSize = qMin<size_t>(size_t(prefix.size()), sizeof gSignalPrefix);
    std::memcpy(gSignalPrefix, prefix.constData(), gSignalPrefixSize);
    // The path needs one more byte for its NUL, hence >=. Returning here leaves gSignalPrepared
    // false, which turns signal reports off until a later call finds a path that fits.
    if (size_t(path.size()) >= kPathMax)
        return;
    std::memcpy(gSignalPath, path.constData(), size_t(path.size()) + 1);
    gSignalAllowed.store(s.startTime <= s.buildDate.addDays(kMaxDaysAfterBuild));
    // Done now because the signal handler only opens the file and does not create folders.
    QDir().mkpath(folder);
    gSignalPrepared.store(true);
}

// Renders the info section for the signal handler; called under the lock.
void prepareSignalInfo(const HandlerState &aState)
{
    QString text = QStringLiteral("\r\n- Info -\r\n");
    for (const auto &info : aState.infos)
        text += info->ToString() + QStringLiteral("\r\n");
    const QByteArray bytes = utf16le(text);
    TSignalInfoBuffer &target = gSignalInfo[1 - gSignalInfoActive.load()];
    // Cut at a whole line when the values do not fit.
    size_t size = qMin<size_t>(size_t(bytes.size()), sizeof target.bytes);
    if (size < size_t(bytes.size())) {
        const QByteArray crlf = utf16le(QStringLiteral("\r\n"));
        // Searches only the part that fits: if the last line break there starts at byte 32700, the
        // size becomes 32704, which keeps the break and drops the partial line after it.
        const qsizetype lastBreak = bytes.left(qsizetype(size)).lastIndexOf(crlf);
        size = lastBreak < 0 ? 0 : size_t(lastBreak + crlf.size());
    }
    std::memcpy(target.bytes, bytes.constData(), size);
    target.size = size;
    // The switch must stay the last step, since from here on the handler reads the new buffer.
    gSignalInfoActive.store(1 - gSignalInfoActive.load());
}

void installSignalHandlers()
{
    // backtrace() loads its unwinder on first use; do it now, not in a handler.
    void *frames[4];
    ::backtrace(frames, 4);
    // A separate stack lets the handler run even when the fault is an overflow of the normal one.
    // sigaltstack applies to the calling thread only.
    stack_t stack {};
    stack.ss_sp = gAltStack;
    stack.ss_size = sizeof gAltStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = &fatalSignalHandler;
    // SA_SIGINFO supplies the fault address, SA_ONSTACK selects the stack set above, and
    // SA_RESETHAND restores the default action on entry, so the handler serves a given signal
    // once.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        ::sigaction(signal, &action, nullptr);
}

// ---- report text ---------------------------------------------------------------

// "<name> <id>" of the calling thread when the thread list knows it.
QString currentThreadLine()
{
    TThreadObject thread;
    if (!TThreadList::GetCurrentThreadObject(thread))
        return QString();
    return thread.ThreadName + QLatin1Char(' ') + hex(thread.ThreadId, 8);
}

// The thread list's dump, one line per thread.
QStringList threadDump()
{
    QStringList lines;
    TThreadList::Output(lines);
    return lines;
}

QString callStackText()
{
    try {
        // Frame 0 is this routine, 1 the report writer, 2 its caller inside
        // the handler; the caller's own frames follow.
        return QStringLiteral("GetCallStack:\n") + CurrentCallStack(1).join(QLatin1Char('\n')) + QLatin1Char('\n');
    } catch (...) {
        return QStringLiteral("GetCallStack:\n*Failed*");
    }
}

// Lines go straight into aLines, so whatever was gathered before a failure stays in the report.
void computerSection(QStringList &aLines)
{
    aLines << QStringLiteral("- Computer and Operating System -");
    try {
        const QStorageInfo root(QStringLiteral("/"));
        if (root.isValid() && root.isReady()) {
            aLines << QStringLiteral("Total Disk C : ") + FormatByteSize(uint64_t(root.bytesTotal()));
            aLines << QStringLiteral("Free Disk C  : ") + FormatByteSize(uint64_t(root.bytesAvailable()));
        }
        QFile uptime(QStringLiteral("/proc/uptime"));
        if (uptime.open(QIODevice::ReadOnly)) {
            // The first field of /proc/uptime is the time since boot in seconds; the fraction is
            // cut, so "350.75 1200.10" gives 350. This is the machine's up time, while
            // applicationSection reports the program's.
            const qint64 seconds = qint64(uptime.readLine().split(' ').value(0).toDouble());
            aLines << QStringLiteral("Up Time      : ") + QString::number(seconds) + QStringLiteral(" seconds");
        }
        const QLocale locale = QLocale::system();
        aLines << QStringLiteral("Language     : ") + QString::number(int(locale.language())) + QStringLiteral(" - ")
                      + QLocale::languageToString(locale.language());
        // Screens belong to the main thread.
        auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        if (gui && QThread::currentThread() == gui->thread()) {
            const QList<QScreen *> screens = QGuiApplication::screens();
            aLines << QStringLiteral("Monitors     : ") + QString::number(screens.size());
            for (int i = 0; i < screens.size(); ++i) {
                QString line = QStringLiteral("Monitor ") + QString::number(i);
                if (screens[i] == QGuiApplication::primaryScreen())
                    line += QStringLiteral(" [Primary]");
                line += QStringLiteral(" - PixelsPerInch ") + QString::number(qRound(screens[i]->logicalDotsPerInch()));
                aLines << line;
            }
        }
    } catch (...) {
        // The section ends early; the report goes on.
    }
}

// Linux reports the process id of the tracer in /proc/self/status, and 0 when there is none.
// mid(10) skips the label "TracerPid:". If the file cannot be opened, the answer is false.
bool debuggerAttached()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toLongLong() != 0;
    return false;
}

// The application section up to the build date: what does not change while
// the program runs.
QStringList applicationIdentity(const HandlerState &aState)
{
    QStringList lines;
    lines << QStringLiteral("- Application -");
    const QString name = TSystemUtils::AppName();
    lines << QStringLiteral("Name         : ") + (name.isEmpty() ? QStringLiteral("-") : name) + QStringLiteral(" (")
                 + QString::number(QT_POINTER_SIZE * 8) + QStringLiteral("-bit)");
    const QString version = TSystemUtils::AppVersion();
    lines << QStringLiteral("Version      : ") + (version.isEmpty() ? QStringLiteral("-") : version);
    lines << QStringLiteral("Path         : ") + TSystemUtils::AppFileName();
    lines << QStringLiteral("Module Path  : ") + TSystemUtils::ModuleFileName();
    lines << QStringLiteral("Hash         : ") + TSystemUtils::ModuleHash();
    if (QCoreApplication::instance()) {
        const QStringList arguments = QCoreApplication::arguments();
        // Entry 0 is the program itself, so it is not counted: a list of three gives ParamCount 2.
        // Only the first real argument is printed.
        if (arguments.size() > 1) {
            lines << QStringLiteral("ParamCount   : ") + QString::number(arguments.size() - 1);
            lines << QStringLiteral("Param 1      : ") + arguments.at(1);
        }
    }
    lines << QStringLiteral("Build date   : ") + aState.buildDate.toString(kDateFormat);
    return lines;
}

// "Running", "Terminated" or "-"; reads two plain variables only, so the
// fatal-signal handler may call it as well.
const char *applicationStateText()
{
    if (!QCoreApplication::instance())
        return "-";
    return QCoreApplication::closingDown() ? "Terminated" : "Running";
}

QStringList applicationSection(const HandlerState &aState)
{
    QStringList lines = applicationIdentity(aState);
    lines << QStringLiteral("State        : ") + QLatin1String(applicationStateText());
    lines << QStringLiteral("Start Date   : ") + aState.startTime.toString(kDateFormat);
    lines << QStringLiteral("Up Time      : ") + QString::number(aState.startTime.secsTo(QDateTime::currentDateTime()))
                 + QStringLiteral(" seconds");
    return lines;
}

QString objectLabel(const QObject *aObject)
{
    return QString::fromLatin1(aObject->metaObject()->className()) + QStringLiteral(" (") + aObject->objectName()
           + QLatin1Char(')');
}

// Adds nothing when there is no GUI application, when called off the main thread, or when nothing
// has the focus.
void focusSection(QStringList &aLines)
{
    try {
        auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        if (!gui || QThread::currentThread() != gui->thread())
            return;
        QObject *focus = QGuiApplication::focusObject();
        if (!focus)
            return;
        // The active form is the outermost widget above the focused control.
        QObject *form = nullptr;
        // Climbs to the root without stopping at the first hit, so the last widget found, the
        // outermost, wins.
        for (QObject *o = focus; o; o = o->parent())
            if (o->isWidgetType())
                form = o;
        if (form) {
            aLines << QStringLiteral("Form         : ") + objectLabel(form);
            if (QWindow *window = QGuiApplication::focusWindow()) {
                const int monitor = QGuiApplication::screens().indexOf(window->screen());
                aLines << QStringLiteral("Monitor      : ") + QString::number(monitor);
            }
        }
        // Omitted when the focused object is itself the outermost widget. Without any widget above
        // it, form is null and this is the only line written.
        if (focus != form)
            aLines << QStringLiteral("Control      : ") + objectLabel(focus);
    } catch (...) {
    }
}

// Must not throw, as it also runs inside terminateHandler, where an escaping exception would end
// the process before the fallback texts are tried. It gives up silently on a stale build, a
// reached limit or a file error.
void writeReport(TReportSource aSource, const QString &aMessage) noexcept
{
    try {
        HandlerState &s = state();
        // A start exactly 100 days after the build date still reports; anything later is neither
        // written nor counted.
        if (s.startTime > s.buildDate.addDays(kMaxDaysAfterBuild))
            return;
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        // Counted before the limit check, so the eleventh error raises the count to 11 without
        // producing a file.
        ++s.errorCount;
        if (s.errorCount > kMaxReports)
            return;
        const QString callStack = callStackText();

        QStringList lines;
        computerSection(lines);
        lines << QString();
        lines += applicationSection(s);
        focusSection(lines);
        if (debuggerAttached())
            lines << QStringLiteral("Debugger     : True");
        lines << QString() << QStringLiteral("- Error -");
        lines << QStringLiteral("Date         : ") + QDateTime::currentDateTime().toString(kDateFormat);
        lines << QStringLiteral("Address      : ") + hex(0, 16);
        lines << QStringLiteral("Source       : ") + QString::number(int(aSource));
        const QString threadLine = currentThreadLine();
        if (!threadLine.isEmpty())
            lines << QStringLiteral("Thread       : ") + threadLine;
        lines << QStringLiteral("Error Count  : ") + QString::number(s.errorCount);
        lines << QString() << QStringLiteral("- Message -") << aMessage << QString();
        // A short text holds no useful frames. The failure text of callStackText, for example, has
        // 22 characters and is left out.
        if (callStack.size() > 64)
            lines << QStringLiteral("Additional Call Stack Information:") << callStack;
        lines << QString() << QStringLiteral("- Threads -");
        lines += threadDump();
        lines << QString();
        lines << QStringLiteral("- Info -");
        for (const auto &info : s.infos)
            lines << info->ToString();
        if (!s.locks.empty()) {
            lines << QString() << QStringLiteral("- DBLock Items -");
            // Newest lock first, the reverse of the order in which BeginDBLock added them.
            for (auto it = s.locks.rbegin(); it != s.locks.rend(); ++it)
                lines << (*it)->ToString();
        }

        const QString folder = TExceptionHandler::ReportFolder();
        if (!QDir().mkpath(folder))
            return;
        QString path = newReportFileName(folder);
        // The name depends on the clock, so the loop ends once the millisecond has moved on to a
        // free name. NewOnly below covers a file that appears in between: open then fails instead
        // of overwriting it.
        while (QFile::exists(path))
            path = newReportFileName(folder);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return;
        file.write(linesToUtf16(lines));
        file.close();
        // The next fatal-signal report gets a fresh name.
        prepareSignalReport();
    } catch (...) {
        // A report that cannot be written is lost; the caller goes on.
    }
}

// Ends the process with _exit, so static destructors and exit handlers do not run after a report
// is written.
void terminateHandler()
{
    HandlerState &s = state();
    // Put the previous handler back first, so a failure in here cannot re-enter.
    std::set_terminate(s.previousTerminate);
    try {
        // Without an active exception, as when std::terminate is called directly, the text is
        // empty and the placeholder below is used.
        QString text = TExceptionHandler::ExceptionText(std::current_exception());
        if (text.trimmed().isEmpty())
            text = QStringLiteral("Error without message.");
        writeReport(TReportSource::rsUnhandled, text);
    } catch (const std::exception &e) {
        writeReport(TReportSource::rsHookFailure, QStringLiteral("Severe error: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        writeReport(TReportSource::rsHookFailure, QStringLiteral("Severe error: "));
    }
    ::_exit(1);
}

QString nowText(const QDateTime &aTime)
{
    return aTime.toString(kDateFormat);
}

// The unit loads on the main thread: remember it for ShowError.
[[maybe_unused]] const bool gMainThreadKnown = [] {
    // Install stores the id again, so the thread that calls Install takes over this role.
    gMainThread.store(QThread::currentThreadId());
    return true;
}();

} // namespace

// ---- TInfoObject ------------------------------------------------------------------

TInfoObject::TInfoObject(const QString &aName, const QString &aValue)
    : fName(aName), fValue(aValue), fCreated(QDateTime::currentDateTime()), fModified(fCreated),
      fCreatedText(nowText(fCreated))
{
    makeText();
}

void TInfoObject::SetValue(const QString &aValue)
{
    fValue = aValue;
    fModified = QDateTime::currentDateTime();
    ++fCounter;
    makeText();
}

// Builds the text on each change so that ToString only returns it. With a counter below 2 the form
// is "Name: value (created)"; with 3 it is "Name: value (created - [3] - modified)".
void TInfoObject::makeText()
{
    if (fCounter < 2)
        fText = fName + QStringLiteral(": ") + fValue + QStringLiteral(" (") + fCreatedText + QLatin1Char(')');
    else
        fText = fName + QStringLiteral(": ") + fValue + QStringLiteral(" (") + fCreatedText + QStringLiteral(" - [")
                + QString::number(fCounter) + QStringLiteral("] - ") + nowText(fModified) + QLatin1Char(')');
}

QString TInfoObject::ToString() const
{
    return fText;
}

// ---- TDBLockItem ------------------------------------------------------------------

TDBLockItem::TDBLockItem(const QString &aName, uint32_t aThreadId, bool aFullAccess)
    : fName(aName), fThreadId(aThreadId), fCreated(QDateTime::currentDateTime()), fFullAccess(aFullAccess)
{
}

// A marked item stays listed for one second, so a report written just after a lock ended still
// shows it.
bool TDBLockItem::CanBeDeleted() const
{
    return fMarkedForDeletion && QDateTime::currentDateTime() > fDeleteAfter;
}

QString TDBLockItem::CreatedToString() const
{
    return fCreated.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss:zzz"));
}

QString TDBLockItem::DeletedToString() const
{
    return fDeleted.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss:zzz"));
}

void TDBLockItem::MarkForDeletion()
{
    fMarkedForDeletion = true;
    fDeleted = QDateTime::currentDateTime();
    fDeleteAfter = fDeleted.addMSecs(1000);
}

// Thread 1234 with a write lock named Orders gives "000004D2 : Orders (<created>) W -  [Active]".
QString TDBLockItem::ToString() const
{
    QString line = hex(fThreadId, 8) + QStringLiteral(" : ") + fName + QStringLiteral(" (") + CreatedToString()
                   + QLatin1Char(')') + (fFullAccess ? QStringLiteral(" W - ") : QStringLiteral(" R - "));
    if (fMarkedForDeletion)
        line += QStringLiteral(" [Marked For Deletion] since ") + DeletedToString();
    else
        line += QStringLiteral(" [Active]");
    return line;
}

// ---- TExceptionHandler ----------------------------------------------------------

void TExceptionHandler::StoreException(const QString &aMessage)
{
    writeReport(TReportSource::rsStoreException, aMessage);
}

void TExceptionHandler::StoreFrozenException(const QString &aMessage)
{
    writeReport(TReportSource::rsFrozen, aMessage);
}

// Call it from within a catch block. Elsewhere there is no current exception and only the context
// is reported.
void TExceptionHandler::StoreCaughtException(const QString &aContext)
{
    StoreCaughtException(std::current_exception(), aContext);
}

void TExceptionHandler::StoreCaughtException(std::exception_ptr aError, const QString &aContext)
{
    QString message;
    try {
        message = aError ? ExceptionText(aError) : QString();
        // Puts the context on its own line above the exception text; with only one of the two
        // present, no blank line appears. If building the text throws, the context alone is
        // reported.
        if (!aContext.isEmpty())
            message = message.isEmpty() ? aContext : aContext + QLatin1Char('\n') + message;
    } catch (...) {
        message = aContext;
    }
    writeReport(TReportSource::rsStoreException, message);
}

// Keeps one entry per name by updating the first match, which retains its position and creation
// time. The signal copy is rendered under the same lock, so it matches the list.
void TExceptionHandler::StoreInfo(const QString &aName, const QString &aValue)
{
    HandlerState &s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    for (const auto &info : s.infos) {
        if (info->Name() == aName) {
            info->SetValue(aValue);
            prepareSignalInfo(s);
            return;
        }
    }
    s.infos.push_back(std::make_unique<TInfoObject>(aName, aValue));
    prepareSignalInfo(s);
}

// Appends even when the name exists. A later StoreInfo with that name updates only the first of
// the duplicates.
void TExceptionHandler::StoreInfoAlways(const QString &aName, const QString &aValue)
{
    HandlerState &s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.infos.push_back(std::make_unique<TInfoObject>(aName, aValue));
    prepareSignalInfo(s);
}

// Records the calling thread, so the matching EndDBLock must run on the same thread.
void TExceptionHandler::BeginDBLock(const QString &aName, bool aWrite)
{
    HandlerState &s = state();
    auto item = std::make_unique<TDBLockItem>(aName, currentThreadId(), aWrite);
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.locks.push_back(std::move(item));
}

// Ends the newest active lock of this name on the calling thread, so nested locks of one name
// close from the inside out. The same pass removes items whose second after marking is over.
// Returns false when nothing matched.
bool TExceptionHandler::EndDBLock(const QString &aName)
{
    HandlerState &s = state();
    const uint32_t thread = currentThreadId();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    bool found = false;
    // Runs backwards so that erasing index i only shifts items already visited. Items still active
    // are not erased, because CanBeDeleted needs the mark; the item marked in this call is left
    // for a later one.
    for (int i = int(s.locks.size()) - 1; i >= 0; --i) {
        TDBLockItem *item = s.locks[size_t(i)].get();
        if (!found && item->ThreadId() == thread && !item->MarkedForDeletion()) {
            if (item->Name() == aName) {
                item->MarkForDeletion();
                found = true;
            }
            continue;
        }
        if (item->CanBeDeleted())
            s.locks.erase(s.locks.begin() + i);
    }
    return found;
}

void TExceptionHandler::ShowError(const QString &aMessage, Qt::HANDLE aThreadId)
{
    if (ErrorMessagesSuppressed() || aThreadId != gMainThread.load())
        return;
    // The function is copied under the lock and called after its release, so a message that waits
    // for the user does not block other threads from reporting.
    TMessageShower shower;
    {
        HandlerState &s = state();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        shower = s.shower;
    }
    if (shower)
        shower(aMessage);
}

void TExceptionHandler::HandleMessageLoopException(std::exception_ptr aError)
{
    QString className = QStringLiteral("unknown exception");
    QString message;
    try {
        if (aError)
            std::rethrow_exception(aError);
    } catch (const Exception &e) {
        // Exception is caught before std::exception so that its own Message() is used. A null
        // pointer or a foreign type keeps the default class name and an empty message.
        className = ExceptionClassName(e);
        message = e.Message();
    } catch (const std::exception &e) {
        className = ExceptionClassName(e);
        message = QString::fromUtf8(e.what());
    } catch (...) {
    }
    writeReport(TReportSource::rsMessageLoop, QStringLiteral("Exception ") + className + QLatin1Char('\n') + message
                                                  + QStringLiteral(" at address ") + hex(0, 8));
    // Shows the bare message, without the class name and address that go into the report, and only
    // if this is the main thread.
    ShowError(message, QThread::currentThreadId());
}

// Repeated calls do nothing; ReInit is the way to put the handlers back after other code has
// replaced them.
void TExceptionHandler::Install()
{
    HandlerState &s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (s.installed)
        return;
    s.installed = true;
    gMainThread.store(QThread::currentThreadId());
    ReInit();
}

void TExceptionHandler::ReInit()
{
    HandlerState &s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    const std::terminate_handler previous = std::set_terminate(&terminateHandler);
    // On a repeated call the handler found is our own. Storing it would make terminateHandler
    // reinstate itself, and a failure inside it could then re-enter.
    if (previous != &terminateHandler)
        s.previousTerminate = previous;
    // Prepared before the signal handlers are installed, so on the first installation an early
    // signal already finds its path and prefix.
    prepareSignalReport();
    installSignalHandlers();
}

// Throws until SetMessageLoopHandlerInstalled(true) has been called; it tests only that flag.
void TExceptionHandler::CheckCorrectExceptionHandlers()
{
    HandlerState &s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (!s.messageLoopHandlerInstalled)
        throw Exception(QStringLiteral("Application.OnException is not set correclty for our ExceptionHandler!"));
}

// Gives "Exception <class>", a line break and the message; a null pointer gives an empty string,
// which callers treat as no text.
QString TExceptionHandler::ExceptionText(std::exception_ptr aError)
{
    if (!aError)
        return QString();
    try {
        std::rethrow_exception(aError);
    } catch (const Exception &e) {
        return QStringLiteral("Exception ") + ExceptionClassName(e) + QLatin1Char('\n') + e.Message();
    } catch (const std::exception &e) {
        return QStringLiteral("Exception ") + ExceptionClassName(e) + QLatin1Char('\n') + QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Exception of an unknown type");
    }
}

QString TExceptionHandler::ExceptionClassName(const std::exception &aError)
{
    // typeid on the reference yields the dynamic type, so a derived exception is named by its own
    // class. __cxa_demangle allocates with malloc, hence std::free as the deleter.
    const char *raw = typeid(aError).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status),
                                                          &std::free);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : raw);
    const int colons = name.lastIndexOf(QStringLiteral("::"));
    // Drops the namespace: in "vt::Exception" the colons are at 2, so the name starts at 4 and
    // "Exception" remains. If demangling fails, the raw name is used.
    return colons < 0 ? name : name.mid(colons + 2);
}

// The result ends with a slash in both cases. The folder is not created here; writeReport and
// prepareSignalReport do that.
QString TExceptionHandler::ReportFolder()
{
    HandlerState &s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (!s.reportFolder.isEmpty())
        return s.reportFolder;
    QString base = TSystemUtils::GetPublicPath();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + QStringLiteral("Karvello/Errors/");
}

uint32_t TExceptionHandler::ErrorCount()
{
    HandlerState &s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return s.errorCount;
}

QDateTime TExceptionHandler::StartTime()
{
    HandlerState &s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return s.startTime;
}

QDateTime TExceptionHandler::BuildDate()
{
    HandlerState &s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return s.buildDate;
}

// Returns a copy made under the lock, so the caller can use it without holding anything.
QStringList TExceptionHandler::InfoLines()
{
    HandlerState &s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    QStringList lines;
    for (const auto &info : s.infos)
        lines << info->ToString();
    return lines;
}

void TExceptionHandler::SetErrorMessagesSuppressed(bool aValue)
{
    gSuppressed.store(aValue);
}

bool TExceptionHandler::ErrorMessagesSuppressed()
{
    return gSuppressed.load();
}

void TExceptionHandler::SetMessageShower(TMessageShower aShower)
{
    HandlerState &s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.shower = std::move(aShower);
}

void TExceptionHandler::SetMessageLoopHandlerInstalled(bool aValue)
{
    HandlerState &s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.messageLoopHandlerInstalled = aValue;
    // The application object now exists: its parameters join the prepared
    // fatal-signal report.
    if (s.installed)
        prepareSignalReport();
}

void TExceptionHandler::SetReportFolder(const QString &aFolder)
{
    HandlerState &s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // "/tmp/x" is stored as "/tmp/x/". An empty string stays empty, because adding a slash would
    // select the root folder instead of the default.
    s.reportFolder = aFolder.isEmpty() || aFolder.endsWith(QLatin1Char('/')) ? aFolder : aFolder + QLatin1Char('/');
    // The signal path contains the folder, so it has to be rendered again. Before Install nothing
    // is prepared yet, and ReInit will pick up the new value.
    if (s.installed)
        prepareSignalReport();
}

void TExceptionHandler::SetBuildDate(const QDateTime &aBuildDate)
{
    HandlerState &s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.buildDate = aBuildDate;
    // The age check is evaluated here, outside the signal handler, which then only reads the flag.
    gSignalAllowed.store(s.startTime <= s.buildDate.addDays(kMaxDaysAfterBuild));
}

void TExceptionHandler::SetStartTime(const QDateTime &aStartTime)
{
    HandlerState &s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.startTime = aStartTime;
    gSignalAllowed.store(s.startTime <= s.buildDate.addDays(kMaxDaysAfterBuild));
    // The start date text and the seconds used for the up time are part of the prepared data and
    // must follow the new value.
    if (s.installed)
        prepareSignalReport();
}

void TExceptionHandler::ResetForTesting()
{
    HandlerState &s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.errorCount = 0;
    s.infos.clear();
    // Must follow the clear, or a signal report would still contain the old values.
    prepareSignalInfo(s);
    s.locks.clear();
    gSignalReports.store(0);
}

} // namespace vt
