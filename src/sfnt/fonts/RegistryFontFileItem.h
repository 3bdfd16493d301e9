// TRegistryFontFileItem: one installed font file and the fonts found in it,
// as the scan thread hands them to the main thread in batches.
#pragma once

#include "sfnt/fonts/BaseFontItem.h"

#include <QString>

#include <memory>
#include <vector>

namespace vt {

class TRegistryFontInfoItem : public TBaseFontItem {
public:
    QString FullFontNameKnownByWindows;
    QString FontNameForRegistry;
    int CollectionIndex = -1; // the font's index in a collection, -1 for a single font
};

class TRegistryFontFileItem {
public:
    explicit TRegistryFontFileItem(const QString &aFileName) : fFileName(aFileName) {}

    // Reads the file's fonts: one for a single font file (kind fdtError when
    // it cannot be read), one per font of a collection (a font that cannot be
    // read ends the list), none for other files and missing files.
    void ProcessFiles();

    const QString &FileName() const { return fFileName; }
    qint64 FileSize() const { return fFileSize; }
    int Count() const { return int(fItems.size()); }
    const TRegistryFontInfoItem &Items(int aIndex) const { return *fItems.at(size_t(aIndex)); }

private:
    std::vector<std::unique_ptr<TRegistryFontInfoItem>> fItems;
    QString fFileName;
    qint64 fFileSize = 0;
};

using TRegistryFontFileItems = std::vector<std::unique_ptr<TRegistryFontFileItem>>;

} // namespace vt
