// What the panel tests share: answering the modal dialog a call opens.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace vt::test {

// Runs aAnswer on the first modal dialog of that class the next call opens.
template <class TDialog, class TAnswer>
void AnswerModal(TAnswer aAnswer)
{
    QTimer::singleShot(0, [aAnswer] {
        auto *dialog = qobject_cast<TDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        aAnswer(*dialog);
    });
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
