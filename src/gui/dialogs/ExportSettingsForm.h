// TExportSettingsForm: the export settings of one document's project, for
// desktop fonts (section "options.ttf") and web fonts ("options.woff"), in
// three styles: before a desktop export, before a web export, and as the plain
// settings dialog with both pages. Lists store their position (the "instances"
// list swaps its last two), the output folder its text. Nothing is written
// unless the dialog closes with OK, so a refused OK and a later Cancel leave
// the project as it was.
#pragma once

#include "framework/gui/Forms.KVBase.h"

#include <map>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vt {
class TFontContainer;
class TMemIniFileEx;
namespace shell {
class TAppSettings;
}
} // namespace vt

namespace vt::dialogs {

enum TExportSettingsFormStyle { esfsExportFont = 0, esfsExportWebfont = 1, esfsSettings = 2 };

void RegisterExportSettingsSnippets();

// The stored "instances" value of a list position and back.
int InstancesPositionOfStored(int aStored);
int InstancesStoredOfPosition(int aPosition);

class TExportSettingsForm : public TKVBaseForm {
    Q_OBJECT
public:
    // aProjectFolder: the folder of the project's file, empty when unsaved.
    TExportSettingsForm(QWidget *aOwner, TMemIniFileEx &aSettings, TFontContainer &aFont,
                        shell::TAppSettings &aAppSettings, const QString &aProjectFolder);
    ~TExportSettingsForm() override;

    void Initialize(TExportSettingsFormStyle aStyle);
    // The state of the documentation pictures: the first page, OK focused.
    void PrepareScreenshot();
    // An export needs its output folder; then every key is written.
    void accept() override;

    // One page's controls, by key ("instances" … "versions").
    struct TPage {
        QWidget *Page = nullptr;
        QString Section;
        std::map<QString, QComboBox *> Lists;
        std::map<QString, QLabel *> Labels;
        QLineEdit *OutputPath = nullptr;
        QPushButton *Browse = nullptr;
    };
    TPage &Page(int aIndex) { return fPages[aIndex]; }
    QTabWidget *pcTabs;
    QPushButton *btnSubsets;
    QPushButton *btnOK;

private:
    void BuildPage(TPage &aPage, int aIndex);
    void Fill(TPage &aPage);
    void UpdateEnabledStates(TPage &aPage);
    void Browse(TPage &aPage);
    void Write(TPage &aPage);
    // The subsets dialog; on OK its list replaces the font's.
    void EditSubsets();

    TMemIniFileEx &fSettings;
    TFontContainer &fFont;
    shell::TAppSettings &fAppSettings;
    QString fProjectFolder;
    TExportSettingsFormStyle fStyle = esfsSettings;
    TPage fPages[2];
    bool fUpdating = false;
};

} // namespace vt::dialogs
