// TTrueTypeCollection: recognises a TrueType/OpenType collection, lists its
// fonts with their names and extracts the selected ones into separate font
// files ("<prefix><index>.ttf", ".otf" for a font with CFF or CFF2 outlines).
#pragma once

#include "sfnt/GeneralFontInfo.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace vt {

class TProgressThreadEx;

class TTrueTypeCollection {
public:
    using TOnProgress = std::function<void(TTrueTypeCollection *, const QString &, int)>;

    // "ttcf" with version 1.0 or 2.0, at least 200 bytes, no font offset past
    // the end. Never raises; aNumFonts is 0 when the header does not match.
    static bool IsValidTrueTypeCollection(const QString &aFilename, int &aNumFonts);

    // One item per font, in collection order; an unknown header leaves the
    // list empty. Raise FontException "This is not a valid font file." for a
    // table record past the end or a tag listed twice in one font, and for a
    // collection of no fonts.
    void ExtractFontInfoFromFile(const QString &aFilename);
    void ExtractFontInfoFromStream(const QByteArray &aCollection);

    // Writes every selected font (the list must describe this collection);
    // raises as the listing does.
    // Once the calling thread is told to stop, no further font is read or
    // written; files already written stay.
    void SaveExtractedTrueTypeFontsToFileFromFile(const QString &aFilename, const QString &aDestFolder,
                                                  const QString &aDestPrefixFilename);
    void SaveExtractedTrueTypeFontsToFileFromStream(const QByteArray &aCollection, const QString &aDestFolder,
                                                    const QString &aDestPrefixFilename);
    // The file name font aIndex is extracted to; aCFF names an OpenType file.
    static QString ExtractedFileName(const QString &aDestFolder, const QString &aDestPrefixFilename, int aIndex,
                                     bool aCFF);
    // Whether the listed font aIndex holds CFF or CFF2 outlines.
    bool HasCFFOutlines(int aIndex) const;

    TGeneralFontInfoList TheGeneralFontInfoList;
    TOnProgress FOnProgress;
    TProgressThreadEx *CallingThread = nullptr;

private:
    bool stopRequested() const;
    void progress(const QString &aText, int aPercentage);

    qint64 FFontDataSize = 0;
    std::vector<bool> FCFFFonts;
};

} // namespace vt
