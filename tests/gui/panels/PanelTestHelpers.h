// What the panel tests share: answering the modal dialog a call opens.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace vt::test {

// Runs aAnswer on the first modal dialog of that class the next call opens.
// The dialog may need a few turns of its event loop before it is the active
// modal widget, so this looks again every few milliseconds. A dialog the
// answer leaves open is a failure, and it is rejected so that the call
// returns instead of waiting for a user who never comes; a dialog that never
// opens is a failure too.
template <class TDialog, class TAnswer>
void AnswerModal(TAnswer aAnswer)
{
    constexpr int kLooks = 500;
    auto *timer = new QTimer;
    timer->setInterval(10);
    auto looks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, looks, aAnswer] {
        auto *dialog = qobject_cast<TDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (++*looks < kLooks)
                return;
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal " << TDialog::staticMetaObject.className() << " opened";
            return;
        }
        timer->stop();
        timer->deleteLater();
        aAnswer(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the answer left the " << TDialog::staticMetaObject.className() << " open";
            dialog->reject();
        }
    });
    timer->start();
}

// The text of the message box the next call shows, which is then closed.
inline void CloseMessage(QString &aText)
{
    AnswerModal<QMessageBox>([&aText](QMessageBox &aBox) {
        aText = aBox.text();
        aBox.accept();
    });
}

} // namespace vt::test
