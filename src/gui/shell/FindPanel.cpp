/*
 * Builds the search controls and turns their state into a find request for the active window. The
 * Find button, the list button and the Enter key in the search text all end in Find, which first
 * updates the history, then fills the request and passes it to the font or the glyph frame. The
 * history lives in the items of the combo box, where RememberSearchText keeps it in order.
 */
#include "gui/shell/FindPanel.h"

#include "framework/gui/HelpContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vt::shell {

TFindPanel::TFindPanel(TActiveFormInfo &aActiveFormInfo, QWidget *aParent)
    : QWidget(aParent), fActiveFormInfo(aActiveFormInfo)
{
    setObjectName(QStringLiteral("FindPanel"));
    auto *layout = new QVBoxLayout(this);
    cbSearchText = new QComboBox(this);
    cbSearchText->setObjectName(QStringLiteral("cbSearchText"));
    cbSearchText->setEditable(true);
    // RememberSearchText orders the entries and removes duplicates, so the combo box must not add
    // any of its own on Enter.
    cbSearchText->setInsertPolicy(QComboBox::NoInsert);
    cbSearchText->installEventFilter(this);
    // The line edit exists only because the box was made editable above. Both are watched, as
    // either can be the one that receives the key press.
    cbSearchText->lineEdit()->installEventFilter(this);
    layout->addWidget(cbSearchText);
    cbFindCaseSens = new QCheckBox(QStringLiteral("&Case sensitive"), this);
    cbFindCaseSens->setObjectName(QStringLiteral("cbFindCaseSens"));
    layout->addWidget(cbFindCaseSens);
    cbFindWholeWords = new QCheckBox(QStringLiteral("&Exact match"), this);
    cbFindWholeWords->setObjectName(QStringLiteral("cbFindWholeWords"));
    layout->addWidget(cbFindWholeWords);
    // The scope stays global: the choice is not offered.
    rgFindScope = new QGroupBox(QStringLiteral(" Scope "), this);
    rgFindScope->setObjectName(QStringLiteral("rgFindScope"));
    auto *scope = new QVBoxLayout(rgFindScope);
    auto *global = new QRadioButton(QStringLiteral("&Global (whole font)"), rgFindScope);
    global->setChecked(true);
    scope->addWidget(global);
    scope->addWidget(new QRadioButton(QStringLiteral("&Selected category"), rgFindScope));
    rgFindScope->hide();
    layout->addWidget(rgFindScope);
    auto button = [&](const char *aName, const char *aCaption) {
        auto *b = new QPushButton(QString::fromUtf8(aCaption), this);
        b->setObjectName(QString::fromLatin1(aName));
        b->setAutoDefault(false);
        layout->addWidget(b);
        return b;
    };
    btnSearch = button("btnSearch", "&Find");
    btnSearchList = button("btnSearchList", "&List in search category");
    btnSearcHelp = button("btnSearcHelp", "&Help");
    ConnectHelpButton(*btnSearcHelp, 186);
    layout->addStretch(1);
    connect(btnSearch, &QPushButton::clicked, this, [this] { Find(TFindAction::FindNext); });
    connect(btnSearchList, &QPushButton::clicked, this, [this] { Find(TFindAction::List); });
}

void TFindPanel::FocusSearchText()
{
    cbSearchText->setFocus();
    cbSearchText->lineEdit()->selectAll();
}

void TFindPanel::RememberSearchText()
{
    const QString text = cbSearchText->currentText();
    if (text.isEmpty())
        return;
    // The match is case-sensitive, so "Alpha" and "alpha" are separate entries. With the entries
    // a, b, c and the text c, the index is 2: c is removed and put in front, giving c, a, b. A new
    // text gives -1 and is just inserted.
    const int old = cbSearchText->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (old == 0)
        return;
    if (old > 0)
        cbSearchText->removeItem(old);
    cbSearchText->insertItem(0, text);
    cbSearchText->setCurrentIndex(0);
    // Removing an item can change the edit text, so it is set back from the copy taken at the
    // start.
    cbSearchText->setEditText(text);
}

void TFindPanel::Find(TFindAction aAction)
{
    if (!fActiveFormInfo.ActiveDocument())
        return;
    RememberSearchText();
    TFindRequest request;
    request.Query = cbSearchText->currentText().trimmed();
    if (request.Query.isEmpty())
        return;
    request.Action = aAction;
    request.CaseSensitive = cbFindCaseSens->isChecked();
    request.ExactMatch = cbFindWholeWords->isChecked();
    const QList<QRadioButton *> scopes = rgFindScope->findChildren<QRadioButton *>();
    // The first radio button is the global one, as it was created first; it stays checked while
    // the group is hidden, so this gives false.
    request.InCategory = !scopes.isEmpty() && !scopes.first()->isChecked();
    if (fActiveFormInfo.IsFont())
        fActiveFormInfo.FrameFont()->Find(request);
    else if (fActiveFormInfo.IsGlyph())
        fActiveFormInfo.FrameGlyph()->Find(request);
}

bool TFindPanel::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(aEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnSearch->click();
            // Swallowing the key stops it from also reaching the line edit or a default button, so
            // one press searches once.
            return true;
        }
    }
    return QWidget::eventFilter(aWatched, aEvent);
}

} // namespace vt::shell
