// The kind of a path the program opens, told apart by its name, whether it
// is a file or a folder and a file's first bytes: the one rule that opening
// a document and the developer tool share, so both read a path alike.
#pragma once

#include <QByteArray>
#include <QString>

namespace vt {

enum class TFontPathKind { Missing, UnknownFolder, UFO, Sfnt, Project, Backup, WOFF, Designspace, Glyphs, GlyphsPackage };

// The kind of the path; a property list inside a source folder opens the
// folder, so aWorkingPath may become the folder holding it.
TFontPathKind FontPathKind(QString &aWorkingPath);

// Where the font wrapped by a ".bak" backup starts: the offset stored
// little-endian in bytes 4 to 7. Raises EStreamReadError when the file is too
// short or the offset leaves no room for a font's offset table.
qint64 BackupFontOffset(const QByteArray &aBytes, const QString &aFileName);

} // namespace vt
