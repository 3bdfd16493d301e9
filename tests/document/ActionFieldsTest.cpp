/*
 * Checks how text reaches the parameters of an action and how a dialog is answered without a user.
 * A field is bound by name to a variable, and setting it parses the text and writes into that
 * variable; an action binds its own members the same way, so the text changes the action itself.
 * Unknown names, malformed text and unknown action types raise an exception. The scripted dialog
 * takes queued answers first, then picks a declining button, and keeps the texts it was shown.
 */
#include "document/ActionFactory.h"
#include "document/ActionFields.h"
#include "document/ActionGlyphTypeChange.h"
#include "document/ActionOutlineMovePoints.h"
#include "document/DocumentUI.h"
#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(ActionFieldsTest, BindingsParseTheirTextForms)
{
    bool flag = false;
    int number = 0;
    double real = 0;
    QList<int> numbers;
    TCoordinatePoint point;
    TGlyphOpenTypeType type = gotAuto;
    TActionFields fields;
    fields.Bind(QStringLiteral("fFlag"), flag);
    fields.Bind(QStringLiteral("fNumber"), number);
    fields.Bind(QStringLiteral("fReal"), real);
    fields.Bind(QStringLiteral("fNumbers"), numbers);
    fields.Bind(QStringLiteral("fPoint"), point);
    // The names stand for values by their position, so "gotBase" gives 1 and the list has to
    // follow the order of the enumeration from zero.
    fields.BindEnum(QStringLiteral("fType"), type, {QStringLiteral("gotUnassigned"), QStringLiteral("gotBase")});

    fields.Set(QStringLiteral("fFlag"), QStringLiteral("true"));
    fields.Set(QStringLiteral("fNumber"), QStringLiteral("-12"));
    fields.Set(QStringLiteral("fReal"), QStringLiteral("0.5"));
    // The blank after the first comma is deliberate: spaces around the numbers of a list are
    // accepted.
    fields.Set(QStringLiteral("fNumbers"), QStringLiteral("3, 4,5"));
    fields.Set(QStringLiteral("fPoint"), QStringLiteral("10,-2.5"));
    fields.Set(QStringLiteral("fType"), QStringLiteral("gotBase"));
    EXPECT_TRUE(flag);
    EXPECT_EQ(number, -12);
    EXPECT_DOUBLE_EQ(real, 0.5);
    EXPECT_EQ(numbers, (QList<int>{3, 4, 5}));
    EXPECT_DOUBLE_EQ(point.X, 10);
    EXPECT_DOUBLE_EQ(point.Y, -2.5);
    EXPECT_EQ(type, gotBase);
    // An enumeration also takes the number of a value, here 0 for the first name in the list.
    fields.Set(QStringLiteral("fType"), QStringLiteral("0"));
    EXPECT_EQ(type, gotUnassigned);
}

TEST(ActionFieldsTest, TyposAndBadTextRaiseInsteadOfKeepingDefaults)
{
    int number = 7;
    TGlyphOpenTypeType type = gotAuto;
    TActionFields fields;
    fields.Bind(QStringLiteral("fNumber"), number);
    fields.BindEnum(QStringLiteral("fType"), type, {QStringLiteral("gotUnassigned"), QStringLiteral("gotBase")});
    const struct {
        const char *name;
        // In turn: a misspelt field, a number with trailing text, an enumerator that exists but is
        // not in the bound list, the number just past the two names, and a negative number.
        const char *text;
    } cases[] = {{"fNumbr", "1"}, {"fNumber", "1x"}, {"fType", "gotMark"}, {"fType", "2"}, {"fType", "-1"}};
    for (const auto &c : cases)
        EXPECT_THROW(fields.Set(QString::fromLatin1(c.name), QString::fromLatin1(c.text)), FontException) << c.name;
    // A failed Set() leaves the variable as it was, so no half-parsed value such as the 1 of "1x"
    // gets through.
    EXPECT_EQ(number, 7);
    EXPECT_EQ(type, gotAuto);
}

TEST(ActionFieldsTest, ControllerMakesKnownTypesWithTheirFieldsAndRefusesOthers)
{
    TTrueTypeFontManager manager;
    std::unique_ptr<TActionBase> action = manager.CreateAction(atGlyphTypeChange, stGlyphs);
    EXPECT_EQ(action->UI(), &manager.UI());
    TActionFields fields;
    action->DescribeFields(fields);
    fields.Set(QStringLiteral("fOpenTypeType"), QStringLiteral("gotMark"));
    EXPECT_EQ(static_cast<TActionGlyphTypeChange &>(*action).OpenTypeType(), gotMark);

    auto move = manager.CreateAction(atOutlineMovePoints, stActiveLayer);
    TActionFields moveFields;
    move->DescribeFields(moveFields);
    // A set is written as names separated by commas; a member that is not named, such as paKeepC1,
    // ends up outside it.
    moveFields.Set(QStringLiteral("fActions"), QStringLiteral("paKeepG1,paSetOnCurve"));
    const TPointActions actions = static_cast<TActionOutlineMovePoints &>(*move).Actions();
    EXPECT_TRUE(actions.Contains(paKeepG1));
    EXPECT_TRUE(actions.Contains(paSetOnCurve));
    EXPECT_FALSE(actions.Contains(paKeepC1));

    EXPECT_THROW(manager.CreateAction(kActionTypeCount, stGlyphs), FontException);
    // This number has the same low byte as a valid type. It must be refused and not cut down to a
    // byte, which would quietly create the wrong action.
    EXPECT_THROW(manager.CreateAction(256 + atGlyphTypeChange, stGlyphs), FontException);
}

TEST(ScriptedDocumentUITest, AnswersFromItsQueueThenNeverConfirms)
{
    TScriptedDocumentUI ui;
    ui.QueueAnswer(TMsgDlgBtn::mbYes);
    EXPECT_EQ(ui.Ask(QStringLiteral("first"), {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}), TMsgDlgBtn::mbYes);
    // The only queued answer is used up, so from here on the reply is chosen from the offered
    // buttons: No, Cancel or Abort, whichever is there.
    EXPECT_EQ(ui.Ask(QStringLiteral("second"), {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}), TMsgDlgBtn::mbNo);
    EXPECT_EQ(ui.Ask(QStringLiteral("third"), {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}), TMsgDlgBtn::mbCancel);
    EXPECT_EQ(ui.Ask(QStringLiteral("fourth"), {TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbAbort}), TMsgDlgBtn::mbAbort);
    ui.ShowMessage(QStringLiteral("fifth"));
    EXPECT_EQ(ui.Messages(), (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third"),
                                          QStringLiteral("fourth"), QStringLiteral("fifth")}));
}

} // namespace
} // namespace vt
