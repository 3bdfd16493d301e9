// TFindPanel: the content of the floating "Find" panel. It searches the
// glyphs of the active document: in its overview's glyph list, or from the
// active glyph window's glyph. The search texts typed are kept as a history,
// the most recent first.
#pragma once

#include "gui/shell/ActivePanelInfo.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

namespace vt::shell {

class TFindPanel : public QWidget {
    Q_OBJECT
public:
    TFindPanel(TActiveFormInfo &aActiveFormInfo, QWidget *aParent);

    // Moves the text to the top of the history, then searches the active
    // document for it, trimmed; nothing without a document or for blanks.
    void Find(TFindAction aAction);
    // Ctrl+F: the focus goes to the search text, all of it selected.
    void FocusSearchText();

    QComboBox *cbSearchText;
    QCheckBox *cbFindCaseSens;
    QCheckBox *cbFindWholeWords;
    QGroupBox *rgFindScope;
    QPushButton *btnSearch;
    QPushButton *btnSearchList;
    QPushButton *btnSearcHelp;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void RememberSearchText();

    TActiveFormInfo &fActiveFormInfo;
};

} // namespace vt::shell
