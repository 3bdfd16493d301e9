/*
 * Keeps clipboard formats in memory and hands out the clipboard the process uses. Open starts a
 * new round, and the first non-empty data placed in it drops the old entries and bitmap; later
 * data is added or replaces its own format. DocumentClipboard returns the installed clipboard, or
 * else a built-in memory one.
 */
#include "document/DocumentClipboard.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

namespace vt {

namespace {

TDocumentClipboard *gInstalled = nullptr;

} // namespace

TDocumentClipboard::~TDocumentClipboard() = default;

const QString TMemoryClipboard::kTextFormat = QStringLiteral("text/plain");

QString TDocumentClipboard::Text() const
{
    return QString::fromUtf8(Data(TMemoryClipboard::kTextFormat));
}

void TMemoryClipboard::Open()
{
    if (fOpen)
        RaiseFontException(QStringLiteral("Cannot open clipboard"));
    fOpen = true;
    fEmptied = false;
}

void TMemoryClipboard::Close() noexcept
{
    fOpen = false;
}

void TMemoryClipboard::place(const QString &aFormat, const QByteArray &aData)
{
    // Checked before the emptying, so a copy that places only empty data or text leaves the
    // previous content in place.
    if (aData.isEmpty())
        return;
    if (!fEmptied) {
        fEntries.clear();
        fBitmap = QImage();
        fEmptied = true;
    }
    for (TEntry &entry : fEntries)
        if (entry.fFormat == aFormat) {
            // Placing a format again keeps its original position in the order.
            entry.fData = aData;
            return;
        }
    fEntries.append({aFormat, aData});
}

void TMemoryClipboard::SetData(const QString &aFormat, const QByteArray &aData)
{
    place(aFormat, aData);
}

void TMemoryClipboard::SetText(const QString &aText)
{
    place(kTextFormat, aText.toUtf8());
}

QByteArray TMemoryClipboard::Data(const QString &aFormat) const
{
    for (const TEntry &entry : fEntries)
        if (entry.fFormat == aFormat)
            return entry.fData;
    return {};
}

bool TMemoryClipboard::HasFormat(const QString &aFormat) const
{
    for (const TEntry &entry : fEntries)
        if (entry.fFormat == aFormat)
            return true;
    return false;
}

void TMemoryClipboard::Assign(const QList<TEntry> &aEntries, const QImage &aBitmap)
{
    fEntries = aEntries;
    fBitmap = aBitmap;
}

void InstallDocumentClipboard(TDocumentClipboard *aClipboard)
{
    gInstalled = aClipboard;
}

TDocumentClipboard &DocumentClipboard()
{
    // Built at the first call and kept while another clipboard is installed, so its content is
    // back after an uninstall.
    static TMemoryClipboard own;
    return gInstalled ? *gInstalled : own;
}

} // namespace vt
