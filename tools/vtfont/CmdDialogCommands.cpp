// The dialog commands of "vtfont cmd": each dialog is answered by the
// arguments after the method (no answer: the dialog is cancelled).
//   ShowAutoMetrics METHOD FIRSTRANGE TARGET LSB,RSB,AW,VOFFSET,AH
//   ShowAddCharacter CODEPOINT [CHOSEN,...]
//   ShowInsertGlyphs TARGET 0 DEFINITION... | TARGET 1 COUNT
//   CustomFormula [FORMULA]
//   ShowAddCompositeGlyphMember [GLYPH...]
//   ShowReplaceCompositeGlyphMember [GLYPH]
//   ImportImage [FILE]
#include "CmdRegistry.h"

#include "document/DocumentUI.h"
#include "document/TrueTypeFontManager.h"
#include "model/vocabulary/dmGlobalNon.h"

namespace vt::tool {

namespace {

// Lets dialog commands run without a window. Each handler turns its words into an answer, sets a
// callback on the session's UI object that gives this answer, and then calls the manager method
// that shows the dialog. The callback has to be in place before the manager call, and it captures
// its answer by value because the handler's locals end before the UI object does. A handler either
// leaves the callback unset when an optional word is absent, or sets one that returns false for an
// empty glyph list.
const QStringList kInsertTargets = {QStringLiteral("igtFirst"), QStringLiteral("igtLast"), QStringLiteral("igtBefore"),
                                    QStringLiteral("igtAfter")};

// The glyphs named by the arguments from aFirst on.
QList<int> Glyphs(const TCmdContext &aContext, int aFirst)
{
    // When aFirst is at or past the argument count the loop does not run and the list stays empty,
    // which the callers' callbacks turn into a cancelled dialog.
    QList<int> glyphs;
    for (int i = aFirst; i < aContext.Arguments().Count(); ++i)
        glyphs << aContext.Glyph(i);
    return glyphs;
}

void RegisterDialogCommands(TCmdTable &aTable)
{
    aTable.Add(QStringLiteral("ShowAutoMetrics"), QStringLiteral("METHOD FIRSTRANGE TARGET LSB,RSB,AW,VOFFSET,AH"),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   // The count is checked before the words are read, so the indexes 0 to 3 below
                   // all exist.
                   a.Require(4, 4);
                   TAutoMetricsChoice answer;
                   answer.fMethod = TAutoMetricsOption(a.Enum(0, AutoMetricsOptionNames()));
                   answer.fFirstRangeEntry = a.Bool(1);
                   answer.fTarget = a.Target(2);
                   const QList<int> values = a.IntList(3);
                   // The five reads below index the list directly, so a list such as "10,10,500"
                   // has to be stopped here.
                   if (values.size() != 5)
                       a.RaiseInvalid(3, QStringLiteral("five integers"));
                   answer.fData = {values[0], values[1], values[2], values[3], values[4]};
                   // The whole choice is replaced, including anything the manager filled in before
                   // asking, so the answer must be complete. Returning true accepts the dialog.
                   aContext.UI().OnAutoMetrics = [answer](TAutoMetricsChoice &aChoice) {
                       aChoice = answer;
                       return true;
                   };
                   aContext.Manager().ShowAutoMetrics();
               });
    aTable.Add(QStringLiteral("ShowAddCharacter"), QStringLiteral("CODEPOINT [CHOSEN,...]"), [](TCmdContext &aContext) {
        const TCmdArguments &a = aContext.Arguments();
        a.Require(1, 2);
        // Declared at the top level of the handler so that it lives until after ShowAddCharacter
        // has returned; in an inner block it would be gone by then.
        TdmGlobalNon referenceData;
        referenceData.InitFontData();
        // CODEPOINT goes to the manager in either case; only the CHOSEN list decides whether a
        // callback is set. The callback replaces the proposed code points rather than adding to
        // them.
        if (a.Has(1)) {
            const QList<int> chosen = a.IntList(1);
            aContext.UI().OnAddCharacters = [chosen](int, QList<int> &aCodepoints) {
                aCodepoints = chosen;
                return true;
            };
        }
        aContext.Manager().ShowAddCharacter(a.Int(0));
    });
    aTable.Add(QStringLiteral("ShowInsertGlyphs"), QStringLiteral("TARGET 0 DEFINITION... | TARGET 1 COUNT"),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   // The -1 leaves the upper end open, as DEFINITION may be repeated.
                   a.Require(3, -1);
                   TInsertGlyphsChoice answer;
                   // The number found for the word is cast straight to the enumeration, so
                   // kInsertTargets has to keep the order of the enumeration's values.
                   answer.fTarget = TInsertGlyphTarget(a.Enum(0, kInsertTargets));
                   answer.fOperation = a.Int(1);
                   // "igtLast 1 5" sets fCount to 5 and leaves the names alone, while "igtLast 0 A
                   // B" collects A and B as names and leaves fCount alone.
                   if (answer.fOperation == 1)
                       answer.fCount = a.Int(2);
                   else
                       answer.fGlyphNames = a.Rest(2);
                   aContext.UI().OnInsertGlyphs = [answer](TInsertGlyphsChoice &aChoice) {
                       aChoice = answer;
                       return true;
                   };
                   aContext.Manager().ShowInsertGlyphs();
               });
    aTable.Add(QStringLiteral("CustomFormula"), QStringLiteral("[FORMULA]"), [](TCmdContext &aContext) {
        const TCmdArguments &a = aContext.Arguments();
        a.Require(0, 1);
        if (a.Has(0)) {
            const QString formula = a.Text(0);
            aContext.UI().OnEditFormula = [formula](QString &aFormula) {
                aFormula = formula;
                return true;
            };
        }
        aContext.Manager().CustomFormula();
    });
    aTable.Add(QStringLiteral("ShowAddCompositeGlyphMember"), QStringLiteral("[GLYPH...]"), [](TCmdContext &aContext) {
        // There is no Require here because any number of glyphs is valid, including none.
        const QList<int> glyphs = Glyphs(aContext, 0);
        aContext.UI().OnSelectGlyphMembers = [glyphs](const TGlyphMemberRequest &, QList<int> &aGlyphs) {
            aGlyphs = glyphs;
            return !glyphs.isEmpty();
        };
        aContext.Manager().ShowAddCompositeGlyphMember();
    });
    aTable.Add(QStringLiteral("ShowReplaceCompositeGlyphMember"), QStringLiteral("[GLYPH]"),
               [](TCmdContext &aContext) {
                   // At most one word is let through, so the list made by the shared helper holds
                   // no glyph or exactly one.
                   aContext.Arguments().Require(0, 1);
                   const QList<int> glyphs = Glyphs(aContext, 0);
                   aContext.UI().OnSelectGlyphMembers = [glyphs](const TGlyphMemberRequest &, QList<int> &aGlyphs) {
                       aGlyphs = glyphs;
                       return !glyphs.isEmpty();
                   };
                   aContext.Manager().ShowReplaceCompositeGlyphMember();
               });
    aTable.Add(QStringLiteral("ImportImage"), QStringLiteral("[FILE]"), [](TCmdContext &aContext) {
        const TCmdArguments &a = aContext.Arguments();
        a.Require(0, 1);
        if (a.Has(0)) {
            const QString file = a.Text(0);
            // The request is ignored: the file name is handed over as typed, whatever kind of file
            // the manager asks for.
            aContext.UI().OnOpenFile = [file](const TOpenFileRequest &, QString &aFileName) {
                aFileName = file;
                return true;
            };
        }
        aContext.Manager().ImportImage();
    });
}

// A static object, so constructing it at program start is enough to hook in this family; no other
// code here has to call RegisterDialogCommands.
const TCmdFamilyRegistrar dialogFamily(&RegisterDialogCommands);

} // namespace

} // namespace vt::tool
