/*
 * Runs a dialog with many kinds of widgets and a nested frame through the localization code. The
 * fixture writes an English and a German language file to a temporary folder, creates the language
 * manager, registers the handlers and loads the folder. The tests then switch languages and
 * compare the widgets' texts, or inspect what the collector recorded from the untranslated form.
 * Others cover single buttons, forms translated only when polished, and message boxes. Manager and
 * handlers are shared state, so the fixture sets them up and frees them around each test.
 */
#include "framework/gui/Dialogs.h"
#include "framework/gui/Forms.KVBase.h"
#include "framework/gui/Frames.KVBase.h"
#include "framework/gui/LanguageExtended.h"
#include "framework/gui/LanguageHandlers.h"
#include "framework/localization/LanguageManager.h"
#include "framework/localization/TranslationRepository.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace vt;

namespace {

// Returns void because ASSERT_TRUE needs that. A failed open ends only this helper, not the
// caller. The text is written as UTF-8, which keeps the umlauts of the German file.
void WriteFile(const QString &path, const QString &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

// A frame with its own texts inside the dialog. Its keys start with Frames.TestFrame, which
// follows the class name without the T; the object name frmInside plays no part in them.
class TTestFrame : public TKVBaseFrame {
public:
    explicit TTestFrame(QWidget *parent) : TKVBaseFrame(parent)
    {
        setObjectName("frmInside");
        label = new QLabel("Inside", this);
        label->setObjectName("lblInside");
    }
    // Records each call, so a test can tell a language switch from the translation done at
    // construction, and notice a call made twice.
    void LanguageChanged(const QString &lang) override { changes << lang; }

    QLabel *label;
    QStringList changes;
};

// Holds one sample of each widget kind the tests look at. Object names matter: a key is built from
// Forms.TestDialog and the name, so btnOK is found under Forms.TestDialog.btnOK. The English texts
// set here are the design-time texts that the collector is expected to record.
class TTestDialog : public TKVBaseForm {
public:
    TTestDialog()
    {
        setWindowTitle("Test dialog");
        label = new QLabel("Name:", this);
        label->setObjectName("lblName");
        btnOK = new QPushButton("OK", this);
        btnOK->setObjectName("btnOK");
        // The dialog is never shown, so no layout sets a size; the collector test relies on this
        // width.
        btnOK->resize(75, 25);
        btnIcon = new QPushButton("Pick", this);
        btnIcon->setObjectName("btnIcon");
        btnIcon->setFixedWidth(20);
        btnIcon->setToolTip("Pick a colour");
        cbKind = new QComboBox(this);
        cbKind->setObjectName("cbKind");
        cbKind->addItems({"One", "Two", "Three"});
        // A selection other than the first shows whether replacing the entries keeps the current
        // index.
        cbKind->setCurrentIndex(1);
        cbShort = new QComboBox(this);
        cbShort->setObjectName("cbShort");
        cbShort->addItems({"A", "B"});
        edName = new QLineEdit(this);
        edName->setObjectName("edName");
        edName->setPlaceholderText("Your name");
        actRun = new QAction("&Run", this);
        actRun->setObjectName("actRun");
        actRun->setToolTip("Run the test");
        // It has a name but is a separator, and the collector must leave it out for that reason.
        actSep = new QAction(this);
        actSep->setObjectName("actSep");
        actSep->setSeparator(true);
        dock = new QDockWidget("Glyphs", this);
        dock->setObjectName("dockGlyphs");
        chkWrap = new QCheckBox("Wrap", this);
        chkWrap->setObjectName("chkWrap");
        // The collector test expects 100 for this width, 18 pixels less.
        chkWrap->resize(118, 20);
        rgMode = new QGroupBox("Mode", this);
        rgMode->setObjectName("rgMode");
        // The radio buttons have no names; they are addressed through the group by position, as
        // rgMode.Items[0] and rgMode.Items[1].
        for (const char *t : {"Fast", "Slow"})
            new QRadioButton(t, rgMode);
        tabs = new QTabWidget(this);
        tabs->setObjectName("tabs");
        // The tab's caption is looked up under the page's name, as tabs.tsGeneral. The page needs
        // no parent here because addTab takes it over.
        auto *page = new QWidget;
        page->setObjectName("tsGeneral");
        tabs->addTab(page, "General");
        tree = new QTreeView(this);
        tree->setObjectName("vtGlyphs");
        // Five columns against three in the German file, to see what happens to columns without a
        // translation. The tree is made the model's parent because setModel does not take
        // ownership.
        model = new QStandardItemModel(0, 5, tree);
        model->setHorizontalHeaderLabels({"c0", "c1", "c2", "c3", "c4"});
        tree->setModel(model);
        list = new QTreeWidget(this);
        list->setObjectName("lvItems");
        list->setHeaderHidden(true);
        list->setHeaderLabels({"h0"});
        new QTreeWidgetItem(list, QStringList{"row"});
        // This widget deliberately gets no name, so that the label inside it shows how named
        // children of an unnamed parent are treated.
        unnamed = new QWidget(this);
        auto *hidden = new QLabel("Hidden", unnamed);
        hidden->setObjectName("lblHidden");
        frame = new TTestFrame(this);
        // Called once the frame's constructor is through, when its label and names exist. The
        // dialog's own finishing is left to MakeForm or to polishing.
        frame->AfterConstruction();
    }
    void LanguageChanged(const QString &lang) override { changes << lang; }

    // These point to children that the dialog deletes as their parent, so they must not be used
    // after the dialog is gone.
    QLabel *label;
    QPushButton *btnOK, *btnIcon;
    QComboBox *cbKind, *cbShort;
    QLineEdit *edName;
    QAction *actRun, *actSep;
    QDockWidget *dock;
    QCheckBox *chkWrap;
    QGroupBox *rgMode;
    QTabWidget *tabs;
    QTreeView *tree;
    QStandardItemModel *model;
    QTreeWidget *list;
    QWidget *unnamed;
    TTestFrame *frame;
    QStringList changes;
};

// Gives each test a new folder, manager and set of handlers, so neither a chosen language nor
// collected texts carry over.
class LocalizedFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        // Has fewer keys than the German file: there is none for chkWrap, rgMode, the tab or the
        // columns. After switching back to English, only texts with a key here are compared.
        WriteFile(fDir.filePath("lang.en"), "_meta.locale = \"en\";\n_meta.language = \"English\";\n"
                                            "Forms.TestDialog = \"Test dialog\";\n"
                                            "Forms.TestDialog.btnOK = \"OK\";\n"
                                            "Forms.TestDialog.lblName = \"Name:\";\n"
                                            "Forms.TestDialog.cbKind.Items[0] = \"One\";\n"
                                            "Forms.TestDialog.cbKind.Items[1] = \"Two\";\n"
                                            "Forms.TestDialog.cbKind.Items[2] = \"Three\";\n"
                                            "Forms.TestDialog.edName.TextPrompt = \"Your name\";\n"
                                            "Forms.TestDialog.actRun = \"&Run\";\n"
                                            "Forms.TestDialog.dockGlyphs = \"Glyphs\";\n"
                                            "Frames.TestFrame.lblInside = \"Inside\";\n");
        // Some entries are meant not to fit: cbShort has three items for two entries, vtGlyphs has
        // three columns of five, and the texts "never" must not appear anywhere. Of the message
        // box buttons only Yes is translated.
        WriteFile(fDir.filePath("lang.de"), "_meta.locale = \"de\";\n_meta.language = \"Deutsch\";\n"
                                            "Forms.TestDialog = \"Testdialog\";\n"
                                            "Forms.TestDialog.btnOK = \"Gut\";\n"
                                            "Forms.TestDialog.btnIcon.Hint = \"Farbe wählen\";\n"
                                            "Forms.TestDialog.lblName = \"Name (de):\";\n"
                                            "Forms.TestDialog.cbKind.Items[0] = \"Eins\";\n"
                                            "Forms.TestDialog.cbKind.Items[1] = \"Zwei\";\n"
                                            "Forms.TestDialog.cbKind.Items[2] = \"Drei\";\n"
                                            "Forms.TestDialog.cbShort.Items[0] = \"X\";\n"
                                            "Forms.TestDialog.cbShort.Items[1] = \"Y\";\n"
                                            "Forms.TestDialog.cbShort.Items[2] = \"Z\";\n"
                                            "Forms.TestDialog.cbShort.Hint = \"Kurz\";\n"
                                            "Forms.TestDialog.edName.TextPrompt = \"Ihr Name\";\n"
                                            "Forms.TestDialog.actRun = \"&Ausführen\";\n"
                                            "Forms.TestDialog.actRun.Hint = \"Test ausführen\";\n"
                                            "Forms.TestDialog.dockGlyphs = \"Glyphen\";\n"
                                            "Forms.TestDialog.chkWrap = \"Umbruch\";\n"
                                            "Forms.TestDialog.rgMode = \"Modus\";\n"
                                            "Forms.TestDialog.rgMode.Items[0] = \"Schnell\";\n"
                                            "Forms.TestDialog.rgMode.Items[1] = \"Langsam\";\n"
                                            "Forms.TestDialog.tabs.tsGeneral = \"Allgemein\";\n"
                                            "Forms.TestDialog.vtGlyphs.Columns[0] = \"S0\";\n"
                                            "Forms.TestDialog.vtGlyphs.Columns[1] = \"S1\";\n"
                                            "Forms.TestDialog.vtGlyphs.Columns[2] = \"S2\";\n"
                                            "Forms.TestDialog.lvItems.Columns[0] = \"never\";\n"
                                            "Globals.lblHidden = \"never\";\n"
                                            "Frames.TestFrame.lblInside = \"Innen\";\n"
                                            "Snippets.GlobalMsgDlgYes = \"&Ja\";\n");
        // All of this is in place before a test builds its first form, since forms are translated
        // and collected through the manager and the handlers.
        CreateLanguageManager();
        RegisterLanguageHandlers();
        RegisterLanguageExtended();
        LanguageManager()->Load(fDir.path());
    }
    void TearDown() override
    {
        // Manager, handlers and host live outside the fixture, so they have to be reset here. The
        // forms in the test body are destroyed before this runs and can still unsubscribe from a
        // living manager.
        FreeLanguageManager();
        TLocalizationHandlers::Free();
        SetLocalizationHost(TLocalizationHost());
    }

    QTemporaryDir fDir;
};

} // namespace

TEST_F(LocalizedFormTest, FormIsTranslatedAtConstructionAndAfterEverySwitch)
{
    // The language is set before the form exists, so the German texts below come from construction
    // and not from a switch.
    ASSERT_TRUE(LanguageManager()->TrySetLang("de", false));
    auto dialog = MakeForm<TTestDialog>();
    TTestDialog &d = *dialog;
    EXPECT_EQ(d.windowTitle(), "Testdialog");
    EXPECT_EQ(d.btnOK->text(), "Gut");
    EXPECT_EQ(d.btnIcon->toolTip(), QString::fromUtf8("Farbe wählen"));
    EXPECT_EQ(d.label->text(), "Name (de):");
    EXPECT_EQ(d.cbKind->itemText(0), "Eins");
    EXPECT_EQ(d.cbKind->itemText(2), "Drei");
    EXPECT_EQ(d.cbKind->currentIndex(), 1);
    EXPECT_EQ(d.cbShort->itemText(0), "A"); // three translations for two entries: left alone
    EXPECT_EQ(d.cbShort->toolTip(), "Kurz");
    EXPECT_EQ(d.edName->placeholderText(), "Ihr Name");
    EXPECT_EQ(d.actRun->text(), QString::fromUtf8("&Ausführen"));
    EXPECT_EQ(d.actRun->toolTip(), QString::fromUtf8("Test ausführen"));
    EXPECT_EQ(d.dock->windowTitle(), "Glyphen");
    EXPECT_EQ(d.chkWrap->text(), "Umbruch");
    const auto radios = d.rgMode->findChildren<QRadioButton *>();
    ASSERT_EQ(radios.size(), 2);
    EXPECT_EQ(d.rgMode->title(), "Modus");
    EXPECT_EQ(radios[0]->text(), "Schnell");
    EXPECT_EQ(d.tabs->tabText(0), "Allgemein");
    EXPECT_EQ(d.model->headerData(0, Qt::Horizontal).toString(), "S0");
    EXPECT_EQ(d.model->headerData(2, Qt::Horizontal).toString(), "S2");
    // Columns are replaced one by one: the first three are German, while c3 has no entry and keeps
    // its text.
    EXPECT_EQ(d.model->headerData(3, Qt::Horizontal).toString(), "c3");
    EXPECT_EQ(d.list->headerItem()->text(0), "h0"); // hidden header: no columns
    // The label has a name but its parent has none, so it is left alone, even though the file has
    // a Globals.lblHidden entry.
    EXPECT_EQ(d.unnamed->findChild<QLabel *>("lblHidden")->text(), "Hidden");
    EXPECT_EQ(d.frame->label->text(), "Innen");
    // Translating at construction does not count as a language change; LanguageChanged is called
    // only for a later switch.
    EXPECT_TRUE(d.changes.isEmpty());

    ASSERT_TRUE(LanguageManager()->TrySetLang("en", false));
    EXPECT_EQ(d.windowTitle(), "Test dialog");
    EXPECT_EQ(d.btnOK->text(), "OK");
    EXPECT_EQ(d.label->text(), "Name:");
    EXPECT_EQ(d.cbKind->itemText(0), "One");
    EXPECT_EQ(d.edName->placeholderText(), "Your name");
    EXPECT_EQ(d.actRun->text(), "&Run");
    EXPECT_EQ(d.dock->windowTitle(), "Glyphs");
    EXPECT_EQ(d.frame->label->text(), "Inside");
    // One switch gives exactly one call, for the form as well as for the frame inside it.
    EXPECT_EQ(d.changes, QStringList({"en"}));
    EXPECT_EQ(d.frame->changes, QStringList({"en"}));

    // Destroyed forms leave the subscribers.
    const int subscribers = LanguageManager()->SubscriberCount();
    // The dialog and its frame each subscribe, hence two fewer afterwards. The reference d and its
    // pointers are dead from here on.
    dialog.reset();
    EXPECT_EQ(LanguageManager()->SubscriberCount(), subscribers - 2);
    // Another switch with the form gone must not call into the destroyed objects.
    LanguageManager()->TrySetLang("de", false);
}

TEST_F(LocalizedFormTest, CollectorRecordsTheDesignTimeTexts)
{
    // No language has been chosen, so the form still shows the texts from its constructor when
    // they are collected.
    auto dialog = MakeForm<TTestDialog>();
    TTranslationRepository &r = LanguageManager()->Collector();
    // Two different placeholders tell an element that was never collected from one that was
    // collected without this property. A missing one thus shows up as a readable mismatch, not as
    // a null pointer.
    const auto text = [&](const QString &element, const QString &property) -> QString {
        const TTranslationElement *e = r.FindElement(element);
        if (!e)
            return "<no element>";
        const TTranslationProperty *p = e->fProperties.FindByName(property);
        return p ? p->fText : "<no property>";
    };
    EXPECT_EQ(text("Forms.TestDialog", "Text"), "Test dialog");
    EXPECT_EQ(text("Forms.TestDialog.btnOK", "Text"), "OK");
    EXPECT_EQ(r.FindElement("Forms.TestDialog.btnOK")->fWidth, 75);
    // A 20-pixel button shows only its icon: its caption is not collected, its hint is.
    EXPECT_EQ(text("Forms.TestDialog.btnIcon", "Text"), "<no property>");
    EXPECT_EQ(text("Forms.TestDialog.btnIcon", "Hint"), "Pick a colour");
    EXPECT_EQ(text("Forms.TestDialog.cbKind", "Items[2]"), "Three");
    EXPECT_EQ(text("Forms.TestDialog.edName", "TextPrompt"), "Your name");
    EXPECT_EQ(text("Forms.TestDialog.actRun", "Hint"), "Run the test");
    EXPECT_EQ(text("Forms.TestDialog.dockGlyphs", "Text"), "Glyphs");
    EXPECT_EQ(text("Forms.TestDialog.rgMode", "Items[1]"), "Slow");
    // All five headers are recorded, whatever number of columns a language file translates.
    EXPECT_EQ(text("Forms.TestDialog.vtGlyphs", "Columns[4]"), "c4");
    EXPECT_EQ(text("Frames.TestFrame.lblInside", "Text"), "Inside");
    EXPECT_EQ(r.FindElement("Forms.TestDialog.chkWrap")->fWidth, 100); // less the box glyph
    EXPECT_FALSE(r.FindElement("Forms.TestDialog.actSep"));
    // Hidden column headers are not collected; the items are.
    ASSERT_TRUE(r.FindElement("Forms.TestDialog.lvItems"));
    EXPECT_EQ(text("Forms.TestDialog.lvItems", "Columns[0]"), "<no property>");
    EXPECT_EQ(text("Forms.TestDialog.lvItems", "Items[0]"), "row");
    // The list names whole forms and frames, and the nested frame has its own entry beside the
    // dialog.
    EXPECT_TRUE(LanguageManager()->TouchList().contains("Forms.TestDialog"));
    EXPECT_TRUE(LanguageManager()->TouchList().contains("Frames.TestFrame"));
}

// Covers which properties a handler reports for a button, without any form around it. fFound tells
// which of the fields were filled.
TEST_F(LocalizedFormTest, ButtonShowingAnActionLeavesItsTextsToTheAction)
{
    QAction action("Open");
    action.setToolTip("Open a font");
    QToolButton button;
    // 80 pixels is wide enough for a caption, so a missing Text below comes from the action and
    // not from the width.
    button.resize(80, 24);
    // Qt copies the action's text and tool tip to the button. Translating both would handle the
    // same text twice.
    button.setDefaultAction(&action);
    TLocalizationProperties p;
    ASSERT_TRUE(TLocalizationHandlers::AddProperties(&button, p));
    EXPECT_TRUE(p.fFound.Contains(TItemPropertyType::Size));
    EXPECT_FALSE(p.fFound.Contains(TItemPropertyType::Text));
    EXPECT_FALSE(p.fFound.Contains(TItemPropertyType::Hint));

    // A plain push button 20 pixels wide: size and hint only.
    QPushButton narrow("OK");
    narrow.setFixedWidth(20);
    narrow.setToolTip("Accept");
    // A fresh object, so nothing found for the first button can pass for a result of the second.
    TLocalizationProperties q;
    ASSERT_TRUE(TLocalizationHandlers::AddProperties(&narrow, q));
    EXPECT_FALSE(q.fFound.Contains(TItemPropertyType::Text));
    EXPECT_EQ(q.fHint, "Accept");
    EXPECT_EQ(q.fWidth, 20);
}

TEST_F(LocalizedFormTest, PolishTranslatesAFormNobodyFinished)
{
    ASSERT_TRUE(LanguageManager()->TrySetLang("de", false));
    TTestDialog d; // constructed without MakeForm
    EXPECT_EQ(d.btnOK->text(), "OK");
    // Sends the polish event that Qt otherwise sends before a widget is first shown. That is the
    // second chance to translate a form; the constructor alone leaves it in English, as the check
    // above shows.
    d.ensurePolished();
    EXPECT_EQ(d.btnOK->text(), "Gut");
}

TEST_F(LocalizedFormTest, MessageDialogButtonsAndDefault)
{
    struct Case {
        TMsgDlgButtons buttons;
        QStringList captions;
        const char *defaultCaption;
    };
    ASSERT_TRUE(LanguageManager()->TrySetLang("de", false));
    // Only Yes has a German text, so the other buttons keep their built-in captions. The default
    // is Yes in the first row, Retry in the second and OK in the third, where OK wins over Yes. No
    // and Close offer no default, which the empty string stands for.
    const Case cases[] = {
        {{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, {"&Ja", "&No", "Cancel"}, "&Ja"},
        {{TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbIgnore}, {"&Abort", "&Retry", "&Ignore"}, "&Retry"},
        {{TMsgDlgBtn::mbOK, TMsgDlgBtn::mbYes}, {"&Ja", "OK"}, "OK"},
        {{TMsgDlgBtn::mbNo, TMsgDlgBtn::mbClose}, {"&No", "&Close"}, ""},
    };
    for (const Case &c : cases) {
        const auto box = CreateMessageDlgLocalized("Text", TMsgDlgType::mtConfirmation, c.buttons);
        QStringList captions;
        for (QAbstractButton *b : box->buttons())
            captions << b->text();
        // The order of a message box's buttons depends on the platform's layout, so both lists are
        // sorted before comparing.
        captions.sort();
        QStringList expected = c.captions;
        expected.sort();
        EXPECT_EQ(captions, expected);
        // Without a default button Qt returns a null pointer, which is compared as an empty text.
        EXPECT_EQ(box->defaultButton() ? box->defaultButton()->text() : QString(), QString(c.defaultCaption));
    }

    // The pressed button's modal result comes back.
    QTimer::singleShot(0, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->defaultButton()->click();
    });
    EXPECT_EQ(MessageDlgLocalized("Retry?", TMsgDlgType::mtWarning,
                                  {TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbIgnore}, 0),
              mrRetry);
}
