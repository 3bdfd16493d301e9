// The localized name editor: languages typed or picked, adding and deleting
// entries, the refusal of unusable languages, line breaks and the text files.
#include "gui/panels/LocalizedEditForm.h"

#include "PanelTestHelpers.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace vt;

namespace {

// Open builds a form on given entries; the tests then type, press keys or click, and compare
// SingleNameList with the rows of the list. Assigning a new form to fForm destroys the one before
// it.
class LocalizedEditFormTest : public ::testing::Test {
protected:
    // A form on the entries (language, value), shown and initialized.
    void Open(std::initializer_list<std::pair<int, const char *>> aEntries, bool aSingleLine = true)
    {
        fForm = std::make_unique<TLocalizedEditForm>(nullptr);
        for (const auto &[language, value] : aEntries)
            fForm->SingleNameList.AddName(language, QString::fromUtf8(value));
        // The entries and the line mode have to be in place before Initialize, which sets the form
        // up from them.
        fForm->SingleLine = aSingleLine;
        fForm->Initialize();
        fForm->show();
        // Keys and focus need an active window, so the tests wait for it here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(fForm.get()));
    }
    // Gives null if no child has both this object name and this type.
    template <class T> T *Child(const char *aName) const { return fForm->findChild<T *>(QString::fromLatin1(aName)); }
    QString LanguageCell(int aRow) const { return fForm->List().topLevelItem(aRow)->text(0); }
    QList<int> SelectedRows() const
    {
        QList<int> rows;
        for (QTreeWidgetItem *item : fForm->List().selectedItems())
            rows << fForm->List().indexOfTopLevelItem(item);
        return rows;
    }

    std::unique_ptr<TLocalizedEditForm> fForm;
};

TEST_F(LocalizedEditFormTest, OpensOnTheDefaultLanguageWithTheListFocused)
{
    ASSERT_NO_FATAL_FAILURE(Open({{1031, "Familie"}, {1033, "Family"}}));
    // 1033 is English (United States). Its row is selected although the German one comes first.
    EXPECT_EQ(SelectedRows(), QList<int>{1});
    EXPECT_EQ(Child<QComboBox>("cbLanguageID")->count(), 205);
    EXPECT_EQ(Child<QComboBox>("cbLanguageID")->currentText(), QStringLiteral("English - United States"));
    EXPECT_EQ(Child<QLineEdit>("edContent")->text(), QStringLiteral("Family"));
    EXPECT_TRUE(fForm->List().hasFocus());
    QStringList chain;
    for (int i = 0; i < 3; ++i) {
        // Each Tab goes to whichever widget has the focus by then, so the chain records the real
        // tab order starting from the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        chain << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(chain, QStringList({"cbLanguageID", "edContent", "btnOK"})) << "hidden memo and buttons are skipped";
}

TEST_F(LocalizedEditFormTest, TypedLanguagesAndAddedEntries)
{
    ASSERT_NO_FATAL_FAILURE(Open({}));
    EXPECT_TRUE(SelectedRows().isEmpty());
    fForm->List().setFocus();
    QTest::keyClick(&fForm->List(), Qt::Key_Insert);
    ASSERT_EQ(fForm->SingleNameList.Count(), 1);
    // A new entry starts with language 0, which stands for none chosen and leaves the cell empty.
    EXPECT_EQ(fForm->SingleNameList.Item(0)->Language, 0);
    EXPECT_EQ(LanguageCell(0), QString()) << "no language yet";
    auto *language = Child<QComboBox>("cbLanguageID");
    // Each change of the text is stored at once. A number is taken as the language ID and shown by
    // its name; text that is neither gives -1, and a number without a known name is kept and shown
    // as unknown.
    language->setEditText(QStringLiteral("1031"));
    EXPECT_EQ(fForm->SingleNameList.Item(0)->Language, 1031);
    EXPECT_EQ(LanguageCell(0), QStringLiteral("German - Germany"));
    language->setEditText(QStringLiteral("xyz"));
    EXPECT_EQ(fForm->SingleNameList.Item(0)->Language, -1);
    EXPECT_EQ(LanguageCell(0), QString());
    language->setEditText(QStringLiteral("12345"));
    EXPECT_EQ(LanguageCell(0), QStringLiteral("Unknown [12345]"));
    language->setCurrentIndex(language->findText(QStringLiteral("French - France")));
    EXPECT_EQ(fForm->SingleNameList.Item(0)->Language, 1036);
    // Typing reaches both the entry and its row in the list, with no separate commit.
    QTest::keyClicks(Child<QLineEdit>("edContent"), QStringLiteral("Famille"));
    EXPECT_EQ(fForm->SingleNameList.Item(0)->Value, QStringLiteral("Famille"));
    EXPECT_EQ(fForm->List().topLevelItem(0)->text(1), QStringLiteral("Famille"));
}

TEST_F(LocalizedEditFormTest, DeletingLeavesTheRestSelected)
{
    ASSERT_NO_FATAL_FAILURE(Open({{1033, "a"}, {1031, "b"}, {1036, "c"}}));
    // Opening has already selected a row, so the selection is emptied before rows 0 and 2 are
    // picked.
    fForm->List().clearSelection();
    fForm->List().topLevelItem(0)->setSelected(true);
    fForm->List().topLevelItem(2)->setSelected(true);
    QTest::keyClick(&fForm->List(), Qt::Key_Delete);
    ASSERT_EQ(fForm->SingleNameList.Count(), 1);
    EXPECT_EQ(fForm->SingleNameList.Item(0)->Value, QStringLiteral("b"));
    // The remaining entry moved from row 1 to row 0 and is selected, so the fields have an entry
    // to show.
    EXPECT_EQ(SelectedRows(), QList<int>{0});
}

TEST_F(LocalizedEditFormTest, OkRefusesEntriesWithoutAUsableLanguage)
{
    struct TCase {
        std::vector<std::pair<int, const char *>> Entries;
        int Refused;
    };
    // The refused entries are one without a language (0), one with an unreadable language (-1),
    // and the second use of 1033. For the duplicate the later row, 2, is the one selected.
    const TCase cases[] = {{{{1033, "a"}, {0, "b"}}, 1}, {{{-1, "a"}, {1033, "b"}}, 0}, {{{1033, "a"}, {1031, "b"}, {1033, "c"}}, 2}};
    for (const TCase &c : cases) {
        fForm = std::make_unique<TLocalizedEditForm>(nullptr);
        for (const auto &[language, value] : c.Entries)
            fForm->SingleNameList.AddName(language, QString::fromUtf8(value));
        fForm->Initialize();
        QString message;
        // Arranged before accept, since the message appears during that call.
        test::CloseMessage(message);
        fForm->accept();
        EXPECT_EQ(message, QStringLiteral("Each value needs a valid language, and a language can be used only once."));
        EXPECT_EQ(fForm->result(), QDialog::Rejected) << "still open";
        EXPECT_EQ(SelectedRows(), QList<int>{c.Refused});
    }
    ASSERT_NO_FATAL_FAILURE(Open({{1033, "a"}, {1031, "b"}}));
    fForm->accept();
    EXPECT_EQ(fForm->result(), QDialog::Accepted);
}

TEST_F(LocalizedEditFormTest, LineBreaksAndTextFiles)
{
    // With SingleLine off, the memo takes the place of the line edit.
    ASSERT_NO_FATAL_FAILURE(Open({{1033, "one\ntwo"}}, false));
    auto *memo = Child<QPlainTextEdit>("mmContent");
    auto *fix = Child<QPushButton>("btnFixLineBreaks");
    EXPECT_TRUE(memo->isVisible());
    EXPECT_FALSE(Child<QLineEdit>("edContent")->isVisible());
    EXPECT_TRUE(fix->isEnabled()) << "a lone LF";
    // Turns the lone LF into CR LF, after which there is nothing left to fix and the button goes
    // off.
    fix->click();
    EXPECT_EQ(fForm->SingleNameList.Item(0)->Value, QStringLiteral("one\r\ntwo"));
    EXPECT_FALSE(fix->isEnabled());

    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("name.txt"));
    memo->setPlainText(QStringLiteral("Zürich\nline"));
    fForm->SaveToFile(saved);
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file starts with the UTF-8 mark, stores ü as C3 BC, and ends each line with CR LF, the
    // last one included.
    EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBFZ\xC3\xBCrich\r\nline\r\n"));

    const QString utf16 = folder.filePath(QStringLiteral("utf16.txt"));
    QFile wide(utf16);
    ASSERT_TRUE(wide.open(QIODevice::WriteOnly));
    // FF FE marks little-endian UTF-16. The word has 6 characters of 2 bytes each, hence 12,
    // copied in the machine's own byte order.
    wide.write(QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char *>(u"Stra\u00DFe"), 12));
    // Closing flushes the bytes to disk before the form reads the file.
    wide.close();
    fForm->LoadFromFile(utf16);
    EXPECT_EQ(fForm->SingleNameList.Item(0)->Value, QStringLiteral("Straße"));
    fForm->LoadFromFile(saved);
    EXPECT_TRUE(fForm->SingleNameList.Item(0)->Value.startsWith(QStringLiteral("Zürich"))) << "UTF-8, the mark dropped";
}

} // namespace
