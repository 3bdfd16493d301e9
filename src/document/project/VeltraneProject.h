// TVeltraneProject: a document's project: the project file's name and state,
// the font container it loads into and saves from, the editor settings and
// export settings that travel with it, and its metadata. It maps them onto
// the blocks of the project file ("META", "FONT", "XPRT", "PSET"; older files
// also "NOTE", "PROP", "LUTL", "GLYF", "ANCH", "KERN"), reads the older
// formats, reports progress and tracks what changed since the last save.
// Loading and saving run on a project thread (ProjectThreads.h).
#pragma once

#include "document/ProjectHolder.h"
#include "document/project/VeltraneProjectFile.h"
#include "document/project/VeltraneProjectMeta.h"
#include "document/project/VeltraneProjectSettings.h"
#include "framework/utils.meminifileex.h"
#include "model/vocabulary/FontDataTypes.enums.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace vt {

class TFontContainer;

enum TVXProjectState : qint32 {
    psNewProject = 0,
    psProjectFromFont = 1,
    psSavedProject = 2,
    psOlderProject = 3,
    psProjectFromIges = 4,
};

// Progress: sender, text, forced, percent.
using TProjectProgressEvent = std::function<void(TObjectEx *aSender, const QString &aText, bool aForced, int aPercent)>;
using TProjectNotifyEvent = std::function<void(TObjectEx *aSender)>;

// The file name, the font container and the name-change report are the
// holder's, through which the document controller sees its project.
class TVeltraneProject : public TProjectHolder {
public:
    VT_LOG_TAG("Project")

    TVeltraneProject();
    ~TVeltraneProject() override;
    TVeltraneProject(const TVeltraneProject &) = delete;
    TVeltraneProject &operator=(const TVeltraneProject &) = delete;

    // By state: the file name with extension for a project from a font, else
    // without folder and extension; "New Font Project" for one from IGES.
    QString Name() const;
    TVXProjectState State() const { return fState; }
    void SetState(TVXProjectState aState) { fState = aState; }

    TMemIniFileEx &ExportSettings() { return *fExportSettings; }
    TVeltraneProjectSettings &Settings() { return *fSettings; }
    TVeltraneProjectMeta &Meta() { return *fMeta; }
    TGridSettings &Grid() { return fSettings->Grid(); }
    TGuideLineSettings &GuideLines() { return fSettings->GuideLines(); }
    TMetricsSettings &Metrics() { return fSettings->Metrics(); }
    TAnchorSettings &Anchors() { return fSettings->Anchors(); }
    // "opencontours" of "options.ttf".
    int OpenContours() const override;
    void SetOpenContours(int aValue);

    bool MaskVisible = false;
    bool MaskSnapTo = false;
    bool ElementsSnapTo = false;
    TCompatibilityOptions ShowCompatibility{copOffset, copIncompatible};

    const QStringList &Warnings() const { return fWarnings; }
    bool HasWarnings() const { return !fWarnings.isEmpty(); }
    const QStringList &UserNotesLegacy() const { return fUserNotesLegacy; }
    bool IsDirty() const { return fIsDirty; }
    int Progress() const { return fProgress; }
    bool ProjectIsLoading() const { return fProjectIsLoading; }

    void SetOnProgress(TProjectProgressEvent aEvent) { fOnProgress = std::move(aEvent); }
    void SetOnFontModifiedClearNeeded(TProjectNotifyEvent aEvent) { fOnFontModifiedClearNeeded = std::move(aEvent); }
    // The newer-format questions of the container, put on the main thread.
    void SetOnNewerFormat(TNewerFormatCallback aCallback) { fOnNewerFormat = std::move(aCallback); }

    // The document's undo history, kept with the project; the history itself
    // is the controller's.
    TObjectEx *UndoStreamer() const { return fUndoStreamer.get(); }
    void SetUndoStreamer(std::unique_ptr<TObjectEx> aStreamer) { fUndoStreamer = std::move(aStreamer); }

    // Loads FileName into FontContainer (which must be set).
    void LoadFromFile();
    // Saves FontContainer and the rest into FileName, through a file in the
    // same folder that replaces the project only once it is complete.
    bool SaveToFile();
    void LoadAbort() { fAborted = true; }
    // The project file moved to the same name with ".bck", replacing an older
    // backup; nothing when there is no project file.
    void CreateBackup();
    void FontDirtyChanged(bool aValue);
    // The font changed in a way its undo history does not record (a switch
    // set directly on the font); the project stays modified until saved.
    void FontChangedOutsideHistory();
    void ClearDirtyAfterLoad();
    // Export settings of format 14 and older brought up to date.
    void UpgradeExportSettings();

    // The format version of the file last loaded.
    const TQZPVersionRec &FileVersion() const { return fFileVersion; }

private:
    void StepProgress(int aWeight);
    void DoProgress(const QString &aText, bool aForced, int aPercent);
    void RecalcDirty();
    void WriteBlock(const TBlockTagRec &aTag, QIODevice &aStream);
    void ReadBlocks(TVeltraneProjectFile &aFile);
    void ReadOlderBlocks(TVeltraneProjectFile &aFile);
    void ReadFontBlock(TVeltraneProjectFile &aFile, QIODevice &aStream);

    TVXProjectState fState = psNewProject;
    std::unique_ptr<TMemIniFileEx> fExportSettings;
    std::unique_ptr<TVeltraneProjectSettings> fSettings;
    std::unique_ptr<TVeltraneProjectMeta> fMeta;
    std::unique_ptr<TObjectEx> fUndoStreamer;
    QStringList fWarnings;
    QStringList fUserNotesLegacy;
    bool fSettingsDirty = false;
    bool fExportSettingsDirty = false;
    bool fFontDirty = false;
    bool fFontDirtyOutsideHistory = false;
    bool fIsDirty = false;
    int fProgress = 0;
    int fBeforeFontSaveProgress = 0;
    bool fProjectIsLoading = false;
    std::atomic<bool> fAborted{false};
    TQZPVersionRec fFileVersion;
    TProjectProgressEvent fOnProgress;
    TProjectNotifyEvent fOnFontModifiedClearNeeded;
    TNewerFormatCallback fOnNewerFormat;
};

} // namespace vt
