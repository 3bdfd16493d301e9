// TInstalledFontsForm ("Open Installed Fonts"): picks installed fonts to open.
// It shows the process-wide list of installed fonts as the background scan
// fills it, with a filter on the family name, sortable columns, an optional
// preview of each family in its own face and a large preview of the font
// chosen. A row's selection is kept in its font item, so it survives the
// refills while the scan runs.
#pragma once

#include "framework/gui/Forms.KVBase.h"

#include <QList>

class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace vt {
class TFontItem;
class TInstalledFonts;
}

namespace vt::shell {
class TAppSettings;
}

namespace vt::dialogs {

class TScreenDensityWatch;

class TInstalledFontsForm : public TKVBaseForm {
    Q_OBJECT
public:
    TInstalledFontsForm(QWidget *aOwner, TInstalledFonts &aFonts, shell::TAppSettings &aSettings);
    ~TInstalledFontsForm() override;

    // Starts the scan and shows its progress.
    void Initialize();
    // Stops the scan; the selected rows' items, in the tree's order.
    void Finalize();
    // The state of the documentation pictures: the scan finished, its
    // progress line hidden, the fonts of cache files left out, a row of
    // "Arial Narrow" chosen when none is, OK focused.
    void PrepareScreenshot();
    const QList<TFontItem *> &FontItems() const { return fFontItems; }

    QTreeWidget &Tree() const { return *fTree; }
    QLineEdit &Filter() const { return *fFilter; }
    QLabel &Count() const { return *fCount; }
    // The rows of the list, refilled from the collector.
    void Refill();
    // Typing in the list: selects the first visible row whose text in the
    // sort column starts with aText, ignoring case; false when none does.
    bool SearchIncrementally(const QString &aText);

private:
    // The minimum size, the row heights and the icons at the screen's density.
    void applyDensity();
    void applyFilter();
    void updateCount();
    void selectionChanged();
    void showPreview();
    void scanProgress();
    void scanFinished();

    TInstalledFonts &fFonts;
    shell::TAppSettings &fSettings;
    QList<TFontItem *> fFontItems;
    TFontItem *fSelectedFontItem = nullptr;
    QString fFilterText;
    bool fUpdated = false;
    bool fInUpdate = false;
    bool fFirstTime = false;

    QTreeWidget *fTree;
    QLineEdit *fFilter;
    QToolButton *fShowPreview;
    QWidget *fInfo;
    QLabel *fInfoText;
    QProgressBar *fInfoBar;
    QWidget *fPreviewArea;
    QLineEdit *fPreview;
    QLabel *fFileName;
    QLabel *fCount;
    QPushButton *fOK;
    TScreenDensityWatch *fDensity;
};

} // namespace vt::dialogs
