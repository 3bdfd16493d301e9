/*
 * Checks Alt letters in two ways. One check reads them from the captions of visible controls and
 * groups captions by letter; the other moves the focus away from each group box, presses its
 * letter and compares where the focus lands with the control expected from the focus chain. Both
 * take the letter from MarkedLetter. The second changes the window's focus as it runs.
 */
#include "support/Mnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <map>

namespace vt::test {

namespace {

// The letter after the first single '&', as Qt takes it; nothing when none.
QChar MarkedLetter(const QString &aCaption)
{
    // A doubled ampersand is a literal one, so both characters are passed over: "Save && &Close"
    // skips the pair at 5 and 6 and yields "c" from position 9. The bound leaves out a trailing
    // ampersand, which marks nothing.
    for (qsizetype i = 0; i + 1 < aCaption.size(); ++i) {
        if (aCaption[i] != u'&')
            continue;
        if (aCaption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return aCaption[i + 1].toLower();
    }
    return {};
}

bool TakesTab(const QWidget &aWindow, const QWidget &aControl)
{
    return (aControl.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && aControl.isVisibleTo(&aWindow) &&
           aControl.isEnabled();
}

// The control of aGroup that Tab reaches first from the window's start, or
// its checked radio button.
QWidget *FirstOfGroup(QWidget &aWindow, const QGroupBox &aGroup)
{
    QWidget *first = nullptr;
    // The focus chain is a ring, so the walk ends when it is back at the window.
    for (QWidget *control = aWindow.nextInFocusChain(); control && control != &aWindow;
         control = control->nextInFocusChain()) {
        if (!aGroup.isAncestorOf(control) || !TakesTab(aWindow, *control))
            continue;
        // A checked radio button wins even when another control of the group comes earlier in the
        // chain.
        if (const auto *radio = qobject_cast<QRadioButton *>(control); radio && radio->isChecked())
            return control;
        if (!first)
            first = control;
    }
    return first;
}

QString Described(const QWidget *aControl)
{
    if (!aControl)
        return QStringLiteral("nothing");
    if (const auto *button = qobject_cast<const QAbstractButton *>(aControl); button && aControl->objectName().isEmpty())
        return button->text();
    return aControl->objectName().isEmpty() ? QString::fromLatin1(aControl->metaObject()->className())
                                            : aControl->objectName();
}

} // namespace

QStringList MisdirectedGroupMnemonics(QWidget &aWindow)
{
    QStringList misdirected;
    for (QGroupBox *group : aWindow.findChildren<QGroupBox *>()) {
        const QChar letter = MarkedLetter(group->title());
        // The letter of a checkable group acts on the group's own check box, so there is no inner
        // control to compare with.
        if (letter.isNull() || group->isCheckable() || !group->isVisibleTo(&aWindow))
            continue;
        QWidget *expected = FirstOfGroup(aWindow, *group);
        // The focus starts outside the group, as when the user comes from elsewhere.
        for (QWidget *control = aWindow.nextInFocusChain(); control && control != &aWindow;
             control = control->nextInFocusChain())
            if (!group->isAncestorOf(control) && TakesTab(aWindow, *control)) {
                control->setFocus(Qt::OtherFocusReason);
                break;
            }
        QTest::keyClick(&aWindow, letter.toLatin1(), Qt::AltModifier);
        QWidget *reached = QApplication::focusWidget();
        // Focus on a child of the expected control counts as a hit, as with the line edit inside
        // an editable combo box. A group without any control that takes Tab is reported too.
        if (!expected || (reached != expected && !expected->isAncestorOf(reached)))
            misdirected << group->title().trimmed() + QStringLiteral(": ") + Described(reached);
    }
    return misdirected;
}

QStringList DuplicateMnemonics(const QWidget &aWindow)
{
    // Letters are keyed in lower case, so "&Open" and "&Other" both land under "o" and give "o:
    // &Open, &Other".
    std::map<QChar, QStringList> captions;
    const auto add = [&](const QWidget &aControl, const QString &aCaption) {
        if (!aControl.isVisibleTo(&aWindow))
            return;
        if (const QChar letter = MarkedLetter(aCaption); !letter.isNull())
            captions[letter].append(aCaption);
    };
    for (const QAbstractButton *button : aWindow.findChildren<QAbstractButton *>())
        add(*button, button->text());
    for (const QGroupBox *group : aWindow.findChildren<QGroupBox *>())
        add(*group, group->title());
    // Only a buddy gives a label's letter somewhere to send the focus.
    for (const QLabel *label : aWindow.findChildren<QLabel *>())
        if (label->buddy())
            add(*label, label->text());
    for (const QTabBar *tabs : aWindow.findChildren<QTabBar *>())
        for (int i = 0; i < tabs->count(); ++i)
            add(*tabs, tabs->tabText(i));
    QStringList duplicates;
    for (const auto &[letter, marked] : captions)
        if (marked.size() > 1)
            duplicates << QString(letter) + QStringLiteral(": ") + marked.join(QStringLiteral(", "));
    return duplicates;
}

} // namespace vt::test
