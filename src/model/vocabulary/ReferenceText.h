// Reading the text files of the reference data: a byte-order mark selects
// UTF-8 or UTF-16; without one the bytes are read in the 8-bit code page
// (Windows-1252), which leaves the ASCII files of the Unicode data unchanged.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vt {

QString DecodeReferenceText(const QByteArray &aData);
// The text split into lines at LF, CR LF or CR.
QStringList ReferenceTextLines(const QByteArray &aData);
// The lines of UTF-8 text (a leading byte-order mark is skipped).
QStringList Utf8TextLines(const QByteArray &aData);
// The bytes of a file, or none when it is missing or cannot be read.
QByteArray ReadReferenceFile(const QString &aFilename, bool *aOk = nullptr);

} // namespace vt
