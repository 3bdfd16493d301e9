// TWOFFExporter: turns a desktop sfnt font into a WOFF 1.0 or WOFF 2.0 web
// font. The font is held as raw tables (TSimpleTrueTypeFont); WOFF 1.0
// compresses each table with zlib, WOFF 2.0 transforms glyf/loca and
// compresses all tables as one Brotli stream.
//
// The glyph data of the WOFF 2.0 transform comes from a TWOFF2GlyphSource.
// Until fonts are imported into a font container for web export, the source
// decodes the raw glyf table (TRawGlyfSource); an importer-backed source
// plugs in at LoadTTFFromFile.
#pragma once

#include "framework/utils.exceptions.h"
#include "sfnt/woff/SimpleTrueTypeFont.h"
#include "sfnt/woff/WOFF2GlyfTransform.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

namespace vt {

class TWOFFExporter : public TObjectEx {
public:
    VT_LOG_TAG("TTF2WOFF")

    void LoadTTFFromFile(const QString &aFileName);
    // The same from bytes already in memory.
    void LoadTTFFromBytes(const QByteArray &aFont);

    // Each writes into memory first and then replaces the file.
    void SaveWOFFToFileWoff(const QString &aFileName);
    void SaveWOFFToFileWoff2(const QString &aFileName);
    // The files' bytes. Raise Exception "Input font does not contain a
    // (valid) HEAD table" for a font without head, EWOFFExportAborted once
    // Abort was called.
    QByteArray SaveWOFFToBytesWoff();
    QByteArray SaveWOFFToBytesWoff2();

    // May be called from another thread; the writer stops at its next check.
    void Abort() { fAborted = true; }

private:
    void checkAbort() const;
    // fontRevision of head as major and minor version.
    void fontRevision(quint16 &aMajor, quint16 &aMinor) const;
    // The transformed glyf when the font has glyf and loca and the transform
    // is not larger than the two; empty otherwise.
    QByteArray transformedGlyf();

    std::atomic<bool> fAborted{false};
    std::unique_ptr<TSimpleTrueTypeFont> fFontLight;
    std::unique_ptr<TWOFF2GlyphSource> fGlyphSource;
};

} // namespace vt
