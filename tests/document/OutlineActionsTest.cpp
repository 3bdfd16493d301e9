// The outline actions through the executor: the first point and its undo,
// transforms whose matrix has no inverse, slicing that keeps components,
// aligning, distributing, joining and splitting, and the element-adding
// actions (an empty list, files paired with layers, the placement of vector
// artwork with its reset, the import error question).
#include "DocumentTestData.h"

#include "document/ActionOutlineAddElements.h"
#include "document/ActionOutlineAlign.h"
#include "document/ActionOutlineDistribute.h"
#include "document/ActionOutlineImportFromFiles.h"
#include "document/ActionOutlineSegments.h"
#include "document/ActionOutlineTransform.h"
#include "document/DocumentUI.h"
#include "document/OutlineArtwork.h"
#include "document/TrueTypeFontManager.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationTestHelpers.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

using namespace vt;
using namespace vt::test;

namespace {

using TPoints = std::vector<std::pair<double, double>>;

// Glyph 2 "a" (a square), glyph 3 "b" (triangle beside a square), glyph 4
// "c" placing "a" beside a square of its own.
struct Document {
    // The order of these members matters: the manager keeps a pointer to ui and font refers into
    // the manager, so ui comes first and is destroyed last.
    TScriptedDocumentUI ui;
    TTrueTypeFontManager manager;
    TFontContainer &font;

    Document() : font(manager.FontContainer())
    {
        manager.SetUI(&ui);
        font.Init(false, 0);
        font.BeginUpdate();
        // The order of the AddGlyph calls gives the indexes 2, 3 and 4 that the tests use as plain
        // numbers.
        TGlyphContainer *a = font.AddGlyph(QStringLiteral("a"));
        addContour(*a, {{100, 0}, {500, 0}, {500, 400}, {100, 400}});
        TGlyphContainer *b = font.AddGlyph(QStringLiteral("b"));
        addContour(*b, {{0, 0}, {300, 700}, {600, 0}});
        addContour(*b, {{700, 0}, {900, 0}, {900, 200}, {700, 200}});
        TGlyphContainer *c = font.AddGlyph(QStringLiteral("c"));
        // The component goes in first, so in glyph 4 element 0 is the component and element 1 the
        // square.
        c->MainOutline()->AddGlyphMember(a);
        addContour(*c, {{600, 0}, {800, 0}, {800, 300}, {600, 300}});
        font.EndUpdate();
        // The active layer becomes the default master, the same one layer() returns, so tests that
        // run with stActiveLayer can read the result there.
        manager.SelectedLayerInstance().SetLayer(font.FontMasters().DefaultMaster());
    }

    // aOnCurve holds for the whole contour. Passing false builds one without a single on-curve
    // point, which the joining test needs.
    static void addContour(TGlyphContainer &aGlyph, const TPoints &aPoints, bool aOnCurve = true)
    {
        TContour &c = aGlyph.MainOutline()->Elements().AddPath(bcQuadraticTTF)->Contour();
        for (auto [x, y] : aPoints)
            c.AddNewPointDouble(x, y, aOnCurve);
    }

    TGlyphContainer &glyph(int aIndex) const { return *font.Items(aIndex); }
    TGlyphLayerMaster &layer(int aIndex) const { return *glyph(aIndex).Layers().DefaultMaster(); }
    TOutlineElements &elements(int aIndex) const { return layer(aIndex).Outline()->Elements(); }
    // AsPath() is used without a check, so this is for path elements only; element 0 of glyph 4 is
    // a component and must not be asked for here.
    TContour &contour(int aGlyph, int aElement) const { return elements(aGlyph).Items(aElement)->AsPath()->Contour(); }

    // Clearing first leaves exactly one glyph selected, whatever an earlier call chose.
    void select(int aGlyph)
    {
        manager.SelectedGlyphList().Clear();
        manager.SelectedGlyphList().SetSelected(aGlyph, true);
    }

    // The glyph as it would be saved. Comparing these bytes catches a difference in anything the
    // glyph record holds, not just in the coordinates.
    QByteArray record(int aGlyph) const
    {
        return Written([&](QIODevice &s) { glyph(aGlyph).SaveGlyphToStreamVX14(s); });
    }

    // Runs the action, then checks that undo gives back aBefore and redo the
    // state after the step.
    void runAndReplay(TActionBase &aAction, int aGlyph)
    {
        // The first state is taken here, so a test has to finish its own changes before the call.
        // The helper ends after the redo, and checks that follow it see the changed glyph. A
        // failed ASSERT leaves only this helper, and the calling test goes on.
        const QByteArray before = record(aGlyph);
        ASSERT_TRUE(manager.PerformSelectionAction(aAction));
        const QByteArray after = record(aGlyph);
        manager.PerformUndo();
        EXPECT_EQ(record(aGlyph), before) << "undo";
        manager.PerformRedo();
        EXPECT_EQ(record(aGlyph), after) << "redo";
    }
};

TPoints coordinates(const TContour &aContour)
{
    // The points keep their contour order, so comparing two results also notices a contour that
    // merely starts at another point.
    TPoints result;
    for (int i = 0; i < aContour.Count(); ++i)
        result.emplace_back(aContour[i]->Coordinate.X, aContour[i]->Coordinate.Y);
    return result;
}

TDoubleRect box(const TOutlineElement &aElement)
{
    return aElement.VisualBoundingBox();
}

} // namespace

TEST(OutlineActions, FirstPointRotatesTheContourAndUndoTurnsItBack)
{
    Document d;
    d.select(2);
    const TPoints original = coordinates(d.contour(2, 0));
    // Point 2 of the square is (500, 400). As the new first point it moves to index 0, and (100,
    // 400), (100, 0) and (500, 0) follow in their old order.
    d.layer(2).Selection().AddPointSelection(0, 2);
    auto action = d.manager.CreateAction(atOutlineFirstPoint, stActiveLayer);
    ASSERT_TRUE(d.manager.PerformSelectionAction(*action));
    const TPoints rotated{{500, 400}, {100, 400}, {100, 0}, {500, 0}};
    EXPECT_EQ(coordinates(d.contour(2, 0)), rotated);
    EXPECT_TRUE(d.layer(2).Selection().PointSelectionExists(0, 0)) << "the new first point is selected";

    d.manager.PerformUndo();
    EXPECT_EQ(coordinates(d.contour(2, 0)), original);
    d.manager.PerformRedo();
    EXPECT_EQ(coordinates(d.contour(2, 0)), rotated);
}

// A matrix without an inverse stores what it destroys; undo gives back the
// exact bytes. An invertible one stores the matrices.
TEST(OutlineActions, TransformsWithAndWithoutInverseAreUndoneExactly)
{
    // The first two values shift x and y and the next two scale them. Here x keeps its size and y
    // is multiplied by 0, so the old heights cannot be computed back from the result.
    const TCM flatten = MatrixFromValues(0, 0, 1, 0, 0, 0);
    // Scale 2 with a shift of 10 and -6: the right edge of glyph 4 goes from 800 to 1610, that of
    // glyph 3 from 900 to 1810.
    const TCM doubled = MatrixFromValues(10, -6, 2, 2, 0, 0);
    struct TCase {
        const char *name;
        TActionType type;
        TCM matrix;
        int glyph;
    };
    // The element cases use glyph 4 to cover a component beside a path; the point cases use glyph
    // 3, which has paths only.
    for (const TCase &c : {TCase{"elements flattened", atOutlineTransformElements, flatten, 4},
                           TCase{"elements doubled", atOutlineTransformElements, doubled, 4},
                           TCase{"points flattened", atOutlineTransformPoints, flatten, 3},
                           TCase{"points doubled", atOutlineTransformPoints, doubled, 3}}) {
        SCOPED_TRACE(c.name);
        Document d;
        d.select(c.glyph);
        d.layer(c.glyph).Selection().SelectAllPoints();
        auto action = d.manager.CreateAction(c.type, stActiveLayer);
        // The two action classes each have their own SetMatrix, so the cast has to follow the type
        // that was created.
        if (c.type == atOutlineTransformElements)
            static_cast<TActionOutlineTransformElements &>(*action).SetMatrix(c.matrix);
        else
            static_cast<TActionOutlineTransformPoints &>(*action).SetMatrix(c.matrix);
        const TDoubleRect before = d.layer(c.glyph).Outline()->BoundingBox();
        d.runAndReplay(*action, c.glyph);
        // A second round starts from the redone state, so the box measured below has been through
        // undo and redo twice.
        d.manager.PerformUndo();
        d.manager.PerformRedo();
        const TDoubleRect after = d.layer(c.glyph).Outline()->BoundingBox();
        if (c.matrix == flatten)
            EXPECT_EQ(after.Top, after.Bottom) << "every y became 0";
        else
            EXPECT_EQ(after.Right, before.Right * 2 + 10);
    }
}

// Slicing used to replace every element by the cut paths, losing the
// components; only the paths are replaced now.
TEST(OutlineActions, SlicingCutsThePathsAndKeepsTheComponents)
{
    Document d;
    d.select(4);
    auto action = d.manager.CreateAction(atOutlineContourKnifeOperation, stActiveLayer);
    auto &knife = static_cast<TActionOutlineContourKnifeOperation &>(*action);
    // The upright cut at x 700 runs from below to above the square, which spans x 600 to 800 and y
    // 0 to 300. The component lies between x 100 and 500 and is not touched.
    knife.SetPosStart({700, -100});
    knife.SetPosEnd({700, 400});
    d.runAndReplay(*action, 4);
    TOutlineElements &elements = d.elements(4);
    int components = 0;
    int paths = 0;
    // Whatever is not a component counts as a path: the conditional picks which of the two
    // counters is incremented.
    for (int i = 0; i < elements.Count(); ++i)
        (elements.Items(i)->AsComponent() ? components : paths)++;
    EXPECT_EQ(components, 1);
    EXPECT_EQ(paths, 2) << "the square is cut in two";
}

TEST(OutlineActions, AlignDistributeJoinAndSplit)
{
    // For each case setUp changes the document inside an update, make creates the action
    // afterwards, and check looks at the glyph once the action was run, undone and redone.
    struct TCase {
        const char *name;
        int glyph;
        std::function<void(Document &)> setUp;
        std::function<std::unique_ptr<TActionBase>(Document &)> make;
        std::function<void(Document &)> check;
    };
    const std::vector<TCase> cases{
        {"three elements aligned left take the smallest x", 3,
         [](Document &d) {
             TGlyphContainer &g = d.glyph(3);
             // The left edges are now 0, 700 and 400, so aligning has to move the second and the
             // third element.
             Document::addContour(g, {{400, 500}, {450, 500}, {450, 550}});
             d.layer(3).Selection().SelectAllElements();
         },
         [](Document &d) {
             auto a = d.manager.CreateAction(atOutlineElementsAlign, stActiveLayer);
             static_cast<TActionOutlineElementsAlign &>(*a).SetAlignAction(aaAlignLeft);
             return a;
         },
         [](Document &d) {
             for (int i = 0; i < 3; ++i)
                 EXPECT_EQ(box(*d.elements(3).Items(i)).Left, 0) << i;
         }},
        {"two elements distributed do not move", 3, [](Document &d) { d.layer(3).Selection().SelectAllElements(); },
         [](Document &d) { return d.manager.CreateAction(atOutlineElementsDistribute, stActiveLayer); },
         [](Document &d) {
             // Both elements are the outer ones and there is none between them to space out, so
             // the left edges stay at 0 and 700.
             EXPECT_EQ(box(*d.elements(3).Items(0)).Left, 0);
             EXPECT_EQ(box(*d.elements(3).Items(1)).Left, 700);
         }},
        {"joining points without on-curve neighbours changes nothing", 3,
         [](Document &d) {
             // Both contours are replaced by ones made of off-curve points alone. The action finds
             // nothing to join, yet runAndReplay still expects it to report success.
             d.elements(3).Clear();
             Document::addContour(d.glyph(3), {{0, 0}, {100, 0}, {100, 100}}, false);
             Document::addContour(d.glyph(3), {{200, 0}, {300, 0}, {300, 100}}, false);
             d.layer(3).Selection().AddPointSelection(0, 1);
             d.layer(3).Selection().AddPointSelection(1, 0);
         },
         [](Document &d) { return d.manager.CreateAction(atOutlineJoinContours, stActiveLayer); },
         [](Document &d) { EXPECT_EQ(d.elements(3).Count(), 2); }},
        {"joining two squares at neighbouring corners makes one contour", 3,
         [](Document &d) {
             d.layer(3).Selection().AddPointSelection(1, 0);
             d.layer(3).Selection().AddPointSelection(0, 2);
             // The first contour is the triangle; this fourth point goes to its end, so the
             // selected index 2 still means (600, 0). Its partner is (700, 0), the first point of
             // the square.
             d.elements(3).Items(0)->AsPath()->Contour().AddNewPointDouble(500, 0, true);
         },
         [](Document &d) { return d.manager.CreateAction(atOutlineJoinContours, stActiveLayer); },
         [](Document &d) {
             ASSERT_EQ(d.elements(3).Count(), 1);
             // 4 points from each contour make 8: joining neither merges nor drops a point.
             EXPECT_EQ(d.contour(3, 0).Count(), 8);
         }},
        {"splitting a square between two corners makes two contours", 2,
         [](Document &d) {
             // Points 0 and 2 are the opposite corners (100, 0) and (500, 400). Both halves keep
             // the two of them, so 4 points become 3 and 3.
             d.layer(2).Selection().AddPointSelection(0, 0);
             d.layer(2).Selection().AddPointSelection(0, 2);
         },
         [](Document &d) { return d.manager.CreateAction(atOutlineSplitContours, stActiveLayer); },
         [](Document &d) {
             ASSERT_EQ(d.elements(2).Count(), 2);
             EXPECT_EQ(d.contour(2, 0).Count(), 3);
             EXPECT_EQ(d.contour(2, 1).Count(), 3);
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case keeps selections and undo steps from reaching the next one.
        Document d;
        d.select(c.glyph);
        d.font.BeginUpdate();
        c.setUp(d);
        d.font.EndUpdate();
        auto action = c.make(d);
        d.runAndReplay(*action, c.glyph);
        c.check(d);
    }
}

namespace {

// Artwork readers that draw a box for each document: an SVG file's box is
// its name's number squared; PDF and EPS documents give their bounding box
// as a rectangle. Every call is logged.
class FakeArtwork : public TOutlineArtworkReaders {
public:
    // The readers are installed for the whole program, so there can be one FakeArtwork at a time.
    // Tests create it before the document, and it is therefore removed after it.
    FakeArtwork() { InstallOutlineArtworkReaders(this); }
    ~FakeArtwork() override { InstallOutlineArtworkReaders(nullptr); }

    void ReadGlyphFile(const QString &, int, TOutlineElements &) override { calls << QStringLiteral("glif"); }
    void ReadSVG(const QString &aFileName, TOutlineContours &aContours) override
    {
        calls << QStringLiteral("svg");
        // A file name with "broken" in it takes the importer down its error path; the call has
        // been logged by then.
        if (aFileName.contains(u"broken"))
            RaiseFontException(QStringLiteral("broken"));
        // "20.svg" gives a box from 0 to 20, which lets a test tell by size which file landed
        // where. A name that is not a number gives size 0.
        const double size = QFileInfo(aFileName).baseName().toDouble();
        rectangle(DoubleRect(0, 0, size, size), aContours);
    }
    TArtworkDocument ReadPDF(const QString &) override
    {
        calls << QStringLiteral("pdf");
        return pdf;
    }
    TArtworkDocument ReadEPS(const QByteArray &aText) override
    {
        // The text is part of the log entry, so a test can see where the importer took it from.
        calls << QStringLiteral("eps:") + QString::fromLatin1(aText);
        return eps;
    }
    void ContentToContours(const QByteArray &aContent, const TDoubleRect &aBox, bool,
                           TOutlineContours &aContours) override
    {
        calls << QStringLiteral("content:") + QString::fromLatin1(aContent);
        // The content is not interpreted: the box passed in is what gets drawn, so the placed
        // outline shows the importer's scale and shift directly.
        rectangle(aBox, aContours);
    }

    // Four on-curve corners, starting at Left and Top. In these rectangles Top is the smaller y
    // and Bottom the larger one.
    static void rectangle(const TDoubleRect &aBox, TOutlineContours &aContours)
    {
        auto *c = new TContour(bcQuadraticTTF);
        c->AddNewPointDouble(aBox.Left, aBox.Top, true);
        c->AddNewPointDouble(aBox.Right, aBox.Top, true);
        c->AddNewPointDouble(aBox.Right, aBox.Bottom, true);
        c->AddNewPointDouble(aBox.Left, aBox.Bottom, true);
        aContours.Add(c);
    }

    QStringList calls;
    // A test fills these two before the import; the readers hand them back unchanged, whatever
    // they are asked to read.
    TArtworkDocument pdf;
    TArtworkDocument eps;
};

TDoubleRect layerBox(TGlyphLayerMaster &aLayer)
{
    return aLayer.Outline()->BoundingBox();
}

} // namespace

TEST(OutlineActions, AddingAnEmptyListRecordsFalseAndOnlyClearsTheSelection)
{
    Document d;
    d.layer(2).Selection().SelectAllElements();
    const QByteArray before = d.record(2);
    // The action is built by hand and given a stream of its own instead of going through the
    // manager, so the bytes it records for undo can be examined.
    TActionOutlineAddElements action(&d.font, atOutlineAddElements, stActiveLayer);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    action.PerformLayer(d.layer(2), stream);
    // Each left edge is a double of 8 bytes, which puts the Boolean at offset 16.
    EXPECT_EQ(stream.size(), 16 + 1) << "two left edges and the Boolean";
    EXPECT_EQ(stream.data().at(16), 0);
    // The selection was cleared and the record is still the same, so selection is no part of what
    // record() compares.
    EXPECT_EQ(d.record(2), before);
    EXPECT_TRUE(d.layer(2).Selection().ElementSelection().IsEmpty());
}

TEST(OutlineActions, FilesPairWithLayersOneByOne)
{
    FakeArtwork artwork;
    Document d;
    d.font.BeginUpdate();
    // Together with the default master this makes three layers for two files, so one layer is left
    // without a partner.
    for (int i = 0; i < 2; ++i)
        d.glyph(2).Layers().AddMaster(d.font.FontMasters().AddMaster());
    d.font.EndUpdate();
    d.select(2);
    ASSERT_EQ(d.glyph(2).Layers().Count(), 3);
    auto action = d.manager.CreateAction(atOutlineImportFromFiles, stGlyphs);
    auto &import = static_cast<TActionOutlineImportFromFiles &>(*action);
    import.SetFiles({QStringLiteral("10.svg"), QStringLiteral("20.svg")});
    import.SetOnePerLayer(true);
    // Artwork is scaled by units per em divided by this setting. Making them equal gives scale 1,
    // and with the origin at 0 the boxes keep their sizes of 10 and 20.
    d.ui.Settings().VectorImageEPSPixelsPerEm = d.font.UnitsPerEm();
    d.ui.Settings().VectorImageEPSOriginX = 0;
    d.ui.Settings().VectorImageEPSOriginY = 0;
    // Counted beforehand rather than taken to be 0, as the check is that the import adds nothing
    // here.
    const int before = d.glyph(2).Layers().Items(2)->Outline()->Elements().Count();
    d.runAndReplay(*action, 2);
    TGlyphLayers &layers = d.glyph(2).Layers();
    EXPECT_EQ(layerBox(*layers.Items(1)).Right, 20) << "the second file in the second layer";
    EXPECT_EQ(layers.Items(2)->Outline()->Elements().Count(), before) << "the third layer got nothing";
    // This layer already held the square of glyph "a", so the imported box is looked for at the
    // end of the list.
    const TOutlineElements &first = layers.Items(0)->Outline()->Elements();
    EXPECT_EQ(first.Items(first.Count() - 1)->VisualBoundingBox().Right, 10);
    // The action has also been undone and redone by now. Two calls in all mean that redo did not
    // read the files again.
    EXPECT_EQ(artwork.calls.size(), 2);
}

TEST(OutlineActions, ResetPlacementScalesTheFirstArtworkToTheCapHeight)
{
    FakeArtwork artwork;
    artwork.eps.BoundingBoxValid = true;
    // The artwork is 200 wide and 400 high. A cap height of 700 gives the scale 700 / 400 = 1.75.
    artwork.eps.BoundingBox = DoubleRect(50, 100, 250, 500);
    artwork.eps.Content = "newpath";
    Document d;
    d.font.FontMasters().DefaultMaster()->Metrics().SetCapHeight(700);
    // Without the old square the layer's box measures the artwork alone.
    d.layer(2).Outline()->Clear();
    TAppSettings &settings = d.ui.Settings();
    settings.VectorImageEPSReset = true;
    QTemporaryDir dir;
    // The file has to exist because ReadEPS takes text, not a name. The SVG tests get by without
    // files, as their reader looks at the name only.
    const QString file = dir.filePath(QStringLiteral("art.eps"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("%!PS");
    // Closing writes out the buffered bytes before the import opens the file.
    out.close();
    d.select(2);
    auto action = d.manager.CreateAction(atOutlineImportFromFiles, stActiveLayer);
    static_cast<TActionOutlineImportFromFiles &>(*action).SetFiles({file});
    d.runAndReplay(*action, 2);
    const TDoubleRect placed = layerBox(d.layer(2));
    EXPECT_DOUBLE_EQ(placed.Left, 0);
    EXPECT_DOUBLE_EQ(placed.Top, 0);
    EXPECT_DOUBLE_EQ(placed.Bottom - placed.Top, 700);
    // The reset works once: the import clears the flag and leaves the scale and origin it worked
    // out in the settings, where the checks below find them.
    EXPECT_FALSE(settings.VectorImageEPSReset);
    // With 1000 units per em this would be 1000 / 1.75, about 571.4.
    EXPECT_DOUBLE_EQ(settings.VectorImageEPSPixelsPerEm, d.font.UnitsPerEm() / (700.0 / 400.0));
    EXPECT_EQ(settings.VectorImageEPSOriginX, 50);
    EXPECT_EQ(settings.VectorImageEPSOriginY, 100);
}

// The shown layer's import of a picture that cannot be read answers false,
// as the import into whole glyphs does.
TEST(OutlineActions, AnImportThatStopsAtTheShownLayerReportsIt)
{
    Document d;
    QTemporaryDir dir;
    const int before = d.layer(2).Outline()->Elements().Count();
    d.select(2);
    auto action = d.manager.CreateAction(atOutlineImportFromFiles, stActiveLayer);
    // The new directory is empty, so the picture cannot be opened.
    static_cast<TActionOutlineImportFromFiles &>(*action).SetFiles({dir.filePath(QStringLiteral("missing.png"))});
    // Called directly because runAndReplay insists on success.
    EXPECT_FALSE(d.manager.PerformSelectionAction(*action));
    EXPECT_EQ(d.layer(2).Outline()->Elements().Count(), before);
}

TEST(OutlineActions, PdfWithLittleContentIsReadThroughItsIllustratorStream)
{
    FakeArtwork artwork;
    artwork.pdf.BoundingBoxValid = true;
    // The 30 bytes of page content are too little for the importer to use, so it turns to the
    // Illustrator text.
    artwork.pdf.Content = QByteArray(30, 'x');
    artwork.pdf.Illustrator = "%!PS-Adobe";
    artwork.eps.BoundingBoxValid = true;
    artwork.eps.BoundingBox = DoubleRect(0, 0, 10, 10);
    artwork.eps.Content = "ai";
    Document d;
    TActionOutlineImportFromFiles action(&d.font, atOutlineImportFromFiles, stActiveLayer);
    // ImportFile puts its result into this separate list, so it can be counted apart from the
    // square already in the layer.
    TOutlineElements collected(d.layer(2).Outline());
    ASSERT_TRUE(action.ImportFile(QStringLiteral("art.pdf"), d.layer(2), collected));
    // The order tells the route: the PDF is opened, its Illustrator text goes to the EPS reader,
    // and the content that reader returns is drawn. The x bytes never reach ContentToContours.
    EXPECT_EQ(artwork.calls, (QStringList{"pdf", "eps:%!PS-Adobe", "content:ai"}));
    EXPECT_EQ(collected.Count(), 1);
}

TEST(OutlineActions, TheImportErrorOffersTheForumOnlyWhenItHasAnAddress)
{
    // offered says whether the message mentions the forum, opened whether a page was opened after
    // the answer.
    struct TCase {
        QString address;
        TMsgDlgBtn answer;
        bool offered;
        bool opened;
    };
    // The first case queues a yes although there is no address, so it proves that nothing is
    // opened without one.
    for (const TCase &c : {TCase{QString(), TMsgDlgBtn::mbYes, false, false},
                           TCase{QStringLiteral("https://forum.example/import"), TMsgDlgBtn::mbYes, true, true},
                           TCase{QStringLiteral("https://forum.example/import"), TMsgDlgBtn::mbNo, true, false}}) {
        SCOPED_TRACE(c.address.toStdString());
        FakeArtwork artwork;
        Document d;
        d.ui.Settings().SupportForumAddress = c.address;
        // The answer must be waiting before the action runs, since the question comes up in the
        // middle of it.
        d.ui.QueueAnswer(c.answer);
        d.select(2);
        const QByteArray before = d.record(2);
        auto action = d.manager.CreateAction(atOutlineImportFromFiles, stActiveLayer);
        static_cast<TActionOutlineImportFromFiles &>(*action).SetFiles({QStringLiteral("broken.svg")});
        d.manager.PerformSelectionAction(*action);
        // The outcome is read from the action itself; the manager's return value is not looked at.
        EXPECT_TRUE(action->Aborted());
        EXPECT_EQ(d.record(2), before);
        // An ASSERT, because the lines below read message 0 and would reach past an empty list.
        ASSERT_EQ(d.ui.Messages().size(), 1);
        EXPECT_TRUE(d.ui.Messages()[0].contains(u"broken.svg"));
        EXPECT_EQ(d.ui.Messages()[0].contains(u"forum"), c.offered);
        EXPECT_EQ(d.ui.OpenedUrls().size(), c.opened ? 1 : 0);
    }
}
