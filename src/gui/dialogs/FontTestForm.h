// TFontTestForm: the desktop font test. The controller exports the font under
// a temporary family name and makes it available to every program; this
// window shows editable sample text in it at a chosen size, with underline,
// strike-out and right-to-left switches, the named text samples (kept in
// "TextSamples.dat") and printing. Its choices and the samples are stored when
// it closes, by Close and by Escape alike.
#pragma once

#include "framework/gui/Forms.KVBase.h"
#include "gui/dialogs/TextSamples.h"

class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace vt::shell {
class TAppSettings;
}

namespace vt::dialogs {

void RegisterFontTestSnippets();

class TFontTestForm : public TKVBaseForm {
    Q_OBJECT
public:
    // aSamplesFile: where the samples are kept ("TextSamples.dat" in the
    // settings folder).
    TFontTestForm(QWidget *aOwner, shell::TAppSettings &aSettings, const QString &aSamplesFile);

    QString TheFontName;
    bool ShowColorWarning = false;

    void Initialize();
    // Stores the choices and the samples; a failed save is reported.
    void Finalize();

    TTextSamples &TextSamples() { return fTextSamples; }
    QPlainTextEdit &Memo() const { return *fMemo; }
    QComboBox &SampleList() const { return *fSamples; }
    QSpinBox &FontSize() const { return *fFontSize; }
    // The popup's "&Add to Text Samples".
    void AddToTextSamples();
    // The popup's "&Edit Text Samples": the manager on a copy.
    void EditTextSamples();
    void Print();

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void fillSampleList();
    void sampleChosen(int aIndex);
    void memoChanged();
    void showCurrentText();
    void applyFont();
    void showMemoMenu(const QPoint &aPosition);
    void stepSize(int aDelta);
    // The size edit's width and the icons at a screen density.
    void applyDensity(int aPPI);

    shell::TAppSettings &fSettings;
    QString fSamplesFile;
    TTextSamples fTextSamples;
    QToolBar *fToolbar;
    QSpinBox *fFontSize;
    QToolButton *fUnderline;
    QToolButton *fStrikeOut;
    QComboBox *fSamples;
    QPlainTextEdit *fMemo;
    QLabel *fInfo;
    QAction *fRightToLeft;
    bool fFilling = false;
};

// The memo's text as sample lines and back: one line per text line.
QStringList MemoLines(const QString &aText);
QString MemoText(const QStringList &aLines);
// The title of a sample made from a text: its first 20 characters after
// trimming blanks and line breaks at both ends.
QString SampleTitleFromText(const QString &aText);

} // namespace vt::dialogs
