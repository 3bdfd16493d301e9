// The controller's clipboard on a memory clipboard: the formats a copy
// places and their order, glyph names kept, the PostScript and SVG
// renderings, the scale and same-font flag a paste passes, blocks from other
// programs checked before anything changes, contours pasted into several
// glyphs, the colour SVG paste that undo takes back, the import order and
// picture tracing.
#include "document/DocumentTestData.h"

#include "document/ContourDocuments.h"
#include "document/DocumentClipboard.h"
#include "document/DocumentUI.h"
#include "document/FontContainer.h"
#include "document/OutlineArtwork.h"
#include "document/TrueTypeFontManager.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineContours.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMasters.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Compared as whole strings with the messages the scripted user interface collected, so a change
// of wording in the controller has to be made here too.
const QString kInvalidData = QStringLiteral("The clipboard contains invalid data.");
const QString kNotSupported = QStringLiteral("The clipboard contains data that is not supported with this version.");

using TPoints = std::vector<std::pair<double, double>>;

// Installs a memory clipboard for one test.
struct TClipboard {
    // The controller gets only a pointer to this member. The tests therefore declare the
    // TClipboard before their Document, so that the document is destroyed first, and the
    // destructor takes the pointer out again before the memory goes.
    TMemoryClipboard memory;
    TClipboard() { InstallDocumentClipboard(&memory); }
    ~TClipboard() { InstallDocumentClipboard(nullptr); }
    QStringList formats() const
    {
        QStringList result;
        for (const auto &entry : memory.Entries())
            result << entry.fFormat;
        return result;
    }
    // Changes the bytes of one format and keeps the order and the other entries, so a test can
    // damage a single block of a real copy. A format that is not on the clipboard is not added.
    void replace(const QString &aFormat, const QByteArray &aData)
    {
        QList<TMemoryClipboard::TEntry> entries = memory.Entries();
        for (auto &entry : entries)
            if (entry.fFormat == aFormat)
                entry.fData = aData;
        memory.Assign(entries);
    }
};

// Glyph 0 "square" (0,0)-(100,100), glyph 1 "pair" with two contours,
// glyph 2 "empty" without contours; advance 500 each.
struct Document {
    // Declared before the manager, which keeps its address: members are destroyed in reverse
    // order, so the user interface outlives the manager. The font is a reference into the manager
    // and has to come after it.
    TScriptedDocumentUI ui;
    TTrueTypeFontManager manager;
    TFontContainer &font;
    // The index of "square", after the glyphs a new font starts with.
    int first = 0;

    explicit Document(int aUnitsPerEm = 1000) : font(manager.FontContainer())
    {
        manager.SetUI(&ui);
        font.Init(false, 0);
        font.fGlobalMetrics.SetUnitsPerEm(aUnitsPerEm);
        // Read before the first AddGlyph, so that test index 0 is "square" however many glyphs a
        // new font starts with.
        first = font.Count();
        font.BeginUpdate();
        addContour(*font.AddGlyph(QStringLiteral("square")), {{0, 0}, {0, 100}, {100, 100}, {100, 0}});
        TGlyphContainer *pair = font.AddGlyph(QStringLiteral("pair"));
        addContour(*pair, {{0, 0}, {0, 50}, {50, 50}, {50, 0}});
        addContour(*pair, {{200, 0}, {200, 50}, {250, 50}, {250, 0}});
        font.AddGlyph(QStringLiteral("empty"));
        // Starts at the first added glyph and leaves the glyphs of the new font with their own
        // widths. The 500 is the base of the advances the scaling test expects.
        for (int g = first; g < font.Count(); ++g)
            font.Items(g)->Layers().DefaultMaster()->Metrics().InitAW(500);
        font.EndUpdate();
        manager.SelectedLayerInstance().SetLayer(font.FontMasters().DefaultMaster());
    }

    // Each point goes in with the on-curve flag set, so these contours consist of straight lines
    // whatever the curve kind; the kind matters only for how the contour is converted later.
    static void addContour(TGlyphContainer &aGlyph, const TPoints &aPoints, TBezierCurve aKind = bcQuadraticTTF)
    {
        TContour &c = aGlyph.MainOutline()->Elements().AddPath(aKind)->Contour();
        for (auto [x, y] : aPoints)
            c.AddNewPointDouble(x, y, true);
    }

    // Replaces the selection instead of adding to it. The indexes count from "square", as in
    // glyph() and elements(); calls made directly on the manager need first added.
    void select(QList<int> aGlyphs)
    {
        manager.SelectedGlyphList().Clear();
        for (int g : aGlyphs)
            manager.SelectedGlyphList().SetSelected(first + g, true);
    }
    TGlyphContainer *glyph(int aGlyph) const { return font.Items(first + aGlyph); }
    TOutlineElements &elements(int aGlyph) const { return glyph(aGlyph)->MainOutline()->Elements(); }
    // The tests for refused pastes expect 0 here, so building the fixture must leave no undo step
    // behind.
    int steps() const { return manager.UndoRedoRepeat().UndoCount(); }
};

// Builds the 11 bytes of an identification block: version, font id, units per em and a closing
// zero byte. With it a test can claim another version or another em size than the copied glyphs
// really have.
QByteArray identification(quint32 aVersion, quint32 aFontId, quint16 aUnitsPerEm)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    fdt::WriteCardinal(buffer, aVersion);
    fdt::WriteCardinal(buffer, aFontId);
    fdt::WriteWord(buffer, aUnitsPerEm);
    fdt::WriteByte(buffer, 0);
    return buffer.data();
}

} // namespace

TEST(Clipboard, CopyPlacesTheFormatsInOrderAndContourDataOnlyForOneGlyphWithContours)
{
    // The longest list a glyph copy places. Shorter copies are a prefix of it, which is why the
    // cases below give only a length: 4 ends after "KV Glyph Data".
    const QStringList all{QStringLiteral("KV Font Identification"),
                          QStringLiteral("text/plain"),
                          QStringLiteral("KV Selection"),
                          QStringLiteral("KV Glyph Data"),
                          QStringLiteral("KV Contour Data"),
                          QStringLiteral("ADOBE AI3"),
                          QStringLiteral("Encapsulated PostScript"),
                          QStringLiteral("Scalable Vector Graphics"),
                          QStringLiteral("image/x-inkscape-svg")};
    const struct {
        const char *name;
        QList<int> glyphs;
        qsizetype formats;
        // Each name is closed by CR LF, the last one included.
        QString text;
    } cases[] = {
        {"one glyph with contours", {0}, 9, QStringLiteral("square\r\n")},
        {"two glyphs", {0, 1}, 4, QStringLiteral("square\r\npair\r\n")},
        {"one glyph without contours", {2}, 4, QStringLiteral("empty\r\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TClipboard clipboard;
        Document d;
        d.select(c.glyphs);
        d.manager.CopySelectedGlyphs();
        EXPECT_EQ(clipboard.formats(), all.mid(0, c.formats));
        EXPECT_EQ(QString::fromUtf8(clipboard.memory.Data(QStringLiteral("text/plain"))), c.text);
        EXPECT_TRUE(d.manager.ValidInternalCopyState());
        // The copy has to close the clipboard again on each path, also when it places only four
        // formats.
        EXPECT_FALSE(clipboard.memory.IsOpen());
    }
}

TEST(Clipboard, GlyphNamesAreTheSameAfterACopyEvenWhenEmptyOrDuplicated)
{
    TClipboard clipboard;
    Document d;
    // Sets up an empty name and a second "square". The copy needs unique names for its blocks, so
    // it has to work with substitutes and leave the names in the font as they were.
    d.font.BeginUpdate();
    d.glyph(1)->SetName(QString());
    d.glyph(2)->SetName(QStringLiteral("square"));
    d.font.EndUpdate();
    d.select({0, 1, 2});
    d.manager.CopySelectedGlyphs();
    EXPECT_EQ(d.glyph(0)->Name(), "square");
    EXPECT_EQ(d.glyph(1)->Name(), "");
    EXPECT_EQ(d.glyph(2)->Name(), "square");
    // The block carried the unique names.
    const QStringList text = QString::fromUtf8(clipboard.memory.Data(QStringLiteral("text/plain")))
                                 .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // SkipEmptyParts drops empty lines, so a glyph copied with its empty name would leave two
    // entries here instead of three.
    ASSERT_EQ(text.size(), 3);
    EXPECT_EQ(QSet<QString>(text.begin(), text.end()).size(), 3);
    EXPECT_FALSE(text.contains(QString()));
}

TEST(Clipboard, TheSquaresPostScriptStartsAtTheOriginAndReadsItsBoundingBox)
{
    TClipboard clipboard;
    Document d;
    d.select({0});
    d.manager.CopySelectedGlyphs();
    const QByteArray eps = clipboard.memory.Data(QStringLiteral("Encapsulated PostScript"));
    EXPECT_EQ(eps, clipboard.memory.Data(QStringLiteral("ADOBE AI3")));
    EXPECT_TRUE(eps.endsWith("%%EOF\r\n"));
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(eps.count("\r\n"), eps.count("\n"));
    // At 512 to the em, 100 of 1000 units become 51.2. From the origin (100, -600) the far corner
    // is thus (151.2, -548.8), and the box shows it rounded to the nearest integers, 151 and -549.
    EXPECT_TRUE(eps.contains("\r\n%%BoundingBox: 100 -600 151 -549\r\n")) << eps.toStdString();
    // The leading CR LF ties each corner to the start of a line, so the digits cannot match inside
    // another number.
    for (const char *corner : {"100.00 -600.00", "100.00 -548.80", "151.20 -548.80", "151.20 -600.00"})
        EXPECT_TRUE(eps.contains(QByteArray("\r\n") + corner)) << corner;
}

TEST(Clipboard, PostScriptDatesAndCoordinatesFollowTheirRules)
{
    const QDateTime afternoon(QDate(2026, 3, 7), QTime(14, 5));
    const QDateTime midnight(QDate(2026, 11, 23), QTime(0, 9));
    EXPECT_EQ(PostScriptCreationDate(afternoon, QLocale(QLocale::English, QLocale::UnitedStates)), "3/7/2026 2:05 PM");
    EXPECT_EQ(PostScriptCreationDate(midnight, QLocale(QLocale::English, QLocale::UnitedStates)), "11/23/2026 12:09 AM");
    // Only the separator follows the locale: the month stays in front and the clock keeps twelve
    // hours with AM and PM, in German too. Midnight counts as 12, so 0:09 above reads 12:09 AM.
    EXPECT_EQ(PostScriptCreationDate(afternoon, QLocale(QLocale::German, QLocale::Germany)), "3.7.2026 2:05 PM");

    // Hundredths round half to even; "." always separates the decimals.
    TContour contour(bcQuadraticTTF);
    // 0.125 and 0.375 are exact in binary, so they are true ties: 0.125 goes down to 0.12 and
    // 0.375 up to 0.38, each to the even digit.
    contour.AddNewPointDouble(0.125, 0.375, true);
    contour.AddNewPointDouble(-0.125, 2, true);
    contour.AddNewPointDouble(1, 1, false);
    contour.AddNewPointDouble(3, 4, true);
    // The off-curve point (1, 1) opens a curve that takes it, the next point (3, 4) and then,
    // wrapping round, the start point. The points are written as they stand, without conversion
    // from quadratic to cubic, although the contour is declared quadratic.
    EXPECT_EQ(ContourToSVGPath(contour, 1), "M 0.12,0.38 L -0.12,2.00 C 1.00,1.00 3.00,4.00 0.12,0.38 z");
    QStringList lines;
    ContourToPostScriptPath(lines, contour, 2);
    // The factor is applied before rounding, so 0.125 * 2 is written as 0.25 and not as twice
    // 0.12. Unlike the SVG path, this one draws a line back to the start before it closes.
    EXPECT_EQ(lines, QStringList({"0.25 0.75 m", "-0.25 4.00 l", "2.00 2.00 6.00 8.00 0.25 0.75 c", "0.25 0.75 l",
                                  "s"}));
}

// The copied SVG drawn by Qt's SVG renderer: a counter is a hole whatever
// the contours' curve kind (a quadratic contour is reversed by its
// conversion to cubic curves), and contours that overlap in the same
// direction are filled once.
TEST(Clipboard, SvgOfAGlyphWithACounterRendersTheCounterAsAHole)
{
    // Directions are seen with y pointing up. With the nonzero rule a counter running against its
    // outer contour sums to 0 and stays empty, while two contours running the same way sum to 2
    // and stay filled.
    const TPoints clockwise = {{0, 0}, {0, 300}, {300, 300}, {300, 0}};
    const TPoints counterClockwise = {{0, 0}, {300, 0}, {300, 300}, {0, 300}};
    const TPoints counterCw = {{100, 100}, {100, 200}, {200, 200}, {200, 100}};
    const TPoints counterCcw = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
    const TPoints overlapping = {{150, 150}, {150, 450}, {450, 450}, {450, 150}};
    // Font units; 1000 units per em at 512 pixels per em.
    const struct {
        const char *name;
        TBezierCurve kind;
        std::vector<TPoints> contours;
        // Probe points well inside an area, away from its edges, where antialiasing would blend
        // the colour. In the overlapping case (225, 225) lies in both squares, where an even-odd
        // fill would leave a hole, and (400, 50) lies in neither.
        std::vector<std::pair<double, double>> filled, empty;
    } cases[] = {
        {"TrueType ring", bcQuadraticTTF, {clockwise, counterCcw}, {{50, 50}, {250, 150}}, {{150, 150}}},
        {"PostScript ring", bcCubicCFF, {counterClockwise, counterCw}, {{50, 50}, {250, 150}}, {{150, 150}}},
        {"overlapping squares", bcQuadraticTTF, {clockwise, overlapping}, {{50, 50}, {225, 225}, {400, 400}},
         {{400, 50}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TClipboard clipboard;
        Document d;
        d.font.BeginUpdate();
        TGlyphContainer &glyph = *d.font.AddGlyph(QStringLiteral("ring"));
        for (const TPoints &contour : c.contours)
            Document::addContour(glyph, contour, c.kind);
        d.font.EndUpdate();
        // "ring" comes after the three glyphs of the fixture, hence index 3.
        d.select({3});
        d.manager.CopySelectedGlyphs();
        const QByteArray svg = clipboard.memory.Data(QStringLiteral("Scalable Vector Graphics"));
        EXPECT_EQ(svg, clipboard.memory.Data(QStringLiteral("image/x-inkscape-svg")));
        EXPECT_TRUE(svg.contains("<path id=\"path0\" fill=\"#000000\" fill-rule=\"nonzero\" stroke=\"none\" d=\"M "))
            << svg.toStdString();
        // One path element has to hold all contours, each closed by its own "z": as separate paths
        // the counter would be painted black over the ring instead of cutting it.
        EXPECT_EQ(svg.count("<path "), 1);
        EXPECT_EQ(svg.count(" z"), qsizetype(c.contours.size()));
        QSvgRenderer renderer(svg);
        ASSERT_TRUE(renderer.isValid()) << svg.toStdString();
        const QSize size = renderer.defaultSize();
        QImage image(size, QImage::Format_ARGB32);
        // A transparent ground lets a hole show as alpha 0, distinct from anything painted.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, size.width(), size.height()));
        // Ends the painting before the image is read; while a painter is active on it the pixels
        // may not be complete.
        painter.end();
        // The document's frame: x from the left edge, y down from the top.
        const double s = 0.512;
        double top = 0;
        for (const TPoints &contour : c.contours)
            for (auto [x, y] : contour)
                top = std::max(top, y);
        // Turns font units into a pixel, flipping y at the highest point of the contours. For the
        // rings top is 300, so (150, 150) gives x = int(76.8) = 76 and y = int(150 * 0.512) = 76.
        const auto pixel = [&](std::pair<double, double> aPoint) {
            return image.pixelColor(int(aPoint.first * s), int((top - aPoint.second) * s));
        };
        for (const auto &point : c.filled)
            EXPECT_EQ(pixel(point), QColor(Qt::black)) << point.first << "," << point.second;
        for (const auto &point : c.empty)
            EXPECT_EQ(pixel(point).alpha(), 0) << point.first << "," << point.second;
    }
}

TEST(Clipboard, PasteScalesByTheUnitsPerEmUnlessTheSourceIsBelowSixteen)
{
    const struct {
        quint16 sourceUnitsPerEm;
        double advance;
    } cases[] = {{1000, 1024}, {2048, 500}, {16, 64000}, {15, 500}, {0, 500}};
    // The target has 2048 units per em: a source of 1000 turns the advance of 500 into 500 * 2.048
    // = 1024, and one of 16 into 500 * 128 = 64000. Sources of 15 and 0 stay unscaled; for 0 there
    // would be no ratio at all.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sourceUnitsPerEm);
        TClipboard clipboard;
        Document source;
        source.select({0});
        source.manager.CopySelectedGlyphs();
        // Only the claimed em size changes and the glyph data stays that of the 1000 unit font, so
        // the result shows that the paste takes its scale from this block.
        clipboard.replace(QStringLiteral("KV Font Identification"), identification(7, 0, c.sourceUnitsPerEm));
        Document target(2048);
        // Answers for the dialog: returning true accepts the options, and the new glyph leaves the
        // target's own glyphs untouched.
        target.ui.OnPasteSpecial = [](bool, TPasteSpecialOptions &aOptions) {
            aOptions.fDestination = pdNewGlyphs;
            return true;
        };
        target.manager.PasteSelectedGlyphs(true);
        // The three glyphs of the fixture and the pasted one, which glyph(3) below relies on.
        ASSERT_EQ(target.font.Count(), target.first + 4);
        TGlyphLayerMaster &pasted = *target.glyph(3)->Layers().DefaultMaster();
        EXPECT_DOUBLE_EQ(pasted.Metrics().AdvanceWidth(), c.advance);
        // The square is 100 wide at an advance of 500, a fifth, and keeps that proportion only
        // when outline and metrics get the same factor. With 1024 the edge is at 204.8, so
        // coordinates are not rounded to whole units.
        EXPECT_DOUBLE_EQ(pasted.Outline()->BoundingBox().Right, c.advance / 5);
        EXPECT_EQ(target.manager.UndoRedoRepeat().GetCurrentUndoName(), "Paste Special");
    }
}

TEST(Clipboard, PasteIsFromTheSameFontOnlyUntilTheDocumentChanges)
{
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "edited after the copy" : "pasted at once");
        TClipboard clipboard;
        Document d;
        // The length is given, so the array holds exactly the three bytes that are then read as
        // instructions.
        QByteArray instructions("\x01\x02\x03", 3);
        QBuffer code(&instructions);
        code.open(QIODevice::ReadOnly);
        d.glyph(0)->MainOutline()->HintingDataCopyFrom(code, 3);
        d.select({0});
        d.manager.CopySelectedGlyphs();
        if (edited) {
            // An undo step without any change in it is enough to end the internal copy state; the
            // controller does not compare the content of the document.
            d.manager.UndoBeginUpdate(QStringLiteral("Edit"));
            d.manager.UndoEndUpdate();
        }
        EXPECT_EQ(d.manager.ValidInternalCopyState(), !edited);
        // Selecting another glyph is no such change: the unedited case still carries its
        // instructions after this line.
        d.select({2});
        d.manager.PasteSelectedGlyphs(false);
        // Instructions travel only within one unchanged font.
        EXPECT_EQ(d.glyph(2)->MainOutline()->HasHintingData(), !edited);
        // The outline arrives in both cases; only the instructions depend on the state of the
        // font.
        EXPECT_EQ(d.elements(2).Count(), 1);
    }
}

// Each case makes a real copy and then spoils one block. A refused paste shows one message,
// records no undo step and leaves the target empty, which means the blocks have to be checked
// before the document is touched.
TEST(Clipboard, DamagedOrForeignBlocksChangeNothing)
{
    const struct {
        const char *name;
        std::function<void(TClipboard &)> damage;
        QString message;
    } cases[] = {
        {"no identification", [](TClipboard &c) { c.replace(QStringLiteral("KV Font Identification"), {}); },
         kInvalidData},
        {"identification cut short",
         [](TClipboard &c) { c.replace(QStringLiteral("KV Font Identification"), QByteArray("\x07\0\0\0", 4)); },
         kInvalidData},
        {"identification of another version",
         [](TClipboard &c) { c.replace(QStringLiteral("KV Font Identification"), identification(8, 0, 1000)); },
         kNotSupported},
        {"glyph data cut short",
         [](TClipboard &c) {
             // Leaves the beginning of the block intact, so the shortage shows only while the
             // glyphs are being read.
             c.replace(QStringLiteral("KV Glyph Data"), c.memory.Data(QStringLiteral("KV Glyph Data")).left(40));
         },
         kInvalidData},
        {"glyph data with a huge count",
         [](TClipboard &c) {
             // The length stays the same and only one byte is raised to 0x7f. The reader has to
             // notice that the block cannot hold so much, rather than reserve memory for it.
             QByteArray data = c.memory.Data(QStringLiteral("KV Glyph Data"));
             data[3] = '\x7f';
             c.replace(QStringLiteral("KV Glyph Data"), data);
         },
         kInvalidData},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TClipboard clipboard;
        Document d;
        d.select({0, 1});
        d.manager.CopySelectedGlyphs();
        c.damage(clipboard);
        d.select({2});
        d.manager.PasteSelectedGlyphs(false);
        EXPECT_EQ(d.ui.Messages(), QStringList{c.message});
        EXPECT_EQ(d.steps(), 0);
        EXPECT_EQ(d.elements(2).Count(), 0);
    }
}

TEST(Clipboard, HighVersionBitsAreIgnored)
{
    TClipboard clipboard;
    Document d;
    d.select({0});
    d.manager.CopySelectedGlyphs();
    // 0x00030007 has 7 in its lower 16 bits and 3 above them. It is accepted as version 7, whereas
    // a plain 8 is refused in the test before.
    clipboard.replace(QStringLiteral("KV Font Identification"), identification(0x00030007, 0, 1000));
    d.select({2});
    d.manager.PasteSelectedGlyphs(false);
    EXPECT_TRUE(d.ui.Messages().isEmpty());
    EXPECT_EQ(d.elements(2).Count(), 1);
}

TEST(Clipboard, PasteIntoAGlyphMatchesNamesOnceTheCopiedIndexesMayBeStale)
{
    const struct {
        const char *name;
        bool edited;
        // The blocks consist of four-byte numbers, lowest byte first: version, count, then one
        // index per glyph. The huge count announces 65535 indexes and brings none, and 0x63 asks
        // for glyph 99, which the font does not have.
        QByteArray selection; // replaces the selection block when set
        QString message;
        int members;
    } cases[] = {
        {"indexes of the unchanged font", false, {}, {}, 1},
        {"names after an edit", true, {}, {}, 1},
        {"a selection block with a huge count", false, QByteArray("\x07\0\0\0\xff\xff\0\0", 8), kInvalidData, 0},
        {"a selection block naming no glyph", false, QByteArray("\x07\0\0\0\x01\0\0\0\x63\0\0\0", 12), kInvalidData,
         0},
        {"a selection block of another version", false, QByteArray("\x08\0\0\0\0\0\0\0", 8), kNotSupported, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TClipboard clipboard;
        Document d;
        d.select({1});
        d.manager.CopySelectedGlyphs();
        // Cases without a block of their own keep the one the copy placed.
        if (!c.selection.isEmpty())
            clipboard.replace(QStringLiteral("KV Selection"), c.selection);
        if (c.edited) {
            // "pair" moves to index 0: the copied index 1 now names "empty".
            d.font.BeginUpdate();
            // Marks "square" for deletion, which takes effect when the update ends. From then on
            // "pair" and "empty" are one index lower, so the target has to be selected as 1
            // instead of 2.
            d.glyph(0)->ChangeStates({gsDeletePending}, {});
            d.font.EndUpdate();
            // Ends the internal copy state, and with it the trust in the copied indexes.
            d.manager.UndoBeginUpdate(QStringLiteral("Edit"));
            d.manager.UndoEndUpdate();
            d.select({1});
        } else {
            d.select({2});
        }
        d.manager.PasteSelectedGlyphsToGlyph(false);
        EXPECT_EQ(d.ui.Messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // Taken from the selection, since "empty" has a different index in the edited case.
        TGlyphContainer &target = *d.font.Items(d.manager.SelectedGlyphList().Items(0));
        const TOutlineElements &elements = target.MainOutline()->Elements();
        ASSERT_EQ(elements.Count(), c.members);
        if (c.members > 0) {
            EXPECT_EQ(d.manager.UndoRedoRepeat().GetCurrentUndoName(), "Paste Glyph Members");
            // The member refers to its glyph by name. Had the stale index been used after the
            // edit, "empty" would have been given itself as a member.
            EXPECT_EQ(elements.Items(0)->AsComponent()->Component().GlyphName(), "pair");
        }
    }
}

TEST(Clipboard, ContoursPasteIntoEverySelectedGlyphAndAnEmptyBlockIntoNone)
{
    TClipboard clipboard;
    Document d;
    d.select({1});
    // Selects the second contour of "pair", which begins at x = 200, so the paste below can be
    // told from the first contour.
    d.glyph(1)->Layers().DefaultMaster()->Selection().AddElementSelection(1);
    d.manager.CopySelectedContours();
    // Other than in a glyph copy the text comes first, and it is the fixed "Font Data" instead of
    // glyph names.
    EXPECT_EQ(clipboard.formats(), QStringList({"text/plain", "KV Font Identification", "KV Contour Data", "ADOBE AI3",
                                                "Encapsulated PostScript", "Scalable Vector Graphics",
                                                "image/x-inkscape-svg"}));
    EXPECT_EQ(clipboard.memory.Data(QStringLiteral("text/plain")), "Font Data");
    // A copy of contours does not count as an internal copy, even though the document is
    // unchanged.
    EXPECT_FALSE(d.manager.ValidInternalCopyState());

    d.select({0, 2});
    d.manager.PasteSelectedContours();
    EXPECT_EQ(d.manager.UndoRedoRepeat().GetCurrentUndoName(), "Paste Glyph Contours");
    // "square" keeps its own contour beside the pasted one, so pasting adds and does not replace.
    ASSERT_EQ(d.elements(0).Count(), 2);
    ASSERT_EQ(d.elements(2).Count(), 1);
    // The contour lands where it was in its source glyph, not at the origin.
    EXPECT_DOUBLE_EQ(d.elements(2).Items(0)->VisualBoundingBox().Left, 200);

    // Contour data carries version 8, where the identification and selection blocks carry 7. A
    // block with zero elements is valid and passes without a message, but it must not leave an
    // empty undo step either.
    const struct {
        const char *name;
        QByteArray block;
        QStringList messages;
    } cases[] = {
        {"no elements", QByteArray("\x08\0\0\0\0\0\0\0", 8), {}},
        {"more elements than bytes", QByteArray("\x08\0\0\0\xff\0\0\0\x01", 9), {kInvalidData}},
        {"another version", QByteArray("\x07\0\0\0\x01\0\0\0", 8), {kNotSupported}},
        {"an unknown element", QByteArray("\x08\0\0\0\x01\0\0\0\x09\0\0\0\0", 13), {kInvalidData}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, so that steps and messages start from zero, while the
        // clipboard stays and only its contour block is exchanged.
        Document e;
        clipboard.replace(QStringLiteral("KV Contour Data"), c.block);
        e.select({2});
        e.manager.PasteSelectedContours();
        EXPECT_EQ(e.ui.Messages(), c.messages);
        EXPECT_EQ(e.steps(), 0);
        EXPECT_EQ(e.elements(2).Count(), 0);
    }
}

TEST(Clipboard, AColourSvgFromTheClipboardIsOneStepThatUndoTakesBack)
{
    TClipboard clipboard;
    Document d;
    d.glyph(1)->SetColorSVGDocument("<svg>old</svg>");
    clipboard.memory.Assign({{QStringLiteral("image/x-inkscape-svg"), "<svg>new</svg>"}});
    // Takes an index into the whole font, hence the first that is added.
    d.manager.ImportGlyphColorFromClipBoard(d.first + 1);
    EXPECT_EQ(d.glyph(1)->ColorSVGDocument(), "<svg>new</svg>");
    // The old document was set directly and recorded no step, so this one step is the import.
    ASSERT_EQ(d.steps(), 1);
    d.manager.PerformUndo();
    EXPECT_EQ(d.glyph(1)->ColorSVGDocument(), "<svg>old</svg>");

    // After the undo the glyph holds the old document again, and the copy places it unchanged
    // under both SVG names, replacing what was on the clipboard.
    d.manager.CopyGlyphAsColor(d.first + 1);
    EXPECT_EQ(clipboard.formats(), QStringList({"Scalable Vector Graphics", "image/x-inkscape-svg"}));
    EXPECT_EQ(clipboard.memory.Data(QStringLiteral("Scalable Vector Graphics")), "<svg>old</svg>");
}

namespace {

// Readers that turn any document into a 10-unit square and log the kind.
class FakeReaders : public TOutlineArtworkReaders {
public:
    // Registers itself for as long as it lives, as TClipboard does; the destructor takes the
    // pointer out before the object is gone.
    FakeReaders() { InstallOutlineArtworkReaders(this); }
    ~FakeReaders() override { InstallOutlineArtworkReaders(nullptr); }

    void ReadGlyphFile(const QString &, int, TOutlineElements &) override {}
    void ReadSVG(const QString &, TOutlineContours &) override {}
    void ReadSVGData(const QByteArray &, TOutlineContours &aContours) override
    {
        calls << QStringLiteral("svg");
        square(aContours);
    }
    TArtworkDocument ReadPDF(const QString &) override { return {}; }
    TArtworkDocument ReadPDFData(const QByteArray &) override
    {
        calls << QStringLiteral("pdf");
        return pdf;
    }
    // Returns the default document, which the import takes as having no usable content. This makes
    // the PostScript case end in a message.
    TArtworkDocument ReadEPS(const QByteArray &) override
    {
        calls << QStringLiteral("eps");
        return eps;
    }
    void ContentToContours(const QByteArray &, const TDoubleRect &, bool, TOutlineContours &aContours) override
    {
        square(aContours);
    }
    // Static, so that FakeTracer can deliver the same square without a reader. The new contour is
    // handed to aContours and not deleted here.
    static void square(TOutlineContours &aContours)
    {
        auto *c = new TContour(bcQuadraticTTF);
        for (auto [x, y] : TPoints{{0, 0}, {0, 10}, {10, 10}, {10, 0}})
            c->AddNewPointDouble(x, y, true);
        aContours.Add(c);
    }

    QStringList calls;
    // Filled in far enough for the import to go on to ContentToContours, which ignores the content
    // and adds the square.
    TArtworkDocument pdf{true, TDoubleRect{0, 0, 10, 10}, "content", {}, false};
    TArtworkDocument eps;
};

class FakeTracer : public TBitmapTracer {
public:
    FakeTracer() { InstallBitmapTracer(this); }
    ~FakeTracer() override { InstallBitmapTracer(nullptr); }
    bool Trace(const QImage &, const TRasterTraceOptions &aOptions, TDocumentUI *, TOutlineContours &aContours) override
    {
        // Stored before the result is decided, so the options can be examined for a failed trace
        // too.
        options = aOptions;
        if (succeed)
            FakeReaders::square(aContours);
        return succeed;
    }
    TRasterTraceOptions options;
    bool succeed = true;
};

} // namespace

TEST(Clipboard, ImportTakesSvgFirstThenPostScriptThenPdfThenAPicture)
{
    const struct {
        // In the first two cases the PDF entry stands first on the clipboard and still is not
        // read: the order comes from the kind of data, not from its place. A PostScript document
        // without content ends the import with a message instead of falling back to the PDF, while
        // an empty clipboard stays silent.
        const char *name;
        QStringList formats;
        bool picture;
        QStringList calls;
        QStringList messages;
        int elements;
    } cases[] = {
        {"svg before pdf", {"Portable Document Format", "Scalable Vector Graphics"}, true, {"svg"}, {}, 1},
        {"postscript before pdf", {"application/pdf", "ADOBE AI3"}, false, {"eps"},
         {"The clipboard does not contain supported vector data."}, 0},
        {"pdf before a picture", {"application/pdf"}, true, {"pdf"}, {}, 1},
        {"a picture", {}, true, {}, {}, 1},
        {"nothing", {}, false, {}, {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TClipboard clipboard;
        FakeReaders readers;
        FakeTracer tracer;
        Document d;
        QList<TMemoryClipboard::TEntry> entries;
        for (const QString &format : c.formats)
            entries.append({format, "data"});
        // Stays a null image unless the case has a picture, which is how the clipboard is told
        // that there is none.
        QImage picture;
        if (c.picture) {
            picture = QImage(4, 4, QImage::Format_RGB32);
            picture.fill(Qt::black);
        }
        clipboard.memory.Assign(entries, picture);
        // "empty" has no elements of its own, so the count below is what the import added.
        d.select({2});
        d.manager.ImportGlyphOutlineFromClipBoard();
        EXPECT_EQ(readers.calls, c.calls);
        EXPECT_EQ(d.ui.Messages(), c.messages);
        EXPECT_EQ(d.elements(2).Count(), c.elements);
    }
}

TEST(Clipboard, TracingUsesTheSettingsOrTheFreeDrawingsFixedOnes)
{
    FakeTracer tracer;
    Document d;
    d.select({2});
    // 0x1C0 does not fit in eight bits; only its low byte, 0xC0 = 192, must reach the tracer.
    d.ui.Settings().ImportImageThreshold = 0x1C0;
    d.ui.Settings().ImportImageResize = 50;
    QImage picture(4, 4, QImage::Format_RGB32);
    EXPECT_TRUE(d.manager.ImportBitmap(picture, QStringLiteral("Import Image")));
    EXPECT_EQ(tracer.options.Threshold, 0xC0);
    EXPECT_EQ(tracer.options.Resize, 50);
    EXPECT_EQ(d.manager.UndoRedoRepeat().GetCurrentUndoName(), "Import Image");

    // The free drawing ignores the settings. Its threshold of 192 equals the one above, so it is
    // the resize of 100 instead of 50 that shows this.
    EXPECT_TRUE(d.manager.ImportFreeDrawBitmap(picture, 2.5, QPoint(3, 4), QStringLiteral("Free Drawing")));
    EXPECT_EQ(tracer.options.Threshold, 192);
    EXPECT_EQ(tracer.options.Resize, 100);
    EXPECT_DOUBLE_EQ(tracer.options.Multiplier, 2.5);
    EXPECT_EQ(tracer.options.GlyphPositionX, 3);
    EXPECT_EQ(tracer.options.BitmapPositionOrigin, bpoLeftBottom);
    EXPECT_EQ(d.manager.UndoRedoRepeat().GetCurrentUndoName(), "Free Drawing");
    // One element from each of the two imports: the second adds to the glyph and keeps what was
    // there.
    EXPECT_EQ(d.elements(2).Count(), 2);

    tracer.succeed = false;
    // Compared with the count before the call, as the two successful imports have already left
    // their steps.
    const int steps = d.steps();
    EXPECT_FALSE(d.manager.ImportBitmap(picture, QStringLiteral("Import Image")));
    EXPECT_EQ(d.steps(), steps);
}

TEST(Clipboard, CutRefusesLikeDeleteAndPasteIntoAGlyphCanMakeColourMembers)
{
    TClipboard clipboard;
    Document d;
    // "empty" paints itself with "square": cutting "square" alone is refused.
    d.glyph(2)->EditColorGlyphs().Add(d.glyph(0), 0);
    d.select({0});
    d.manager.CutSelectedGlyphs();
    EXPECT_EQ(d.ui.Messages().size(), 1);
    // The refusal has to come before the copy: a clipboard already filled would let the user paste
    // glyphs that were never cut.
    EXPECT_TRUE(clipboard.memory.Entries().isEmpty());
    EXPECT_EQ(d.steps(), 0);

    d.select({1});
    d.manager.CutSelectedGlyphs();
    EXPECT_EQ(d.manager.UndoRedoRepeat().GetCurrentUndoName(), "Cut Glyphs");
    EXPECT_EQ(d.font.Count(), d.first + 2);
    EXPECT_TRUE(clipboard.memory.HasFormat(QStringLiteral("KV Glyph Data")));

    // Brings "pair" back, so that the copied glyph can be found in the font again; the undo leaves
    // the clipboard as the cut filled it.
    d.manager.PerformUndo();
    d.select({2});
    d.manager.PasteSelectedGlyphsToGlyph(true);
    // The reference to "square" from the start of the test stays at index 0 and the pasted "pair"
    // follows at 1.
    ASSERT_EQ(d.glyph(2)->ColorGlyphs().Count(), 2);
    EXPECT_EQ(d.glyph(2)->ColorGlyphs().Items(1).fGlyph, d.glyph(1));
    // Only the end of the name is compared, so the test allows for text in front of it.
    EXPECT_TRUE(d.manager.UndoRedoRepeat().GetCurrentUndoName().endsWith(QStringLiteral("Paste Color Glyph Members")));
}
