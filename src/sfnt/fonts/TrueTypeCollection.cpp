/*
 * Lists the fonts of a collection and splits the selected ones into separate files. Both jobs
 * start with ReadHeader, which yields one offset per font, and leave the work on each font to
 * TTrueTypeCollectionFont. Listing must come first: extraction takes the selection and names from
 * TheGeneralFontInfoList and the file extension from FCFFFonts, matching all of them to the
 * offsets by index. Progress goes out through FOnProgress, and CallingThread, if set, can cut an
 * extraction short.
 */
#include "sfnt/fonts/TrueTypeCollection.h"

#include "framework/threading.progressthread.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "sfnt/fonts/TrueTypeCollectionFont.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vt {

namespace {

constexpr quint32 kCollectionTag = 0x74746366; // "ttcf"
constexpr qint64 kMinimumFileSize = 200;

// The font offsets of a collection header with a supported version; none
// for anything else.
bool ReadHeader(const QByteArray &aCollection, std::vector<quint32> &aOffsets)
{
    aOffsets.clear();
    TByteReader reader(aCollection);
    if (reader.ReadUInt32() != kCollectionTag)
        return false;
    const quint32 version = reader.ReadUInt32();
    if (version != 0x00010000 && version != 0x00020000)
        return false;
    const qint64 count = reader.ReadUInt32();
    // Compares the count with the bytes left before storing anything, so an absurd count fails
    // here instead of growing the vector. A count of 0 passes and gives an empty list, which
    // RefuseEmpty turns into an error for listing and extracting.
    if (!reader.CanRead(count * 4))
        return false;
    for (qint64 i = 0; i < count; ++i)
        aOffsets.push_back(reader.ReadUInt32());
    return true;
}

// A collection of no fonts has nothing to list or extract; saying nothing
// would look like success.
void RefuseEmpty(const std::vector<quint32> &aOffsets)
{
    if (aOffsets.empty())
        RaiseFontException(QStringLiteral("The font collection holds no fonts."));
}

QByteArray ReadFile(const QString &aFilename)
{
    QFile file(aFilename);
    if (!file.open(QIODevice::ReadOnly))
        RaiseFontExceptionFmt(QStringLiteral("Cannot open %s"), {aFilename});
    return file.readAll();
}

} // namespace

bool TTrueTypeCollection::IsValidTrueTypeCollection(const QString &aFilename, int &aNumFonts)
{
    aNumFonts = 0;
    try {
        QFile file(aFilename);
        if (!file.open(QIODevice::ReadOnly) || file.size() < kMinimumFileSize)
            return false;
        const QByteArray bytes = file.readAll();
        std::vector<quint32> offsets;
        if (!ReadHeader(bytes, offsets))
            return false;
        // Set before the offsets are checked, so the count can be above 0 even when the result is
        // false.
        aNumFonts = int(offsets.size());
        for (quint32 offset : offsets)
            if (offset > quint64(bytes.size()))
                return false;
        return true;
    } catch (...) {
        return false;
    }
}

void TTrueTypeCollection::ExtractFontInfoFromFile(const QString &aFilename)
{
    ExtractFontInfoFromStream(ReadFile(aFilename));
}

void TTrueTypeCollection::ExtractFontInfoFromStream(const QByteArray &aCollection)
{
    // Cleared before the header is read, so an unsupported header does not leave the fonts of an
    // earlier collection listed.
    TheGeneralFontInfoList.Clear();
    FCFFFonts.clear();
    FFontDataSize = aCollection.size();
    std::vector<quint32> offsets;
    if (!ReadHeader(aCollection, offsets))
        return;
    RefuseEmpty(offsets);
    for (quint32 offset : offsets) {
        TTrueTypeCollectionFont font;
        // Appends exactly one item to the list, and the next line adds its CFF flag; the two stay
        // index for index in step, as HasCFFOutlines requires.
        font.ExtractFontNameFromStream(aCollection, offset, TheGeneralFontInfoList);
        FCFFFonts.push_back(font.fCFFBasedOutlines);
    }
    // A collection is installed as one registry entry naming all its fonts.
    QStringList fullNames;
    for (int i = 0; i < TheGeneralFontInfoList.Count(); ++i)
        fullNames << TheGeneralFontInfoList.GetGeneralFontInfo(i)->FullFontName();
    const QString registryName = fullNames.join(QStringLiteral(" & ")) + QStringLiteral(" (TrueType)");
    // Needs a second pass, because the joined name is complete only after the last font: "Foo" and
    // "Foo Bold" both get "Foo & Foo Bold (TrueType)".
    for (int i = 0; i < TheGeneralFontInfoList.Count(); ++i)
        TheGeneralFontInfoList.GetGeneralFontInfo(i)->SetFontNameForRegistry(registryName);
}

QString TTrueTypeCollection::ExtractedFileName(const QString &aDestFolder, const QString &aDestPrefixFilename,
                                               int aIndex, bool aCFF)
{
    // An empty folder stays empty and gives a bare file name. Folder "out", prefix "font", index 2
    // and CFF outlines give "out/font2.otf".
    QString folder = aDestFolder;
    if (!folder.isEmpty() && !folder.endsWith(QDir::separator()) && !folder.endsWith(u'/'))
        folder += u'/';
    return folder + aDestPrefixFilename + QString::number(aIndex) + (aCFF ? QStringLiteral(".otf") : QStringLiteral(".ttf"));
}

bool TTrueTypeCollection::HasCFFOutlines(int aIndex) const
{
    // An index outside the list answers false, which leads to the extension ".ttf".
    return aIndex >= 0 && size_t(aIndex) < FCFFFonts.size() && FCFFFonts[size_t(aIndex)];
}

bool TTrueTypeCollection::stopRequested() const
{
    // Without a calling thread there is nothing to stop the extraction, so it runs to the end.
    return CallingThread && CallingThread->Terminated();
}

void TTrueTypeCollection::progress(const QString &aText, int aPercentage)
{
    if (FOnProgress)
        FOnProgress(this, aText, aPercentage);
}

void TTrueTypeCollection::SaveExtractedTrueTypeFontsToFileFromFile(const QString &aFilename,
                                                                   const QString &aDestFolder,
                                                                   const QString &aDestPrefixFilename)
{
    SaveExtractedTrueTypeFontsToFileFromStream(ReadFile(aFilename), aDestFolder, aDestPrefixFilename);
}

void TTrueTypeCollection::SaveExtractedTrueTypeFontsToFileFromStream(const QByteArray &aCollection,
                                                                     const QString &aDestFolder,
                                                                     const QString &aDestPrefixFilename)
{
    std::vector<quint32> offsets;
    if (!ReadHeader(aCollection, offsets))
        return;
    RefuseEmpty(offsets);
    int selected = 0;
    for (int i = 0; i < TheGeneralFontInfoList.Count(); ++i)
        selected += TheGeneralFontInfoList.GetGeneralFontInfo(i)->Selected ? 1 : 0;
    // Also keeps the divisions by selected below from dividing by zero.
    if (selected == 0)
        return;
    // The share of one font in whole percent. With 3 selected fonts step is 33; the second font
    // starts at base 33 and reports 44 when read and 55 when saved.
    const int step = 100 / selected;
    int extracted = 0;
    for (int k = 0; k < int(offsets.size()) && k < TheGeneralFontInfoList.Count(); ++k) {
        const TGeneralFontInfoItem &item = *TheGeneralFontInfoList.GetGeneralFontInfo(k);
        if (!item.Selected)
            continue;
        // Uses the index in the collection, not a running number: selecting fonts 0 and 2 gives
        // files numbered 0 and 2.
        const QString fileName = ExtractedFileName(aDestFolder, aDestPrefixFilename, k, HasCFFOutlines(k));
        const int base = extracted * 100 / selected;
        progress(QStringLiteral("Extract font ") + item.FullFontName(), base + step / 3);
        TTrueTypeCollectionFont font;
        if (!stopRequested())
            font.LoadFromStream(aCollection, offsets[size_t(k)]);
        progress(QStringLiteral("Saving font file ") + QFileInfo(fileName).fileName(), base + (2 * step) / 3);
        // Asked again because a stop may arrive while the font is loading. The font was then
        // perhaps never loaded, so it must not be written. The loop still runs on, reporting
        // progress without touching files.
        if (!stopRequested())
            font.SaveToFile(fileName);
        ++extracted;
    }
}

} // namespace vt
