/*
 * Collects clipboard writes in a session and gives them to Qt's clipboard as one QMimeData at
 * closing. Format names become numbers in a registry, and each number leads to the MIME type under
 * which the data is stored. Writers need an open session; readers do not, and they see the pending
 * set once it has been changed. The registry has its own lock, while the session has none and
 * works with QClipboard, so session calls belong on the GUI thread.
 */
#include "framework/gui/utils.clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QIODevice>
#include <QImageReader>
#include <QMimeData>
#include <QMutex>
#include <QThread>
#include <QUrl>
#include <memory>

namespace vt {

namespace {

constexpr TClipboardFormat kFirstRegisteredFormat = 0xC000;

// Both maps are filled together under the lock and entries are never removed. Different names can
// share a MIME type: "Scalable Vector Graphics" and "image/svg+xml" get two numbers but reach the
// same data.
struct FormatRegistry {
    QMutex lock;
    QHash<QString, TClipboardFormat> byName; // folded name -> number
    QHash<TClipboardFormat, QString> mimeOf;
};

FormatRegistry &Registry()
{
    static FormatRegistry registry;
    return registry;
}

// Tries the table, then takes a name with a slash as a MIME type, and otherwise builds a private
// type. "My Data" is folded to "my data" and ends as "my%20data" behind the prefix.
QString MimeOfName(const QString &name)
{
    // Keys must be in folded lower case, because the lookup uses the folded name.
    static const QHash<QString, QString> known = {
        {QStringLiteral("rich text format"), QStringLiteral("text/rtf")},
        {QStringLiteral("scalable vector graphics"), QStringLiteral("image/svg+xml")},
        {QStringLiteral("portable document format"), QStringLiteral("application/pdf")},
        {QStringLiteral("encapsulated postscript"), QStringLiteral("application/postscript")},
        {QStringLiteral("adobe ai3"), QStringLiteral("application/illustrator")},
    };
    const QString folded = name.toCaseFolded();
    if (const auto it = known.constFind(folded); it != known.constEnd())
        return it.value();
    if (name.contains(u'/'))
        return name;
    return QStringLiteral("application/x-veltrane-") +
           QString::fromLatin1(QUrl::toPercentEncoding(folded, QByteArray(), QByteArrayLiteral(" ")));
}

// The open clipboard: what is put while it is open, handed over at closing.
struct ClipboardSession {
    bool open = false;
    // True only while pending holds a set; CurrentData() and PendingData() use pending on the
    // strength of this flag.
    bool modified = false;
    std::unique_ptr<QMimeData> pending;
};

ClipboardSession &Session()
{
    static ClipboardSession session;
    return session;
}

QClipboard *SystemClipboard()
{
    // A program without a GUI application object has no clipboard; the cast gives null for a plain
    // QCoreApplication and for no instance at all.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw EClipboardException(QStringLiteral("Cannot open clipboard"));
    return QGuiApplication::clipboard();
}

// What readers see: the set being built while it has been changed, else the
// system clipboard.
const QMimeData *CurrentData()
{
    // The returned object belongs to the session or to the clipboard, so use it at once and do not
    // keep it: a later change can replace it.
    ClipboardSession &s = Session();
    if (s.open && s.modified)
        return s.pending.get();
    return SystemClipboard()->mimeData();
}

void RequireOpen()
{
    if (!Session().open)
        throw EClipboardException(QStringLiteral("Clipboard is not open"));
}

QMimeData &PendingData()
{
    ClipboardSession &s = Session();
    if (!s.modified) {
        // Windows-like semantics: putting data without emptying first keeps
        // the formats already on the clipboard.
        s.pending = std::make_unique<QMimeData>();
        // Handing over a new set replaces the whole clipboard, so old formats survive only as
        // copies. With text/plain there and text/rtf put, the new set holds both.
        if (const QMimeData *current = SystemClipboard()->mimeData()) {
            for (const QString &format : current->formats())
                s.pending->setData(format, current->data(format));
        }
        // Set last, so if reading the clipboard throws, readers still see the system clipboard and
        // not a half-built set.
        s.modified = true;
    }
    return *s.pending;
}

} // namespace

TClipboardFormat RegisterClipboardFormat(const QString &name)
{
    FormatRegistry &r = Registry();
    // One lock covers both lookup and insertion, so two threads cannot give a name two numbers or
    // share one number between names.
    QMutexLocker locker(&r.lock);
    const QString folded = name.toCaseFolded();
    if (const auto it = r.byName.constFind(folded); it != r.byName.constEnd())
        return it.value();
    // The size is read before the insertion: the first name gets 0xC000 and the third, with two
    // entries present, 0xC002.
    const TClipboardFormat format = kFirstRegisteredFormat + TClipboardFormat(r.byName.size());
    r.byName.insert(folded, format);
    r.mimeOf.insert(format, MimeOfName(name));
    return format;
}

QString ClipboardFormatMime(TClipboardFormat format)
{
    FormatRegistry &r = Registry();
    QMutexLocker locker(&r.lock);
    return r.mimeOf.value(format);
}

QString ClipboardFormatMime(const QString &name)
{
    return MimeOfName(name);
}

bool TryOpenClipboard()
{
    ClipboardSession &s = Session();
    // Sessions do not nest: a second open fails until the first is closed.
    if (s.open || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    s.open = true;
    s.modified = false;
    s.pending.reset();
    return true;
}

void OpenClipboard()
{
    if (!TryOpenClipboard())
        throw EClipboardException(QStringLiteral("Cannot open clipboard"));
}

// Does nothing without an open session, and a session that put nothing leaves the system clipboard
// as it was.
void CloseClipboard()
{
    ClipboardSession &s = Session();
    if (!s.open)
        return;
    // The session is reset before the hand-over, because setMimeData() can signal the change at
    // once; a handler that reads then gets the new clipboard content and may open a session
    // itself.
    s.open = false;
    if (!s.modified)
        return;
    s.modified = false;
    std::unique_ptr<QMimeData> data = std::move(s.pending);
    SystemClipboard()->setMimeData(data.release()); // the clipboard owns it
}

bool IsClipboardOpen()
{
    return Session().open;
}

void EmptyClipboard()
{
    RequireOpen();
    ClipboardSession &s = Session();
    s.pending = std::make_unique<QMimeData>();
    // Marks the empty set as a change: later puts no longer copy the old formats, and closing
    // hands the set over even if nothing follows.
    s.modified = true;
}

void SetClipboardBytes(TClipboardFormat format, const char *data, qsizetype count)
{
    // QByteArray copies the bytes, so the caller may free its buffer afterwards. A negative count
    // makes Qt read up to the terminating zero.
    SetClipboardBytes(format, QByteArray(data, count));
}

void SetClipboardBytes(TClipboardFormat format, const QByteArray &data)
{
    RequireOpen();
    const QString mime = ClipboardFormatMime(format);
    if (mime.isEmpty())
        throw EClipboardException(QStringLiteral("Unknown clipboard format %1").arg(format));
    PendingData().setData(mime, data);
}

void SetClipboardUnicodeText(const QString &text)
{
    RequireOpen();
    PendingData().setText(text);
}

bool ClipboardHasFormat(TClipboardFormat format)
{
    const QString mime = ClipboardFormatMime(format);
    const QMimeData *data = CurrentData();
    return !mime.isEmpty() && data && data->hasFormat(mime);
}

// An empty result can mean an unknown number, a missing format or empty data; ClipboardHasFormat()
// tells whether the format is there.
QByteArray ClipboardBytes(TClipboardFormat format)
{
    const QString mime = ClipboardFormatMime(format);
    const QMimeData *data = CurrentData();
    return (!mime.isEmpty() && data) ? data->data(mime) : QByteArray();
}

QString ClipboardUnicodeText()
{
    const QMimeData *data = CurrentData();
    return data ? data->text() : QString();
}

void OpenClipboardRetry(const std::function<bool()> &tryOpen, const std::function<void(int ms)> &sleep,
                        const std::function<void()> &openOrRaise)
{
    constexpr int kQuietAttempts = 4;
    if (tryOpen())
        return;
    // The first try is immediate; this loop waits 100, 200, 300 and 400 ms before tries two to
    // five.
    for (int attempt = 1; attempt <= kQuietAttempts; ++attempt) {
        sleep(attempt * 100);
        if (tryOpen())
            return;
    }
    sleep((kQuietAttempts + 1) * 100);
    // The last try uses the raising variant, so the caller gets its exception and not a silent
    // failure.
    openOrRaise();
}

void OpenClipboardRetry()
{
    // The sleeps block the calling thread, so the window does not react while this waits.
    OpenClipboardRetry(&TryOpenClipboard, [](int ms) { QThread::msleep(ulong(ms)); }, &OpenClipboard);
}

void CloseClipboardSafe() noexcept
{
    // An exception leaving a noexcept function would end the program. The session is already
    // marked closed when the hand-over can throw, so a later open still works.
    try {
        CloseClipboard();
    } catch (...) {
        // closing is best effort; the caller's own error matters more
    }
}

void SaveStreamToClipboard(QIODevice &stream, const QString &formatName)
{
    // Returns before the format is registered or the session checked, so an empty stream does not
    // raise even when the clipboard is closed.
    if (stream.size() == 0)
        return;
    stream.seek(0);
    const QByteArray bytes = stream.readAll();
    SetClipboardBytes(RegisterClipboardFormat(formatName), bytes);
}

void LoadStreamFromClipboard(QIODevice &stream, const QString &formatName)
{
    const TClipboardFormat format = RegisterClipboardFormat(formatName);
    if (!ClipboardHasFormat(format))
        return;
    const QByteArray bytes = ClipboardBytes(format);
    // Writes at the stream's current position and does not shorten it, so pass an empty stream to
    // get exactly the clipboard's bytes.
    stream.write(bytes);
    stream.seek(0);
}

bool HasSVG()
{
    // The first name maps to image/svg+xml, while the second is already a MIME type and stays as
    // it is.
    for (const char *name : {"Scalable Vector Graphics", "image/x-inkscape-svg"}) {
        if (ClipboardHasFormat(RegisterClipboardFormat(QString::fromLatin1(name))))
            return true;
    }
    return false;
}

bool HasGraphic()
{
    const QMimeData *data = CurrentData();
    if (!data)
        return false;
    if (data->hasImage())
        return true;
    // Covers raw image files on the clipboard, such as image/png; the list depends on the image
    // plugins Qt finds.
    const QList<QByteArray> rasterTypes = QImageReader::supportedMimeTypes();
    for (const QString &format : data->formats()) {
        if (rasterTypes.contains(format.toLatin1()))
            return true;
    }
    // Vector artwork is looked up through the registry, so it is found under the same MIME types
    // that SaveStreamToClipboard() writes.
    for (const char *name : {"Portable Document Format", "application/pdf", "ADOBE AI3", "Scalable Vector Graphics",
                             "image/x-inkscape-svg", "Encapsulated PostScript"}) {
        if (ClipboardHasFormat(RegisterClipboardFormat(QString::fromLatin1(name))))
            return true;
    }
    return false;
}

} // namespace vt
