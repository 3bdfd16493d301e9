// The glyph and glyph-set commands of "vtfont cmd" that run an action.
// Code points are decimal; a Unicode block is given by a code point inside
// it; definition lines and formulas are separate arguments.
#include "CmdRegistry.h"
#include "VtCommand.h"

#include "document/TrueTypeFontManager.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/dmGlobalNon.h"

namespace vt::tool {

namespace {

// Shared by ActionFontGlyphNew and InsertGlyphsByName, both for the usage text and for parsing.
// The position of a name is cast to TInsertGlyphTarget, so the order must follow that enum:
// igtBefore, in third place, stands for 2.
const QStringList kInsertTargets = {QStringLiteral("igtFirst"), QStringLiteral("igtLast"), QStringLiteral("igtBefore"),
                                    QStringLiteral("igtAfter")};
// Same rule as for the insert targets, here with TGlyphOpenTypeType: a new enumerator needs its
// name at the matching place.
const QStringList kOpenTypeTypes = {QStringLiteral("gotUnassigned"), QStringLiteral("gotBase"),
                                    QStringLiteral("gotLigature"),   QStringLiteral("gotMark"),
                                    QStringLiteral("gotComponent"),  QStringLiteral("gotAuto")};
// Used by the glyph and the layer property commands, so a change here affects both. Positions are
// cast to TGlyphProperty; gpLigaCount, at index 4, must equal the enumerator of that name, or the
// test in ActionGlyphPropertyChange would choose the wrong kind of value.
const QStringList kGlyphProperties = {QStringLiteral("gpUndefined"), QStringLiteral("gpNote"), QStringLiteral("gpName"),
                                      QStringLiteral("gpCodePoints"), QStringLiteral("gpLigaCount"),
                                      QStringLiteral("gpLSB"),       QStringLiteral("gpRSB"),  QStringLiteral("gpAW"),
                                      QStringLiteral("gpTSB"),       QStringLiteral("gpBSB"),  QStringLiteral("gpAH")};
// Positions are cast to TCompleteCompositesAction, and the joined names are the usage text of
// CompleteComposites.
const QStringList kCompleteActions = {QStringLiteral("ccAuto"), QStringLiteral("ccAnchorBased"),
                                      QStringLiteral("ccAnchorBasedReposition"), QStringLiteral("ccCompositeData")};

using M = TTrueTypeFontManager;

// Registers a manager method that takes no parameters and returns bool. The member pointer is
// copied into the lambda and bound to a manager when the command runs, so one entry works with
// whichever manager the context supplies. A method with parameters does not fit this signature and
// needs its own lambda.
void AddPlain(TCmdTable &aTable, const QString &aMethod, bool (M::*aCommand)())
{
    aTable.Add(aMethod, QString(), [aCommand](TCmdContext &aContext) {
        aContext.Arguments().Require(0, 0);
        (aContext.Manager().*aCommand)();
    });
}

// Fills the table with the commands of this family. The command name is a separate string from the
// method it calls, so renaming the method leaves the command name as it was, and both need
// changing if they are to stay alike.
void RegisterGlyphSetCommands(TCmdTable &aTable)
{
    AddPlain(aTable, QStringLiteral("DeleteSelectedGlyphs"), &M::DeleteSelectedGlyphs);
    aTable.Add(QStringLiteral("ActionFontGlyphNew"), kInsertTargets.join(u'|') + QStringLiteral(" COUNT"),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   a.Require(2, 2);
                   aContext.Manager().ActionFontGlyphNew(TInsertGlyphTarget(a.Enum(0, kInsertTargets)), a.Int(1));
               });
    aTable.Add(QStringLiteral("ActionFontFormulaNew"), QStringLiteral("STARTINDEX FORMULA..."), [](TCmdContext &aContext) {
        const TCmdArguments &a = aContext.Arguments();
        a.Require(2, -1);
        // Rest(1) gathers every word from index 1 on. "5 F1 F2" gives start index 5 and the list
        // F1, F2; the minimum of two arguments guarantees at least one formula.
        aContext.Manager().ActionFontFormulaNew(a.Int(0), a.Rest(1));
    });
    aTable.Add(QStringLiteral("AddCharacters"), QStringLiteral("CODEPOINT,... CAPTION"), [](TCmdContext &aContext) {
        const TCmdArguments &a = aContext.Arguments();
        a.Require(2, 2);
        aContext.Manager().AddCharacters(a.IntList(0), a.Text(1));
    });
    aTable.Add(QStringLiteral("CompleteUnicodeBlock"), QStringLiteral("CODEPOINT (inside the block)"),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   a.Require(1, 1);
                   // The blocks and the Unicode data tell which code points are defined.
                   TdmGlobalNon referenceData;
                   // This must precede the lookup below, which reads the global block table. The
                   // object is a local of the whole lambda, so it outlives both the lookup and the
                   // use of the block.
                   referenceData.InitFontData();
                   // A missing block table is treated like a code point that lies in no block:
                   // both give a null pointer and end in the same error.
                   const TUnicodeBlock *block =
                       GlobalUnicodeBlocks ? GlobalUnicodeBlocks->GetUnicodeBlock(a.Int(0)) : nullptr;
                   // The block is dereferenced right after this test, so RaiseInvalid has to leave
                   // the lambda.
                   if (!block)
                       a.RaiseInvalid(0, QStringLiteral("a code point of a Unicode block"));
                   aContext.Manager().CompleteUnicodeBlock(*block);
               });
    aTable.Add(QStringLiteral("ActionGlyphCodepointsChange"), QStringLiteral("TEXT"), [](TCmdContext &aContext) {
        aContext.Arguments().Require(1, 1);
        aContext.Manager().ActionGlyphCodepointsChange(aContext.Arguments().Text(0));
    });
    aTable.Add(QStringLiteral("ActionGlyphCustomFormula"), QStringLiteral("FORMULA"), [](TCmdContext &aContext) {
        aContext.Arguments().Require(1, 1);
        aContext.Manager().ActionGlyphCustomFormula(aContext.Arguments().Text(0));
    });
    aTable.Add(QStringLiteral("CompositesAutoAttach"), QStringLiteral("ACTIVATE"), [](TCmdContext &aContext) {
        aContext.Arguments().Require(1, 1);
        aContext.Manager().CompositesAutoAttach(aContext.Arguments().Bool(0));
    });
    aTable.Add(QStringLiteral("ActionGlyphType"), kOpenTypeTypes.join(u'|'), [](TCmdContext &aContext) {
        aContext.Arguments().Require(1, 1);
        aContext.Manager().ActionGlyphType(TGlyphOpenTypeType(aContext.Arguments().Enum(0, kOpenTypeTypes)));
    });
    aTable.Add(QStringLiteral("ActionGlyphPropertyChange"),
               QStringLiteral("PROPERTY VALUE (gpLigaCount takes an integer, the others a text)"),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   a.Require(2, 2);
                   const auto property = TGlyphProperty(a.Enum(0, kGlyphProperties));
                   // The manager takes the value as an integer or as text depending on the
                   // property, and the argument type selects the overload. "gpLigaCount 3" passes
                   // the number 3, while "gpLSB 50" passes the text "50" and leaves its meaning to
                   // the manager. The two types are why this is an if and not a single call.
                   if (property == gpLigaCount)
                       aContext.Manager().ActionGlyphPropertyChange(property, a.Int(1));
                   else
                       aContext.Manager().ActionGlyphPropertyChange(property, a.Text(1));
               });
    aTable.Add(QStringLiteral("ActionLayerPropertyChange"), QStringLiteral("PROPERTY TEXT"), [](TCmdContext &aContext) {
        const TCmdArguments &a = aContext.Arguments();
        a.Require(2, 2);
        // Unlike the glyph command above, the value goes on as text for every property,
        // gpLigaCount included.
        aContext.Manager().ActionLayerPropertyChange(TGlyphProperty(a.Enum(0, kGlyphProperties)), a.Text(1));
    });
    aTable.Add(QStringLiteral("ActionGlyphTagIndex"), QStringLiteral("TAG TOGGLE [TARGET]"), [](TCmdContext &aContext) {
        const TCmdArguments &a = aContext.Arguments();
        a.Require(2, 3);
        // Has is tested first so that an omitted third word means stGlyphs. Calling Target
        // directly would apply its own default instead, as the commands with an optional target in
        // the outline family do.
        aContext.Manager().ActionGlyphTagIndex(a.Int(0), a.Bool(1), a.Has(2) ? a.Target(2) : stGlyphs);
    });
    AddPlain(aTable, QStringLiteral("ActionGlyphColorize"), &M::ActionGlyphColorize);
    AddPlain(aTable, QStringLiteral("ActionGlyphDecolorize"), &M::ActionGlyphDecolorize);
    AddPlain(aTable, QStringLiteral("ActionGlyphCOLRtoSVG"), &M::ActionGlyphCOLRtoSVG);
    aTable.Add(QStringLiteral("CompleteComposites"), kCompleteActions.join(u'|'), [](TCmdContext &aContext) {
        aContext.Arguments().Require(1, 1);
        aContext.Manager().CompleteComposites(
            TCompleteCompositesAction(aContext.Arguments().Enum(0, kCompleteActions)));
    });
    aTable.Add(QStringLiteral("InsertGlyphsByName"), kInsertTargets.join(u'|') + QStringLiteral(" DEFINITION..."),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   a.Require(2, -1);
                   // The target comes first because the definitions are open-ended: Rest(1) takes
                   // all remaining words, one list entry per word, and at least one is required.
                   aContext.Manager().InsertGlyphsByName(TInsertGlyphTarget(a.Enum(0, kInsertTargets)), a.Rest(1));
               });
}

// Registers the family during static initialisation. It must stay below the name lists, since
// those are joined into usage texts by the registering function and are initialised in the order
// they are defined.
const TCmdFamilyRegistrar glyphSetFamily(&RegisterGlyphSetCommands);

} // namespace

} // namespace vt::tool
