// The glyph and glyph-set commands of "vtfont cmd" that record their own
// undo steps. Glyphs are named by name or "#index"; a layer is the glyph's
// layer for the shown master. The dialogs they open are answered by the
// arguments: SortGlyphsFromFile FILE, ChangeGlyphNames FREEEDIT GLYPH=NAME...
#include "CmdRegistry.h"

#include "document/DocumentUI.h"
#include "document/TrueTypeFontManager.h"
#include "model/vocabulary/dmGlobalNon.h"

namespace vt::tool {

namespace {

// The names stand in for the values of TGlyphSortBy: Enum is given just this list, and SortGlyphs
// casts the number it returns. A name's place must therefore match its enumerator, so gsbName in
// third place has to mean the value 2. Reordering the list would silently select another sort
// order.
const QStringList kSortOrders = {QStringLiteral("gsbRecommended"), QStringLiteral("gsbCodepoint"),
                                 QStringLiteral("gsbName"),        QStringLiteral("gsbGlyphType"),
                                 QStringLiteral("gsbAlphanumeric"), QStringLiteral("gsbGlyphReorderIndex")};

// Adds one table entry per command: its name, the usage text for its arguments and a lambda to run
// it. While the table is filled only the names and usage texts are built; the lambdas touch the
// manager later, when a command is run with its context. Each one calls Require before it reads
// arguments by index.
void RegisterGlyphStepCommands(TCmdTable &aTable)
{
    aTable.Add(QStringLiteral("SortGlyphs"), kSortOrders.join(u'|'), [](TCmdContext &aContext) {
        aContext.Arguments().Require(1, 1);
        aContext.Manager().SortGlyphs(TGlyphSortBy(aContext.Arguments().Enum(0, kSortOrders)));
    });
    aTable.Add(QStringLiteral("PerformSortGlyphsFromFile"), QStringLiteral("FILE"), [](TCmdContext &aContext) {
        aContext.Arguments().Require(1, 1);
        aContext.Manager().PerformSortGlyphsFromFile(aContext.Arguments().Text(0));
    });
    aTable.Add(QStringLiteral("SortGlyphsFromFile"), QStringLiteral("FILE (the dialog's answer)"),
               [](TCmdContext &aContext) {
                   aContext.Arguments().Require(1, 1);
                   const QString file = aContext.Arguments().Text(0);
                   // The answer has to be in place before SortGlyphsFromFile runs, because that
                   // method asks for the file through this hook. The file name is captured by
                   // value, so the stored callback does not refer to a local of this lambda.
                   // Returning true stands for a dialog closed with a choice.
                   aContext.UI().OnOpenFile = [file](const TOpenFileRequest &, QString &aFileName) {
                       aFileName = file;
                       return true;
                   };
                   aContext.Manager().SortGlyphsFromFile();
               });
    aTable.Add(QStringLiteral("ChangeGlyphNames"), QStringLiteral("FREEEDIT GLYPH=NAME... (the dialog's answer)"),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   // FREEEDIT and at least one pair are required; -1 leaves the upper count open.
                   a.Require(2, -1);
                   QList<int> glyphs;
                   QStringList names;
                   for (int i = 1; i < a.Count(); ++i) {
                       const QString word = a.Text(i);
                       // The first equals sign splits the word, so "a=b=c" means glyph "a" and
                       // name "b=c".
                       const qsizetype equals = word.indexOf(u'=');
                       // This catches both a word without an equals sign (-1) and one with nothing
                       // before it (0). "A=" gives 1 and passes, with an empty name. The steps
                       // below rely on RaiseInvalid not returning.
                       if (equals <= 0)
                           a.RaiseInvalid(i, QStringLiteral("GLYPH=NAME"));
                       const int glyph = aContext.GlyphNamed(word.left(equals));
                       if (glyph < 0)
                           a.RaiseInvalid(i, QStringLiteral("GLYPH=NAME of an existing glyph"));
                       // The two lists run in parallel: entry k of names belongs to entry k of
                       // glyphs, so they must grow together. For "A=Alpha #5=beta" the names are
                       // Alpha and beta, at the places of glyph A and glyph 5.
                       glyphs << glyph;
                       names << word.mid(equals + 1);
                   }
                   // Both lists are replaced outright, so whatever the manager proposed for
                   // editing is discarded. The bool it passes is ignored.
                   aContext.UI().OnEditGlyphNames = [glyphs, names](bool, QList<int> &aGlyphs, QStringList &aNames) {
                       aGlyphs = glyphs;
                       aNames = names;
                       return true;
                   };
                   // By now every pair has been checked, so a bad word ends the command before any
                   // name changes.
                   aContext.Manager().ChangeGlyphNames(a.Bool(0));
               });
    aTable.Add(QStringLiteral("ClearGlyphNames"), QString(), [](TCmdContext &aContext) {
        aContext.Arguments().Require(0, 0);
        aContext.Manager().ClearGlyphNames();
    });
    aTable.Add(QStringLiteral("GenerateGlyphNames"), QString(), [](TCmdContext &aContext) {
        aContext.Arguments().Require(0, 0);
        // The names come from the glyph-name lists the program loads at start.
        TdmGlobalNon referenceData;
        // The lists must be loaded before the names are generated, and the local object stays
        // alive until that call has returned.
        referenceData.InitFontData();
        aContext.Manager().GenerateGlyphNames();
    });
    aTable.Add(QStringLiteral("DeleteCodepoints"), QStringLiteral("CODEPOINT,..."), [](TCmdContext &aContext) {
        aContext.Arguments().Require(1, 1);
        aContext.Manager().DeleteCodepoints(aContext.Arguments().IntList(0));
    });
    aTable.Add(QStringLiteral("DeleteSelectedCharacters"), QStringLiteral("CODEPOINT,... (the selected characters)"),
               [](TCmdContext &aContext) {
                   aContext.Arguments().Require(1, 1);
                   // DeleteSelectedCharacters takes no arguments and works on the manager's own
                   // list, so the list is set first. The assignment replaces an earlier selection
                   // instead of adding to it.
                   aContext.Manager().SelectedCharacterList() = aContext.Arguments().IntList(0);
                   aContext.Manager().DeleteSelectedCharacters();
               });
    aTable.Add(QStringLiteral("ActionGlyphExportChange"), QStringLiteral("0|1|2|3"), [](TCmdContext &aContext) {
        aContext.Arguments().Require(1, 1);
        aContext.Manager().ActionGlyphExportChange(aContext.Arguments().Int(0));
    });
    aTable.Add(QStringLiteral("ReplaceContoursInGlyph"), QStringLiteral("GLYPH SOURCEGLYPH TITLE"),
               [](TCmdContext &aContext) {
                   aContext.Arguments().Require(3, 3);
                   // Argument 0 is the glyph that is changed and argument 1 the one that supplies
                   // the contours; Layer takes the argument's index, not a glyph index.
                   aContext.Manager().ReplaceContoursInGlyph(aContext.Layer(0), aContext.Layer(1),
                                                             aContext.Arguments().Text(2));
               });
    aTable.Add(QStringLiteral("LayerState"), QStringLiteral("GLYPH ENABLE"), [](TCmdContext &aContext) {
        aContext.Arguments().Require(2, 2);
        aContext.Manager().LayerState(aContext.Layer(0), aContext.Arguments().Bool(1));
    });
}

// Constructed during static initialisation, which hands the function to the registry without a
// call from elsewhere. It stands after kSortOrders because objects in one source file are
// initialised in order of definition, and the registering function reads that list.
const TCmdFamilyRegistrar glyphStepFamily(&RegisterGlyphStepCommands);

} // namespace

} // namespace vt::tool
