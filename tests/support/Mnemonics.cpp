#include "support/Mnemonics.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>

#include <map>

namespace vt::test {

namespace {

// The letter after the first single '&', as Qt takes it; nothing when none.
QChar MarkedLetter(const QString &aCaption)
{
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

} // namespace

QStringList DuplicateMnemonics(const QWidget &aWindow)
{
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
