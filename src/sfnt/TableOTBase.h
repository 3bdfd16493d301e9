// TTableOTBase: a table kept as raw bytes for a model that parses and builds
// it elsewhere: the layout tables GSUB, GPOS and GDEF (the layout reader and
// writer) and CFF2 (the CFF2 importer). These classes only hold bytes and
// check their tag, so they share one file.
#pragma once

#include "sfnt/FontTable.h"

namespace vt {

class TTableOTBase : public TFontTable {
public:
    using TFontTable::TFontTable;

    // Copies the rest of the reader.
    void LoadFromStream(TByteReader &aReader) override;
    void SaveToStream(TByteWriter &aWriter) override { aWriter.WriteBytes(fData); }
    bool IsEmpty() const override { return fData.isEmpty(); }
    // aLength bytes from the reader's position (fewer when it ends first).
    virtual void CopyFrom(TByteReader &aReader, qint64 aLength);

    QByteArray &Data() { return fData; }
    const QByteArray &Data() const { return fData; }

protected:
    QByteArray fData;
};

class TTableGSUB : public TTableOTBase {
public:
    explicit TTableGSUB(const TTag &aTag = "GSUB");
    // The largest context length of the lookups, set by the layout writer.
    qint32 fMaxContext = 0;
};

class TTableGPOS : public TTableOTBase {
public:
    explicit TTableGPOS(const TTag &aTag = "GPOS");
    qint32 fMaxContext = 0;
};

class TTableGDEF : public TTableOTBase {
public:
    explicit TTableGDEF(const TTag &aTag = "GDEF");
};

class TTableCFF2 : public TTableOTBase {
public:
    explicit TTableCFF2(const TTag &aTag = "CFF2");
};

} // namespace vt
