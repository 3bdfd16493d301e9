// Moving an in-memory INI file to and from texts and UTF-16 streams, and the
// 64-bit integer write of every INI file.
//
// The stream form is the INI file's lines as UTF-16 little-endian text, written
// with a byte-order mark and a CR LF after every line, read with or without the
// mark.
#pragma once

#include "framework/inifiles.h"

class QIODevice;

namespace vt {

// Reads the stream from its position to its end and replaces the content.
void LoadIniFromStream(TMemIniFile &iniFile, QIODevice &stream);
void LoadIniFromText(TMemIniFile &iniFile, const QString &text);
void SaveIniToStream(const TMemIniFile &iniFile, QIODevice &stream);
QString SaveIniToText(const TMemIniFile &iniFile);

struct TCustomIniFileHelper {
    // WriteString of the decimal text of Value.
    static void WriteInt64(TCustomIniFile &iniFile, const QString &Section, const QString &Ident, qint64 Value);
};

} // namespace vt
