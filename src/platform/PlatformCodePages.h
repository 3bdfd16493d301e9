// Conversions between Unicode text and the legacy code pages through the C
// library's iconv. Code pages are given by their Windows numbers (932, 936,
// 949, 950, 1361, 125x, the DOS pages 437 to 869, 874 and 10000 for Mac OS
// Roman); a conversion that the system cannot make, or input that is not valid
// in the source encoding, fails as a whole.
#pragma once

#include <QByteArray>
#include <QString>

namespace vt {

// The iconv name of a code page; empty for a number this layer does not know.
QByteArray PlatformCodePageCharset(int aCodePage);

// The text in the code page's bytes, without terminator. False when a
// character has no form in the code page or the code page is unknown.
bool PlatformUnicodeToCodePage(const QString &aText, int aCodePage, QByteArray &aBytes);
// The bytes read in the code page. False for an invalid or incomplete
// sequence or an unknown code page.
bool PlatformCodePageToUnicode(const QByteArray &aBytes, int aCodePage, QString &aText);

} // namespace vt
