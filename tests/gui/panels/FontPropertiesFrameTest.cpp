// The Font Properties panel in the main window on an opened font: how its
// fields show the font, which edits become undo steps (and which do not),
// the keys of the panel and its dialogs, and the whole path from Alt+Return
// to the stored names.
#include "gui/panels/FontPropertiesFrame.h"

#include "framework/weblinks.h"
#include "FontPropertiesFixture.h"
#include "PanelTestHelpers.h"
#include "document/FontContainer.h"
#include "document/KvcUndoRedoRepeatStreamer.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "model/variations/VarInstances.h"
#include "gui/panels/LocalizedEditForm.h"
#include "gui/panels/NumberBox.h"
#include "gui/panels/RangeForms.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "support/TestPaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDockWidget>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QLineEdit>
#include <QTreeWidget>

using namespace vt;

namespace {

// Follows edits in the Font Properties panel from the control to the stored font. Some tests call
// DetermineChangedFontData() to see the record a control would produce, while others type into the
// focused field and compare the metrics, the window caption and the undo count. Values written
// directly through Metrics() reach the fields with Reshow(). Tests that send keys call ShowPanel()
// first, since keys go to whichever widget has the focus.
class FontPropertiesFrameTest : public test::FontPropertiesPanelTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
    }
    TGlobalMetrics &Metrics() const { return Manager().FontContainer().fGlobalMetrics; }
    // The command of Alt+Return.
    void ShowPanel()
    {
        // The dock has to be visible and its window active before it can receive keys, so both are
        // required here rather than in each test.
        fWindow->Command(QStringLiteral("miFontProperties"))->trigger();
        ASSERT_TRUE(Dock().isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Dock().window()));
    }
    static void Key(int aKey, Qt::KeyboardModifiers aModifiers = {})
    {
        // Falls back to the active window, so that a shortcut still arrives when no widget has the
        // focus.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        QTest::keyClick(target, Qt::Key(aKey), aModifiers);
    }
    static void Type(const QString &aText) { QTest::keyClicks(QApplication::focusWidget(), aText); }
    static QString Focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
};

TEST_F(FontPropertiesFrameTest, RevisionShowsThousandthsAndKeepsTheMinorInRange)
{
    TFixedRec revision;
    revision.Major = 2;
    // 0x8000 is half of 65536, shown as 500 thousandths.
    revision.Minor = 0x8000;
    Metrics().SetFontRevision(revision);
    Reshow();
    auto *minor = Field<TNumberBox>("edFontRevisionMinor");
    EXPECT_EQ(minor->text(), QStringLiteral("500"));
    EXPECT_EQ(Field<TNumberBox>("edFontRevisionMajor")->text(), QStringLiteral("2"));
    // One step beyond either end of 0 to 999. Both give a minor part of 0, and the major part
    // stays 2: 1000 thousandths do not carry over into 3.
    for (const char *typed : {"1000", "-1"}) {
        minor->setText(QString::fromLatin1(typed));
        TChangedFontData data;
        ASSERT_TRUE(fPanel->DetermineChangedFontData(minor, data)) << typed;
        EXPECT_EQ(data.FontProperty, ufpFontRevision);
        // The record holds the whole revision, so the major part is filled in although just the
        // minor box was edited.
        EXPECT_EQ(data.ValueFixed.Major, 2);
        EXPECT_EQ(data.ValueFixed.Minor, 0) << typed;
    }
    minor->setText(QStringLiteral("5"));
    TChangedFontData data;
    ASSERT_TRUE(fPanel->DetermineChangedFontData(minor, data));
    // 5 x 65.536 is 327.68, so the result is rounded; cutting off the fraction would give 327.
    EXPECT_EQ(data.ValueFixed.Minor, 328) << "thousandths: 5 x 65.536";
    minor->clear();
    EXPECT_FALSE(fPanel->DetermineChangedFontData(minor, data)) << "an empty box changes nothing";
}

TEST_F(FontPropertiesFrameTest, EmbeddingItemsAndBits)
{
    // 0x000C sets two permissions, 4 (preview and print) and 8 (editable). The list can show one
    // item, and it shows the more permissive.
    Metrics().SetFontEmbedding(0x000C);
    Reshow();
    auto *embedding = Field<QComboBox>("cbFontEmbedding");
    EXPECT_EQ(embedding->currentText(), QStringLiteral("Editable (read-write)"));
    embedding->setCurrentIndex(embedding->findText(QStringLiteral("Restricted (embedding is not allowed)")));
    Field<QCheckBox>("cbFontEmbeddingNoSubsetting")->setChecked(true);
    Field<QCheckBox>("cbFontEmbeddingBitmapOnly")->setChecked(true);
    TChangedFontData data;
    // The list and its two boxes share one property, so asking for any one control has to gather
    // all three.
    ASSERT_TRUE(fPanel->DetermineChangedFontData(Field("cbFontEmbeddingBitmapOnly"), data));
    EXPECT_EQ(data.FontProperty, ufpFontEmbedding);
    // 0x0002 for restricted, 0x0100 for no subsetting and 0x0200 for bitmaps only. The former
    // 0x000C is replaced, not added to.
    EXPECT_EQ(data.ValueInteger, 0x0302);
}

TEST_F(FontPropertiesFrameTest, TimestampsShowLocalTime)
{
    // Font timestamps count seconds from the start of 1904 in UTC, so 0 is that very moment.
    Metrics().SetModified(0);
    Reshow();
    // The fields are joined as local time and compared with a UTC time. QDateTime compares
    // moments, so this holds in every time zone: five hours west of UTC the fields show 19:00 on
    // 31 December 1903.
    const QDateTime shown(Field<QDateEdit>("dtFontModifiedDate")->date(), Field<QTimeEdit>("dtFontModifiedTime")->time());
    EXPECT_EQ(shown, QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC));
    TChangedFontData data;
    // The time field alone is asked, yet the record needs the date as well: the stored seconds
    // come from both.
    ASSERT_TRUE(fPanel->DetermineChangedFontData(Field("dtFontModifiedTime"), data));
    EXPECT_EQ(data.FontProperty, ufpFontModified);
    EXPECT_EQ(data.ValueInteger, 0) << "back to the stored seconds";
}

TEST_F(FontPropertiesFrameTest, EditsBecomeStepsOnlyWhenTheyChangeSomething)
{
    ASSERT_NO_FATAL_FAILURE(ShowPanel());
    EXPECT_EQ(Focused(), QStringLiteral("edFontPreferredFamily"));
    const int steps = Steps();
    // Passes from the family name to the units and on to the revision; a field that loses the
    // focus with its text unchanged must not commit.
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Steps(), steps) << "leaving unchanged fields";

    auto *units = Field<TNumberBox>("edFontUnitsPerEm");
    units->setFocus();
    units->selectAll();
    Type(QStringLiteral("2000"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Metrics().UnitsPerEm(), 2000);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_TRUE(units->hasFocus()) << "Enter commits in place";
    // The field still has the focus after Return, so the next number is typed into it directly.
    // Escape then gives up the focus, and that must not commit the 3000.
    units->selectAll();
    Type(QStringLiteral("3000"));
    Key(Qt::Key_Escape);
    EXPECT_EQ(units->text(), QStringLiteral("2000")) << "Escape shows the stored value";
    EXPECT_FALSE(units->hasFocus());
    EXPECT_EQ(Steps(), steps + 1);

    // A refresh while a field holds typed text neither commits nor keeps it.
    Field("edDesignLanguages")->setFocus();
    Type(QStringLiteral("dflt"));
    // Called directly while the field has the focus and holds uncommitted text, which is when a
    // refresh could take the text for an edit.
    fPanel->SetData(&fWindow->ActiveFormInfo());
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Field<QLineEdit>("edDesignLanguages")->text(), QString());
}

TEST_F(FontPropertiesFrameTest, CalculatedRangesAreOneStepAndMatchTheOracle)
{
    TChangedFontData cleared;
    cleared.FontProperty = ufpFontUnicodeCharacterRanges;
    cleared.PropertyType = fptRanges;
    // Empties the ranges first, so that the calculation has something to change. The steps are
    // counted after this, as it is an undoable change too.
    ASSERT_TRUE(Manager().ActionFontPropertyChange(cleared));
    Reshow();
    EXPECT_EQ(Field<QListWidget>("lbUnicodeRanges")->count(), 0);
    const int steps = Steps();
    Field<QPushButton>("btnCalculateUnicodeCharacterRanges")->click();
    // The second click calculates the same ranges again and must not add a step.
    Field<QPushButton>("btnCalculateUnicodeCharacterRanges")->click();
    EXPECT_EQ(Steps(), steps + 1);
    QStringList bits;
    // The 128 bits are spread over four words of 32: bit 33, for example, is bit 1 of the second
    // word.
    const quint32 words[4] = {Metrics().UnicodeRange1(), Metrics().UnicodeRange2(), Metrics().UnicodeRange3(),
                              Metrics().UnicodeRange4()};
    for (int bit = 0; bit < 128; ++bit)
        if (IsBitSet(words[bit / 32], bit % 32))
            bits << QString::number(bit);
    // An independent answer from fontTools for the same file, printed in ascending order with
    // commas to match the joined list.
    const QByteArray oracle = test::runOraclePython(
        "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
        "print(','.join(str(b) for b in sorted(f['OS/2'].recalcUnicodeRanges(f))))\n",
        {test::sourcePath(QStringLiteral("data/Templates/UnicodeRegular.ttf"))});
    EXPECT_EQ(bits.join(u','), QString::fromLatin1(oracle.trimmed()));
}

TEST_F(FontPropertiesFrameTest, RangeListsSortOnRequest)
{
    TChangedFontData ranges;
    ranges.FontProperty = ufpFontUnicodeCharacterRanges;
    ranges.PropertyType = fptRanges;
    // Bits 0, 7 and 9. In bit order Greek comes before Cyrillic; by name the two change places,
    // which is what the button has to show.
    ranges.ValueRanges = {(1 << 0) | (1 << 9) | (1 << 7), 0, 0, 0};
    ASSERT_TRUE(Manager().ActionFontPropertyChange(ranges));
    Reshow();
    // Reads the list anew at each call, so it can be compared before and after the click.
    auto texts = [this] {
        QStringList list;
        for (int i = 0; i < Field<QListWidget>("lbUnicodeRanges")->count(); ++i)
            list << Field<QListWidget>("lbUnicodeRanges")->item(i)->text();
        return list;
    };
    const QString cyrillic = QStringLiteral("Cyrillic, Cyrillic Supplement, Cyrillic Extended-A, Cyrillic Extended-B");
    EXPECT_EQ(texts(), QStringList({"Basic Latin", "Greek and Coptic", cyrillic}));
    Field<QToolButton>("btnUnicodeCRToggleSort")->click();
    EXPECT_EQ(texts(), QStringList({"Basic Latin", cyrillic, "Greek and Coptic"}));
    // The choice is kept in the settings as well as shown in the list.
    EXPECT_TRUE(fSettings.UnicodeRangesSort);
}

TEST_F(FontPropertiesFrameTest, ExportOptionsMarkTheProjectModified)
{
    TVeltraneProject &project = ProjectFile(Manager());
    // Cleared first, so that the modified state found below can come only from the click.
    project.ClearDirtyAfterLoad();
    auto *box = Field<QCheckBox>("cbAutoUpdateCharacterRanges");
    EXPECT_TRUE(box->isChecked()) << "the default";
    box->click();
    // The fallback given here is true, so a result of false proves that the value was really
    // written.
    EXPECT_FALSE(project.ExportSettings().ReadBool(QStringLiteral("options"), QStringLiteral("autocharranges"), true));
    EXPECT_TRUE(project.IsDirty());
    EXPECT_EQ(Steps(), 0) << "no undoable step";
}

TEST_F(FontPropertiesFrameTest, SampleCheckListsTheFirstTenMissingCharacters)
{
    QString missing;
    // Goes downwards from E00B to E000, so an ascending report cannot be a mere copy of the order
    // in the text.
    for (char16_t c = 0xE00B; c >= 0xE000; --c)
        missing += QChar(c);
    // Twelve missing characters, with E000 repeated at the end; "Aa" is in the font and must not
    // be listed.
    Field<QLineEdit>("edFontSample")->setText(QStringLiteral("Aa") + missing + QChar(0xE000));
    QString message;
    // Has to be in place before the click, which waits in the message box; the text arrives in
    // message as the box is closed.
    test::CloseMessage(message);
    Field<QToolButton>("btnFontSampleCheck")->click();
    const QStringList parts = message.split(QLatin1Char(':'));
    ASSERT_EQ(parts.size(), 2) << message.toStdString();
    EXPECT_EQ(parts[0], QStringLiteral("The sample text contains characters that are not included in the font"));
    const QStringList codes = parts[1].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(codes.size(), 10) << "the first ten found";
    // The search takes the first ten in text order, E00B down to E002, and then sorts them. E000
    // and E001 come too late, which is why the list starts at E002.
    EXPECT_TRUE(codes.first().endsWith(QStringLiteral("E002"), Qt::CaseInsensitive)) << "ascending";
    EXPECT_TRUE(codes.last().endsWith(QStringLiteral("E00B"), Qt::CaseInsensitive));

    Field<QLineEdit>("edFontSample")->setText(QStringLiteral("Aa"));
    test::CloseMessage(message);
    Field<QToolButton>("btnFontSampleCheck")->click();
    EXPECT_EQ(message, QStringLiteral("All characters from the sample text are available in the font."));
}

TEST_F(FontPropertiesFrameTest, OnlyWebAndMailAddressesOpen)
{
    // The last address has a blank on both sides, which must not make it fail.
    for (const char *address : {"https://example.com/license", "http://example.com", " mailto:a@example.com "})
        EXPECT_TRUE(vt::IsOpenableAddress(QString::fromLatin1(address))) << address;
    // Besides other schemes, a bare path without any scheme and an empty text are refused.
    for (const char *address : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "smb://host/share", ""})
        EXPECT_FALSE(vt::IsOpenableAddress(QString::fromLatin1(address))) << address;
}

TEST_F(FontPropertiesFrameTest, KeysMoveThroughFieldsAndPages)
{
    ASSERT_NO_FATAL_FAILURE(ShowPanel());
    QStringList chain{Focused()};
    // A date or time field uses Tab to step through its own sections, so one field can take
    // several presses. Repeated names are skipped, and the limit of 60 presses ends the loop if
    // the focus stops moving.
    for (int i = 0; i < 60 && chain.size() < 34; ++i) {
        Key(Qt::Key_Tab);
        if (Focused() != chain.last())
            chain << Focused();
    }
    EXPECT_EQ(chain, QStringList({"edFontPreferredFamily",
                                  "edFontUnitsPerEm",
                                  "edFontRevisionMajor",
                                  "edFontRevisionMinor",
                                  "dtFontCreatedDate",
                                  "dtFontCreatedTime",
                                  "btnFontCreatedNow",
                                  "dtFontModifiedDate",
                                  "dtFontModifiedTime",
                                  "btnFontModifiedNow",
                                  "cbAutoUpdateModifiedTimestamp",
                                  "edFontNameCopyright",
                                  "edFontTrademark",
                                  "edFontDescription",
                                  "edFontLicenseAgreement",
                                  "edFontLicenseAgreementLink",
                                  "cbFontEmbedding",
                                  "cbFontEmbeddingNoSubsetting",
                                  "cbFontEmbeddingBitmapOnly",
                                  "cbFontVendorID",
                                  "edFontVendor",
                                  "edFontVendorLink",
                                  "edFontDesigner",
                                  "edFontDesignerLink",
                                  "edFontSample",
                                  "edFontVariationsPostScriptNamePrefix",
                                  "cbAutoUpdateCharacterRanges",
                                  "lbUnicodeRanges",
                                  "btnCalculateUnicodeCharacterRanges",
                                  "lbCodePageRanges",
                                  "btnCalculateCodePageCharacterRanges",
                                  "cbFontLastResort",
                                  "edDesignLanguages",
                                  "edSupportedLanguages"}));
    QTabWidget &pages = fPanel->Pages();
    // Changing the page also moves the focus to that page's first list, so keys keep working
    // there.
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(pages.currentWidget()->objectName(), QStringLiteral("tsAxes"));
    EXPECT_EQ(Focused(), QStringLiteral("lvAxes"));
    // The first press returns from the axes to the first page, the second goes round from there to
    // the last.
    Key(Qt::Key_PageUp, Qt::ControlModifier);
    Key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(pages.currentWidget()->objectName(), QStringLiteral("tsInstances")) << "wrapping";
    EXPECT_EQ(Focused(), QStringLiteral("lvInstances"));
    const int instances = Manager().FontContainer().VarInstances().Count();
    // The tab's caption carries the count, in the singular for exactly one; none at all reads "0
    // Instances".
    EXPECT_EQ(pages.tabText(pages.indexOf(pages.currentWidget())),
              QString::number(instances) + (instances == 1 ? QStringLiteral(" Instance") : QStringLiteral(" Instances")));
}

TEST_F(FontPropertiesFrameTest, FromAltReturnToTheStoredNames)
{
    const QString family = Metrics().FontName().DefaultName();
    // A project that has no file yet appears in the caption under its project name.
    const QString project = fFrame->ProjectFileName().isEmpty() ? fFrame->ProjectName() : fFrame->ProjectFileName();
    // The caption names the family with its style ("Template Sans Regular").
    const QString style = fFrame->FontDisplayName().mid(family.size());
    // The style was cut off right behind the family and keeps its leading blank, so the first two
    // places are joined without one. Passing the three texts to a single arg() keeps a percent
    // sign in one of them from being taken for a place.
    const auto caption = [&project, &style](const QString &aFamily) {
        return QStringLiteral("Karvello Veltrane - [%1%2 - %3]").arg(aFamily, style, project);
    };
    ASSERT_NO_FATAL_FAILURE(ShowPanel());
    EXPECT_EQ(Dock().windowTitle(), QStringLiteral("Font Properties"));
    ASSERT_EQ(Focused(), QStringLiteral("edFontPreferredFamily"));
    // The whole name is selected when the panel opens, so typing replaces it instead of adding to
    // it.
    EXPECT_EQ(Field<QLineEdit>("edFontPreferredFamily")->selectedText(), family);
    const int steps = Steps();
    Type(QStringLiteral("Typed"));
    Key(Qt::Key_Escape);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(Metrics().FontName().DefaultName(), family);

    // Passes over the units per em, the field between the family name and the revision.
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), QStringLiteral("edFontRevisionMajor"));
    Type(QStringLiteral("3"));
    // Leaving the major box by Tab commits the 3 before the minor part is typed.
    Key(Qt::Key_Tab);
    Type(QStringLiteral("250"));
    Key(Qt::Key_Return);
    // 250 thousandths are 16384/65536, exactly a quarter, so the doubles can be compared for
    // equality.
    EXPECT_EQ(FixedRecToDouble(Metrics().FontRevision()), 3.25);
    // Back over the major box and the units to the family name.
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(Focused(), QStringLiteral("edFontPreferredFamily"));
    Type(QStringLiteral("Bar Family"));
    Key(Qt::Key_Return);
    EXPECT_EQ(fWindow->windowTitle().toStdString(), caption(QStringLiteral("Bar Family")).toStdString());

    // A line edit handles Ctrl+Z itself as undo of its typing. The main window is made active and
    // its list given the focus, so that the keys reach the font's own undo.
    fWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
    List().setFocus();
    Key(Qt::Key_Z, Qt::ControlModifier);
    // One undo takes back the family name, the latest step, and the caption has to follow.
    EXPECT_EQ(fWindow->windowTitle().toStdString(), caption(family).toStdString());
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(fWindow->windowTitle().toStdString(), caption(QStringLiteral("Bar Family")).toStdString());

    ASSERT_NO_FATAL_FAILURE(ShowPanel());
    QString title;
    // Prepared before Alt+Down, which opens the editor and returns after it has closed. The keys
    // inside add a row, enter the language number and the name, and confirm with Return.
    test::AnswerModal<TLocalizedEditForm>([&title](TLocalizedEditForm &aForm) {
        title = aForm.windowTitle();
        // Key() and Type() go to the focused widget, so the editor must be the active window
        // before the first key.
        QApplication::setActiveWindow(&aForm);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&aForm));
        Key(Qt::Key_Insert);
        Key(Qt::Key_Tab);
        Type(QStringLiteral("1031"));
        Key(Qt::Key_Tab);
        Type(QStringLiteral("Bar Familie"));
        Key(Qt::Key_Return);
    });
    Key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(title, QStringLiteral("Font Name"));
    const TSingleNameList &names = Metrics().FontName();
    // The edited name is stored under 1033, US English; 1031 is German and sits beside it.
    EXPECT_EQ(names.NameByLanguage(1033), QStringLiteral("Bar Family"));
    EXPECT_EQ(names.NameByLanguage(1031), QStringLiteral("Bar Familie"));
    EXPECT_EQ(Field<QToolButton>("btnFontPreferredFamily")->text(), QStringLiteral("+1"));

    // OK without a change adds no step.
    const int named = Steps();
    test::AnswerModal<TLocalizedEditForm>([](TLocalizedEditForm &aForm) {
        QApplication::setActiveWindow(&aForm);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&aForm));
        Key(Qt::Key_Return);
    });
    // The same editor, opened by its button this time instead of the keyboard; the Return prepared
    // above stands for OK.
    Field<QToolButton>("btnFontPreferredFamily")->click();
    EXPECT_EQ(Steps(), named);
}


// File > New makes another document active: the panel shows it at once, and
// what is typed next goes to it, not to the font the panel showed before.
TEST_F(FontPropertiesFrameTest, ANewFontShowsAtOnceAndTakesTheNextEdit)
{
    // Both managers are held by reference, so the checks at the end name the right document
    // whichever one is active.
    TTrueTypeFontManager &first = Manager();
    const QString firstFamily = QStringLiteral("First Family");
    // A name of its own lets the checks tell the two documents apart.
    first.FontContainer().fGlobalMetrics.FontName().SetDefaultName(firstFamily);
    Reshow();
    ASSERT_NO_FATAL_FAILURE(ShowPanel());
    ASSERT_EQ(Field<QLineEdit>("edFontPreferredFamily")->text(), firstFamily);
    // Takes the place of the New Font dialog: it fills in the choices and returns true to confirm
    // them.
    fUI.OnNewFont = [](TNewFontChoice &aChoice) {
        aChoice.fFamilyName = QStringLiteral("Plume");
        aChoice.fSubfamily = fsfsItalic;
        aChoice.fQuadratic = true;
        aChoice.fIncludeOutlines = false;
        return true;
    };
    fWindow->Command(QStringLiteral("miFileNew"))->trigger();
    ASSERT_EQ(fPanels->Items().size(), 2);
    TTrueTypeFontManager &created = fPanels->Items().last()->FrameFont().FontManager();
    // Lets queued events run before the fields are read, since the switch to the new document may
    // refresh the panel through them.
    QCoreApplication::processEvents();
    EXPECT_EQ(Field<QLineEdit>("edFontPreferredFamily")->text(), QStringLiteral("Plume"));
    // Trimmed because a vendor ID is padded with blanks to four characters. The new font has none,
    // and the first font's must not linger in the field.
    EXPECT_EQ(Field<QComboBox>("cbFontVendorID")->currentText().trimmed(), QString());

    ASSERT_NO_FATAL_FAILURE(ShowPanel());
    // The focus is back on the family field, so the typed name replaces "Plume".
    ASSERT_EQ(Focused(), QStringLiteral("edFontPreferredFamily"));
    Type(QStringLiteral("Quill"));
    Key(Qt::Key_Return);
    EXPECT_EQ(created.FontContainer().fGlobalMetrics.FontName().DefaultName(), QStringLiteral("Quill"));
    // Checked after the edit: the first font must keep its name, which shows that the panel no
    // longer writes to it.
    EXPECT_EQ(first.FontContainer().fGlobalMetrics.FontName().DefaultName(), firstFamily);
}

} // namespace
