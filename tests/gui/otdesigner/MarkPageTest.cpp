// The mark attachment page and its visual editor, offscreen: the cursive
// page without anchor combo, the first mark class of a set without anchor
// classes, stepping through the combinations, "All Same", deleting a mark
// class, the locks' hit tests, marker drags and the page's log fields.
#include "DesignerTestHelpers.h"

#include "document/DocumentUI.h"
#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/otdesigner/VisualArea.h"
#include "gui/otdesigner/pages/ActiveGPOSMarkData.h"
#include "gui/otdesigner/pages/MarkPage.h"
#include "layout/AnchorClasses.h"
#include "layout/GPOSMarkAttachment.h"
#include "layout/GlyphAnchors.h"
#include "model/variations/FontMasters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vt::otdesigner {
namespace {

using test::Child;

// Glyphs: 2 A, 3 a, 4 aacute, 5 V (squares 50..550 x 0..600).
constexpr int A = 2, a = 3, aacute = 4, V = 5;

// Tests here take one of two routes. Run drives the real form through its named widgets on a
// working copy of the set, so results have to be read from the form or its state; BoundState binds
// a bare editing state to the fixture's own set, so results show up in fSub and Anchor(). Pointers
// taken from one set are not the objects of the other.
class MarkPageTest : public test::TDesignerPageTest {
protected:
    // "mark1": the base class [A V]; the mark classes [a aacute] with anchor
    // class "top" and [A] with "bottom", the pair list in the other order.
    // A's top base anchor is (300, 600), a's top mark anchor (300, 10).
    void SetUp() override
    {
        TOpenTypeFeatureSet &set = fFont.Set();
        fTop = set.AnchorClasses().CreateClass(QStringLiteral("top"));
        fBottom = set.AnchorClasses().CreateClass(QStringLiteral("bottom"));
        set.AnchorClasses().RebuildIds();
        TAbstractFeatureSetLookup *lookup = set.AddLookup(3);
        lookup->SetName(QStringLiteral("mark1"));
        // The cast is unchecked: the kind given to AddLookup has to be one whose subtables are
        // TGPOSMarkToXXXLookupSub, otherwise the Pairs() calls below work on the wrong type.
        fSub = static_cast<TGPOSMarkToXXXLookupSub *>(lookup->AddSubTable());
        fBases = fFont.AddClass(QStringLiteral("bases"), {A, V});
        fMarks = fFont.AddClass(QStringLiteral("marks"), {a, aacute});
        fSub->Base().Add(fBases);
        fSub->Mark().Add(fMarks);
        fSub->Mark().Add(fFont.Single(A));
        // The pairs are [A] with "bottom", then [a aacute] with "top", while the mark classes run
        // the other way round. Code that looked up a mark class's pair by its index would
        // therefore get "bottom" for [a aacute], and the tests would notice.
        fSub->Pairs().ForceAnchor(fFont.Single(A), fBottom);
        fSub->Pairs().ForceAnchor(fMarks, fTop);
        // V and aacute are deliberately left without an anchor in "top". The NULL box, "All Same"
        // and anchor cloud tests need a glyph of the same class whose anchor is still missing, so
        // adding one here changes what they prove.
        SetAnchor(A, false, 300, 600);
        SetAnchor(a, true, 300, 10);
        set.AddLookupToFeature(TagSignature('l', 'a', 't', 'n'), TagSignature('m', 'a', 'r', 'k'), false, lookup);
    }
    // Sets an anchor in the fixture's own set, in class "top" and for component 0. The coordinates
    // are narrowed to qint16 without a check, so callers pass values from -32768 to 32767. It can
    // be called again for the same glyph to put its coordinates back.
    void SetAnchor(int aGlyph, bool aMark, int aX, int aY)
    {
        TOTGPOSAnchor *anchor = fFont.Set().Anchors().ForceAnchor(aGlyph, fTop, aMark, 0, nullptr);
        anchor->SetXCoord(qint16(aX));
        anchor->SetYCoord(qint16(aY));
    }
    // Finds an anchor in the fixture's set, not in the designer's copy, so it suits the tests that
    // use BoundState. The callers dereference the result at once and therefore ask just for glyphs
    // that SetUp gave an anchor.
    TOTGPOSAnchor *Anchor(int aGlyph, bool aMark) const
    {
        return fFont.Set().Anchors().FindAnchor(aGlyph, fTop, aMark, 0, nullptr);
    }

    // Opens the designer on the working copy, selects the lookup and runs the
    // script; the dialog is cancelled afterwards.
    void Run(const QString &aLookup, const std::function<void(TOpenTypeDesignerForm &)> &aScript)
    {
        RunOnLookup(aLookup, [&](TOpenTypeDesignerForm &aForm, TOpenTypeFeatureSet &, TAbstractFeatureSetLookup &) {
            aScript(aForm);
        });
    }
    // The cursive lookup is edited through the same epMarkToBase state as the mark lookup, so one
    // accessor serves both kinds.
    static TActiveGPOSMarkData &State(TOpenTypeDesignerForm &aForm)
    {
        return static_cast<TActiveGPOSMarkData &>(aForm.EditingState(epMarkToBase));
    }
    // A state bound to the original set's subtable, outside the designer.
    std::unique_ptr<TActiveGPOSMarkData> BoundState(TGPOSXXXLookupSub *aSub) const
    {
        auto state = std::make_unique<TActiveGPOSMarkData>(fFont.Font().FontMasters().DefaultMaster(), fFont.Font());
        // Binding also makes the first selection: with the subtable of SetUp the state stands at
        // "A+a" straight after this call, with no separate selecting step.
        state->SetSubTable(aSub->Parent(), aSub);
        return state;
    }
    // Gives the selected pair as base glyph, plus sign, mark glyph, for example "A+aacute". A side
    // without a glyph becomes "-", so a lost selection fails as a readable text instead of a null
    // dereference.
    static QString Names(const TActiveGPOSMarkData &aState)
    {
        return (aState.GlyphLeft() ? aState.GlyphLeft()->Name() : QStringLiteral("-")) + QLatin1Char('+') +
               (aState.GlyphRight() ? aState.GlyphRight()->Name() : QStringLiteral("-"));
    }

    // These point to objects obtained from the set and its font, and SetUp fills them anew for
    // each test. After a test clears the anchor classes, fTop and fBottom must not be used any
    // more.
    TAnchorClass *fTop = nullptr;
    TAnchorClass *fBottom = nullptr;
    TGPOSMarkToXXXLookupSub *fSub = nullptr;
    TGlyphClass *fBases = nullptr;
    TGlyphClass *fMarks = nullptr;
};

TEST_F(MarkPageTest, TheFirstCombinationShowsItsAnchorsAndLogsThem)
{
    Run(QStringLiteral("mark1"), [](TOpenTypeDesignerForm &f) {
        TActiveGPOSMarkData &state = State(f);
        EXPECT_EQ(Names(state), QStringLiteral("A+a"));
        EXPECT_EQ(Child<QListWidget>(f, "lbKerningMarkLeft")->count(), 1);
        EXPECT_EQ(Child<QListWidget>(f, "lbKerningMarkRight")->count(), 2);
        EXPECT_EQ(Child<QComboBox>(f, "cmbAnchor")->currentText(), QStringLiteral("top"));
        EXPECT_EQ(Child<QSpinBox>(f, "seMarkLeftY")->value(), 600);
        EXPECT_EQ(Child<QSpinBox>(f, "seMarkRightY")->value(), 10);
        // The starting locks leave the base anchor open and hold the mark anchor, so a marker drag
        // with these settings moves just the base side.
        EXPECT_FALSE(Child<QCheckBox>(f, "cbAnchorFirstLock")->isChecked());
        EXPECT_TRUE(Child<QCheckBox>(f, "cbAnchorSecondLock")->isChecked());
        // isVisibleTo asks whether the widget would show if the form were shown, so the check does
        // not depend on the form being on screen.
        EXPECT_FALSE(Child<QWidget>(f, "cmbMarkCompIndex")->isVisibleTo(&f));
        // The page is painted before the marker is read from the log, as in the other tests that
        // use that field.
        f.VisualArea().Render();
        const QJsonObject entry = f.PageLogEntry();
        EXPECT_EQ(entry.value(QStringLiteral("page")).toString(), QStringLiteral("tsMarkToBase"));
        EXPECT_EQ(entry.value(QStringLiteral("base")).toString(), QStringLiteral("A"));
        EXPECT_EQ(entry.value(QStringLiteral("mark")).toString(), QStringLiteral("a"));
        EXPECT_EQ(entry.value(QStringLiteral("baseAnchor")).toArray(), QJsonArray({300, 600}));
        EXPECT_EQ(entry.value(QStringLiteral("markAnchor")).toArray(), QJsonArray({300, 10}));
        EXPECT_EQ(entry.value(QStringLiteral("locks")).toArray(), QJsonArray({false, true}));
        EXPECT_EQ(entry.value(QStringLiteral("marker")).toArray().size(), 2);
        // aacute has no mark anchor yet: typing one creates it at the master.
        auto *right = Child<QComboBox>(f, "cmbMarkRight");
        // The signal is emitted directly because QComboBox sends activated for a user's choice,
        // not for setCurrentIndex. Index 1 is aacute, the second glyph of the selected mark class
        // [a aacute].
        right->activated(1);
        EXPECT_EQ(Names(state), QStringLiteral("A+aacute"));
        // A missing anchor is presented like a NULL one: the box is ticked, the coordinate field
        // is disabled and the log holds null.
        EXPECT_TRUE(Child<QCheckBox>(f, "cbAnchorSecondNULL")->isChecked());
        EXPECT_FALSE(Child<QSpinBox>(f, "seMarkRightX")->isEnabled());
        EXPECT_TRUE(f.PageLogEntry().value(QStringLiteral("markAnchor")).isNull());
        // The NULL box has to be unticked before a value is typed, since the coordinate field is
        // disabled while it is ticked.
        Child<QCheckBox>(f, "cbAnchorSecondNULL")->click();
        // 40000 does not fit into a signed 16-bit coordinate, so the anchor ends at the largest
        // one, 32767.
        Child<QSpinBox>(f, "seMarkRightX")->setValue(40000);
        ASSERT_TRUE(IsValidAnchor(state.ValueRight()));
        EXPECT_EQ(state.ValueRight()->XCoord(), 32767);
        EXPECT_TRUE(Child<QSpinBox>(f, "seMarkRightX")->isEnabled());
    });
}

TEST_F(MarkPageTest, ACursiveSubtableHidesTheAnchorComboAndUsesTheEntryExitClass)
{
    TAbstractFeatureSetLookup *lookup = fFont.Set().AddLookup(7);
    lookup->SetName(QStringLiteral("curs1"));
    // The general subtable type is enough here, as just the base and mark class lists are filled.
    // No pair is added, so the anchor class cannot come from a pair list.
    auto *sub = static_cast<TGPOSXXXLookupSub *>(lookup->AddSubTable());
    sub->Base().Add(fFont.Single(A));
    sub->Mark().Add(fFont.Single(V));
    fFont.Set().AddLookupToFeature(TagSignature('l', 'a', 't', 'n'), TagSignature('c', 'u', 'r', 's'), false,
                                   lookup);
    Run(QStringLiteral("curs1"), [this](TOpenTypeDesignerForm &f) {
        TActiveGPOSMarkData &state = State(f);
        EXPECT_TRUE(state.IsCursive());
        EXPECT_EQ(Names(state), QStringLiteral("A+V"));
        // The expected class is taken from the form's set, because the state works on that copy
        // and the fixture's set has its own objects.
        EXPECT_EQ(state.AnchorClass(), f.FeatureSet().AnchorClasses().EntryExitClass());
        for (const char *name : {"lblAnchor", "cmbAnchor", "btnAnchorManager"})
            EXPECT_FALSE(Child<QWidget>(f, name)->isVisibleTo(&f)) << name;
        EXPECT_EQ(Child<QLabel>(f, "lblMarkGroupFirst")->text(), QStringLiteral("Exit"));
    });
    // The counter-check with an ordinary mark lookup: without it, a page that hid the combo for
    // each kind of lookup would pass as well.
    Run(QStringLiteral("mark1"), [](TOpenTypeDesignerForm &f) {
        EXPECT_TRUE(Child<QWidget>(f, "cmbAnchor")->isVisibleTo(&f));
    });
}

TEST_F(MarkPageTest, TheFirstMarkClassOfASetWithoutAnchorClassesCreatesOne)
{
    // The subtable and the anchors are emptied before the anchor classes they refer to, so that
    // neither still refers to a class when the classes go.
    fSub->Clear();
    fFont.Set().Anchors().Clear();
    fFont.Set().AnchorClasses().Clear();
    // Just the base class is put back. The mark list stays empty, so the AddMark below really
    // meets the first mark class, in a set with no anchor class to pick from.
    fSub->Base().Add(fBases);
    auto state = BoundState(fSub);
    EXPECT_EQ(state->AnchorClass(), nullptr);
    // This one call has to make the anchor class, pair it with the new mark class, select both and
    // ask for the combo to be rebuilt. The checks below take these results one by one.
    state->AddMark(fMarks);
    ASSERT_EQ(fFont.Set().AnchorClasses().Count(), 1);
    TAnchorClass *created = fFont.Set().AnchorClasses().Items(0);
    EXPECT_EQ(state->AnchorClass(), created);
    ASSERT_EQ(fSub->Pairs().Count(), 1);
    EXPECT_EQ(fSub->Pairs().Items(0)->MarkClass(), fMarks);
    EXPECT_EQ(fSub->Pairs().Items(0)->AnchorClass(), created);
    EXPECT_EQ(state->GroupRight(), fMarks);
    // The bit is tested on its own because the value is a set of flags, and other updates may be
    // requested along with this one.
    EXPECT_TRUE(state->RequiredAdditionalUpdatesUI() & mdcRebuildAnchorCombo);
}

TEST_F(MarkPageTest, NextAndPrevStepThroughEveryCombination)
{
    auto state = BoundState(fSub);
    // The mark glyph changes fastest, then the mark class, then the base glyph: two base glyphs
    // times three mark glyphs give six steps. A is a base and also a mark, so "A+A" is a proper
    // combination.
    const QStringList forward = {"A+a", "A+aacute", "A+A", "V+a", "V+aacute", "V+A"};
    for (int i = 0; i < forward.size(); ++i) {
        EXPECT_EQ(Names(*state), forward[i]) << i;
        // The sixth call is made while "V+A" is selected, so the loop itself also steps past the
        // end.
        state->SelectNext();
    }
    // At the last combination nothing changes.
    EXPECT_EQ(Names(*state), QStringLiteral("V+A"));
    // The name alone does not show which mark class is selected, so the group is checked too: it
    // has to have moved on from [a aacute] to [A].
    EXPECT_EQ(state->GroupRight(), fFont.Single(A));
    // This runs from index 5 down to 0, and its last SelectPrevious is made at "A+a", where the
    // selection has to stay.
    for (int i = int(forward.size()) - 1; i >= 0; --i) {
        EXPECT_EQ(Names(*state), forward[i]) << i;
        state->SelectPrevious();
    }
    EXPECT_EQ(Names(*state), QStringLiteral("A+a"));

    // From the first mark glyph of the first class over a second base class:
    // the previous base class's last glyph and the last mark class's last glyph.
    fSub->Base().Add(fFont.Single(aacute));
    // A fresh state is bound after the second base class is added, so its selection starts from
    // the changed lists and not from where the loops left the old one.
    state = BoundState(fSub);
    // Choosing a base class also selects its first glyph, with the mark side at "a". That is the
    // position where a step back has to cross into the previous base class.
    state->SetGroupLeft(fFont.Single(aacute));
    EXPECT_EQ(Names(*state), QStringLiteral("aacute+a"));
    state->SelectPrevious();
    EXPECT_EQ(Names(*state), QStringLiteral("V+A"));
    EXPECT_EQ(state->GroupLeft(), fBases);
}

TEST_F(MarkPageTest, ButtonsStepAndAllSameCreatesMissingAnchors)
{
    Run(QStringLiteral("mark1"), [this](TOpenTypeDesignerForm &f) {
        TActiveGPOSMarkData &state = State(f);
        // The form opens at the first combination, so the button has nowhere to go and must leave
        // the selection alone.
        Child<QPushButton>(f, "btnPrevMark")->click();
        EXPECT_EQ(Names(state), QStringLiteral("A+a"));
        Child<QPushButton>(f, "btnNextMark")->click();
        EXPECT_EQ(Names(state), QStringLiteral("A+aacute"));
        Child<QPushButton>(f, "btnPrevMark")->click();
        EXPECT_EQ(Child<QComboBox>(f, "cmbMarkRight")->currentText(), QStringLiteral("a"));
        // No: nothing changes; Yes: V gets A's base anchor.
        fUI.QueueAnswer(TMsgDlgBtn::mbNo);
        Child<QPushButton>(f, "btnMarkSameFirst")->click();
        // The anchors are looked up in the form's set, where the button writes. V has no base
        // anchor in SetUp, so one found later can only come from the copying.
        TGlyphAnchors &anchors = f.FeatureSet().Anchors();
        EXPECT_EQ(anchors.FindAnchor(V, state.AnchorClass(), false, 0, nullptr), nullptr);
        fUI.QueueAnswer(TMsgDlgBtn::mbYes);
        Child<QPushButton>(f, "btnMarkSameFirst")->click();
        const TOTGPOSAnchor *copied = anchors.FindAnchor(V, state.AnchorClass(), false, 0, nullptr);
        ASSERT_TRUE(IsValidAnchor(copied));
        EXPECT_EQ(QPoint(copied->XCoord(), copied->YCoord()), QPoint(300, 600));
    });
}

TEST_F(MarkPageTest, DeletingAMarkClassKeepsTheOtherClassesAnchorClasses)
{
    auto state = BoundState(fSub);
    ASSERT_EQ(state->GroupRight(), fMarks);
    // The pair list runs [A] first, [a aacute] second: not parallel to the marks.
    state->DeleteMark();
    // Removing the pair at the deleted class's index, 0, would take away [A] with "bottom" and
    // leave [a aacute] with "top". The pair has to be found by its mark class, which is what the
    // next checks prove.
    ASSERT_EQ(fSub->Mark().Count(), 1);
    ASSERT_EQ(fSub->Pairs().Count(), 1);
    EXPECT_EQ(fSub->Pairs().Items(0)->MarkClass(), fFont.Single(A));
    EXPECT_EQ(fSub->Pairs().Items(0)->AnchorClass(), fBottom);
    // The selection moves to the mark class that is left, and the anchor class follows through
    // that class's pair: from "top" to "bottom".
    EXPECT_EQ(state->GroupRight(), fFont.Single(A));
    EXPECT_EQ(state->AnchorClass(), fBottom);

    // Deleting the last base class leaves no base and empties both values.
    state->DeleteBase();
    EXPECT_EQ(state->GroupLeft(), nullptr);
    EXPECT_EQ(state->ValueLeft(), nullptr);
    EXPECT_TRUE(fSub->Base().IsEmpty());
}

TEST_F(MarkPageTest, CoordinatesAreHeldWithin16Bits)
{
    auto state = BoundState(fSub);
    // Both values are held at the nearest limit instead of wrapping. A plain cast to 16 bits would
    // turn 40000 into -25536 and -40000 into 25536.
    state->SetValueLeftCoord(40000, -40000);
    EXPECT_EQ(Anchor(A, false)->XCoord(), 32767);
    EXPECT_EQ(Anchor(A, false)->YCoord(), -32768);
    // The reset brings back the coordinates from before the edit, here the 300 that SetUp stored.
    state->ResetValues();
    EXPECT_EQ(Anchor(A, false)->XCoord(), 300);
    // Making the anchor NULL keeps the object: Anchor() still finds it, but it is marked as NULL
    // and no longer counts as valid.
    state->AnchorFirstAsNull();
    EXPECT_TRUE(Anchor(A, false)->IsNULL());
    EXPECT_FALSE(IsValidAnchor(state->ValueLeft()));
    // Typing again makes the master's anchor present.
    state->SetValueLeftCoord(10, 20);
    EXPECT_FALSE(Anchor(A, false)->IsNULL());
    EXPECT_EQ(Anchor(A, false)->YCoord(), 20);
}

// The visual editor: which press starts which drag under each pair of locks,
// and where a drag of the marker moves the anchors.
class MarkVisualTest : public MarkPageTest {
protected:
    // The points are in the paint box's own coordinates and fit just the zoom and layout they were
    // measured at. Under some locks marker and mark compete for a press, so each needs a spot of
    // its own besides the shared one.
    struct TPoints {
        QPoint marker;     // the marker's centre, also on the mark glyph
        QPoint markerOnly; // within the marker, below the mark glyph
        QPoint markOnly;   // on the mark glyph, far from the marker
    };
    // At zoom 0.5 the mark glyph (origin y 590) covers the marker at font
    // (300, 600); 12 pixels lower is font y 576, outside the mark.
    static TPoints Points(TOpenTypeDesignerForm &f)
    {
        // The zoom is set before painting, since the marker position read below belongs to the
        // picture just painted.
        f.SetZoomFactor(0.5);
        f.VisualArea().Render();
        // The log gives the marker in screen coordinates, while HitTest and the mouse events take
        // positions in the paint box; hence the mapping.
        const QJsonArray marker = f.PageLogEntry().value(QStringLiteral("marker")).toArray();
        const QPoint centre = f.VisualArea().PaintBox()->mapFromGlobal(QPoint(marker[0].toInt(), marker[1].toInt()));
        // At zoom 0.5 a pixel is two font units. The mark's origin is at 600 - 10 = 590, so it
        // covers y 590 to 1190. 150 pixels up is y 600 + 300 = 900, well inside the mark and far
        // from the marker.
        return {centre, centre + QPoint(0, 12), centre + QPoint(0, -150)};
    }
    // setChecked gives the wanted state whatever the boxes held before, while a click would flip
    // them and make each case depend on the previous one.
    static void SetLocks(TOpenTypeDesignerForm &f, bool aFirst, bool aSecond)
    {
        Child<QCheckBox>(f, "cbAnchorFirstLock")->setChecked(aFirst);
        Child<QCheckBox>(f, "cbAnchorSecondLock")->setChecked(aSecond);
    }
    static void Mouse(QWidget *aBox, QEvent::Type aType, QPoint aAt)
    {
        // In Qt a release names the button in button(), but buttons() lists those still held down,
        // so it is empty for the release.
        const Qt::MouseButtons buttons = aType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(aType, aAt, aBox->mapToGlobal(aAt), Qt::LeftButton, buttons, Qt::NoModifier);
        // sendEvent delivers the event before it returns, so the event may live on the stack and
        // the effect can be checked in the next statement.
        QApplication::sendEvent(aBox, &event);
    }
};

TEST_F(MarkVisualTest, TheLocksDecideWhatAPressDrags)
{
    Run(QStringLiteral("mark1"), [](TOpenTypeDesignerForm &f) {
        auto *page = f.findChild<TMarkPage *>();
        const TPoints p = Points(f);
        // An open first lock lets the marker be dragged, an open second lock the mark glyph. With
        // both open the mark wins where the two overlap, so the marker can be grabbed just below
        // the mark; with the second locked, the marker takes the overlap too.
        const struct {
            bool first, second;
            TUserActionKerning marker, markerOnly, markOnly;
        } cases[] = {
            {true, true, UA_KerningNone, UA_KerningNone, UA_KerningNone},
            {false, true, UA_MarkMoveAnchorStart, UA_MarkMoveAnchorStart, UA_KerningNone},
            {true, false, UA_KerningMoveLeftPlacementStart, UA_KerningNone, UA_KerningMoveLeftPlacementStart},
            {false, false, UA_KerningMoveLeftPlacementStart, UA_MarkMoveAnchorStart,
             UA_KerningMoveLeftPlacementStart},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.first << c.second);
            SetLocks(f, c.first, c.second);
            EXPECT_EQ(page->HitTest(p.marker, Qt::NoModifier), c.marker);
            EXPECT_EQ(page->HitTest(p.markerOnly, Qt::NoModifier), c.markerOnly);
            EXPECT_EQ(page->HitTest(p.markOnly, Qt::NoModifier), c.markOnly);
        }
        // A NULL base anchor puts the mark at the base's origin; nothing drags.
        SetLocks(f, false, false);
        // Both locks are open here, so the missing drag comes from the NULL anchor and not from a
        // lock.
        Child<QCheckBox>(f, "cbAnchorFirstNULL")->click();
        ASSERT_FALSE(IsValidAnchor(State(f).ValueLeft()));
        // The page is painted again so that the log and the hit tests see the mark at its new
        // place and not the layout from before the click.
        f.VisualArea().Render();
        EXPECT_TRUE(f.PageLogEntry().value(QStringLiteral("baseAnchor")).isNull());
        for (const QPoint at : {p.marker, p.markerOnly, p.markOnly})
            EXPECT_EQ(page->HitTest(at, Qt::NoModifier), UA_KerningNone);
    });
}

TEST_F(MarkVisualTest, AMarkerDragMovesTheMarkAnchorOnlyWhenTheSecondLockIsOff)
{
    // The base anchor moves by 30 in both cases. With the second lock off the mark anchor moves
    // along, so the mark stays where it is; with it on, the mark anchor keeps 300 and the mark
    // itself shifts by 30.
    const struct {
        bool secondLock;
        QPoint base, mark;
    } cases[] = {{false, {330, 600}, {330, 10}}, {true, {330, 600}, {300, 10}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.secondLock);
        SetAnchor(A, false, 300, 600);
        SetAnchor(a, true, 300, 10);
        Run(QStringLiteral("mark1"), [&c](TOpenTypeDesignerForm &f) {
            // Points also sets the zoom to 0.5, on which the conversion from pixels to font units
            // below depends.
            const TPoints p = Points(f);
            SetLocks(f, false, c.secondLock);
            // The drag starts at markerOnly because with both locks off a press at the marker's
            // centre would drag the mark glyph instead.
            QWidget *box = f.VisualArea().PaintBox();
            // 15 pixels at zoom 0.5 are 30 font units.
            Mouse(box, QEvent::MouseButtonPress, p.markerOnly);
            Mouse(box, QEvent::MouseMove, p.markerOnly + QPoint(15, 0));
            Mouse(box, QEvent::MouseButtonRelease, p.markerOnly + QPoint(15, 0));
            const TActiveGPOSMarkData &state = State(f);
            ASSERT_TRUE(IsValidAnchor(state.ValueLeft()));
            EXPECT_EQ(QPoint(state.ValueLeft()->XCoord(), state.ValueLeft()->YCoord()), c.base);
            EXPECT_EQ(QPoint(state.ValueRight()->XCoord(), state.ValueRight()->YCoord()), c.mark);
            EXPECT_EQ(Child<QSpinBox>(f, "seMarkLeftX")->value(), c.base.x());
        });
    }
}

TEST_F(MarkVisualTest, TheAnchorCloudShowsOnlyOtherMarksWithAnchorsAndTheAnchorCanBeCentred)
{
    Run(QStringLiteral("mark1"), [](TOpenTypeDesignerForm &f) {
        f.SetZoomFactor(0.5);
        auto *cloud = Child<QToolButton>(f, "acAnchorCloud");
        // Clicks the button just when the setting differs from the wanted one, so it can be called
        // with the same value twice. It then returns a newly painted picture.
        const auto picture = [&f](bool aCloud) {
            if (f.GUISettings().fAnchorCloudEnabled != aCloud)
                Child<QToolButton>(f, "acAnchorCloud")->click();
            EXPECT_EQ(f.GUISettings().fAnchorCloudEnabled, aCloud);
            return f.VisualArea().Render();
        };
        // aacute, the class's other mark, has no anchor yet: nothing to add.
        const QImage plain = picture(false);
        EXPECT_EQ(picture(true), plain);
        // The anchor goes into the form's copy, the set being painted; one added to the fixture's
        // set would not reach this picture.
        TOTGPOSAnchor *anchor = f.FeatureSet().Anchors().ForceAnchor(aacute, State(f).AnchorClass(), true, 0, nullptr);
        anchor->SetXCoord(300);
        // With this anchor on the base anchor, aacute's origin is at 600 + 300 = 900, against 590
        // for a. The shapes are equal squares, so it takes this offset to make the cloud visible.
        anchor->SetYCoord(-300);
        // A new picture without the cloud is taken after the anchor was added, so the two compared
        // pictures differ in nothing but the setting.
        const QImage without = picture(false);
        EXPECT_NE(picture(true), without);
        EXPECT_TRUE(cloud->isChecked());

        Child<QToolButton>(f, "acZoomAnchor")->click();
        f.VisualArea().Render();
        QWidget *box = f.VisualArea().PaintBox();
        const QJsonArray marker = f.PageLogEntry().value(QStringLiteral("marker")).toArray();
        const QPoint centre = box->mapFromGlobal(QPoint(marker[0].toInt(), marker[1].toInt()));
        // Halving the box size and mapping the font position to pixels both round, so a total of
        // two pixels off the centre is accepted.
        EXPECT_LE((centre - QPoint(box->width() / 2, box->height() / 2)).manhattanLength(), 2);
    });
}

} // namespace
} // namespace vt::otdesigner
