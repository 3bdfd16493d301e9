/*
 * Turns one font file into a list of plain info items. ProcessFiles tests for a single font first
 * and for a collection second, and copies what the face readers return through infoItem. Read
 * errors from those readers are absorbed here, so a damaged file still yields an entry or a
 * shorter list.
 */
#include "sfnt/fonts/RegistryFontFileItem.h"

#include "framework/Exception.h"
#include "sfnt/fonts/FontFileFaces.h"

#include <QFileInfo>

namespace vt {

namespace {

std::unique_ptr<TRegistryFontInfoItem> infoItem(const TGeneralFontInfoItem &aFace, int aCollectionIndex)
{
    auto item = std::make_unique<TRegistryFontInfoItem>();
    item->FullFontNameKnownByWindows = aFace.FullFontNameKnownByWindows();
    item->FontNameForRegistry = aFace.FontNameForRegistry();
    item->FontFamilyName = aFace.FontFamilyName();
    item->Style = aFace.FontStyle();
    item->Weight = aFace.Weight;
    item->Italic = aFace.Italic;
    item->Regular = aFace.IsRegular;
    item->FVFontType = aFace.FVFontType;
    item->CollectionIndex = aCollectionIndex;
    return item;
}

} // namespace

void TRegistryFontFileItem::ProcessFiles()
{
    fItems.clear();
    const QFileInfo info(fFileName);
    if (!info.isFile())
        return;
    fFileSize = info.size();
    int numFonts = 0;
    if (IsSingleFontFile(fFileName)) {
        TGeneralFontInfoItem failed;
        // Stands in for an unreadable single font, which keeps the file in the list with kind
        // fdtError.
        failed.FVFontType = fdtError;
        try {
            fItems.push_back(infoItem(*ReadSingleFontFace(fFileName), -1));
        } catch (const std::exception &) {
            fItems.push_back(infoItem(failed, -1));
        }
    } else if (IsFontCollectionFile(fFileName, numFonts)) {
        std::vector<std::unique_ptr<TGeneralFontInfoItem>> faces;
        try {
            ReadCollectionFaces(fFileName, faces);
        } catch (const std::exception &) {
            // The fonts before the one that cannot be read are listed.
        }
        // The faces come in collection order, so the position serves as collection index.
        for (size_t i = 0; i < faces.size(); ++i)
            fItems.push_back(infoItem(*faces[i], int(i)));
    }
}

} // namespace vt
