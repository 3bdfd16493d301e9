#include "framework/utils.exceptionuploader.h"

#include "framework/CallStackSymbols.h"
#include "framework/System.h"
#include "framework/utils.exceptionhandler.h"
#include "framework/utils.hostlookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <mutex>

namespace vt {

namespace {

constexpr int kMaxUploads = 10;
constexpr int kMaxLines = 4096;
const char *const kUserAgent = "Mozilla/5.0 (compatible; Karvello)";

const char *const kDefaultServer = "https://www.karvello.com/error.php";
// Overrides the page for a whole process tree; the test harness points it at
// 127.0.0.1 so that no test run ever reaches the maker's site.
const char *const kServerVariable = "VELTRANE_REPORT_SERVER";

std::mutex gConfigLock;
QString gServerAddress;
std::atomic<uint32_t> gPassInterval {600000};

// The uploader created before the application object, waiting to be started
// once the application's event loop runs: its requests need the application,
// and a body that started without it could neither time out nor be aborted.
std::mutex gWaitingLock;
TExceptionUploaderInstance *gWaiting = nullptr;

void StartWaitingUploader()
{
    std::lock_guard<std::mutex> guard(gWaitingLock);
    if (gWaiting)
        gWaiting->Start();
    gWaiting = nullptr;
}

// Runs inside the application object's constructor: the start is queued, so
// the body begins once the application is complete and its loop runs.
void QueueWaitingUploader()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &StartWaitingUploader, Qt::QueuedConnection);
}

// Runs a request to its end on the calling (uploader) thread. A request still
// waiting when the thread is told to end is aborted: an offline machine must
// not hold up the program's exit until the transfer time-out.
struct TReplyResult {
    bool ok = false;
    QString body;
    QString error;
};

TReplyResult await(QNetworkReply *aReply, const TThreadEx &aThread)
{
    QEventLoop loop;
    QObject::connect(aReply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer terminationCheck;
    QObject::connect(&terminationCheck, &QTimer::timeout, &loop, [&] {
        if (aThread.Terminated())
            aReply->abort();
    });
    terminationCheck.start(50);
    if (!aReply->isFinished())
        loop.exec();
    TReplyResult result;
    result.ok = aReply->error() == QNetworkReply::NoError;
    result.error = aReply->errorString();
    result.body = QString::fromUtf8(aReply->readAll());
    aReply->deleteLater();
    return result;
}

// The server's name is looked up where the program's exit does not wait for
// it; a thread told to end stops waiting for the answer.
bool HostFound(const QUrl &aUrl, const TThreadEx &aThread, QString &aError)
{
    THostLookup lookup(aUrl);
    while (!lookup.Wait(50)) {
        if (aThread.Terminated()) {
            aError = QStringLiteral("Operation canceled");
            return false;
        }
    }
    aError = lookup.Error();
    return lookup.Found();
}

QNetworkRequest request(const QUrl &aUrl)
{
    QNetworkRequest request(aUrl);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(kUserAgent));
    request.setTransferTimeout(60000);
    return request;
}

} // namespace

TExceptionUploaderInstance::TExceptionUploaderInstance()
    : TThreadEx(QStringLiteral("TExceptionUploaderInstance"), QCoreApplication::instance() == nullptr)
    , fWaitSignal(std::make_unique<TEvent>(false, false))
{
    if (WasCreatedSuspended()) {
        static std::once_flag registered;
        std::call_once(registered, [] { qAddPreRoutine(&QueueWaitingUploader); });
        std::lock_guard<std::mutex> guard(gWaitingLock);
        gWaiting = this;
    }
}

TExceptionUploaderInstance::~TExceptionUploaderInstance()
{
    {
        std::lock_guard<std::mutex> guard(gWaitingLock);
        if (gWaiting == this)
            gWaiting = nullptr;
    }
    Terminate();
    WaitFor();
    fWaitSignal.reset();
}

void TExceptionUploaderInstance::SetServerAddress(const QString &aUrl)
{
    std::lock_guard<std::mutex> guard(gConfigLock);
    gServerAddress = aUrl;
}

QString TExceptionUploaderInstance::ServerAddress()
{
    std::lock_guard<std::mutex> guard(gConfigLock);
    if (!gServerAddress.isEmpty())
        return gServerAddress;
    const QString configured = qEnvironmentVariable(kServerVariable);
    return configured.isEmpty() ? QString::fromLatin1(kDefaultServer) : configured;
}

void TExceptionUploaderInstance::SetPassInterval(uint32_t aMilliSeconds)
{
    gPassInterval.store(aMilliSeconds);
}

QString TExceptionUploaderInstance::MarkerFileName(const QString &aReportFile)
{
    QString marker = aReportFile;
    if (marker.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive))
        marker.chop(4);
    return marker + QStringLiteral(".prd");
}

QStringList TExceptionUploaderInstance::LoadReportLines(const QString &aReportFile)
{
    QFile file(aReportFile);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"") + aReportFile + QStringLiteral("\". ") + file.errorString());
    const QByteArray bytes = file.readAll();
    const auto encoding = QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8);
    QStringDecoder decoder(encoding);
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    static const QRegularExpression kLineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(kLineBreak);
    // A final line break ends the last line; it does not start another one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString TExceptionUploaderInstance::ReportText(const QStringList &aLines)
{
    QString text;
    for (const QString &line : aLines)
        text += line + QStringLiteral("\r\n");
    return text;
}

void TExceptionUploaderInstance::WriteMarker(const QString &aReportFile, const QString &aContent)
{
    // A marker that cannot be written only means the report is offered again.
    QFile marker(MarkerFileName(aReportFile));
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        marker.write((aContent + QStringLiteral("\r\n")).toLocal8Bit());
}

TExceptionUploaderInstance::TDecision TExceptionUploaderInstance::Offer(const QString &aText)
{
    QUrl url(ServerAddress());
    url.setQuery(QStringLiteral("app=") + QString::fromLatin1(QUrl::toPercentEncoding(TSystemUtils::AppName()))
                 + QStringLiteral("&ver=") + QString::fromLatin1(QUrl::toPercentEncoding(TSystemUtils::AppVersion()))
                 + QStringLiteral("&size=") + QString::number(aText.size()));
    QString lookupError;
    if (!HostFound(url, *this, lookupError))
        return TDecision::dStop;
    QNetworkAccessManager client;
    const TReplyResult reply = await(client.get(request(url)), *this);
    if (!reply.ok)
        return TDecision::dStop;
    if (reply.body == QStringLiteral("Accept"))
        return TDecision::dAccept;
    if (reply.body == QStringLiteral("Discard"))
        return TDecision::dDiscard;
    return TDecision::dStop;
}

QString TExceptionUploaderInstance::Upload(const QString &aText)
{
    const QUrl server(ServerAddress());
    QString lookupError;
    if (!HostFound(server, *this, lookupError))
        return QStringLiteral("Error: ") + lookupError;
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    const auto addField = [form](const char *aName, const QString &aValue) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(QLatin1String(aName)));
        part.setBody(aValue.toUtf8());
        form->append(part);
    };
    addField("app", TSystemUtils::AppName());
    addField("ver", TSystemUtils::AppVersion());
    addField("data", aText);
    QNetworkAccessManager client;
    QNetworkReply *reply = client.post(request(server), form);
    form->setParent(reply);
    const TReplyResult result = await(reply, *this);
    if (!result.ok)
        return QStringLiteral("Error: ") + result.error;
    return result.body;
}

void TExceptionUploaderInstance::TerminateHook()
{
    if (fWaitSignal)
        fWaitSignal->SetEvent();
    // A request in progress notices the termination and aborts; the
    // carrier's end covers a body that never started as well.
    if (TThreadEx::CurrentThread() != this)
        WaitFor();
}

void TExceptionUploaderInstance::Execute()
{
    const QString folder = TExceptionHandler::ReportFolder();
    TDecision decision = TDecision::dNone;
    int uploads = 0;
    while (!CheckPaused() && uploads < kMaxUploads && decision != TDecision::dStop) {
        if (QFileInfo(folder).isDir()) {
            const QStringList reports = QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
            for (const QString &name : reports) {
                if (CheckPaused() || uploads >= kMaxUploads)
                    break;
                const QString path = QDir(folder).filePath(name);
                if (QFileInfo::exists(MarkerFileName(path)))
                    continue;
                const QStringList lines = LoadReportLines(path);
                if (lines.size() > kMaxLines) {
                    WriteMarker(path, QStringLiteral("Ignored - Too Large"));
                    continue;
                }
                // A fatal signal's report holds bare addresses; this build names them.
                const QString text = SymbolizeReport(ReportText(lines));
                // After a discard no further offers are made in this run.
                if (decision == TDecision::dNone || decision == TDecision::dAccept)
                    decision = Offer(text);
                if (decision == TDecision::dStop || Terminated())
                    break;
                if (decision == TDecision::dDiscard) {
                    WriteMarker(path, QStringLiteral("Ignored"));
                    continue;
                }
                const QString answer = Upload(text);
                if (Terminated())
                    break; // an aborted upload is offered again next run
                WriteMarker(path, answer);
                fUploadCount = ++uploads;
            }
        }
        ++fPassCount;
        fWaitSignal->WaitFor(gPassInterval.load());
    }
}

void ExceptionUploaderInitializer(TInitializerEvent aEvent)
{
    switch (aEvent) {
    case ieRegister:
        TUnitInitializer::Register(&ExceptionUploaderInitializer, 9);
        break;
    case ieInitialize:
        TExceptionUploader::Instance();
        break;
    case ieFinalize:
        TExceptionUploader::FreeInstance();
        break;
    }
}

void InitializeExceptionUploaderUnit()
{
    TExceptionUploader::PrepareSingleton();
    ExceptionUploaderInitializer(ieRegister);
}

void FinalizeExceptionUploaderUnit()
{
    TExceptionUploader::UnprepareSingleton();
}

} // namespace vt
