/*
 * Runs the background thread that empties the log queue towards the pipe client, and keeps the
 * table of registered tag names. The constructor starts the thread, which empties the queue once
 * and then again after each wait on the event, until the destructor sets the stop flag and joins
 * it. One mutex guards both the queue and the tag table, while the state flags are atomics. The
 * unit functions at the end tie the client to its singleton and to the finalization of the units.
 */
#include "framework/debug.logging.client.h"

#include "framework/threading.threadex.h"
#include "framework/utils.initializer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <chrono>

namespace vt {

namespace {

struct TStandardTagName {
    int fTag;
    const char *fName;
};

constexpr TStandardTagName kStandardTags[] = {
    {ltInfo, "Info"},         {ltFontIssue, "FontIssue"},         {ltPerformance, "Performance"},
    {ltGarbage, "Garbage"},   {ltThread, "Thread"},               {ltSQLite, "SQLite"},
    {ltProgress, "Progress"}, {ltConsole, "Console"},             {ltObject, "Object"},
    {ltOrder, "Order"},       {ltRuntime, "Runtime"},             {ltCommunication, "Communication"},
    {ltImportant, "Important"}, {ltWarning, "Warning"},           {ltFatal, "Fatal"},
    {ltError, "Error"},
};

const QString kTagCommand = QStringLiteral("Tag=%d:%s");

} // namespace

TLogClient::TLogClient()
{
    fPipeClient = std::make_unique<TPipeClient>(QString(), QStringLiteral("KV_LogServer_1"));
    // The steady clock counts nanoseconds; without it, milliseconds.
    fIsHighResolution = std::chrono::steady_clock::is_steady;
    // Ticks per second in the unit of fStart: a difference of 1500000000 ticks at 1000000000 per
    // second is 1.5 seconds.
    fFrequency = fIsHighResolution ? 1000000000 : 1000;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    fStart = fIsHighResolution ? std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()
                               : std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    fActive.store(true);
    fRunning.store(true);
    // The thread uses this object at once, so it starts only after the other members are set.
    fThread = std::thread([this] { Execute(); });
}

TLogClient::~TLogClient()
{
    LogString(QStringLiteral("TLogClient Gotta go now..."), ltInfo);
    // The flag is set before the event, so a thread woken by the event finds it and leaves the
    // loop, which lets the join return.
    fTerminated.store(true);
    fEventObject.SetEvent();
    if (fThread.joinable())
        fThread.join();
    fActive.store(false);
}

int TLogClient::LogRegTag(const QString &aName)
{
    // Held over search and append, so two threads registering the same new name get one number.
    // LogCommand is called under this lock and must not take it, as std::mutex is not recursive.
    std::lock_guard<std::mutex> lock(fCriticalSection);
    for (int i = 0; i < fRegLogTags.size(); ++i) {
        if (fRegLogTags[i].compare(aName, Qt::CaseInsensitive) == 0)
            return kFirstRegisteredLogTag + i;
    }
    fRegLogTags.append(aName);
    // When the append makes the table two names long, the new name gets 1000 + 2 - 1 = 1001.
    const int tag = kFirstRegisteredLogTag + int(fRegLogTags.size()) - 1;
    LogCommand(SafeFormat(kTagCommand, {tag, aName}), ltInfo);
    return tag;
}

void TLogClient::SetActive(bool aValue)
{
    fActive.store(aValue);
    if (aValue)
        return;
    std::lock_guard<std::mutex> lock(fCriticalSection);
    fLogMessages.clear();
}

int TLogClient::QueueLength()
{
    std::lock_guard<std::mutex> lock(fCriticalSection);
    return int(fLogMessages.size());
}

void TLogClient::Execute()
{
    NameCurrentThread(QStringLiteral("TLogClient"));
    // An exception leaving a std::thread function would end the program through std::terminate.
    try {
        for (const TStandardTagName &tag : kStandardTags)
            LogCommand(SafeFormat(kTagCommand, {tag.fTag, tag.fName}), ltInfo);
        LogString(QStringLiteral("Started %s at %s"),
                  {QCoreApplication::applicationName(),
                   QDateTime::currentDateTime().toString(QStringLiteral("dddd, MMMM d, yyyy, 'at' hh:mm AP"))},
                  ltInfo);
        LogString(QStringLiteral("Version %s"), {QCoreApplication::applicationVersion()}, ltInfo);
        // Handles what was queued before the first wait.
        SendQueue();
        for (;;) {
            fEventObject.WaitFor();
            SendQueue();
            // Tested after SendQueue, so messages queued before the stop are still handled.
            if (fTerminated.load())
                break;
        }
    } catch (...) {
        // An error in the loop ends the thread; destruction still completes.
    }
    fRunning.store(false);
}

void TLogClient::SendQueue()
{
    TNamedPipeObjectList pending;
    {
        std::lock_guard<std::mutex> lock(fCriticalSection);
        // Swapping takes the whole queue at once and releases the lock before sending, so threads
        // that need the queue or the tag table do not wait for the pipe.
        pending.swap(fLogMessages);
    }
    for (const auto &message : pending)
        SendOne(*message);
}

void TLogClient::SendOne(TNamedPipeObject &aMessage)
{
    // Not connected to a viewer: nothing goes out.
    if (fLogSignature == 0)
        return;
    aMessage.ConnectID = fLogSignature;
    QString answer;
    fPipeClient->SendMessage(aMessage, answer);
}

namespace {

void LoggingInitializer(TInitializerEvent aEvent)
{
    switch (aEvent) {
    case ieRegister:
        TUnitInitializer::Register(&LoggingInitializer, 0);
        break;
    case ieInitialize:
        break;
    case ieFinalize:
        // Freeing the client runs its destructor, which waits for the thread to end.
        TSingleton<TLogClient>::FreeInstance();
        break;
    }
}

} // namespace

void InitializeLogClientUnit()
{
    TSingleton<TLogClient>::PrepareSingleton();
    LoggingInitializer(ieRegister);
}

void FinalizeLogClientUnit()
{
    TSingleton<TLogClient>::UnprepareSingleton();
}

} // namespace vt
