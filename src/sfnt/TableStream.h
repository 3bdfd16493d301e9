// TTableStream: a table the program keeps as raw bytes and writes back
// unchanged: the TrueType hinting tables (TTableHinting: cvt, fpgm, prep) and
// every table it does not interpret (TTableUnknown). The font container keeps
// them, and the project file stores them in a record form of their own.
#pragma once

#include "sfnt/FontTable.h"

class QIODevice;

namespace vt {

class TTableStream : public TFontTable {
public:
    using TFontTable::TFontTable;

    void LoadFromStream(TByteReader &aReader) override;
    // An empty table writes no bytes.
    void SaveToStream(TByteWriter &aWriter) override;

    // The project record: the byte count as a little-endian int32, then the
    // bytes. Loading empties the table first; a count the stream cannot
    // deliver raises the stream's read error.
    void SaveToStreamEx(QIODevice &aStream) const;
    void LoadFromStreamEx(QIODevice &aStream);

    QByteArray &Stream() { return fStream; }
    const QByteArray &Stream() const { return fStream; }
    void Clear() { fStream.clear(); }

private:
    QByteArray fStream;
};

class TTableHinting : public TTableStream {
public:
    using TTableStream::TTableStream;
};

class TTableUnknown : public TTableStream {
public:
    using TTableStream::TTableStream;
};

} // namespace vt
