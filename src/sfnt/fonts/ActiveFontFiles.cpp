/*
 * Turns what fontconfig reports into plain Qt lists of font files, font folders and faces, and
 * keeps one sorted list of files for lookup. The free functions each load a configuration of their
 * own, copy its strings into QStrings and release it on return, so no result points into
 * fontconfig's memory. When the configuration cannot be loaded they return an empty list.
 * TActiveFontFiles fills its list through a lister function, and Contains relies on the order
 * ReadAll leaves behind.
 */
#include "sfnt/fonts/ActiveFontFiles.h"

#include <fontconfig/fontconfig.h>

#include <QDir>

#include <algorithm>
#include <memory>

namespace vt {

namespace {

// Appends one path per pattern, so a collection file with three faces comes out three times;
// TActiveFontFiles::ReadAll drops the repeats. A null set adds nothing.
void addFilesOfSet(FcFontSet *aSet, QStringList &aFiles)
{
    if (!aSet)
        return;
    for (int i = 0; i < aSet->nfont; ++i) {
        FcChar8 *file = nullptr;
        if (FcPatternGetString(aSet->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file)
            aFiles << QString::fromUtf8(reinterpret_cast<const char *>(file));
    }
}

} // namespace

QStringList FontconfigFontFiles()
{
    // A configuration of its own: the scan runs on a worker thread and must
    // not share the process's current one.
    std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcInitLoadConfigAndFonts(), &FcConfigDestroy);
    QStringList files;
    if (!config)
        return files;
    // Both sets belong to the configuration, so they are read while it lives and not destroyed
    // here.
    addFilesOfSet(FcConfigGetFonts(config.get(), FcSetSystem), files);
    addFilesOfSet(FcConfigGetFonts(config.get(), FcSetApplication), files);
    return files;
}

QStringList FontconfigSystemFontFolders()
{
    // The configuration alone: its folders are known without scanning them.
    std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcInitLoadConfig(), &FcConfigDestroy);
    QStringList folders;
    if (!config)
        return folders;
    // The slash on both sides makes the match stop at a folder boundary: with home /home/ann,
    // /home/ann itself and /home/ann/.fonts are left out, but /home/anna/fonts stays.
    const QString home = QDir::cleanPath(QDir::homePath()) + QLatin1Char('/');
    FcStrList *list = FcConfigGetFontDirs(config.get());
    while (FcChar8 *folder = list ? FcStrListNext(list) : nullptr) {
        const QString path = QDir::cleanPath(QString::fromUtf8(reinterpret_cast<const char *>(folder)));
        if (!(path + QLatin1Char('/')).startsWith(home))
            folders << path;
    }
    if (list)
        FcStrListDone(list);
    return folders;
}

namespace {

// Counts up through the values of one property until fontconfig reports no match; a property the
// pattern lacks gives an empty list.
QStringList patternStrings(FcPattern *aPattern, const char *aObject)
{
    QStringList values;
    FcChar8 *value = nullptr;
    for (int n = 0; FcPatternGetString(aPattern, aObject, n, &value) == FcResultMatch && value; ++n)
        values << QString::fromUtf8(reinterpret_cast<const char *>(value));
    return values;
}

} // namespace

QList<TFontconfigFace> FontconfigFacesBelow(const QString &aFolder)
{
    std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcInitLoadConfigAndFonts(), &FcConfigDestroy);
    QList<TFontconfigFace> faces;
    if (!config)
        return faces;
    const QString prefix = QDir::cleanPath(aFolder) + QLatin1Char('/');
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), &FcPatternDestroy);
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FILE, FC_FULLNAME, FC_FAMILY, FC_STYLE, nullptr), &FcObjectSetDestroy);
    // An empty pattern matches every font, and the object set names the properties the results
    // carry. Unlike the sets of FcConfigGetFonts, this one belongs to the caller and must be
    // destroyed.
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(
        FcFontList(config.get(), pattern.get(), objects.get()), &FcFontSetDestroy);
    for (int i = 0; set && i < set->nfont; ++i) {
        TFontconfigFace face;
        face.FileName = patternStrings(set->fonts[i], FC_FILE).value(0);
        // A face without a file has an empty name and is dropped here too.
        if (!QDir::cleanPath(face.FileName).startsWith(prefix))
            continue;
        face.FullNames = patternStrings(set->fonts[i], FC_FULLNAME);
        face.Families = patternStrings(set->fonts[i], FC_FAMILY);
        face.Styles = patternStrings(set->fonts[i], FC_STYLE);
        faces << face;
    }
    return faces;
}

void TActiveFontFiles::ReadAll()
{
    ReadAll(&FontconfigFontFiles);
}

void TActiveFontFiles::ReadAll(const TFontFileLister &aLister)
{
    fFiles = aLister();
    // std::unique only removes neighbours that are equal, and Contains searches by halves, so both
    // need this sort first.
    std::sort(fFiles.begin(), fFiles.end());
    fFiles.erase(std::unique(fFiles.begin(), fFiles.end()), fFiles.end());
}

bool TActiveFontFiles::Contains(const QString &aFileName) const
{
    return std::binary_search(fFiles.begin(), fFiles.end(), aFileName);
}

} // namespace vt
