// Clipboard access for the document controller, the glyph editor and the
// character-set dialog.
//
// Work on the clipboard is bracketed: open it (OpenClipboardRetry), empty it
// and put data under named formats, close it (CloseClipboardSafe). What is put
// while the clipboard is open is handed to the system clipboard as one set of
// formats when it closes, so readers always see the formats of one copy
// together.
//
// Named formats map to MIME types: "Rich Text Format" is text/rtf,
// "Scalable Vector Graphics" image/svg+xml, "Portable Document Format"
// application/pdf, "Encapsulated PostScript" application/postscript,
// "ADOBE AI3" application/illustrator; a name that is itself a MIME type
// ("image/x-inkscape-svg") is used as it is.
#pragma once

#include "framework/Exception.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace vt {

VT_DECLARE_EXCEPTION(EClipboardException, Exception);

using TClipboardFormat = unsigned;

// Registers a format name (names ignore case) and returns its number; the
// same name always gives the same number.
TClipboardFormat RegisterClipboardFormat(const QString &name);
// The MIME type a registered format travels under; empty for an unknown number.
QString ClipboardFormatMime(TClipboardFormat format);
QString ClipboardFormatMime(const QString &name);

// The plain open: false when the clipboard is held; OpenClipboard raises
// EClipboardException "Cannot open clipboard" instead.
bool TryOpenClipboard();
void OpenClipboard();
// Hands what was put since opening to the system clipboard and releases it.
void CloseClipboard();
bool IsClipboardOpen();
void EmptyClipboard();

// Puts bytes under a format; the clipboard must be open.
void SetClipboardBytes(TClipboardFormat format, const char *data, qsizetype count);
void SetClipboardBytes(TClipboardFormat format, const QByteArray &data);
// Puts text as the clipboard's Unicode text (text/plain).
void SetClipboardUnicodeText(const QString &text);
bool ClipboardHasFormat(TClipboardFormat format);
QByteArray ClipboardBytes(TClipboardFormat format);
QString ClipboardUnicodeText();

// Opens the clipboard, tolerating another program holding it briefly: after
// each failed attempt n (1, 2, ...) it sleeps n x 100 ms; the sixth attempt,
// after 1500 ms of sleeping in all, raises when it fails too.
void OpenClipboardRetry();
// The same with the attempt and the sleep given by the caller.
void OpenClipboardRetry(const std::function<bool()> &tryOpen, const std::function<void(int ms)> &sleep,
                        const std::function<void()> &openOrRaise);
// Closes the clipboard; never raises.
void CloseClipboardSafe() noexcept;

// Nothing for an empty stream; otherwise puts the whole stream under the named
// format (the stream is rewound first).
void SaveStreamToClipboard(QIODevice &stream, const QString &formatName);
// Copies the named format into the stream and rewinds it when the clipboard
// holds it; otherwise the stream stays untouched.
void LoadStreamFromClipboard(QIODevice &stream, const QString &formatName);

bool HasSVG();
// True when the clipboard holds a raster image or vector artwork that the
// paste commands can import.
bool HasGraphic();

} // namespace vt
