// The 8-bit code page that tags, PostScript names and other single-byte texts
// of font data are converted with. It is always Windows-1252, so that results
// never depend on the machine's locale.
#pragma once

#include <QByteArray>
#include <QString>

namespace vt {

// The character of a byte.
char16_t AnsiByteToUnicode(quint8 byte);
// The byte of a character; a character outside the code page gives '?' and
// false through ok.
quint8 UnicodeToAnsiByte(char16_t ch, bool *ok = nullptr);

QString AnsiToString(const QByteArray &bytes);
QByteArray StringToAnsi(const QString &text);

} // namespace vt
