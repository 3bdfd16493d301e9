// The designer's whole-copy tools, offscreen: feature code exported in the
// language and encoding its extension asks for, imported through the code
// editor (with the overwrite question only when the copy holds something,
// and none for a dropped file), the copy cleared with or without its
// anchors, and "Generate and Update" calling the builder in its order.
#include "DesignerTestHelpers.h"

#include "document/FontContainer.h"
#include "document/controller/ControllerProject.h"
#include "featurecode/decompiler.h"
#include "gui/otdesigner/FeatureCodeFile.h"
#include "gui/otdesigner/FeatureGeneration.h"
#include "gui/otdesigner/FeatureSettingsForm.h"
#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/otdesigner/OpenTypeDesignerSettingsForm.h"
#include "gui/otdesigner/codeeditor/CodeEditorForm.h"
#include "gui/panels/PanelTestHelpers.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/KvcSpTBXColorButton.h"
#include "layout/AnchorClasses.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace vt::otdesigner {
namespace {

using test::Click;

// Checks the designer's script tools from the file bytes up to the dialogs. The fixture's Run
// opens a designer on a font with ligatures, notes the working copy in fWorkingSet and passes the
// form to the test's script; files go to a temporary folder. Answers to file dialogs, questions
// and the code editor are laid ready before the click that needs them, because such a click
// returns only when the dialog is closed. Feature generation and the settings forms are tested
// without a designer, each on settings of its own.
const QByteArray kBom("\xEF\xBB\xBF", 3);
// The rule needs glyphs named f, i and f_i in the opened font. It gives exactly one lookup, which
// the export test counts.
const QByteArray kLigaCode("feature liga {\r\n  sub f i by f_i;\r\n} liga;\r\n");

// Runs aScript on the code editor as soon as it is open (the drop opens it
// only after a delay).
void WhenEditorOpens(std::function<void(TCodeEditorForm &)> aScript)
{
    // Only prepares the answer and returns at once. It has to be called before the event loop that
    // opens the editor runs, or the modal editor would wait for a user.
    vt::test::AnswerModal<TCodeEditorForm>(std::move(aScript));
}

// Keeps the event loop turning until the condition holds or ten seconds have passed. It does not
// report which of the two happened, so callers have to test the condition again.
void WaitFor(const std::function<bool()> &aCondition)
{
    QElapsedTimer clock;
    clock.start();
    while (!aCondition() && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Accepts text whose every line, the last included, ends in CR LF. Empty input fails, because the
// final line end is missing.
bool HasOnlyCrLfLineEnds(const QByteArray &aBytes)
{
    for (qsizetype i = 0; i < aBytes.size(); ++i) {
        // In "a\r\nb\n" the LF at index 4 follows "b" and fails here. The test for i == 0 keeps
        // the look back from leaving the array.
        if (aBytes[i] == '\n' && (i == 0 || aBytes[i - 1] != '\r'))
            return false;
        // The counterpart for a CR without its LF; a CR as the last byte fails before the byte
        // after it is read.
        if (aBytes[i] == '\r' && (i + 1 == aBytes.size() || aBytes[i + 1] != '\n'))
            return false;
    }
    return aBytes.endsWith("\r\n");
}

// fWorkingSet points to the designer's copy and is set by Run, so CopyCode and the checks on the
// copy belong inside a Run script.
class DesignerScriptsTest : public test::TDesignerCodeTest {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with paths
        // in a folder that was never made.
        ASSERT_TRUE(fDir.isValid());
        OpenLigatureFont();
        fLigaFile = WriteFile(QStringLiteral("liga.fea"), kLigaCode);
    }

    void Run(const std::function<void(TOpenTypeDesignerForm &)> &aScript)
    {
        // The callback holds aScript by reference and serves only the ShowOpenTypeDesigner call
        // below; each Run replaces it.
        fUI.OnOpenTypeDesigner = [&](TOpenTypeFeatureSet &aSet, bool) {
            fWorkingSet = &aSet;
            test::RunDesignerForm(aSet, *fManager, fSettings, aScript);
            return false;
        };
        fManager->ShowOpenTypeDesigner(false);
    }
    // Overwrites a file of the same name. The file is closed when the function ends, so its bytes
    // are complete on disk before the path is used.
    QString WriteFile(const QString &aName, const QByteArray &aBytes) const
    {
        const QString path = fDir.filePath(aName);
        QFile file(path);
        // Not an assertion of the fatal kind, since those can stand only in functions that return
        // nothing.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
        return path;
    }
    // The import button answered with aPath; the code editor, when it is
    // expected to open, is closed with OK.
    void ImportThroughButton(TOpenTypeDesignerForm &aForm, const QString &aPath, bool aEditorOpens = true)
    {
        // The path is captured by value, because the handler stays in fUI after this function has
        // returned.
        fUI.OnOpenFile = [aPath](const TOpenFileRequest &, QString &aFileName) {
            aFileName = aPath;
            return true;
        };
        // Has to come before the click, which does not return until the editor is closed. Where no
        // editor will open, nothing may be left waiting for one.
        if (aEditorOpens)
            WhenEditorOpens([](TCodeEditorForm &e) { Click(e, "btnOk"); });
        Click(aForm, "btnImport");
    }
    // The copy as feature code, with both name arguments empty. Tests look for single rules in it
    // rather than compare the whole text.
    QString CopyCode() const
    {
        return TOpenTypeDecompiler::DecompileFeatureSet(dcFEA, fWorkingSet, QString(), QString());
    }

    // Removes the folder and all files in it when the test ends.
    QTemporaryDir fDir;
    QString fLigaFile;
};

TEST(FeatureCodeFileTest, TheExtensionPicksLanguageAndEncoding)
{
    struct TCase {
        const char *FileName;
        TOpenTypeCompilerType Language;
    };
    // Upper and lower case of the extension do not matter, and an unknown or missing one falls
    // back to feature code.
    const TCase cases[] = {
        {"x.fea", dcFEA}, {"x.OTLFD", dcOTLFD}, {"x.otlfd", dcOTLFD}, {"x.VTP", dcVOLT},
        {"x.vtp", dcVOLT}, {"x.txt", dcFEA},    {"x", dcFEA},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(ExportLanguageOfFileName(QString::fromLatin1(c.FileName)), c.Language) << c.FileName;

    // Lines end in CR LF, the last too, whatever the text used; UTF-8 with
    // its mark, VOLT in ASCII with one "?" per character beyond it.
    const QString text = QStringLiteral("caf\u00E9\nx\r\ny \U0001F600\n");
    // The accented letter takes two bytes and the emoji four. A bare LF gains its CR, while the CR
    // LF already there is not doubled.
    EXPECT_EQ(FeatureCodeFileBytes(text, dcFEA), kBom + QByteArray("caf\xC3\xA9\r\nx\r\ny \xF0\x9F\x98\x80\r\n"));
    EXPECT_EQ(FeatureCodeFileBytes(text, dcOTLFD), FeatureCodeFileBytes(text, dcFEA));
    // The emoji is two UTF-16 units in the string but must give one "?", so a replacement unit by
    // unit would fail here. There is no mark in front.
    EXPECT_EQ(FeatureCodeFileBytes(text, dcVOLT), QByteArray("caf?\r\nx\r\ny ?\r\n"));
    // Text without a final line end gets one.
    EXPECT_EQ(FeatureCodeFileBytes(QStringLiteral("last"), dcVOLT), QByteArray("last\r\n"));
}

TEST_F(DesignerScriptsTest, ExportWritesTheLanguageTheExtensionNames)
{
    fManager->FontContainer().fGlobalMetrics.NameCopyright().SetDefaultName(QStringLiteral("\u00A9 Someone"));
    Run([this](TOpenTypeDesignerForm &f) {
        ImportThroughButton(f, fLigaFile);
        // An import that did nothing would leave four exports of an empty copy, which could still
        // match what is expected.
        ASSERT_EQ(fWorkingSet->Lookups().Count(), 1);
        for (const char *name : {"x.fea", "y.OTLFD", "z.VTP", "w.txt"}) {
            const QString path = fDir.filePath(QString::fromLatin1(name));
            // Holds the path by value, so the handler stays valid however long it remains
            // installed; the next round replaces it.
            fUI.OnSaveFile = [path](const TSaveFileRequest &, QString &aFileName) {
                aFileName = path;
                return true;
            };
            Click(f, "btnExport");
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
            const QByteArray bytes = file.readAll();
            // Uses the same mapping as the export itself. That the mapping is right is checked on
            // its own in FeatureCodeFileTest.
            const TOpenTypeCompilerType language = ExportLanguageOfFileName(path);
            EXPECT_EQ(bytes.startsWith(kBom), language != dcVOLT) << name;
            EXPECT_TRUE(HasOnlyCrLfLineEnds(bytes)) << name;
            if (language == dcVOLT) {
                // The cast matters where char is signed: bytes from 0x80 up would be negative
                // there and pass as small.
                EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }));
            }
            const QString expected = TOpenTypeDecompiler::DecompileFeatureSet(
                language, fWorkingSet, fManager->FontContainer().DisplayName(), QStringLiteral("\u00A9 Someone"));
            EXPECT_EQ(bytes, FeatureCodeFileBytes(expected, language)) << name;
        }
        // The next export proposes the last file's name, in its folder.
        ASSERT_FALSE(fUI.SaveFileRequests.isEmpty());
        // The last request was the one for w.txt. It was made when z.VTP was the file most
        // recently saved, so that is the name it proposes.
        EXPECT_EQ(fUI.SaveFileRequests.last().fFileName, QStringLiteral("z.VTP"));
        EXPECT_EQ(fUI.SaveFileRequests.last().fTitle, QStringLiteral("Export Script"));
        EXPECT_EQ(fSettings.OpenDialogInitialDirOpenTypeScripts, fDir.path());
    });
}

// Imports three times into one copy: while it is empty, against a refused question, and by
// dropping a file. The counts of messages and file requests run on through all three.
TEST_F(DesignerScriptsTest, ImportAsksOnlyOverAFullCopyAndADropDoesNotAsk)
{
    Run([this](TOpenTypeDesignerForm &f) {
        // Empty copy: no question, the file's code replaces it.
        ImportThroughButton(f, fLigaFile);
        EXPECT_TRUE(fUI.Messages().isEmpty()) << qPrintable(fUI.Messages().join(u'|'));
        // Fatal, because the first request is read in the next lines.
        ASSERT_EQ(fUI.OpenFileRequests.size(), 1);
        EXPECT_EQ(fUI.OpenFileRequests[0].fTitle, QStringLiteral("Import Script"));
        EXPECT_TRUE(fUI.OpenFileRequests[0].fMustExist);
        EXPECT_TRUE(CopyCode().contains(QStringLiteral("sub f i by f_i;")));

        // A full copy: No keeps it and no file is asked for.
        const QString other = WriteFile(QStringLiteral("other.fea"), "feature ss01 {\r\n  sub a by b;\r\n} ss01;\r\n");
        // The answer is queued before the click that raises the question.
        fUI.QueueAnswer(TMsgDlgBtn::mbNo);
        // With false no editor answer is prepared, since the refused import ends before the
        // editor.
        ImportThroughButton(f, other, false);
        EXPECT_EQ(fUI.Messages().size(), 1);
        // Still the one request of the first import, which shows that the question comes before
        // the file dialog.
        EXPECT_EQ(fUI.OpenFileRequests.size(), 1);
        EXPECT_TRUE(CopyCode().contains(QStringLiteral("sub f i by f_i;")));

        // A dropped file replaces the full copy without the question.
        QMimeData data;
        // The events only point to this data, so it has to live until both have been sent.
        data.setUrls({QUrl::fromLocalFile(other)});
        // A drop is preceded by the drag entering the window, so the form is given both events in
        // that order.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f, &drop);
        EXPECT_TRUE(drop.isAccepted());
        // The drop has already been sent, but the editor opens only from the event loop, which
        // starts turning again in WaitFor. The answer is therefore still in time.
        WhenEditorOpens([](TCodeEditorForm &e) { Click(e, "btnOk"); });
        WaitFor([this] { return CopyCode().contains(QStringLiteral("sub a by b;")); });
        // Repeats the condition because WaitFor gives up silently after its time limit.
        EXPECT_TRUE(CopyCode().contains(QStringLiteral("sub a by b;")));
        // The old rule is gone as well: the dropped code replaces the copy and is not added to it.
        EXPECT_FALSE(CopyCode().contains(QStringLiteral("f_i")));
        // The one message is the question refused earlier.
        EXPECT_EQ(fUI.Messages().size(), 1);
    });
}

// Fills a copy with a lookup and an anchor class, answers the question in each of three ways and
// looks at what is left.
TEST_F(DesignerScriptsTest, ClearDropsAnchorsOnlyOnYesAndEscapeClearsNothing)
{
    // The answer given and which of the two parts must still be there afterwards.
    struct TCase {
        TMsgDlgBtn Answer;
        bool LookupsLeft;
        bool AnchorsLeft;
    };
    const TCase cases[] = {
        {TMsgDlgBtn::mbCancel, true, true},
        {TMsgDlgBtn::mbNo, false, true},
        {TMsgDlgBtn::mbYes, false, false},
    };
    // Each answer gets a designer of its own, so what one case clears or keeps has no bearing on
    // the next.
    for (const TCase &c : cases) {
        Run([&](TOpenTypeDesignerForm &f) {
            ImportThroughButton(f, fLigaFile);
            // The imported ligature code brings no anchors, so a class is made by hand to give
            // "Yes" something to remove.
            fWorkingSet->AnchorClasses().ForceClass(QStringLiteral("top"));
            fUI.QueueAnswer(c.Answer);
            Click(f, "btnClear");
            EXPECT_EQ(!fWorkingSet->Lookups().IsEmpty(), c.LookupsLeft) << int(c.Answer);
            EXPECT_EQ(!fWorkingSet->AnchorClasses().IsEmpty(), c.AnchorsLeft) << int(c.Answer);
        });
    }
}

// Records the builder calls, one text each.
class TRecordedCalls : public IFeatureGenerationCalls {
public:
    QStringList Calls;
    void AddLoclCustom() override { Calls << QStringLiteral("LoclCustom"); }
    void AddLoclCommon() override { Calls << QStringLiteral("LoclCommon"); }
    void AddAalt() override { Calls << QStringLiteral("Aalt"); }
    // A bool is written as 1 or 0, so "Liga 0" is a call made with aInclude false and differs from
    // no call at all.
    void AddLigaturesLiga(bool aInclude) override { Calls << QStringLiteral("Liga %1").arg(aInclude); }
    void AddHist(bool aInclude) override { Calls << QStringLiteral("Hist %1").arg(aInclude); }
    void AddLigaturesHlig(bool aInclude) override { Calls << QStringLiteral("Hlig %1").arg(aInclude); }
    void AddLigaturesDlig() override { Calls << QStringLiteral("Dlig"); }
    void AddAnchorBased() override { Calls << QStringLiteral("AnchorBased"); }
    void AddFractions(bool aMathProof) override { Calls << QStringLiteral("Fractions %1").arg(aMathProof); }
    void AddAltFractions() override { Calls << QStringLiteral("AltFractions"); }
    void AddOrnaments() override { Calls << QStringLiteral("Ornaments"); }
    // Records the call in either case and answers false when the font is set to space capitals
    // itself. The list of calls thus stays the same and only the returned value differs.
    bool AddCapitalSpacing(qint32 aKind, double aFactor) override
    {
        Calls << QStringLiteral("CapitalSpacing %1 %2").arg(aKind).arg(aFactor);
        return !FontSpacesCapitals;
    }
    bool FontSpacesCapitals = false;
    void AddCapitals(quint32 aFeature) override { Calls << QStringLiteral("Capitals ") + TagSignatureToString(aFeature); }
    void AddStylisticSets() override { Calls << QStringLiteral("StylisticSets"); }
    void AddSalt() override { Calls << QStringLiteral("Salt"); }
    void AddCharacterVariants() override { Calls << QStringLiteral("CharacterVariants"); }
    void AddOrdinals(bool aExtended) override { Calls << QStringLiteral("Ordinals %1").arg(aExtended); }
    void AddSwash() override { Calls << QStringLiteral("Swash"); }
    void AddGenericSubst(quint32 aFeature) override { Calls << QStringLiteral("Generic ") + TagSignatureToString(aFeature); }
    void AddCursivePositioning() override { Calls << QStringLiteral("Cursive"); }
    void AddIMF(quint32 aFeature) override { Calls << QStringLiteral("IMF ") + TagSignatureToString(aFeature); }
};

// Clicks "All" off and on and records what a run calls for each state, so both the choice of calls
// and their order are compared.
TEST(FeatureGenerationTest, TheBoxesCallTheBuilderInItsOrder)
{
    shell::TAppSettings settings;
    settings.OpenTypeGeneratorCPSPKind = 1;
    // The setting is a percentage while the builder takes a factor: 250 appears as 2.5 in the
    // expected call.
    settings.OpenTypeGeneratorCPSPPerc = 250;
    settings.OpenTypeGeneratorIncludeFractionsAdv = true;
    // Off in the settings, yet the expected list has "Ordinals 1", because "All" switches this box
    // on too.
    settings.OpenTypeGeneratorIncludeOrdinalsExt = false;
    TFeatureSettingsForm form(nullptr, settings);
    form.Initialize();
    QCheckBox *all = form.findChild<QCheckBox *>(QStringLiteral("cbAll"));

    all->click(); // every box off
    // Fatal, because the second click gives the full set only if the first one really cleared it.
    ASSERT_FALSE(all->isChecked());
    TRecordedCalls none;
    EXPECT_TRUE(RunFeatureGeneration(form.Choices(), none).isEmpty());
    // Three calls are made even with every box off. They carry the choice as an argument, so the
    // builder hears of a "no" as well.
    EXPECT_EQ(none.Calls, QStringList({"Liga 0", "Hist 0", "Hlig 0"}));

    all->click(); // every box on, the two "Extended" boxes too
    TRecordedCalls every;
    EXPECT_TRUE(RunFeatureGeneration(form.Choices(), every).isEmpty());
    // The order is part of what is checked: a call moved to another place fails even if the set of
    // calls is complete.
    const QStringList expected = {
        "LoclCustom",     "LoclCommon",      "Aalt",           "Liga 1",          "Hist 1",
        "Hlig 1",         "Dlig",            "AnchorBased",    "Fractions 1",     "AltFractions",
        "Ornaments",      "CapitalSpacing 1 2.5", "Capitals c2sc", "Capitals smcp", "Capitals c2pc",
        "Capitals pcap",  "StylisticSets",   "Salt",           "CharacterVariants", "Ordinals 1",
        "Swash",          "Generic sinf",    "Generic zero",   "Generic nalt",    "Generic case",
        "Generic subs",   "Generic sups",    "Generic titl",   "Generic lnum",    "Generic onum",
        "Generic pnum",   "Generic tnum",    "Cursive",        "IMF init",        "IMF medi",
        "IMF med2",       "IMF fina",        "IMF fin2",       "IMF fin3",        "IMF isol",
    };
    EXPECT_EQ(every.Calls, expected);
    // Capital spacing the font does itself is left, and the run says so.
    TRecordedCalls spaced;
    spaced.FontSpacesCapitals = true;
    // The false answer from the builder becomes exactly one text in the result.
    EXPECT_EQ(RunFeatureGeneration(form.Choices(), spaced), QStringList{kCapitalSpacingLeftText});
    // The false answer ends nothing: all later calls are still made, in the same order.
    EXPECT_EQ(spaced.Calls, expected);
}

// The first form is cancelled after much clicking and must leave the settings alone; the second is
// finalized and must store even the values of disabled fields.
TEST(FeatureSettingsFormTest, SettingsChangeOnlyThroughFinalizeAndHiddenBoxesStayAlone)
{
    shell::TAppSettings settings;
    settings.OpenTypeGeneratorIncludeLiga = false;
    {
        // "All" off, on and off again, then Cancel: nothing stored.
        TFeatureSettingsForm form(nullptr, settings);
        form.Initialize();
        EXPECT_FALSE(form.findChild<QCheckBox *>(QStringLiteral("cbIncludeLiga"))->isChecked());
        // Unchecked by hand before "All" is clicked, so a click that reached this box would turn
        // it on and be noticed.
        QCheckBox *numr = form.findChild<QCheckBox *>(QStringLiteral("cbIncludeNumr"));
        numr->setChecked(false);
        // The first click clears the boxes and the second sets them, so "Liga", off in the
        // settings, is on afterwards.
        Click(form, "cbAll");
        Click(form, "cbAll");
        EXPECT_TRUE(form.findChild<QCheckBox *>(QStringLiteral("cbIncludeLiga"))->isChecked());
        EXPECT_TRUE(form.findChild<QCheckBox *>(QStringLiteral("cbIncludeOrdinalsAdv"))->isChecked());
        EXPECT_FALSE(numr->isChecked());
        Click(form, "cbAll");
        Click(form, "btnCancel");
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_FALSE(settings.OpenTypeGeneratorIncludeLiga);
        // Every box that "All" governs was off at Cancel, so a true value here shows that none of
        // them was written.
        EXPECT_TRUE(settings.OpenTypeGeneratorIncludeAalt);
    }
    // Capital spacing off disables its value and kind, which are stored all the same.
    TFeatureSettingsForm form(nullptr, settings);
    form.Initialize();
    auto *value = form.findChild<QDoubleSpinBox *>(QStringLiteral("seCapitalSpacing"));
    auto *kind = form.findChild<QComboBox *>(QStringLiteral("cbCapitalSpacing"));
    // The limits of a signed 16-bit number.
    EXPECT_EQ(value->minimum(), -32768);
    EXPECT_EQ(value->maximum(), 32767);
    value->setValue(12.5);
    kind->setCurrentIndex(1);
    // A click turns the box over, and it was on. The value and kind were set before it because the
    // click disables both fields.
    Click(form, "cbIncludeCapitalSpacing");
    EXPECT_FALSE(value->isEnabled());
    EXPECT_FALSE(kind->isEnabled());
    Click(form, "cbIncludeFractions");
    EXPECT_FALSE(form.findChild<QCheckBox *>(QStringLiteral("cbIncludeFractionsAdv"))->isEnabled());
    // Called directly, without the OK button; this is the step that writes the fields to the
    // settings.
    form.Finalize();
    EXPECT_FALSE(settings.OpenTypeGeneratorIncludeCapitalSpacing);
    EXPECT_EQ(settings.OpenTypeGeneratorCPSPPerc, 12.5);
    EXPECT_EQ(settings.OpenTypeGeneratorCPSPKind, 1);
    EXPECT_FALSE(settings.OpenTypeGeneratorIncludeFractions);
}

TEST(DesignerSettingsFormTest, ColorsAreStoredOpaqueAndResolvedAndCancelKeepsTheEditorLook)
{
    using shell::TSpTBXColorButton;
    shell::TAppSettings settings;
    // The settings keep red in the high byte and the button keeps blue there: 12, 34, 56 becomes
    // 0x563412, and the opaque alpha byte drops out.
    settings.KerningColorGridLines = 0xFF123456;
    {
        TFormOpenTypeDesignerSettings form(nullptr, settings);
        form.Initialize(0);
        // The button shows the screen colour; the system window colour (the
        // background of editable areas) is stored as what it is on this
        // system, opaque.
        EXPECT_EQ(form.findChild<TSpTBXColorButton *>(QStringLiteral("btnGrid"))->ColorActive(), 0x563412u);
        form.findChild<TSpTBXColorButton *>(QStringLiteral("btnBackground"))->SetColorActive(clWindow);
        form.Finalize();
        // The expected value is built from the running system's palette, as a fixed number would
        // fail under another colour scheme.
        const QColor window = QApplication::palette().color(QPalette::Active, QPalette::Base);
        EXPECT_EQ(settings.KerningColorBackground,
                  0xFF000000u | (quint32(window.red()) << 16) | (quint32(window.green()) << 8) | window.blue());
        // A colour nobody touched passes through the button and back without change.
        EXPECT_EQ(settings.KerningColorGridLines, 0xFF123456u);
    }
    const QString look = settings.OTLFEditorSettings;
    {
        TFormOpenTypeDesignerSettings form(nullptr, settings);
        form.Initialize(1);
        auto *quickPick = form.findChild<QComboBox *>(QStringLiteral("cbQuickPick"));
        quickPick->setCurrentIndex(int(qpsDark));
        // Setting the index from code does not emit activated, which signals a choice by the user,
        // so the test emits it itself.
        emit quickPick->activated(int(qpsDark));
        EXPECT_EQ(form.findChild<TSpTBXColorButton *>(QStringLiteral("btnForeGroundColor"))->ColorActive(), 0xC0C0C0u);
        form.reject();
        // The dark scheme had already changed the button, so this shows that the change stayed
        // inside the rejected form.
        EXPECT_EQ(settings.OTLFEditorSettings, look);
    }
    // A line-number colour chosen by hand: the editor's own colours come
    // back with its element, and the scheme reads "Custom".
    TFormOpenTypeDesignerSettings form(nullptr, settings);
    form.Initialize(1);
    auto *element = form.findChild<QComboBox *>(QStringLiteral("cbElement"));
    auto *foreground = form.findChild<TSpTBXColorButton *>(QStringLiteral("btnForeGroundColor"));
    auto *background = form.findChild<TSpTBXColorButton *>(QStringLiteral("btnBackgroundColor"));
    // Both colours are noted before the element changes, to be compared when it comes back.
    const TColor editorText = foreground->ColorActive();
    const TColor editorBack = background->ColorActive();
    element->setCurrentIndex(1);
    EXPECT_EQ(foreground->ColorDefault(), 0x808080u);
    // Red, with the red part in the low byte. It goes to the element chosen now and not to the
    // editor's text.
    foreground->SetColorActive(0x0000FF);
    EXPECT_EQ(form.findChild<QComboBox *>(QStringLiteral("cbQuickPick"))->currentText(), QStringLiteral("Custom"));
    element->setCurrentIndex(0);
    EXPECT_EQ(foreground->ColorActive(), editorText);
    EXPECT_EQ(background->ColorActive(), editorBack);
    EXPECT_EQ(foreground->ColorDefault(), clBlack);
    form.Finalize();
    // The other element was on display at Finalize, so the colour must have been kept when the
    // selection moved away.
    EXPECT_EQ(form.CodeSettings().LineForeColor(), 0x0000FFu);
    EXPECT_EQ(form.CodeSettings().QuickPick(), qpsCustom);
    EXPECT_NE(settings.OTLFEditorSettings, look);
}

// Turns the option on in the settings dialog and follows it to the stored setting, the tool button
// and the form's own settings.
TEST_F(DesignerScriptsTest, TheAnchorCloudFollowsTheSettingsDialog)
{
    // Off before the designer opens, so the button's checked state at the end can come only from
    // the dialog.
    fSettings.KerningShowAnchorCloud = false;
    Run([this](TOpenTypeDesignerForm &f) {
        auto *cloud = f.findChild<QToolButton *>(QStringLiteral("acAnchorCloud"));
        EXPECT_FALSE(cloud->isChecked());
        // Queued before the click below, which does not return while the modal dialog is open. The
        // timer fires in the dialog's own event loop and fills it in from there.
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<TFormOpenTypeDesignerSettings *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QCheckBox *>(QStringLiteral("cbShowAnchorCloud"))->setChecked(true);
            Click(*dialog, "btnOk");
        });
        // Returns once the queued code has pressed OK, so the checks after it see the accepted
        // settings.
        f.findChild<QToolButton *>(QStringLiteral("acSettings"))->click();
        EXPECT_TRUE(fSettings.KerningShowAnchorCloud);
        EXPECT_TRUE(cloud->isChecked());
        EXPECT_TRUE(f.GUISettings().fAnchorCloudEnabled);
    });
}

} // namespace
} // namespace vt::otdesigner
