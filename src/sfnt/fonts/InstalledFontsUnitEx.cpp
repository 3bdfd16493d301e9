/*
 * Keeps the list of installed fonts in step with the disk by merging the batches of a scan thread
 * into fItems. Update zeroes each item's TouchCount and starts the thread; fontFilesRetrieved then
 * drops items of vanished files, fontProcessed updates or adds items and marks them, and finished
 * removes the unmarked ones. The global instance exists only between InitializeInstalledFontsUnit
 * and FinalizeInstalledFontsUnit.
 */
#include "sfnt/fonts/InstalledFontsUnitEx.h"

#include "sfnt/fonts/InstalledFontsThread.h"

#include <QFileInfo>

#include <algorithm>

namespace vt {

namespace {

std::unique_ptr<TInstalledFonts> gInstalledFonts;

QString canonicalPath(const QString &aFileName)
{
    // Qt returns an empty canonical path for a file that does not exist; the absolute path then
    // stands in, so two missing files do not compare equal as empty strings.
    const QString canonical = QFileInfo(aFileName).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(aFileName).absoluteFilePath() : canonical;
}

} // namespace

TInstalledFonts::TInstalledFonts() : TInstalledFonts(&FontconfigFontFiles) {}

TInstalledFonts::TInstalledFonts(TFontFileLister aLister) : fLister(std::move(aLister)) {}

TInstalledFonts::~TInstalledFonts()
{
    Stop();
}

TFontItem *TInstalledFonts::GetSafeItem(int aIndex) const
{
    return aIndex >= 0 && aIndex < Count() ? Items(aIndex) : nullptr;
}

void TInstalledFonts::ClearSelection()
{
    for (const auto &item : fItems)
        item->Selected = false;
}

void TInstalledFonts::Update()
{
    // Ends the old scan before the counters are reset: the thread's destructor waits for it, so
    // two scans do not mix their results in one list.
    fInstalledFontsThread.reset();
    fUpdating = true;
    fNumberOfFilesFound = 0;
    fNumberOfFilesProcessed = 0;
    for (const auto &item : fItems) {
        item->Selected = false;
        item->TouchCount = 0;
    }
    fInstalledFontsThread = std::make_unique<TInstalledFontsThread>(
        fLister, [this](TInstalledFontsThread *, const TActiveFontFiles &aFiles) { fontFilesRetrieved(aFiles); },
        [this](TInstalledFontsThread *, TRegistryFontFileItems &aBatch) { fontProcessed(aBatch); });
    fInstalledFontsThread->SetOnFinished(
        [this](TProgressThreadEx *aSender, TProgressThreadState aState, const QString &) {
            // A scan can run to its end after being told to stop, having skipped files; it counts
            // as complete only if it was not terminated.
            finished(aState == TProgressThreadState::tfCompleted && !static_cast<TThreadEx *>(aSender)->Terminated());
        });
    fInstalledFontsThread->Start();
}

void TInstalledFonts::Stop()
{
    // Both events go first, so whatever the ending thread still triggers reports to nobody. They
    // stay unset: a caller that updates again after Stop must set them again.
    fOnProgress = nullptr;
    fOnUpdated = nullptr;
    fInstalledFontsThread.reset();
}

void TInstalledFonts::fontFilesRetrieved(const TActiveFontFiles &aFiles)
{
    fNumberOfFilesFound = aFiles.Count();
    // Erasing destroys the items, so pointers taken from Items or FindSimilar for a vanished file
    // are invalid from here on.
    std::erase_if(fItems, [&aFiles](const auto &item) { return !aFiles.Contains(item->FileName); });
    if (fOnProgress)
        fOnProgress(this);
}

void TInstalledFonts::fontProcessed(TRegistryFontFileItems &aBatch)
{
    fNumberOfFilesProcessed += int(aBatch.size());
    for (const auto &file : aBatch)
        for (int i = 0; i < file->Count(); ++i) {
            const TRegistryFontInfoItem &font = file->Items(i);
            TFontItem *item = FindSimilar(file->FileName(), font.CollectionIndex, font);
            if (!item) {
                fItems.push_back(std::make_unique<TFontItem>());
                item = fItems.back().get();
                item->FileName = file->FileName();
                // Set only for a new item; a match already has this file name and index, since
                // FindSimilar compares both.
                item->CollectionIndex = font.CollectionIndex;
            }
            item->Assign(font);
            item->FileSize = file->FileSize();
            item->TouchCount = 1;
        }
    if (fOnProgress)
        fOnProgress(this);
}

void TInstalledFonts::finished(bool aCompleted)
{
    fUpdating = false;
    // A scan that was stopped has not seen every file: what it did not reach
    // is still installed as far as anyone knows.
    if (aCompleted)
        std::erase_if(fItems, [](const auto &item) { return item->TouchCount == 0; });
    if (fOnUpdated)
        fOnUpdated(this);
}

TFontItem *TInstalledFonts::FindSimilar(const QString &aFileName, int aCollectionIndex,
                                        const TBaseFontItem &aFontItem) const
{
    for (const auto &item : fItems)
        if (item->Weight == aFontItem.Weight && item->Regular == aFontItem.Regular &&
            item->Italic == aFontItem.Italic && item->CollectionIndex == aCollectionIndex &&
            item->FontFamilyName == aFontItem.FontFamilyName && item->FileName == aFileName)
            return item.get();
    return nullptr;
}

bool TInstalledFonts::InFontsRegistry(const QString &aFileName) const
{
    TActiveFontFiles files;
    // Asks the lister afresh on each call, so the answer depends neither on fItems nor on a scan
    // having run.
    files.ReadAll(fLister);
    const QString wanted = canonicalPath(aFileName);
    for (int i = 0; i < files.Count(); ++i)
        if (canonicalPath(files.Strings(i)) == wanted)
            return true;
    return false;
}

TInstalledFonts *GlobalInstalledFonts()
{
    return gInstalledFonts.get();
}

void InitializeInstalledFontsUnit()
{
    gInstalledFonts = std::make_unique<TInstalledFonts>();
}

void FinalizeInstalledFontsUnit()
{
    gInstalledFonts.reset();
}

} // namespace vt
