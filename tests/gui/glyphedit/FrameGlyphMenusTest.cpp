// The glyph window's context menus, paste, drops and find on DejaVu Sans:
// which menu a right click opens in which tool state, the items' rules, the
// tag submenu and its custom colour, bounding guidelines, "Used By", the
// restart question of find, pastes by mode, dropped files and sample glyphs.
#include "gui/glyphedit/FrameGlyph.h"
#include "GlyphWindows.h"

#include "document/ColorGlyphs.h"
#include "document/DocumentClipboard.h"
#include "document/OutlineArtwork.h"
#include "document/SmartText.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "formats/artwork/ArtworkReaders.h"
#include "gui/glyphedit/GlyphPopupMenus.h"
#include "gui/glyphedit/GlyphSelectionHelper.h"
#include "gui/glyphedit/GlyphTagMenu.h"
#include "gui/glyphedit/SampleGlyphSource.h"
#include "gui/shell/KvcPaintBox.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/vocabulary/TagSettings.h"

#include <QAction>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <functional>

namespace vt {
namespace {

using test::TGlyphWindows;

// Opens glyph windows through TGlyphWindows, sends them synthetic mouse, context menu and drag
// events or calls their commands, and checks the controller, the glyph's outline and the scripted
// answers of w.ui. RightClick reduces what opened to one TMenu value, and Item then finds a menu
// entry by its object name. Tool mode and selection have to be set before the right click, because
// the entries' states are read after it. Likewise, callbacks and queued answers must be in place
// before the command that asks for them.
enum class TMenu { None, Elements, Color, TextTool };

// The menu a right click in the middle of the canvas opened; it is closed again.
TMenu RightClick(TFrameGlyph &aFrame)
{
    QWidget &canvas = aFrame.Canvas();
    const QPoint at = canvas.rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, canvas.mapToGlobal(at));
    // sendEvent delivers at once, so the menus can be inspected on the next lines. This relies on
    // the menu opening without a blocking loop of its own, which would hold the call until the
    // menu closed.
    QApplication::sendEvent(&canvas, &event);
    TGlyphPopupMenus &menus = aFrame.Menus();
    const TMenu shown = menus.Elements().isVisible() ? TMenu::Elements
                        : menus.Color().isVisible()  ? TMenu::Color
                        : menus.TextTool().isVisible() ? TMenu::TextTool
                                                       : TMenu::None;
    // Hiding all three keeps a second right click in the same window from reading this one's menu
    // as its own.
    for (QMenu *menu : {&menus.Elements(), &menus.Color(), &menus.TextTool()})
        menu->hide();
    return shown;
}

QAction &Item(QMenu &aMenu, const char *aName)
{
    // findChild matches the object name and searches children recursively, so the visible text can
    // change without affecting the tests.
    auto *item = aMenu.findChild<QAction *>(QLatin1String(aName));
    EXPECT_NE(item, nullptr) << aName;
    return *item;
}

// The button that caused the event is the left one throughout; aButtons is what is held once the
// event has happened, so a release passes Qt::NoButton.
void SendMouse(QWidget &aWidget, QEvent::Type aType, QPoint aAt, Qt::MouseButtons aButtons)
{
    QMouseEvent event(aType, aAt, aWidget.mapToGlobal(aAt), Qt::LeftButton, aButtons, Qt::NoModifier);
    QApplication::sendEvent(&aWidget, &event);
}

TEST(FrameGlyphMenus, TheMenuThatOpensFollowsTheToolState)
{
    struct TCase {
        const char *name;
        std::function<void(TFrameGlyph &)> setup;
        TMenu menu;
        // The mode expected after the right click. It differs from the mode set up in one case: an
        // armed text tool (GM_TextToolStart) is dropped to GM_None and the elements menu opens,
        // while typing in the text tool goes on.
        TGlyphMode modeAfter;
    };
    // Builds a setup function for a mode. The inner lambda copies aMode, as it runs long after
    // this call has returned.
    auto mode = [](TGlyphMode aMode) { return [aMode](TFrameGlyph &f) { f.ControllerGlyph().SetGlyphMode(aMode); }; };
    const TCase cases[] = {
        {"idle", [](TFrameGlyph &) {}, TMenu::Elements, GM_None},
        {"typing in the text tool", mode(GM_TextToolStarted), TMenu::TextTool, GM_TextToolStarted},
        {"text tool armed, outside normal mode", mode(GM_TextToolStart), TMenu::Elements, GM_None},
        {"pen tool", mode(GM_UserDefinedContour), TMenu::None, GM_UserDefinedContour},
        {"free drawing armed", mode(GM_FreeDrawStart), TMenu::None, GM_FreeDrawStart},
        {"free drawing", mode(GM_FreeDrawRestart), TMenu::None, GM_FreeDrawRestart},
        {"colour edit mode", [](TFrameGlyph &f) { f.ControllerGlyph().SetSelectionMode(smColorCOLR); },
         TMenu::Color, GM_None},
        {"no glyph", [](TFrameGlyph &f) { f.SetGlyphContainer(nullptr); }, TMenu::None, GM_None},
    };
    for (const TCase &k : cases) {
        // A fresh set of windows per case keeps one case's mode or missing glyph out of the next.
        TGlyphWindows w;
        TFrameGlyph &frame = w.Open("I");
        k.setup(frame);
        EXPECT_EQ(RightClick(frame), k.menu) << k.name;
        EXPECT_EQ(frame.ControllerGlyph().GlyphMode(), k.modeAfter) << k.name;
    }
}

TEST(FrameGlyphMenus, NoMenuOpensWhileTheLeftButtonDrags)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("I");
    QWidget &canvas = frame.Canvas();
    const QPoint from = canvas.rect().center() + QPoint(200, 200);
    SendMouse(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton);
    SendMouse(canvas, QEvent::MouseMove, from + QPoint(40, 40), Qt::LeftButton);
    // Without a registered drag the missing menu below would prove nothing about dragging.
    ASSERT_TRUE(frame.ControllerGlyph().LeftMouseButtonDown());
    EXPECT_EQ(RightClick(frame), TMenu::None);
    SendMouse(canvas, QEvent::MouseButtonRelease, from + QPoint(40, 40), Qt::NoButton);
    EXPECT_EQ(RightClick(frame), TMenu::Elements) << "released, the menu opens again";
}

TEST(FrameGlyphMenus, TheElementItemsFollowTheSelectionAndItsMode)
{
    // "I" is one rectangle: element 0 of 1.
    struct TCase {
        const char *name;
        TElementSelectionMode mode;
        bool select;
        const char *item;
        bool visible, enabled;
    };
    // The expectations follow from the single contour: it has no neighbour to move behind,
    // aligning lacks a second element, and the one selected point is too few for a join.
    const TCase cases[] = {
        {"bounding guidelines with an element", smElement, true, "miAddBoundingGuidelines", true, true},
        {"bounding guidelines without one", smElement, false, "miAddBoundingGuidelines", true, false},
        {"bounding guidelines in point mode", smPoint, true, "miAddBoundingGuidelines", true, false},
        {"direction needs an element", smElement, false, "miChangeDirection", true, false},
        {"direction in element mode", smElement, true, "miChangeDirection", true, true},
        {"direction is hidden for points", smPoint, true, "miChangeDirection", false, false},
        {"the only element cannot move back", smElement, true, "miSendToBack", true, false},
        {"add points for selected points", smPoint, true, "miAddPoints", true, true},
        {"add points is hidden for elements", smElement, true, "miAddPoints", false, true},
        {"join needs two or four points", smPoint, true, "miJoinContoursPoints", true, false},
        {"one element opens no component window", smElement, false, "miOpenInNewWindow", true, false},
        {"one element, jump", smElement, true, "miJumpToComponent", true, true},
        {"align needs two", smElement, true, "miAlignLeft", true, false},
        {"a contour is not a component", smElement, true, "miReplaceComponent", true, false},
    };
    for (const TCase &k : cases) {
        TGlyphWindows w;
        TFrameGlyph &frame = w.Open("I");
        TControllerGlyph &c = frame.ControllerGlyph();
        c.SetSelectionMode(k.mode);
        // Selects one element or one point to suit the mode; with select false the selection stays
        // empty.
        if (k.select && k.mode == smElement)
            c.ActiveLayer()->Selection().AddElementSelection(0);
        if (k.select && k.mode == smPoint)
            c.ActiveLayer()->Selection().AddPointSelection(0, 0);
        ASSERT_EQ(RightClick(frame), TMenu::Elements) << k.name;
        const QAction &item = Item(frame.Menus().Elements(), k.item);
        EXPECT_EQ(item.isVisible(), k.visible) << k.name;
        // The enabled state is compared for visible items alone, so the value in a row with
        // visible false has no effect.
        if (k.visible) {
            EXPECT_EQ(item.isEnabled(), k.enabled) << k.name;
        }
    }
}

TEST(FrameGlyphMenus, BoundingGuidelinesAreTheRoundedBoxOfTheSelectedElements)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("o");
    TControllerGlyph &c = frame.ControllerGlyph();
    // Guidelines belong to the project and not to the glyph window, so the result is read from the
    // project file.
    TGuideLineSettings &guides = ProjectFile(*w.manager).GuideLines();
    int repaints = 0;
    frame.UpdateAllGlyphs = [&repaints](TFrameGlyph &) { ++repaints; };
    c.SetSelectionMode(smElement);
    c.ActiveLayer()->Selection().AddElementSelection(0);
    // Taken before the command runs, so the expected values come from the selection as the user
    // sees it.
    const TDoubleRect box = c.SelectionBoundingBoxUnitsElements();
    ASSERT_EQ(RightClick(frame), TMenu::Elements);
    Item(frame.Menus().Elements(), "miAddBoundingGuidelines").trigger();
    ASSERT_EQ(guides.Vertical().GetCount(), 2);
    ASSERT_EQ(guides.Horizontal().GetCount(), 2);
    QList<double> vertical{double(guides.Vertical().Get(0)->Value()), double(guides.Vertical().Get(1)->Value())};
    QList<double> horizontal{double(guides.Horizontal().Get(0)->Value()),
                             double(guides.Horizontal().Get(1)->Value())};
    // The order in which the two sides are added is left open; sorting makes the comparison
    // independent of it.
    std::sort(vertical.begin(), vertical.end());
    std::sort(horizontal.begin(), horizontal.end());
    // nearbyint rounds halves to the even number in the default rounding mode, so 2.5 gives 2 and
    // 3.5 gives 4; std::round would give 3 for the first.
    EXPECT_EQ(vertical, (QList<double>{std::nearbyint(box.Left), std::nearbyint(box.Right)}));
    // min and max serve here because Top may be the larger or the smaller of the two, depending on
    // which way the Y axis runs.
    EXPECT_EQ(horizontal, (QList<double>{std::nearbyint(std::min(box.Top, box.Bottom)),
                                         std::nearbyint(std::max(box.Top, box.Bottom))}));
    // Four guidelines are added, yet the windows are asked to repaint once.
    EXPECT_EQ(repaints, 1);
}

// The index tag of the default master layer of a glyph; -1 for none.
int LayerTag(TGlyphContainer &aGlyph)
{
    const TTagObject &tag = aGlyph.Layers().DefaultMaster()->TagObject();
    // A custom colour tag also gives -1, since it has no index.
    return tag.TagType() == ttIndex ? tag.TagIndex() : -1;
}

TEST(FrameGlyphMenus, TheTagSubmenuNamesTheTagsAndChecksTheLayersOneButNeverNone)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("I");
    TTagSettings &tags = w.manager->FontContainer().Tags();
    tags[1].SetTagDescription(QStringLiteral("Done & checked"));
    TGlyphTagMenu &menu = frame.Menus().Tags();
    ASSERT_EQ(menu.actions().size(), 9) << "(None), a separator, five tags, a separator and Custom...";
    // Tag n is the action at position n + 2, after (None) and the separator, and its shortcut
    // digit is n + 1: tag 0 is at 2 with Ctrl+1, tag 4 at 6 with Ctrl+5.
    EXPECT_EQ(menu.actions().at(2)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
    EXPECT_EQ(menu.actions().at(6)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_5));
    // Collects the tag numbers, kept in the actions' data, of the checked items; a list would
    // reveal a second check left over from an earlier tag.
    auto checked = [&menu] {
        QList<int> tagged;
        for (const QAction *item : menu.actions())
            if (item->isChecked())
                tagged << item->data().toInt();
        return tagged;
    };
    // The sequence covers clearing an untagged layer, setting a tag, replacing it by another and
    // clearing it again. Tag 3 triggers position 5 and tag 1 position 3.
    for (const int tag : {-1, 3, 1, -1}) {
        menu.actions().at(tag < 0 ? 0 : tag + 2)->trigger();
        EXPECT_EQ(LayerTag(w.Glyph("I")), tag);
        // The menu brings its checks and texts up to date when it is about to show; emitting the
        // signal does this without opening it.
        emit menu.aboutToShow();
        EXPECT_EQ(checked(), tag < 0 ? QList<int>{} : QList<int>{tag}) << tag;
        EXPECT_FALSE(menu.actions().at(0)->isChecked()) << "(None) is never checked";
    }
    // Position 3 is tag 1. Qt reads a single & in an action's text as a mnemonic mark, so the one
    // in the description must be doubled to be displayed.
    EXPECT_EQ(menu.actions().at(3)->text(), QStringLiteral("Done && checked"));
    EXPECT_EQ(menu.actions().at(8)->text(), QStringLiteral("Custom..."));
}

TEST(FrameGlyphMenus, ACustomTagTakesTheConfirmedColourAndKeepsCustomColoursOnlyThen)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("I");
    const QColor before = QColorDialog::customColor(0);
    // Custom colours are shared by the whole application, so the previous one is put back however
    // the test ends.
    const auto restore = qScopeGuard([before] { QColorDialog::setCustomColor(0, before); });
    QAction *custom = frame.Menus().Tags().actions().last();
    // Cancel is tried first, while the layer is still untagged, so that ttNone shows the cancelled
    // dialog set nothing.
    for (const bool confirm : {false, true}) {
        QColor offered;
        // trigger() blocks while the modal dialog is open. The timer is therefore started
        // beforehand and fires inside the dialog's own event loop, where it plays the user.
        QTimer::singleShot(0, [&offered, confirm] {
            auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            offered = dialog->currentColor();
            // Changes a custom colour while the dialog is open. That takes effect at once, so a
            // cancel has to undo it.
            QColorDialog::setCustomColor(0, QColor(1, 2, 3));
            dialog->setCurrentColor(QColor(255, 128, 0));
            confirm ? dialog->accept() : dialog->reject();
        });
        custom->trigger();
        EXPECT_EQ(offered, QColor(0, 0, 128)) << "navy is preselected";
        const TTagObject &tag = w.Glyph("I").Layers().DefaultMaster()->TagObject();
        if (!confirm) {
            EXPECT_EQ(QColorDialog::customColor(0), before) << "a cancelled dialog keeps the custom colours";
            EXPECT_EQ(tag.TagType(), ttNone);
            continue;
        }
        EXPECT_EQ(QColorDialog::customColor(0), QColor(1, 2, 3));
        EXPECT_EQ(tag.TagType(), ttCustom);
        // The value is ordered alpha, red, green, blue: FF for opaque, then 255, 128 and 0 as FF,
        // 80 and 00.
        EXPECT_EQ(tag.TagColor(), 0xFFFF8000u);
    }
}

TEST(FrameGlyphMenus, UsedByAsksForTheSelectedComponentsGlyphsOrThisOneAndJumps)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("aacute");
    TControllerGlyph &c = frame.ControllerGlyph();
    QList<QList<int>> asked;
    w.ui.OnUsedBy = [&](const QList<int> &aGlyphs, int &aChosen) {
        asked << aGlyphs;
        // The request has already been appended, so a size of 2 means the second call. The first
        // answers -1, which chooses no glyph, and the window stays on "aacute" for the second.
        aChosen = asked.size() == 2 ? w.Glyph("b").GetGlyphIndex() : -1;
        return true;
    };
    c.SetSelectionMode(smElement);
    frame.UsedBy();
    // Element 0 of "aacute" is its "a" component, so the question is now about "a".
    c.ActiveLayer()->Selection().AddElementSelection(0);
    frame.UsedBy();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(0), QList<int>{w.Glyph("aacute").GetGlyphIndex()}) << "no component selected: this glyph";
    EXPECT_EQ(asked.at(1), QList<int>{w.Glyph("a").GetGlyphIndex()});
    EXPECT_EQ(frame.GlyphName(), QStringLiteral("b"));
}

TEST(FrameGlyphMenus, AComponentOpensInANewWindowAndItsGlyphsJoinTheTextRun)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("aacute");
    TControllerGlyph &c = frame.ControllerGlyph();
    QStringList opened;
    frame.EditGlyph = [&opened](TFrameGlyph &, TGlyphContainer &aGlyph) { opened << aGlyph.Name(); };
    c.SetSelectionMode(smElement);
    // Element 1 is the accent, the second of the glyph's two components.
    c.ActiveLayer()->Selection().AddElementSelection(1);
    frame.OpenComponentInNewWindow();
    EXPECT_EQ(opened, QStringList{QStringLiteral("acute")});
    c.SmartText().AddText(QStringLiteral("x"));
    c.SmartText().SetCurrent(0);
    // Both components are inserted after the current "x", although one element is selected: "x"
    // and "á" become "x", "a", the accent U+00B4 and "á" (U+00E1). The accent thus stands at index
    // 2.
    frame.AddComponentsToText();
    // The run held the shown glyph; "x" went before it and is current.
    EXPECT_EQ(c.SmartText().Text(), QStringLiteral("xa\u00B4\u00E1"));
    EXPECT_EQ(c.SmartText().Current(), 2) << "the last component added is current";
}

TEST(FrameGlyphMenus, FindNextFromTheLastMatchAsksToRestart)
{
    for (const bool restart : {true, false}) {
        TGlyphWindows w;
        TFrameGlyph &frame = w.Open("b");
        // Supplies the match test in place of a real search. It accepts "a" and "b", and the
        // window starts on "b", the later of the two, so nothing further on matches.
        frame.PrepareFind = [](const shell::TFindRequest &) {
            return [](TGlyphContainer &aGlyph) { return aGlyph.Name() == u"a" || aGlyph.Name() == u"b"; };
        };
        // The answer must be queued before Find, which asks during the call.
        w.ui.QueueAnswer(restart ? TMsgDlgBtn::mbYes : TMsgDlgBtn::mbNo);
        frame.Find({QStringLiteral("a"), shell::TFindAction::FindNext});
        EXPECT_EQ(w.ui.Messages(),
                  QStringList{"Could not find next occurrence of \"a\". Do you want to restart from the beginning?"})
            << "No ends silently";
        // Yes wraps round to the first match, "a"; No leaves the window where it was.
        EXPECT_EQ(frame.GlyphName(), restart ? QStringLiteral("a") : QStringLiteral("b")) << restart;
    }
}

TEST(FrameGlyphMenus, WithoutAGlyphFindNextStartsAtTheFirstGlyph)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("b");
    frame.PrepareFind = [](const shell::TFindRequest &) {
        return [](TGlyphContainer &aGlyph) { return aGlyph.Name() == u"a" || aGlyph.Name() == u"b"; };
    };
    // With no glyph there is no position to search on from, so the search covers the font from its
    // start and has no reason to ask about a restart.
    frame.SetGlyphContainer(nullptr);
    frame.Find({QStringLiteral("a"), shell::TFindAction::FindNext});
    EXPECT_EQ(frame.GlyphName(), QStringLiteral("a"));
    EXPECT_TRUE(w.ui.Messages().isEmpty());
}

// An SVG file of one square in a folder of its own, with the artwork readers
// that import it installed.
struct TSquareSvgFile {
    // The members are initialised before this body runs, so path is already set when the file is
    // written.
    TSquareSvgFile()
    {
        InstallOutlineArtworkReaders(&readers);
        QFile file(path);
        // A failed open leaves no file behind; the tests assert that it exists before they use it.
        if (file.open(QIODevice::WriteOnly))
            file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
                       "<rect x=\"10\" y=\"10\" width=\"50\" height=\"50\"/></svg>");
    }
    // The installed pointer refers to a member, so it is withdrawn here, before the members are
    // destroyed.
    ~TSquareSvgFile() { InstallOutlineArtworkReaders(nullptr); }

    TArtworkReaders readers;
    QTemporaryDir folder;
    // Must stay declared after folder, since members are initialised in declaration order and the
    // path is formed from it.
    const QString path = folder.filePath(QStringLiteral("square.svg"));
};

TEST(FrameGlyphMenus, PastingContoursWaitsForNormalModeButFilesAreImportedInAnyMode)
{
    TSquareSvgFile square;
    ASSERT_TRUE(QFile::exists(square.path));
    const QString &svg = square.path;
    // Stands in for the document clipboard, so the test neither reads nor changes the desktop's.
    TMemoryClipboard clipboard;
    InstallDocumentClipboard(&clipboard);
    // Declared after clipboard and so run before its destruction; the installed pointer never
    // outlives the object.
    const auto unclip = qScopeGuard([] { InstallDocumentClipboard(nullptr); });
    struct TCase {
        const char *name;
        bool contours;
        TGlyphMode mode;
        int added;
    };
    // The same measuring mode appears with contours and with a file, which pins the difference on
    // the clipboard's content and not on the mode.
    for (const TCase &k : {TCase{"contours when idle", true, GM_None, 1},
                           TCase{"contours while measuring", true, GM_MeasureStarted, 0},
                           TCase{"a file while measuring", false, GM_MeasureStarted, 1}}) {
        TGlyphWindows w;
        TFrameGlyph &source = w.Open("I");
        source.ControllerGlyph().SelectAll();
        source.CopySelection();
        // For the file case the copied contours give way to a list holding the SVG's URL, in the
        // form file managers use.
        if (!k.contours)
            clipboard.Assign({{QStringLiteral("text/uri-list"), QUrl::fromLocalFile(svg).toEncoded()}});
        // "space" starts without contours, so the element count at the end is the number pasted.
        TFrameGlyph &frame = w.Open("space");
        frame.ControllerGlyph().SetGlyphMode(k.mode);
        frame.PasteSelection();
        EXPECT_EQ(w.Glyph("space").Layers().DefaultMaster()->Outline()->Elements().Count(), k.added) << k.name;
    }
}

TEST(FrameGlyphMenus, DroppedFontFilesOpenOnlyWhenNothingWasImported)
{
    TSquareSvgFile square;
    ASSERT_TRUE(QFile::exists(square.path));
    const QString &svg = square.path;
    QTemporaryDir &folder = square.folder;
    // No such file is written, so the window has to recognise a font by its name alone, here with
    // the ending in capitals.
    const QString font = folder.filePath(QStringLiteral("Other.TTF"));
    struct TCase {
        QStringList dropped;
        QStringList opened;
        int added;
    };
    // When a font and an SVG are dropped together, the import of the SVG wins and the font is not
    // opened; a font on its own is handed to DragFontFiles.
    for (const TCase &k : {TCase{{font, svg}, {}, 1}, TCase{{font}, {font}, 0}}) {
        TGlyphWindows w;
        TFrameGlyph &frame = w.Open("space");
        QStringList opened;
        frame.DragFontFiles = [&opened](TFrameGlyph &, const QStringList &aFiles) { opened << aFiles; };
        // The drag events keep a plain pointer to this data, so it has to live until both have
        // been delivered.
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString &name : k.dropped)
            urls << QUrl::fromLocalFile(name);
        data->setUrls(urls);
        QWidget &canvas = frame.Canvas();
        // Holding Shift and Ctrl makes Qt propose a link, which the window must turn into a copy
        // when it accepts the drag.
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction | Qt::LinkAction, data.get(), Qt::LeftButton,
                              Qt::ShiftModifier | Qt::ControlModifier);
        QApplication::sendEvent(&canvas, &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << "the copy effect, also where a link was proposed";
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction | Qt::LinkAction, data.get(), Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(&canvas, &drop);
        EXPECT_EQ(opened, k.opened) << k.dropped.size();
        EXPECT_EQ(w.Glyph("space").Layers().DefaultMaster()->Outline()->Elements().Count(), k.added);
    }
}

// A sample list as the window sees the source of a drag.
class TSampleSource : public QObject, public ISampleGlyphSource {
public:
    // Keeps a pointer without taking ownership; the glyph belongs to the font and must outlive the
    // source.
    explicit TSampleSource(TGlyphContainer *aGlyph) : fGlyph(aGlyph) {}
    TGlyphContainer *FirstSelectedSampleGlyph() const override { return fGlyph; }

private:
    TGlyphContainer *fGlyph;
};

TEST(FrameGlyphMenus, ASampleGlyphAddsItsContoursOutsideTheColourModes)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("space");
    TSampleSource sample(&w.Glyph("o"));
    // A plain QObject without the ISampleGlyphSource interface, as a drag from some other widget
    // would have as its source.
    QObject other;
    EXPECT_FALSE(frame.AcceptsSampleGlyphs(&other));
    frame.ControllerGlyph().SetSelectionMode(smColorCOLR);
    // The refusal is checked before the successful drop, so the count of 2 below also shows that
    // this attempt added nothing.
    EXPECT_FALSE(frame.DropSampleGlyph(&sample));
    frame.ControllerGlyph().SetSelectionMode(smElement);
    ASSERT_TRUE(frame.DropSampleGlyph(&sample));
    // An "o" has an outer and an inner contour.
    EXPECT_EQ(w.Glyph("space").Layers().DefaultMaster()->Outline()->Elements().Count(), 2);
    EXPECT_EQ(w.manager->UndoRedoRepeat().GetCurrentUndoName(), QStringLiteral("Drag Sample"));
}

TEST(FrameGlyphMenus, TheActionListEnablesAddAnchorOnMastersAndDeleteWhenTheControllerCan)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("I");
    TControllerGlyph &c = frame.ControllerGlyph();
    frame.UpdateActions();
    EXPECT_TRUE(frame.Menus().Action("acAddAnchor").isEnabled());
    // Nothing has been selected yet, so the action is compared with the controller's own answer
    // instead of a fixed value.
    EXPECT_EQ(frame.Menus().Action("acDelete").isEnabled(), c.CanDelete());
    c.ActiveLayer()->Selection().AddElementSelection(0);
    // Called again because the test changes the selection directly on the layer and needs the
    // action states recalculated.
    frame.UpdateActions();
    EXPECT_TRUE(c.CanDelete());
    EXPECT_TRUE(frame.Menus().Action("acDelete").isEnabled());
    frame.EditSVG();
    EXPECT_EQ(w.ui.Messages().last(), QStringLiteral("Edit SVG is not available yet."));
}

TEST(FrameGlyphMenus, ColorizingSwitchesToTheColourMenuAndDecolorizingBack)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("I");
    TControllerGlyph &c = frame.ControllerGlyph();
    ASSERT_EQ(RightClick(frame), TMenu::Elements);
    ASSERT_TRUE(Item(frame.Menus().Elements(), "miColorize").isEnabled());
    // Triggering works although RightClick has hidden the menu again, as an action needs to be
    // enabled but not on screen.
    Item(frame.Menus().Elements(), "miColorize").trigger();
    EXPECT_EQ(c.SelectionMode(), smColorCOLR);
    ASSERT_GT(w.Glyph("I").ColorGlyphs().Count(), 0);
    ASSERT_EQ(RightClick(frame), TMenu::Color);
    QMenu &color = frame.Menus().Color();
    EXPECT_FALSE(Item(color, "miColorColorize").isEnabled());
    EXPECT_TRUE(Item(color, "miColorDecolorize").isEnabled());
    EXPECT_FALSE(Item(color, "miBringToFront").isEnabled()) << "no colour layer selected";
    // The one selected colour layer's glyph opens in a window of its own.
    QList<TGlyphContainer *> opened;
    frame.EditGlyph = [&opened](TFrameGlyph &, TGlyphContainer &aGlyph) { opened << &aGlyph; };
    // Selected after the check of miBringToFront above, which depends on an empty colour
    // selection.
    c.ActiveLayer()->Selection().ColorGlyphSelection().AddSelection(0);
    frame.OpenSelection();
    // Compares pointers: the window to open must get the very glyph the colour layer refers to,
    // not "I" itself.
    EXPECT_EQ(opened, QList<TGlyphContainer *>{w.Glyph("I").ColorGlyphs().Items(0).fGlyph});
    // Undoes the colorizing completely: the colour layers are gone and the selection mode returns
    // to elements.
    Item(color, "miColorDecolorize").trigger();
    EXPECT_EQ(c.SelectionMode(), smElement);
    EXPECT_EQ(w.Glyph("I").ColorGlyphs().Count(), 0);
}

TEST(FrameGlyphMenus, AddAnchorAsksAtTheRoundedPointWhereTheMenuOpened)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("I");
    // Starts at a value that shows up in the last comparison if the callback is never reached.
    QPoint asked(-1, -1);
    w.ui.OnAddAnchor = [&asked](TGlyphContainer &, TAddAnchorResult &aResult) {
        asked = {aResult.fX, aResult.fY};
        // Returning false cancels the question, so the test records the proposed position without
        // adding an anchor.
        return false;
    };
    // A zoom other than 1 keeps canvas pixels and font units apart, so confusing them would fail
    // the comparisons.
    frame.SetActualZoomFactor(true, 0.37);
    ASSERT_EQ(RightClick(frame), TMenu::Elements);
    const QPoint centre = frame.Canvas().rect().center();
    const TCoordinatePoint units = frame.CanvasPointToUnits({double(centre.x()), double(centre.y())});
    // The stored position keeps its fraction; rounding happens when the anchor is asked for, and
    // acAddAnchor uses this position, not the current one of the mouse.
    EXPECT_DOUBLE_EQ(frame.PopupPositionInUnits().X, units.X);
    EXPECT_DOUBLE_EQ(frame.PopupPositionInUnits().Y, units.Y);
    frame.Menus().Action("acAddAnchor").trigger();
    EXPECT_EQ(asked, QPoint(int(std::nearbyint(units.X)), int(std::nearbyint(units.Y))));
}

TEST(FrameGlyphMenus, TheTextToolMenuAddsAPlaceholderAndPickedGlyphs)
{
    TGlyphWindows w;
    TFrameGlyph &frame = w.Open("I");
    TControllerGlyph &c = frame.ControllerGlyph();
    c.SetGlyphMode(GM_TextToolStarted);
    // Answers the glyph picker with "b" and checks that the request came in the text tool's style.
    w.ui.OnSelectGlyphMembers = [&w](const TGlyphMemberRequest &aRequest, QList<int> &aGlyphs) {
        EXPECT_EQ(aRequest.fStyle, gmfsTextTool);
        aGlyphs = {w.Glyph("b").GetGlyphIndex()};
        return true;
    };
    const QString before = c.SmartText().Text();
    // The order of the two triggers shows in the text: the placeholder adds "/?", then the picked
    // glyph adds "/b " after it, which gives "/?/b " in front of the earlier text.
    frame.Menus().Action("acTextToolAddPlaceholder").trigger();
    frame.Menus().Action("acTextToolAddGlyphs").trigger();
    // Both go before the shown glyph; a blank ends the glyph name.
    EXPECT_EQ(c.SmartText().Text(), QStringLiteral("/?/b ") + before);
}

} // namespace
} // namespace vt
