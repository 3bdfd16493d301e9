// TSampleTextForm ("Text Samples"): adds, deletes, renames, edits, reorders,
// loads and saves the named text samples of the font test window, on a copy
// of them that the caller takes back only after OK.
#pragma once

#include "framework/gui/Forms.KVBase.h"
#include "gui/dialogs/TextSamples.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vt::dialogs {

class TSampleTextForm : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TSampleTextForm(QWidget *aOwner);

    TTextSamples &TheTextSamples() { return fTextSamples; }
    // One row per sample; the first chosen.
    void Initialize();
    void Finalize() {}
    // The state of the documentation pictures: OK focused.
    void PrepareScreenshot();

    QTreeWidget &Tree() const { return *fTree; }
    QLineEdit &TitleEdit() const { return *fTitle; }
    QPlainTextEdit &TextEdit() const { return *fText; }
    void AddSample();
    void DeleteSample();
    // Moves the selected sample one place up (-1) or down (1).
    void MoveSample(int aStep);

private:
    int selectedIndex() const;
    void selectRow(int aRow);
    void selectionChanged();
    void titleEdited(const QString &aTitle);
    void textEdited();
    // After the tree moved a row by dragging: the same move in the list.
    void rowDropped();
    void loadText();
    void saveText();

    TTextSamples fTextSamples;
    QTreeWidget *fTree;
    QLineEdit *fTitle;
    QPlainTextEdit *fText;
    QPushButton *fDelete;
    QPushButton *fUp;
    QPushButton *fDown;
    QPushButton *fOK;
    QString fFolder;
    bool fShowing = false;
};

} // namespace vt::dialogs
