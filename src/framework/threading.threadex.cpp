/*
 * Implements the worker thread's life and its calls into the main thread. The constructor starts a
 * carrier that runs Run, which registers the thread, sleeps until Start or Terminate signals
 * fSleepEvent, calls Execute and finally signals fTermEvent. Synchronize puts a request in a
 * global queue and sleeps until the main thread has run it in CheckSynchronize. The main thread
 * gets there through its event loop or through WaitFor, so one that blocks in any other way leaves
 * those workers waiting.
 */
#include "framework/threading.threadex.h"

#include "framework/Format.h"
#include "framework/threading.threadlist.h"
#include "framework/utils.exceptionhandler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace vt {

// The carrier: a QThread that runs its owner's body. Being a QThread, it has
// an event dispatcher of its own, so a body may use Qt's event loops, timers
// and network classes once the application object exists.
class TSubThread {
public:
    explicit TSubThread(TThreadEx *aOwner) : fThreadEx(aOwner) {}
    ~TSubThread() { Join(); }

    void Start(std::function<void()> aBody)
    {
        fThread.reset(QThread::create(std::move(aBody)));
        fThread->start();
    }

    void Join()
    {
        // Does nothing when no thread was started. A QThread must have ended before it is deleted,
        // so the destructor comes through here too.
        if (fThread)
            fThread->wait();
    }

    bool fNeedsCom = false;
    TThreadEx *fThreadEx;
    std::unique_ptr<QThread> fThread;
};

namespace {

// Set once by Run. It stays null on the main thread and on threads that no TThreadEx carries,
// which is how CheckPaused and Synchronize tell callers apart.
thread_local TThreadEx *tCurrentThreadEx = nullptr;
thread_local QString tCurrentThreadName;

// One call on its way to the main thread. It lives on the stack of the waiting thread, and the
// queue holds only a pointer to it, so that thread may not leave before fDone is signalled.
struct TSyncRequest {
    std::function<void()> fCall;
    std::exception_ptr fError;
    TEvent fDone{true, false};
};

std::mutex gSyncLock;
std::deque<TSyncRequest *> gSyncQueue;
// Wakes WaitForSynchronizeRequest. A worker's end is kept until a wait
// takes it: one that ended just before the main thread began to wait must
// not leave it sleeping.
std::condition_variable gSyncWake;
bool gWorkerEnded = false;

void WakeMainThread()
{
    {
        std::lock_guard<std::mutex> lock(gSyncLock);
        gWorkerEnded = true;
    }
    gSyncWake.notify_all();
}

QString ExceptionMessage(std::exception_ptr aError, QString *aClassName = nullptr)
{
    // Throwing the stored exception again is the way to reach its type and text.
    try {
        std::rethrow_exception(aError);
    } catch (const Exception &e) {
        if (aClassName)
            *aClassName = ClassNameOf(typeid(e));
        return e.Message();
    } catch (const std::exception &e) {
        if (aClassName)
            *aClassName = ClassNameOf(typeid(e));
        return QString::fromUtf8(e.what());
    } catch (...) {
        if (aClassName)
            *aClassName = QStringLiteral("Exception");
        return QStringLiteral("unknown exception");
    }
}

// Queues a call for the main thread, wakes its event loop and waits.
void RunOnMainThread(const std::function<void()> &aCall, std::exception_ptr &aError)
{
    TSyncRequest request;
    request.fCall = aCall;
    {
        std::lock_guard<std::mutex> lock(gSyncLock);
        gSyncQueue.push_back(&request);
    }
    gSyncWake.notify_all();
    // This covers a main thread in its event loop, and the notification above one in
    // WaitForSynchronizeRequest. If the queue has been served by the time the event arrives,
    // CheckSynchronize finds it empty and returns.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { CheckSynchronize(); }, Qt::QueuedConnection);
    request.fDone.WaitFor(INFINITE);
    aError = request.fError;
}

} // namespace

bool IsMainThread()
{
    // Without an application object the answer is false on every thread, so CheckSynchronize then
    // serves nothing and WaitFor waits without slices.
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool CheckSynchronize()
{
    if (!IsMainThread())
        return false;
    bool ran = false;
    for (;;) {
        TSyncRequest *request = nullptr;
        {
            // The lock covers only the removal. Held during the call, it would stop other workers
            // from queueing and deadlock a call that comes back to the queue.
            std::lock_guard<std::mutex> lock(gSyncLock);
            if (gSyncQueue.empty())
                break;
            request = gSyncQueue.front();
            gSyncQueue.pop_front();
        }
        try {
            request->fCall();
        } catch (...) {
            // The exception goes back to the thread that asked, so it neither unwinds the main
            // thread nor keeps later requests from being served.
            request->fError = std::current_exception();
        }
        ran = true;
        // The last use of the request: once signalled, its owner may return and the pointer is
        // dead.
        request->fDone.SetEvent();
    }
    return ran;
}

void WaitForSynchronizeRequest(uint32_t aTimeoutMs)
{
    std::unique_lock<std::mutex> lock(gSyncLock);
    gSyncWake.wait_for(lock, std::chrono::milliseconds(aTimeoutMs),
                       [] { return !gSyncQueue.empty() || gWorkerEnded; });
    gWorkerEnded = false;
}

void NameCurrentThread(const QString &aName)
{
    tCurrentThreadName = aName;
    // The system keeps at most 15 bytes of a thread's name.
    const QByteArray name = aName.toUtf8().left(15);
    pthread_setname_np(pthread_self(), name.constData());
}

QString CurrentThreadName()
{
    return tCurrentThreadName;
}

std::unique_ptr<TEvent> CreateNamedEvent(const TObjectEx *aObject, const QString &aName)
{
    const QString name = aObject->ClassName() + QLatin1Char('.') + aName + QLatin1Char('@') +
                         QString::number(reinterpret_cast<quintptr>(aObject));
    return std::make_unique<TEvent>(false, false, name);
}

TThreadEx::TThreadEx(const QString &aName, bool aSuspended, bool aNeedsCom)
    : fName(aName + QStringLiteral(".@") + QString::number(reinterpret_cast<quintptr>(this))),
      fSuspended(aSuspended), fNeedsCom(aNeedsCom)
{
    fVCLThread = std::make_unique<TSubThread>(this);
    fVCLThread->fNeedsCom = aNeedsCom;
    // The carrier enters itself in the thread list and reports its id before
    // it waits for the sleep event, so every later state change finds it.
    fVCLThread->Start([this] { Run(); });
    // After this wait fThreadId is set and the list entry exists. The body cannot have begun,
    // because Run is held at its first CheckPaused until the sleep event is signalled, so no
    // virtual Execute is called on a half-built object.
    fCarrierStarted.WaitFor(INFINITE);
}

void TThreadEx::AfterConstruction()
{
    if (!fSuspended)
        fSleepEvent.SetEvent();
}

void TThreadEx::Run()
{
    tCurrentThreadEx = this;
    const uint32_t threadId = CurrentThreadId();
    fThreadId = threadId;
    NameCurrentThread(fName);
    TThreadList::AddThread(this, threadId, fName);
    fCarrierStarted.SetEvent();

    bool normalEnd = false;
    try {
        // Waits for the first Start. The result is not needed here: if Terminate did the waking,
        // the next check returns true and Execute is skipped.
        CheckPaused();
        TThreadList::SetThreadState(threadId, wsInitializing, QStringLiteral("Runnable"));
        if (!CheckPaused()) {
            TThreadList::SetThreadState(threadId, wsRunning, QStringLiteral("Running"));
            // Nothing to set up for fNeedsCom on this platform.
            Execute();
        }
        // A body paused at its very end waits here before it counts as finished. A terminated
        // thread keeps the state that Terminate gave it.
        if (!CheckPaused())
            TThreadList::SetThreadState(threadId, wsFinished, QStringLiteral("Finished"));
        normalEnd = true;
    } catch (...) {
        QString className;
        const QString message = ExceptionMessage(std::current_exception(), &className);
        // Nothing may escape a thread's body, so the exception ends here as a stored report. The
        // number in the title is a steady clock reading in milliseconds, not a time of day.
        // fFinished stays false.
        TExceptionHandler::StoreInfo(
            Format(QStringLiteral("TSubThread.Execute Exception %d"), {qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count())}),
            Format(QStringLiteral("%s: %s"), {className, message}));
    }
    if (normalEnd)
        fFinished.store(true);
    // Signalled after a failure as well, or WaitFor would never return. fFinished is stored first,
    // so whoever wakes sees its final value.
    fTermEvent.SetEvent();
    WakeMainThread();
}

TThreadEx::~TThreadEx()
{
    TThreadList::SetThreadState(fThreadId, wsRunning, QStringLiteral("Destroying..."));
    // By now the descendant's part is gone, and TerminateHook would reach only the version here.
    // That is why descendants terminate and wait in their own destructors.
    if (!Terminated()) {
        LogError(QStringLiteral("TThreadEx.Destroy: thread destroyed before it was terminated: ") + fName);
        Terminate();
        WaitFor(INFINITE);
    }
    // Unlike WaitFor, Join serves no synchronized calls while it waits.
    fVCLThread->Join();
    fVCLThread.reset();
    TThreadList::SetThreadState(fThreadId, wsTerminated, QStringLiteral("Destroyed"));
}

void TThreadEx::Start()
{
    fSleepEvent.SetEvent();
}

void TThreadEx::Pause()
{
    // Only a request: the body goes on until its next CheckPaused.
    fSleepEvent.ResetEvent();
}

bool TThreadEx::Running() const
{
    // Tells whether the thread is allowed to run, not whether Execute is active; the event stays
    // signalled after the body has ended.
    return fSleepEvent.IsSignalled();
}

void TThreadEx::Terminate()
{
    if (fTerminated.load())
        return;
    TThreadList::SetThreadState(fThreadId, wsTerminating,
                                Format(QStringLiteral("Terminating by %.8x"), {CurrentThreadId()}));
    // The flag comes before the event, so a paused body that wakes finds it set and ends instead
    // of working on.
    fTerminated.store(true);
    fSleepEvent.SetEvent();
    TerminateHook();
    TThreadList::SetThreadState(fThreadId, wsTerminated, QStringLiteral("You have been Terminated"));
}

bool TThreadEx::WaitFor(uint32_t aTimeout)
{
    if (!IsMainThread())
        return fTermEvent.WaitFor(aTimeout);
    qint64 remaining = aTimeout;
    for (;;) {
        if (fTermEvent.WaitFor(100))
            return true;
        QElapsedTimer spent;
        spent.start();
        CheckSynchronize();
        if (aTimeout != INFINITE) {
            // Time spent in served calls counts too. A time-out of 250 leaves 150, 50 and then -50
            // when no calls come, so the wait ends after about 300 ms; even 0 waits one slice.
            remaining -= 100 + spent.elapsed();
            if (remaining < 0)
                return false;
        }
    }
}

bool TThreadEx::CheckPaused()
{
    // Other threads, such as a dialog asking about its worker, must not sleep on the worker's
    // pause and just get the flag.
    if (tCurrentThreadEx == this)
        fSleepEvent.WaitFor(INFINITE);
    return fTerminated.load();
}

void TThreadEx::SleepFor(uint32_t aMilliSeconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(aMilliSeconds));
}

TThreadEx *TThreadEx::CurrentThread()
{
    return tCurrentThreadEx;
}

void TThreadEx::Synchronize(const QString &aMethodName, const TSynchronizedMethod &aMethod, TObjectEx *aObject)
{
    TThreadEx *caller = tCurrentThreadEx;
    QString name = aMethodName;
    if (name.isEmpty()) {
        // An unnamed call is reported by an address: the function's own for a plain function
        // pointer, otherwise that of the std::function object.
        const void *code = &aMethod;
        if (auto target = aMethod.target<void (*)(TObjectEx *)>())
            code = reinterpret_cast<const void *>(*target);
        name = Format(QStringLiteral("0x%.8x"), {quint64(reinterpret_cast<quintptr>(code))});
    }
    if (!QCoreApplication::instance())
        RaiseWith(&ThrowAs<EThreadExException>, QStringLiteral("Trying to call Synchronize from a DLL context?"));

    if (IsMainThread()) {
        // Already on the main thread: the call runs at once.
        aMethod(aObject);
        return;
    }
    std::exception_ptr error;
    // Capturing by reference is enough, since RunOnMainThread returns only after the call has run.
    const auto call = [&aMethod, aObject] { aMethod(aObject); };
    // A thread without a TThreadEx gets the original exception back, and no wait state is recorded
    // for it.
    if (!caller) {
        RunOnMainThread(call, error);
        if (error)
            std::rethrow_exception(error);
        return;
    }
    TThreadList::SetThreadWaitState(true, QStringLiteral("Synchronizing..."));
    RunOnMainThread(call, error);
    TThreadList::SetThreadWaitState(false, QStringLiteral("Synchronized"));
    if (error)
        throw ESynchronizedException(
            Format(QStringLiteral("Synchronize (%s) raised an exception: %s"), {name, ExceptionMessage(error)}));
}

void TThreadEx::Synchronize(const QString &aMethodName, const std::function<void()> &aMethod)
{
    Synchronize(aMethodName, [&aMethod](TObjectEx *) { aMethod(); }, nullptr);
}

} // namespace vt
