// The controller's dialog steps with scripted answers: tables removed in the
// font-information dialog come back with undo, an unchanged variation
// sequence list records nothing, changed tags are one step that undo and
// redo swap, the validation wizard, the encoding switch and the Glyphs
// compiler's messages.
#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/UniVarSequences.h"
#include "model/variations/VarInstances.h"
#include "model/vocabulary/TagSettings.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace vt {
namespace {

// Answers the controller's dialogs from handlers and checks what the controller then does to the
// font and its undo list. A handler edits the object it is given and returns true to accept; the
// test sets it on the ui, calls the matching method of the manager and follows the change through
// undo and redo. The encoding switch, the validation wizard and the compiler messages need no
// handler and are read from the font or from what the ui has recorded. Starting data is put into
// the font directly, so it makes no step of its own.
struct TDialogsDocument {
    TTrueTypeFontManager manager;
    TScriptedDocumentUI ui;
    TDialogsDocument()
    {
        manager.SetUI(&ui);
        manager.FontContainer().Init(false, 8);
    }
    TFontContainer &Font() { return manager.FontContainer(); }
};

// Compares tag settings by their streamed form, so a difference in anything that is saved counts
// as a change.
QByteArray tagBytes(const TTagSettings &aTags)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    aTags.SaveToStream(buffer);
    return buffer.data();
}

TEST(ControllerDialogs, TwoDeletedTablesAreOneStepThatUndoReAdds)
{
    TDialogsDocument document;
    const TKeptTableList original{{TTag("MATH"), QByteArray("math bytes")},
                                  {TTag("BASE"), QByteArray(300, 'b')},
                                  {TTag("JSTF"), QByteArray("kept")}};
    for (const TKeptTable &table : original)
        document.Font().UnknownTables().push_back(table);
    document.ui.OnFontProperties = [](TFontPropertiesResult &aResult) {
        // Named in another order than the font holds them, and without JSTF, which has to stay.
        aResult.fDeletedTableTags = {TTag("BASE"), TTag("MATH")};
        // The chosen glyph index is handed back as the result of ShowProperties.
        aResult.fSelectGlyphIndex = 1;
        return true;
    };
    EXPECT_EQ(document.manager.ShowProperties(), 1);
    ASSERT_EQ(document.Font().UnknownTables().size(), 1u);
    EXPECT_EQ(document.Font().UnknownTables()[0].fTag.Bytes(), "JSTF");
    ASSERT_EQ(document.manager.UndoRedoRepeat().UndoCount(), 1);
    EXPECT_EQ(document.manager.UndoRedoRepeat().UndoNames(0), "Delete Tables");
    // One step holds two actions, one for each deleted table, so a single undo brings both back.
    EXPECT_EQ(document.manager.UndoRedoRepeat().UndoList().Newest()->Count(), 2);

    document.manager.PerformUndo();
    ASSERT_EQ(document.Font().UnknownTables().size(), 3u);
    // Looks the tables up by tag, so their order after the undo is left open.
    for (const TKeptTable &table : original)
        EXPECT_NE(document.Font().UnknownTables().TableByTag(table.fTag), nullptr);
    EXPECT_EQ(document.Font().UnknownTables().TableByTag(TTag("BASE"))->fData, QByteArray(300, 'b'));
    document.manager.PerformRedo();
    EXPECT_EQ(document.Font().UnknownTables().size(), 1u);

    // With no handler set the dialog is not accepted, and the result is -1 in place of a glyph
    // index.
    document.ui.OnFontProperties = {};
    EXPECT_EQ(document.manager.ShowProperties(), -1);
}

TEST(ControllerDialogs, AnUnchangedSequenceListRecordsNoStep)
{
    TDialogsDocument document;
    // Added with the higher base first, so the list is out of order until it is sorted.
    document.Font().UniVarSequences().AddSequence(0x2000, 0xFE00, document.Font().Items(1));
    document.Font().UniVarSequences().AddSequence(0x20, 0xFE01, document.Font().Items(1));
    // Counts the calls, because the check inside the handler proves nothing if the dialog is never
    // shown.
    int shown = 0;
    document.ui.OnEditUVS = [&shown](TFontContainer &, TUniVarSequences &aSequences) {
        ++shown;
        // The dialog gets the list sorted by base.
        EXPECT_EQ(aSequences.Items(0).Base, 0x20);
        return true;
    };
    // Sorted beforehand, so that the list the dialog gets is already the font's own. Accepting it
    // unedited then leaves nothing to record, although the handler returns true.
    document.Font().UniVarSequences().SortByBase();
    document.manager.ShowUVS();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(document.manager.UndoRedoRepeat().UndoCount(), 0);

    document.ui.OnEditUVS = [](TFontContainer &aFont, TUniVarSequences &aSequences) {
        aSequences.AddSequence(0x30, 0xFE00, aFont.Items(0));
        return true;
    };
    document.manager.ShowUVS();
    ASSERT_EQ(document.manager.UndoRedoRepeat().UndoCount(), 1);
    EXPECT_EQ(document.manager.UndoRedoRepeat().UndoNames(0), "Unicode Variation Sequences");
    EXPECT_EQ(document.Font().UniVarSequences().Count(), 3);
    document.manager.PerformUndo();
    EXPECT_EQ(document.Font().UniVarSequences().Count(), 2);
    document.manager.PerformRedo();
    EXPECT_EQ(document.Font().UniVarSequences().Count(), 3);
}

TEST(ControllerDialogs, ChangedTagsAreOneStepThatUndoAndRedoSwap)
{
    TDialogsDocument document;
    const QByteArray before = tagBytes(document.Font().Tags());
    document.ui.OnEditTags = [](TTagSettings &aTags) {
        aTags.AddTag();
        return true;
    };
    document.manager.ShowTagsForm();
    const QByteArray after = tagBytes(document.Font().Tags());
    // Without a real change here, the comparisons after undo and redo would pass even if both did
    // nothing.
    EXPECT_NE(before, after);
    EXPECT_EQ(document.manager.UndoRedoRepeat().UndoNames(0), "Change Tags");
    document.manager.PerformUndo();
    EXPECT_EQ(tagBytes(document.Font().Tags()), before);
    document.manager.PerformRedo();
    EXPECT_EQ(tagBytes(document.Font().Tags()), after);
}

TEST(ControllerDialogs, TheProblemReportShowsTheWizardOnTheDocument)
{
    TDialogsDocument document;
    // Sets the name alone and loads no file; the wizard is expected to be given exactly this name.
    document.manager.SetFilename(QStringLiteral("/fonts/Plume.ttf"));
    document.manager.ShowProblemReport();
    EXPECT_EQ(document.ui.ValidationWizards, QStringList{"/fonts/Plume.ttf"});
}

TEST(ControllerEncoding, TheSwitchIsOneStepAndASymbolFontStaysAsItIs)
{
    TDialogsDocument document;
    TVarInstance &instance = document.Font().GetDefaultVarInstance();
    // A copy, since the switch changes the PANOSE values of the instance itself.
    const TPanose unicodePanose = instance.Panose();
    // The new font is not a symbol font, so there is nothing to convert and no step is made.
    document.manager.ConvertToUnicode();
    EXPECT_EQ(document.manager.UndoRedoRepeat().UndoCount(), 0);

    document.manager.ConvertToSymbol();
    EXPECT_TRUE(document.Font().fIsSymbol);
    // Besides the symbol flag the switch sets the family class and the PANOSE family type of the
    // default instance. All of them belong to one step, so undo has to restore them together.
    EXPECT_EQ(instance.FamilyClass(), 0x0C00);
    EXPECT_EQ(instance.Panose().FamilyType, 5);
    EXPECT_EQ(document.manager.UndoRedoRepeat().UndoNames(0), "Convert to Symbol font");
    // The font is a symbol font by now, so the second call must leave the count at 1.
    document.manager.ConvertToSymbol();
    EXPECT_EQ(document.manager.UndoRedoRepeat().UndoCount(), 1);

    document.manager.PerformUndo();
    EXPECT_FALSE(document.Font().fIsSymbol);
    EXPECT_EQ(instance.Panose(), unicodePanose);
    EXPECT_EQ(instance.FamilyClass(), 0);
    document.manager.PerformRedo();
    EXPECT_TRUE(document.Font().fIsSymbol);
    EXPECT_EQ(instance.FamilyClass(), 0x0C00);
}

TEST(ControllerDialogs, OnlyGlyphsCompilerErrorsAreShown)
{
    TDialogsDocument document;
    // A warning is dropped even though it has a position, so the first message shown is the error
    // after it.
    document.manager.GlyphsCompilerMessage(cmlWarning, QStringLiteral("odd kerning"), 3, 4);
    document.manager.GlyphsCompilerMessage(cmlError, QStringLiteral("no glyphs"), 3, 4);
    // Line and column 0 mean that there is no position, and the text then leaves out the part in
    // brackets.
    document.manager.GlyphsCompilerMessage(cmlError, QStringLiteral("no masters"), 0, 0);
    EXPECT_EQ(document.ui.Messages(), (QStringList{"[Error] (3: 4): no glyphs", "[Error] : no masters"}));
}

} // namespace
} // namespace vt
