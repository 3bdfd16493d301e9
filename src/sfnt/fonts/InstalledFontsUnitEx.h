// TInstalledFonts: the process-wide list of the fonts installed on the
// system, one TFontItem per font (a collection gives one per font in it).
// Update starts a background scan (TInstalledFontsThread) whose results are
// merged on the main thread: a font found again keeps its item, so the
// dialog's selection and references survive a rescan; fonts no longer found
// are dropped. Every change happens on the main thread, so the list takes no
// lock.
#pragma once

#include "framework/utils.exceptions.h"
#include "sfnt/fonts/ActiveFontFiles.h"
#include "sfnt/fonts/BaseFontItem.h"
#include "sfnt/fonts/RegistryFontFileItem.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vt {

class TInstalledFontsThread;

class TFontItem : public TBaseFontItem {
public:
    QString FileName;
    qint64 FileSize = 0;
    int CollectionIndex = -1;
    int TouchCount = 0; // 1 once seen in the current scan
    bool Selected = false;
};

using TFontItemList = QList<TFontItem *>;

class TInstalledFonts : public TObjectEx {
public:
    using TListEvent = std::function<void(TInstalledFonts *aSender)>;

    // Lists the installed files through fontconfig.
    TInstalledFonts();
    // Lists them through aLister instead.
    explicit TInstalledFonts(TFontFileLister aLister);
    ~TInstalledFonts() override;

    int Count() const { return int(fItems.size()); }
    TFontItem *Items(int aIndex) const { return fItems.at(size_t(aIndex)).get(); }
    // None for an index outside the list.
    TFontItem *GetSafeItem(int aIndex) const;
    void ClearSelection();

    // Starts a scan, ending one still running first.
    void Update();
    // Ends a running scan without reporting anything more; items of files the
    // scan did not reach stay.
    void Stop();
    bool Updating() const { return fUpdating; }
    int NumberOfFilesFound() const { return fNumberOfFilesFound; }
    int NumberOfFilesProcessed() const { return fNumberOfFilesProcessed; }

    void SetOnUpdated(TListEvent aEvent) { fOnUpdated = std::move(aEvent); }
    void SetOnProgress(TListEvent aEvent) { fOnProgress = std::move(aEvent); }

    // The item of the same file (exact path), collection index, family name
    // (exact), weight, regular and italic flags; the style is not compared.
    TFontItem *FindSimilar(const QString &aFileName, int aCollectionIndex, const TBaseFontItem &aFontItem) const;
    // True when aFileName names one of the installed font files; paths are
    // compared after resolving links and relative parts.
    bool InFontsRegistry(const QString &aFileName) const;

private:
    void fontFilesRetrieved(const TActiveFontFiles &aFiles);
    void fontProcessed(TRegistryFontFileItems &aBatch);
    void finished(bool aCompleted);

    std::vector<std::unique_ptr<TFontItem>> fItems;
    TFontFileLister fLister;
    TListEvent fOnUpdated;
    TListEvent fOnProgress;
    int fNumberOfFilesProcessed = 0;
    int fNumberOfFilesFound = 0;
    bool fUpdating = false;
    std::unique_ptr<TInstalledFontsThread> fInstalledFontsThread;
};

// The process-wide list; none before the unit's initialization.
TInstalledFonts *GlobalInstalledFonts();

void InitializeInstalledFontsUnit();
void FinalizeInstalledFontsUnit();

} // namespace vt
