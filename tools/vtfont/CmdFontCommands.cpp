// The font-level commands of "vtfont cmd": axes, STAT axis values, masters,
// named instances and gasp ranges. Select the items first with --items.
#include "CmdRegistry.h"
#include "DocumentSession.h"

#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "model/variations/FontMasters.h"

namespace vt::tool {

namespace {

using M = TTrueTypeFontManager;

// Maps command names to manager methods that act on font-wide data. Commands without arguments
// share one helper that wraps a member function pointer; the others get a handler of their own
// that checks the word count, converts the words and makes a single manager call. The two name
// lists serve both as the help text of a command and as the lookup for its argument, so their
// order has to match the enumerations they are cast to. What a delete or move applies to is not an
// argument but the selection made beforehand.
const QStringList kOrderActions = {QStringLiteral("oaBringToFront"), QStringLiteral("oaSendToBack"),
                                   QStringLiteral("oaBringForward"),  QStringLiteral("oaSendBackward"),
                                   QStringLiteral("oaUp"),            QStringLiteral("oaDown")};
const QStringList kCalcProperties = {QStringLiteral("cpMetricsHorizontal"), QStringLiteral("cpMetricsCapx"),
                                     QStringLiteral("cpMetricsAdditional")};

// Registers a command that takes no words. Only methods of the exact form bool() fit the pointer
// type; one with parameters needs its own Add call. The pointer is captured by value because
// aCommand is gone by the time the handler runs.
void AddPlain(TCmdTable &aTable, const QString &aMethod, bool (M::*aCommand)())
{
    aTable.Add(aMethod, QString(), [aCommand](TCmdContext &aContext) {
        // With a range of 0 to 0 a stray word is an error instead of being silently ignored.
        aContext.Arguments().Require(0, 0);
        (aContext.Manager().*aCommand)();
    });
}

void RegisterFontCommands(TCmdTable &aTable)
{
    aTable.Add(QStringLiteral("ActionFontAxesAdd"), QStringLiteral("[TAG]"), [](TCmdContext &aContext) {
        aContext.Arguments().Require(0, 1);
        // Without a tag the manager gets a null QString, which also counts as empty.
        aContext.Manager().ActionFontAxesAdd(aContext.Arguments().Has(0) ? aContext.Arguments().Text(0) : QString());
    });
    AddPlain(aTable, QStringLiteral("ActionFontAxesAddGlobal"), &M::ActionFontAxesAddGlobal);
    AddPlain(aTable, QStringLiteral("ActionFontAxesDelete"), &M::ActionFontAxesDelete);
    // The list is joined while the command is being registered, not when it runs, so kOrderActions
    // must be constructed before fontFamily. Its place higher up in the same source guarantees
    // that.
    aTable.Add(QStringLiteral("ActionFontAxisMove"), kOrderActions.join(u'|'), [](TCmdContext &aContext) {
        aContext.Arguments().Require(1, 1);
        // Enum looks the word up in kOrderActions and the result is cast unchecked, so a new
        // action has to be added at the same position here as in TOrderAction.
        aContext.Manager().ActionFontAxisMove(TOrderAction(aContext.Arguments().Enum(0, kOrderActions)));
    });
    aTable.Add(QStringLiteral("ActionFontAxisValuesAdd"), QStringLiteral("FORMAT"), [](TCmdContext &aContext) {
        aContext.Arguments().Require(1, 1);
        aContext.Manager().ActionFontAxisValuesAdd(aContext.Arguments().Int(0));
    });
    AddPlain(aTable, QStringLiteral("ActionFontAxisValuesDelete"), &M::ActionFontAxisValuesDelete);
    aTable.Add(QStringLiteral("ActionFontAxisValuesGenerate"), QStringLiteral("FROMINSTANCES"),
               [](TCmdContext &aContext) {
                   aContext.Arguments().Require(1, 1);
                   aContext.Manager().ActionFontAxisValuesGenerate(aContext.Arguments().Bool(0));
               });
    // Both methods have the same signature, so one loop registers them with the same argument
    // text. A further method of the form bool(int, int, double) needs only another pair.
    for (const auto &[method, command] :
         std::initializer_list<std::pair<QString, bool (M::*)(int, int, double)>>{
             {QStringLiteral("ActionFontAxisValuesMultiAdd"), &M::ActionFontAxisValuesMultiAdd},
             {QStringLiteral("ActionFontAxisValuesMultiChange"), &M::ActionFontAxisValuesMultiChange}}) {
        // The pointer is copied into the handler, since the pair it comes from ends with the loop
        // and the handler runs later.
        aTable.Add(method, QStringLiteral("VALUEINDEX AXISINDEX VALUE"), [command](TCmdContext &aContext) {
            const TCmdArguments &a = aContext.Arguments();
            a.Require(3, 3);
            (aContext.Manager().*command)(a.Int(0), a.Int(1), a.Double(2));
        });
    }
    aTable.Add(QStringLiteral("ActionFontAxisValuesMultiDelete"), QStringLiteral("VALUEINDEX"),
               [](TCmdContext &aContext) {
                   aContext.Arguments().Require(1, 1);
                   aContext.Manager().ActionFontAxisValuesMultiDelete(aContext.Arguments().Int(0));
               });
    AddPlain(aTable, QStringLiteral("ActionFontMastersDelete"), &M::ActionFontMastersDelete);
    AddPlain(aTable, QStringLiteral("ActionFontMastersSetAsDefault"), &M::ActionFontMastersSetAsDefault);
    aTable.Add(QStringLiteral("ActionFontMastersCalc"), kCalcProperties.join(u'|'), [](TCmdContext &aContext) {
        aContext.Arguments().Require(1, 1);
        // As with the order actions, the position in kCalcProperties is what becomes the
        // TCalcProperty value.
        aContext.Manager().ActionFontMastersCalc(TCalcProperty(aContext.Arguments().Enum(0, kCalcProperties)));
    });
    aTable.Add(QStringLiteral("ActionFontMastersAddLayer"), QStringLiteral("MASTERNAME"), [](TCmdContext &aContext) {
        aContext.Arguments().Require(1, 1);
        TFontMaster *master = nullptr;
        // FindByName reports success by its result and passes the master back through the second
        // parameter. The call below relies on RaiseInvalid not returning, as master would
        // otherwise still be null. The master found belongs to the session's own font, so nothing
        // is freed here.
        if (!aContext.Session().Font().FontMasters().FindByName(aContext.Arguments().Text(0), master))
            aContext.Arguments().RaiseInvalid(0, QStringLiteral("a master name"));
        aContext.Manager().ActionFontMastersAddLayer(master);
    });
    AddPlain(aTable, QStringLiteral("ActionFontMastersDeleteLayer"), &M::ActionFontMastersDeleteLayer);
    AddPlain(aTable, QStringLiteral("ActionFontMastersInterpolate"), &M::ActionFontMastersInterpolate);
    AddPlain(aTable, QStringLiteral("ActionFontMastersMakeCompatible"), &M::ActionFontMastersMakeCompatible);
    AddPlain(aTable, QStringLiteral("ActionFontInstancesDelete"), &M::ActionFontInstancesDelete);
    AddPlain(aTable, QStringLiteral("ActionFontInstancesGenerate"), &M::ActionFontInstancesGenerate);
    aTable.Add(QStringLiteral("ActionFontGaspRangeAdd"), QStringLiteral("MAXPPEM BEHAVIOR"), [](TCmdContext &aContext) {
        const TCmdArguments &a = aContext.Arguments();
        // Both numbers are required. They are passed on as plain integers, so any range rule for
        // them has to be kept by the manager.
        a.Require(2, 2);
        aContext.Manager().ActionFontGaspRangeAdd(a.Int(0), a.Int(1));
    });
    aTable.Add(QStringLiteral("ActionFontGaspRangeChange"), QStringLiteral("INDEX MAXPPEM BEHAVIOR"),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   a.Require(3, 3);
                   // The index comes first here, so the size and behaviour move one place along
                   // compared with ActionFontGaspRangeAdd: "0 8 2" changes range 0 to the values 8
                   // and 2.
                   aContext.Manager().ActionFontGaspRangeChange(a.Int(0), a.Int(1), a.Int(2));
               });
    AddPlain(aTable, QStringLiteral("ActionFontGaspRangeDelete"), &M::ActionFontGaspRangeDelete);
    AddPlain(aTable, QStringLiteral("ActionFontGaspRangesGenerate"), &M::ActionFontGaspRangesGenerate);
}

// Must stay below the two name lists: objects of one source are constructed from top to bottom,
// and registering reads both lists for the help text.
const TCmdFamilyRegistrar fontFamily(&RegisterFontCommands);

} // namespace

} // namespace vt::tool
