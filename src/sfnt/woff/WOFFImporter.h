// TWOFFImporter: reads a WOFF 1.0 or WOFF 2.0 file and rebuilds the sfnt font
// it carries, as raw tables that SaveTTFToStream writes out. The signature
// chooses the format; WOFF 2.0 collections are refused.
//
// A file cannot make the reader allocate more than it promises: WOFF 1.0
// tables must fit in the header's sfnt size, which has a fixed ceiling, and
// the WOFF 2.0 Brotli stream is inflated only up to the sum of the lengths
// its directory announces. Both are checked before any buffer is made.
#pragma once

#include "framework/utils.exceptions.h"
#include "sfnt/woff/SimpleTrueTypeFont.h"
#include "sfnt/woff/WOFFFormat.h"

#include <QIODevice>
#include <QString>

namespace vt {

class TStreamGuard;

class TWOFFImporter : public TObjectEx {
public:
    VT_LOG_TAG("WOFF2TTF")
    TExceptionClass ExceptionClass() const override { return &ThrowAs<EWOFFException>; }

    void LoadWOFFFromFile(const QString &aFileName);
    // Reads from the stream's start through a bounds-checking guard.
    void LoadWOFFFromStream(QIODevice &aStream);
    void SaveTTFToStream(QIODevice &aStream);
    void SaveTTFToFile(const QString &aFileName);

    // 1 or 2 once a header was read.
    int WoffVersion() const { return fWoffVersion; }
    const TSimpleTrueTypeFont &FontLight() const { return fFontLight; }
    TSimpleTrueTypeFont &FontLight() { return fFontLight; }
    const TWOFF1Header &HeaderWOFF1() const { return fHeaderWOFF1; }
    const TWOFF2Header &HeaderWOFF2() const { return fHeaderWOFF2; }

    // True for a file of at least 100 bytes that starts with "wOFF" or
    // "wOF2"; false for anything else, including a file that cannot be read.
    static bool IsWOFFFile(const QString &aFileName);

private:
    void readWOFF1Tables(TStreamGuard &aGuard);
    void readWOFF2Tables(TStreamGuard &aGuard);
    void rebuildTransformedGlyf();

    TSimpleTrueTypeFont fFontLight;
    int fWoffVersion = 0;
    TWOFF1Header fHeaderWOFF1;
    TWOFF2Header fHeaderWOFF2;
};

} // namespace vt
