// The "Extract Fonts from OpenType Font Collection Wizard": a collection file,
// a destination folder and a file-name prefix on the first page, the fonts to
// write on the second; TExportFromTTCThread then writes each chosen font as a
// single font file while the progress dialog shows.
#pragma once

#include "framework/gui/Forms.KVBase.h"
#include "framework/threading.progressthread.h"
#include "sfnt/fonts/TrueTypeCollection.h"

class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace vt::shell {
class TAppSettings;
}

namespace vt::dialogs {

void RegisterExtractFromTTCSnippets();

// The destination proposed for a collection: its own folder, or the
// documents folder when it lies in one of aSystemFontFolders.
QString ProposedDestinationFolder(const QString &aFileName, const QStringList &aSystemFontFolders);

class TExtractFromTTCForm : public TKVBaseForm {
    Q_OBJECT
public:
    TExtractFromTTCForm(QWidget *aOwner, shell::TAppSettings &aSettings, const QStringList &aSystemFontFolders);

    // The source, the proposed folder and prefix.
    void SetFileName(const QString &aFileName);
    void Initialize();
    // "&Next >" on the first page, "&Finish" on the second.
    void Next();
    void Back();

    QString FFilename;
    TTrueTypeCollection TheTrueTypeCollection;

    QStackedWidget *tc1;
    QLineEdit *edSourceFile;
    QLineEdit *edDestinationFolder;
    QLineEdit *edDestinationFilePrefix;
    QTreeWidget *lvTrueTypeFonts;
    QPushButton *btnBack;
    QPushButton *btnNext;

private:
    void UpdateNext();
    void BrowseSource();
    void BrowseDestination();

    shell::TAppSettings &fSettings;
    QStringList fSystemFontFolders;
};

class TExportFromTTCThread : public TProgressThreadEx {
public:
    TExportFromTTCThread(TTrueTypeCollection &aCollection, const QString &aSourceFileName, const QString &aDestFolder,
                         const QString &aDestFilePrefix);
    ~TExportFromTTCThread() override;
    void DoWork() override;

private:
    TTrueTypeCollection &fCollection;
    QString fSourceFileName;
    QString fDestFolder;
    QString fDestFilePrefix;
};

} // namespace vt::dialogs
