/*
 * Passes the document's clipboard calls on to the system clipboard and keeps one shared instance
 * installed for the program. After Open, the first non-empty SetData or SetText clears the old
 * content and later ones add their formats beside it, until the next Open starts over. Format
 * names are registered on each use to get the identifier the system calls take.
 */
#include "gui/shell/SystemClipboard.h"

#include "framework/gui/utils.clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vt::shell {

namespace {

TSystemClipboard *gClipboard = nullptr;

} // namespace

void TSystemClipboard::Open()
{
    OpenClipboardRetry();
    fEmptied = false;
}

void TSystemClipboard::Close() noexcept
{
    CloseClipboardSafe();
}

void TSystemClipboard::EmptyOnce()
{
    if (fEmptied)
        return;
    EmptyClipboard();
    fEmptied = true;
}

void TSystemClipboard::SetData(const QString &aFormat, const QByteArray &aData)
{
    // Returning before EmptyOnce means that empty data leaves the clipboard's old content in
    // place.
    if (aData.isEmpty())
        return;
    EmptyOnce();
    SetClipboardBytes(RegisterClipboardFormat(aFormat), aData);
}

void TSystemClipboard::SetText(const QString &aText)
{
    if (aText.isEmpty())
        return;
    EmptyOnce();
    SetClipboardUnicodeText(aText);
}

QString TSystemClipboard::Text() const
{
    return ClipboardUnicodeText();
}

QByteArray TSystemClipboard::Data(const QString &aFormat) const
{
    return ClipboardBytes(RegisterClipboardFormat(aFormat));
}

bool TSystemClipboard::HasFormat(const QString &aFormat) const
{
    return ClipboardHasFormat(RegisterClipboardFormat(aFormat));
}

QImage TSystemClipboard::Bitmap() const
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasImage() ? clipboard->image() : QImage();
}

void InitializeSystemClipboardUnit()
{
    if (!gClipboard)
        gClipboard = new TSystemClipboard;
    // A repeated call installs the same instance again.
    InstallDocumentClipboard(gClipboard);
}

void FinalizeSystemClipboardUnit()
{
    // Uninstalled before the delete, so the document is not left with a dangling pointer.
    InstallDocumentClipboard(nullptr);
    delete gClipboard;
    gClipboard = nullptr;
}

} // namespace vt::shell
