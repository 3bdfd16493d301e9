// The two small dialogs the code editor asks what to search for: "Search
// Text" and, with a replacement text, "Replace text". They edit options and
// texts only and keep each text's history most recent first; the editor runs
// the search.
#pragma once

#include "framework/gui/Forms.KVBase.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QRadioButton;

namespace vt {

// The most items a history hands back.
inline constexpr int kTextSearchHistoryLength = 10;

class TTextSearchDialog : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TTextSearchDialog(QWidget *aOwner);

    QString SearchText() const;
    void SetSearchText(const QString &aValue);
    // Lines separated by CR LF; reading gives at most the first ten items.
    QString SearchTextHistory() const;
    void SetSearchTextHistory(const QString &aValue);
    bool SearchBackwards() const;
    void SetSearchBackwards(bool aValue);
    bool SearchCaseSensitive() const;
    void SetSearchCaseSensitive(bool aValue);
    bool SearchFromCursor() const;
    void SetSearchFromCursor(bool aValue);
    bool SearchInSelectionOnly() const;
    void SetSearchInSelectionOnly(bool aValue);
    bool SearchWholeWords() const;
    void SetSearchWholeWords(bool aValue);
    bool SearchRegularExpression() const;
    void SetSearchRegularExpression(bool aValue);

    void accept() override;

protected:
    // The rows above the options; the replace dialog adds its own.
    QGridLayout *TextRows() const { return fTextRows; }
    QWidget *SearchTextBox() const;
    QWidget *FirstOption() const;
    static void MoveToTop(QComboBox *aBox);
    static QString History(const QComboBox *aBox);
    static void SetHistory(QComboBox *aBox, const QString &aValue);

private:
    QGridLayout *fTextRows = nullptr;
    QComboBox *cbSearchText = nullptr;
    QCheckBox *cbSearchCaseSensitive = nullptr;
    QCheckBox *cbSearchWholeWords = nullptr;
    QCheckBox *cbSearchFromCursor = nullptr;
    QCheckBox *cbSearchSelectedOnly = nullptr;
    QCheckBox *cbRegularExpression = nullptr;
    QRadioButton *rbForward = nullptr;
    QRadioButton *rbBackward = nullptr;
};

class TTextReplaceDialog : public TTextSearchDialog {
    Q_OBJECT
public:
    explicit TTextReplaceDialog(QWidget *aOwner);

    QString ReplaceText() const;
    void SetReplaceText(const QString &aValue);
    QString ReplaceTextHistory() const;
    void SetReplaceTextHistory(const QString &aValue);

    void accept() override;

private:
    QComboBox *cbReplaceText = nullptr;
};

} // namespace vt
