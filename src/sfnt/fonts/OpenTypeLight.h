// TOpenTypeLight: the names, the OS/2 style facts and the kind of a single
// OpenType or TrueType file, read without building a font (only the name and
// OS/2 tables are read), for the lists of installed and dropped fonts.
#pragma once

#include "sfnt/FontTables.h"
#include "sfnt/GeneralFontInfo.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace vt {

class TOpenTypeLight {
public:
    TOpenTypeLight();
    ~TOpenTypeLight();

    // A quick test that never raises: at least 200 bytes and a head record
    // inside the file; a file not named .ttf or .otf must also have 6 to 40
    // tables and a known sfnt version.
    static bool IsValidOpenTypeFont(const QString &aFilename);

    // Raise FontException "This is not a valid font file." for a table record
    // reaching past the end of the data.
    void ExtractFontInfoFromFile(const QString &aFilename);
    void ExtractFontInfoFromStream(const QByteArray &aFont);

    TGeneralFontInfoItem &GeneralFontInfoItem() const { return *fGeneralFontInfoItem; }
    const TFontTables &FontTables() const { return fFontTables; }
    int PrefPlatformID() const { return fPrefPlatformID; }
    int PrefPlatformSpecificEncodingID() const { return fPrefPlatformSpecificEncodingID; }

private:
    void scanCmap(TByteReader aCmap);

    quint32 fVersion = 0;
    TFontTables fFontTables;
    qint64 fFontDataSize = 0;
    int fPrefPlatformID = -1;
    int fPrefPlatformSpecificEncodingID = -1;
    std::unique_ptr<TGeneralFontInfoItem> fGeneralFontInfoItem;
};

} // namespace vt
