// The outline commands of "vtfont cmd": actions on the layers of the
// selected glyphs. Matrices are six numbers "m0,m1,m2,m3,m4,m5" (x' = m0 x +
// m1 y + m2, y' = m3 x + m4 y + m5), points "x,y", point actions a comma list
// of their names.
#include "CmdRegistry.h"

#include "document/TrueTypeFontManager.h"

namespace vt::tool {

namespace {

// Positions are cast to TBezierCurve. The usage text of ActionConvertCurves spells these names out
// by hand, so a change here has to be made there too.
const QStringList kBezierCurves = {QStringLiteral("bcQuadraticTTF"), QStringLiteral("bcCubicCFF")};
// Positions are cast to TMSIOperation, and the usage text of ContoursOperation repeats the names
// by hand as well.
const QStringList kOperations = {QStringLiteral("opUnion"), QStringLiteral("opIntersection"),
                                 QStringLiteral("opExclusion")};
// Positions are cast to TOrderAction, so the order is part of the meaning; the usage text is
// joined from this list and follows it by itself.
const QStringList kOrderActions = {QStringLiteral("oaBringToFront"), QStringLiteral("oaSendToBack"),
                                   QStringLiteral("oaBringForward"),  QStringLiteral("oaSendBackward"),
                                   QStringLiteral("oaUp"),            QStringLiteral("oaDown")};
// Serves both align commands, for elements and for points. Positions are cast to TAlignAction:
// aaAlignTop, at index 3, must be the enumerator with that value.
const QStringList kAlignActions = {QStringLiteral("aaAlignLeft"),  QStringLiteral("aaAlignCenter"),
                                   QStringLiteral("aaAlignRight"), QStringLiteral("aaAlignTop"),
                                   QStringLiteral("aaAlignMiddle"), QStringLiteral("aaAlignBottom")};
// Serves both distribute commands, with positions cast to TDistributeAction.
const QStringList kDistributeActions = {QStringLiteral("daHorizontally"), QStringLiteral("daVertically")};
// Positions become TPointAction values in PointActions, so a name inserted in the middle shifts
// the meaning of all that follow. paSet, for example, stands at index 9 and paSetPosX at 10.
const QStringList kPointActions = {
    QStringLiteral("paKeepG1"),      QStringLiteral("paKeepC1"),        QStringLiteral("paKeepOnInLine"),
    QStringLiteral("paMoveForceG1"), QStringLiteral("paMoveForceC1"),   QStringLiteral("paSetForceG1"),
    QStringLiteral("paForceAlign"),  QStringLiteral("paSetForceHarmonize"), QStringLiteral("paSetForceRound"),
    QStringLiteral("paSet"),         QStringLiteral("paSetPosX"),       QStringLiteral("paSetPosY"),
    QStringLiteral("paSetOnCurve"),  QStringLiteral("paSetOffCurve")};

// Turns one argument of six comma-separated numbers into a matrix, in the order given.
// "1,0,10,0,1,-20" yields x' = x + 10 and y' = y - 20, a plain shift.
TCM Matrix(const TCmdArguments &aArguments, int aIndex)
{
    // The 6 asks for exactly the count the loop below reads. The loop does not check the size
    // itself, so the two numbers belong together.
    const QList<double> values = aArguments.DoubleList(aIndex, 6);
    TCM matrix;
    for (int i = 0; i < 6; ++i)
        matrix[i] = values[i];
    return matrix;
}

// Collects a comma list of names into a set. "paKeepG1,paSetPosX" is read as the indexes 0 and 10,
// and each is cast and included; the order in which the names are written does not matter to the
// set.
TPointActions PointActions(const TCmdArguments &aArguments, int aIndex)
{
    TPointActions actions;
    for (int action : aArguments.EnumList(aIndex, kPointActions))
        actions.Include(TPointAction(action));
    return actions;
}

// A command without arguments.
void AddPlain(TCmdTable &aTable, const QString &aMethod, bool (TTrueTypeFontManager::*aCommand)())
{
    // The lambda holds a copy of the member pointer and applies it to the manager of the context
    // it is run with. A helper of the same name exists for the glyph-set commands; both sit in
    // unnamed namespaces, so they do not clash when linked.
    aTable.Add(aMethod, QString(), [aCommand](TCmdContext &aContext) {
        aContext.Arguments().Require(0, 0);
        (aContext.Manager().*aCommand)();
    });
}

// A command whose only argument is the target (--target, else the active
// layer, when omitted).
void AddTargeted(TCmdTable &aTable, const QString &aMethod,
                 bool (TTrueTypeFontManager::*aCommand)(TSelectionTarget))
{
    // Target(0) is called even when no word was given, as the target has a default of its own.
    // That is why no Has test is needed and why Require allows zero arguments.
    aTable.Add(aMethod, QStringLiteral("[TARGET]"), [aCommand](TCmdContext &aContext) {
        aContext.Arguments().Require(0, 1);
        (aContext.Manager().*aCommand)(aContext.Arguments().Target(0));
    });
}

// Registers the outline family. Methods that share a signature go through AddPlain, AddTargeted or
// a loop over name and method pairs; the others have a lambda that maps words to parameters.
// Argument indexes count from 0 after the command name, and Require guards the indexes read after
// it.
void RegisterOutlineCommands(TCmdTable &aTable)
{
    using M = TTrueTypeFontManager;
    AddTargeted(aTable, QStringLiteral("ActionOutlineAddToMask"), &M::ActionOutlineAddToMask);
    AddTargeted(aTable, QStringLiteral("ActionOutlineSetAsMask"), &M::ActionOutlineSetAsMask);
    AddTargeted(aTable, QStringLiteral("ActionOutlineSwapWithMask"), &M::ActionOutlineSwapWithMask);
    AddTargeted(aTable, QStringLiteral("ActionOutlineClearMask"), &M::ActionOutlineClearMask);
    AddTargeted(aTable, QStringLiteral("ActionGlyphDecompose"), &M::ActionGlyphDecompose);
    AddTargeted(aTable, QStringLiteral("ActionGlyphMakeEmpty"), &M::ActionGlyphMakeEmpty);
    aTable.Add(QStringLiteral("ActionConvertCurves"), QStringLiteral("bcQuadraticTTF|bcCubicCFF [TARGET]"),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   a.Require(1, 2);
                   // The curve kind is required and the target may be left out, in which case
                   // Target(1) supplies the default.
                   aContext.Manager().ActionConvertCurves(TBezierCurve(a.Enum(0, kBezierCurves)), a.Target(1));
               });
    AddPlain(aTable, QStringLiteral("ActionOutlineAutoSideBearings"), &M::ActionOutlineAutoSideBearings);
    AddPlain(aTable, QStringLiteral("ActionDecomposeComponents"), &M::ActionDecomposeComponents);
    // Four methods with the same parameters share one lambda. The element type is written out
    // because a braced list of names and member pointers has no type of its own to deduce, and it
    // also fixes the signature that each method must have.
    for (const auto &[method, command] :
         std::initializer_list<std::pair<QString, bool (M::*)(const QString &, const TCM &)>>{
             {QStringLiteral("ActionOutlineTransformElements"), &M::ActionOutlineTransformElements},
             {QStringLiteral("ActionOutlineTransformPoints"), &M::ActionOutlineTransformPoints},
             {QStringLiteral("GlyphTransformSelectedElements"), &M::GlyphTransformSelectedElements},
             {QStringLiteral("GlyphTransformSelectedPoints"), &M::GlyphTransformSelectedPoints}}) {
        // The command is captured by value: the list and the loop variable are gone by the time
        // the lambda runs. The title comes first and the matrix is a single word, so exactly two
        // arguments are expected.
        aTable.Add(method, QStringLiteral("TITLE M0,M1,M2,M3,M4,M5"), [command](TCmdContext &aContext) {
            const TCmdArguments &a = aContext.Arguments();
            a.Require(2, 2);
            (aContext.Manager().*command)(a.Text(0), Matrix(a, 1));
        });
    }
    aTable.Add(QStringLiteral("GlyphMoveSelectedElements"), QStringLiteral("DX DY"), [](TCmdContext &aContext) {
        const TCmdArguments &a = aContext.Arguments();
        a.Require(2, 2);
        aContext.Manager().GlyphMoveSelectedElements(a.Double(0), a.Double(1));
    });
    aTable.Add(QStringLiteral("GlyphMoveSelectedPoints"), QStringLiteral("DX DY [POINTACTION,...]"),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   // The point actions are the one optional word. Without it the move gets an
                   // empty set, not a default choice of actions.
                   a.Require(2, 3);
                   aContext.Manager().GlyphMoveSelectedPoints(a.Double(0), a.Double(1),
                                                              a.Has(2) ? PointActions(a, 2) : TPointActions());
               });
    aTable.Add(QStringLiteral("ApplyPointPosition"), QStringLiteral("UPDATEX UPDATEY UPDATECURVE X Y ONCURVE"),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   // All six words are needed even when a flag switches an update off, because
                   // values are found by position. To change X alone, Y and ONCURVE must still be
                   // given, with UPDATEY and UPDATECURVE false.
                   a.Require(6, 6);
                   aContext.Manager().ApplyPointPosition(a.Bool(0), a.Bool(1), a.Bool(2), a.Double(3), a.Double(4),
                                                         a.Bool(5));
               });
    aTable.Add(QStringLiteral("GlyphSelectedPointsChangeCurveKind"), QStringLiteral("ONCURVE"),
               [](TCmdContext &aContext) {
                   aContext.Arguments().Require(1, 1);
                   aContext.Manager().GlyphSelectedPointsChangeCurveKind(aContext.Arguments().Bool(0));
               });
    aTable.Add(QStringLiteral("GlyphDuplicateSelectedElements"), QStringLiteral("DX DY"), [](TCmdContext &aContext) {
        const TCmdArguments &a = aContext.Arguments();
        a.Require(2, 2);
        aContext.Manager().GlyphDuplicateSelectedElements(a.Double(0), a.Double(1));
    });
    AddPlain(aTable, QStringLiteral("DeleteSelectedElements"), &M::DeleteSelectedElements);
    aTable.Add(QStringLiteral("DeleteSelectedPoints"), QStringLiteral("SMART"), [](TCmdContext &aContext) {
        aContext.Arguments().Require(1, 1);
        aContext.Manager().DeleteSelectedPoints(aContext.Arguments().Bool(0));
    });
    AddPlain(aTable, QStringLiteral("AddSelectedPoints"), &M::AddSelectedPoints);
    AddPlain(aTable, QStringLiteral("ActionOutlineContoursDirection"), &M::ActionOutlineContoursDirection);
    aTable.Add(QStringLiteral("ContoursOperation"), QStringLiteral("opUnion|opIntersection|opExclusion TARGET ALL"),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   // The target is not optional here, unlike in the targeted commands: ALL follows
                   // it, and leaving the target out would move ALL into its place.
                   a.Require(3, 3);
                   aContext.Manager().ContoursOperation(TMSIOperation(a.Enum(0, kOperations)), a.Target(1),
                                                        a.Bool(2));
               });
    aTable.Add(QStringLiteral("KnifeOperation"), QStringLiteral("X,Y X,Y"), [](TCmdContext &aContext) {
        const TCmdArguments &a = aContext.Arguments();
        a.Require(2, 2);
        // Each point is one word, so the two ends of the cut take two arguments. "0,350 600,350"
        // gives the points (0, 350) and (600, 350).
        aContext.Manager().KnifeOperation(a.Point(0), a.Point(1));
    });
    aTable.Add(QStringLiteral("SegmentMove"), QStringLiteral("X,Y X,Y MARGIN"), [](TCmdContext &aContext) {
        const TCmdArguments &a = aContext.Arguments();
        a.Require(3, 3);
        // Here the points are the first two words and the margin the third; "100,0 120,15 5"
        // passes a margin of 5.
        aContext.Manager().SegmentMove(a.Point(0), a.Point(1), a.Double(2));
    });
    aTable.Add(QStringLiteral("SplitContourSegmentAtPos"), QStringLiteral("X,Y MARGIN"), [](TCmdContext &aContext) {
        const TCmdArguments &a = aContext.Arguments();
        a.Require(2, 2);
        aContext.Manager().SplitContourSegmentAtPos(a.Point(0), a.Double(1));
    });
    AddPlain(aTable, QStringLiteral("JoinContours"), &M::JoinContours);
    AddPlain(aTable, QStringLiteral("SplitContours"), &M::SplitContours);
    AddPlain(aTable, QStringLiteral("SplitSelfIntersectingContours"), &M::SplitSelfIntersectingContours);
    AddPlain(aTable, QStringLiteral("SetFirstPoint"), &M::SetFirstPoint);
    AddPlain(aTable, QStringLiteral("ToggleOpenContours"), &M::ToggleOpenContours);
    AddPlain(aTable, QStringLiteral("ExtendCorner"), &M::ExtendCorner);
    AddPlain(aTable, QStringLiteral("AddOverlap"), &M::AddOverlap);
    AddPlain(aTable, QStringLiteral("OptimizeContours"), &M::OptimizeContours);
    AddPlain(aTable, QStringLiteral("ActionOutlineAddOnCurveExtremes"), &M::ActionOutlineAddOnCurveExtremes);
    AddPlain(aTable, QStringLiteral("ActionOutlineFixDuplicateKnots"), &M::ActionOutlineFixDuplicateKnots);
    AddPlain(aTable, QStringLiteral("ActionOutlineRemoveRedundantPoints"), &M::ActionOutlineRemoveRedundantPoints);
    AddPlain(aTable, QStringLiteral("ActionOutlineRemoveDuplicateElements"),
             &M::ActionOutlineRemoveDuplicateElements);
    AddPlain(aTable, QStringLiteral("ActionOutlineCorrectContourDirections"),
             &M::ActionOutlineCorrectContourDirections);
    AddPlain(aTable, QStringLiteral("ActionOutlineRemoveMarginalElements"), &M::ActionOutlineRemoveMarginalElements);
    aTable.Add(QStringLiteral("ActionOutlineElementsOrder"), kOrderActions.join(u'|'), [](TCmdContext &aContext) {
        aContext.Arguments().Require(1, 1);
        aContext.Manager().ActionOutlineElementsOrder(TOrderAction(aContext.Arguments().Enum(0, kOrderActions)));
    });
    // The same pattern as for the transform methods: one lambda serves both methods, and the list
    // ties each command name to its member pointer. A further align method with this signature
    // needs just another pair.
    for (const auto &[method, command] :
         std::initializer_list<std::pair<QString, bool (M::*)(TAlignAction)>>{
             {QStringLiteral("ActionOutlineElementsAlign"), &M::ActionOutlineElementsAlign},
             {QStringLiteral("ActionOutlinePointsAlign"), &M::ActionOutlinePointsAlign}}) {
        aTable.Add(method, kAlignActions.join(u'|'), [command](TCmdContext &aContext) {
            aContext.Arguments().Require(1, 1);
            (aContext.Manager().*command)(TAlignAction(aContext.Arguments().Enum(0, kAlignActions)));
        });
    }
    // Elements and points again differ in the method alone, so the usage text, the argument count
    // and the cast are shared.
    for (const auto &[method, command] :
         std::initializer_list<std::pair<QString, bool (M::*)(TDistributeAction)>>{
             {QStringLiteral("ActionOutlineElementsDistribute"), &M::ActionOutlineElementsDistribute},
             {QStringLiteral("ActionOutlinePointsDistribute"), &M::ActionOutlinePointsDistribute}}) {
        aTable.Add(method, kDistributeActions.join(u'|'), [command](TCmdContext &aContext) {
            aContext.Arguments().Require(1, 1);
            (aContext.Manager().*command)(TDistributeAction(aContext.Arguments().Enum(0, kDistributeActions)));
        });
    }
    aTable.Add(QStringLiteral("ActionOutlineImportFromFiles"), QStringLiteral("ONEPERLAYER SHOWUI FILE..."),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   a.Require(3, -1);
                   // The files stand last on the command line because their number is open, yet
                   // they are the first parameter of the method. With four words, 2 and 3 become
                   // the file list and 0 and 1 the two flags; the minimum of three ensures at
                   // least one file.
                   aContext.Manager().ActionOutlineImportFromFiles(a.Rest(2), a.Bool(0), a.Bool(1));
               });
    aTable.Add(QStringLiteral("AddGlyphMembers"), QStringLiteral("GLYPHINDEX,... CAPTION"), [](TCmdContext &aContext) {
        const TCmdArguments &a = aContext.Arguments();
        a.Require(2, 2);
        // The glyphs are plain integers here and are not looked up through GlyphNamed, so a glyph
        // name or the "#index" form is not resolved.
        aContext.Manager().AddGlyphMembers(a.IntList(0), a.Text(1));
    });
    aTable.Add(QStringLiteral("ReplaceGlyphMember"), QStringLiteral("MEMBERINDEX GLYPHINDEX"), [](TCmdContext &aContext) {
        const TCmdArguments &a = aContext.Arguments();
        a.Require(2, 2);
        // Both numbers are plain integers, so a swap would not be noticed here: "2 40" means
        // member 2 and glyph 40.
        aContext.Manager().ReplaceGlyphMember(a.Int(0), a.Int(1));
    });
    aTable.Add(QStringLiteral("ActionTurnIntoComponent"), QStringLiteral("GLYPHNAME"), [](TCmdContext &aContext) {
        aContext.Arguments().Require(1, 1);
        // The name is handed over as text and not looked up first, unlike the GLYPH arguments of
        // the glyph commands.
        aContext.Manager().ActionTurnIntoComponent(aContext.Arguments().Text(0));
    });
}

// Created at static initialisation to announce the family to the registry. Keep it below the name
// lists: the registering function joins three of them into usage texts, and they must be
// constructed before it can be called.
const TCmdFamilyRegistrar outlineFamily(&RegisterOutlineCommands);

} // namespace

} // namespace vt::tool
