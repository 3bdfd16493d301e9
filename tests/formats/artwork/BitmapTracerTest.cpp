// Pictures from files and the clipboard, drawn on white, and the installed
// tracer run under the document's progress runner or on the calling thread.
#include "ArtworkTestSupport.h"
#include "document/DocumentTestData.h"

#include "document/DocumentClipboard.h"
#include "document/DocumentUI.h"
#include "document/RasterImageBudget.h"
#include "document/TrueTypeFontManager.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMasters.h"
#include "formats/artwork/BitmapTracer.h"
#include "formats/artwork/GraphicsUtilsEx.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

// Transparent, with an opaque black 3 x 2 block at (2, 1) and a half
// transparent black pixel at (0, 0).
QImage transparentDrawing()
{
    // Four of the five rows and most pixels stay fully transparent, so a loader that dropped the
    // alpha channel would give black where the test expects white.
    QImage image(8, 5, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 1; y <= 2; ++y)
        for (int x = 2; x <= 4; ++x)
            image.setPixel(x, y, 0xFF000000u);
    // Alpha 0x40 is 64 of 255. Over white the grey becomes 255 - 64 = 191, the value
    // expectDrawingOnWhite looks for.
    image.setPixel(0, 0, 0x40000000u);
    return image;
}

// Shared by the file and the clipboard tests, which must both flatten the drawing the same way. A
// failed ASSERT here leaves this helper, not the test that called it.
void expectDrawingOnWhite(const QImage &aBitmap)
{
    ASSERT_EQ(aBitmap.size(), QSize(8, 5));
    // The fill was transparent black, so white at this corner proves that blending took place; a
    // bare format conversion would leave the colour black.
    EXPECT_EQ(aBitmap.pixel(7, 4), 0xFFFFFFFFu);
    EXPECT_EQ(aBitmap.pixel(3, 2), 0xFF000000u);
    // A quarter black over white.
    EXPECT_EQ(qGray(aBitmap.pixel(0, 0)), 191);
}

// The contours expected with these options run along pixel edges, with y counted upwards from the
// bottom edge of the image.
TRasterTraceOptions pixelOptions()
{
    TRasterTraceOptions options;
    options.ImportMode = 1;
    options.BitmapPositionOrigin = bpoLeftBottom;
    return options;
}

TEST(RasterImages, APngWithTransparencyLoadsAndTracesAsItsDrawingOnWhite)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("drawing.png"));
    // PNG keeps the alpha channel, so the flattening on white has to happen while loading and not
    // already while saving.
    ASSERT_TRUE(transparentDrawing().save(file));
    QImage bitmap;
    LoadBitmapFromFile(bitmap, file);
    expectDrawingOnWhite(bitmap);

    TBitmapContoursTracer tracer;
    TOutlineContours contours;
    ASSERT_TRUE(tracer.Trace(bitmap, pixelOptions(), nullptr, contours));
    // The block covers columns 2 to 4 and rows 1 to 2, so its edges lie at x = 2 and 5. In an
    // image 5 high the top edge is y = 5 - 1 = 4 and the bottom edge y = 5 - 3 = 2. The faint
    // pixel at (0, 0), grey 191, leaves no contour.
    EXPECT_EQ(test::ContoursText(contours), "2,4 5,4 5,2 2,2");
}

TEST(RasterImages, AFileThatDoesNotDecodeRaises)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("broken.png"));
    QFile broken(file);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The bytes open with a valid PNG signature, so the format is recognised and it is the
    // decoding after it that fails.
    broken.write("\x89PNG\r\n\x1a\n not really");
    broken.close();
    QImage bitmap;
    EXPECT_THROW(LoadBitmapFromFile(bitmap, file), FontException);
    // A file that cannot be opened raises the same exception type as one that cannot be decoded,
    // so callers need a single handler.
    EXPECT_THROW(LoadBitmapFromFile(bitmap, folder.filePath(QStringLiteral("missing.png"))), FontException);
}

TEST(RasterImages, ImagesDeclaredBeyondTheBudgetAreRefusedWithTheirSizeBeforeDecoding)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A binary PGM states its size in this short text header: 20000 x 20000 is 400000000 pixels,
    // above the limit of 268435456, although each side is below 32767. The strip is the opposite
    // case, with 20000000 pixels within the limit but a side far too long. Each case thus breaks
    // one of the two limits.
    const QByteArray greyHeader = "P5 20000 20000 255\n";
    const struct {
        const char *name;
        const char *file;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"a strip one pixel wide", "strip.bmp", test::BmpDeclaring(1, 20000000, 1300),
         "Image of 1 x 20000000 pixels is too large: the limit is 268435456 pixels, 32767 on a side."},
        {"a square beyond the pixels", "square.pgm", greyHeader + QByteArray(4096, '\xff'),
         "Image of 20000 x 20000 pixels is too large: the limit is 268435456 pixels, 32767 on a side."},
    };
    // The files hold far fewer bytes than their headers promise, so a decoder would fail on them
    // too. Catching ERasterTooLarge and comparing its message tells a refusal by size from such a
    // failure; another exception type would escape and fail the test.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = folder.filePath(QString::fromLatin1(c.file));
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write(c.bytes);
        written.close();
        QImage bitmap;
        try {
            LoadBitmapFromFile(bitmap, file);
            // This records the failure without leaving the test, so the remaining case still runs.
            ADD_FAILURE() << "loaded";
        } catch (const ERasterTooLarge &e) {
            EXPECT_EQ(e.Message().toStdString(), c.message);
        }
        // A refusal leaves the caller's image null, with no partly filled picture in it.
        EXPECT_TRUE(bitmap.isNull());
    }
    // Within the budget the same kind of file loads.
    const QString small = folder.filePath(QStringLiteral("small.bmp"));
    QFile written(small);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(test::BmpDeclaring(3, 2, 24));
    written.close();
    QImage bitmap;
    LoadBitmapFromFile(bitmap, small);
    EXPECT_EQ(bitmap.size(), QSize(3, 2));
}

TEST(RasterImages, TheClipboardGivesItsPictureOnWhiteOrBeepsAndAnswersFalse)
{
    int beeps = 0;
    // The hook counts through a reference to the local variable, so it must be removed before this
    // test returns.
    TTrueTypeFontManager::SetBeepHook([&] { ++beeps; });
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The pixels are never set. That does no harm to the later comparison, because the copy in
    // bitmap shares them until something writes to it.
    const QImage untouched(2, 2, QImage::Format_RGB32);
    QImage bitmap = untouched;

    clipboard->setText(QStringLiteral("not a picture"));
    EXPECT_FALSE(PasteBitmapFromClipboard(bitmap));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(bitmap, untouched);

    // An empty clipboard takes the same path as one with text: one more beep, answer false.
    clipboard->clear();
    EXPECT_FALSE(PasteBitmapFromClipboard(bitmap));
    EXPECT_EQ(beeps, 2);

    clipboard->setImage(transparentDrawing());
    EXPECT_TRUE(PasteBitmapFromClipboard(bitmap));
    EXPECT_EQ(beeps, 2);
    expectDrawingOnWhite(bitmap);
    clipboard->clear();
    // Without this a later beep would write to a counter that no longer exists.
    TTrueTypeFontManager::SetBeepHook({});
}

// Records the progress runs it is asked for.
class TRecordingUI : public TScriptedDocumentUI {
public:
    // Notes the caption and then hands over to the base class, which still has to run the thread
    // for the trace to produce contours.
    void RunProgress(TProgressThreadEx &aThread, const QString &aCaption, bool aOwned, TActionStatus &aStatus) override
    {
        captions << aCaption;
        TScriptedDocumentUI::RunProgress(aThread, aCaption, aOwned, aStatus);
    }
    QStringList captions;
};

TEST(BitmapTracer, RunsUnderTheProgressRunnerAndAnswersTrueOnlyForASucceededRun)
{
    const QImage square = [] {
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int y = 4; y < 16; ++y)
            for (int x = 4; x < 16; ++x)
                image.setPixel(x, y, 0xFF000000u);
        return image;
    }();
    // The installed tracer exists between this call and FinalizeBitmapTracerUnit, after which
    // BitmapTracer() answers null again.
    InitializeBitmapTracerUnit();
    ASSERT_NE(BitmapTracer(), nullptr);
    TRecordingUI ui;
    TRasterTraceOptions options = pixelOptions();
    options.Multiplier = 2;
    // Resize is a percentage: 50 turns the 20 x 20 image into 10 x 10. The black square's edges at
    // 4 and 16 move to 2 and 8, and Multiplier 2 brings them back to 4 and 16.
    options.Resize = 50;
    TOutlineContours contours;
    ASSERT_TRUE(BitmapTracer()->Trace(square, options, &ui, contours));
    EXPECT_EQ(ui.captions, QStringList{QStringLiteral("Generating contours")});
    // Halved to 2 ... 7, doubled back in font units.
    EXPECT_EQ(test::ContoursText(contours), "4,16 16,16 16,4 4,4");

    // Too large to hold: the run ends aborted and nothing is added.
    options.Resize = 100000000;
    TOutlineContours none;
    EXPECT_FALSE(BitmapTracer()->Trace(square, options, &ui, none));
    // Without a runner the failure must likewise come back as false and not as an exception.
    EXPECT_FALSE(BitmapTracer()->Trace(square, options, nullptr, none));
    EXPECT_EQ(none.Count(), 0);
    FinalizeBitmapTracerUnit();
    EXPECT_EQ(BitmapTracer(), nullptr);
}

TEST(BitmapTracer, APastedPictureIsTracedIntoTheSelectedGlyphWithTheSettings)
{
    TMemoryClipboard clipboard;
    // The clipboard is installed by address, so it has to stay alive until the matching call with
    // null at the end.
    InstallDocumentClipboard(&clipboard);
    InitializeBitmapTracerUnit();
    TScriptedDocumentUI ui;
    TTrueTypeFontManager manager;
    manager.SetUI(&ui);
    TFontContainer &font = manager.FontContainer();
    font.Init(false, 0);
    // The count before adding is the index of the new glyph, which serves below both to select it
    // and to read its outline.
    const int glyph = font.Count();
    font.AddGlyph(QStringLiteral("empty"));
    // The import is aimed by two selections, the layer of the default master and the glyph. Both
    // are made before it is called.
    manager.SelectedLayerInstance().SetLayer(font.FontMasters().DefaultMaster());
    manager.SelectedGlyphList().SetSelected(glyph, true);
    // The options come from the settings of the UI given to the manager, not from arguments of the
    // import, so they must be set first.
    TAppSettings &settings = ui.Settings();
    settings.ImportImageImportMode = 1;
    settings.ImportImageMultiplier = 2;
    settings.ImportImageBitmapPositionOrigin = bpoLeftBottom;
    settings.ImportImageBitmapPositionType = bptImage;
    settings.ImportImageThreshold = 128;
    QImage square(20, 20, QImage::Format_RGB32);
    square.fill(Qt::white);
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x)
            square.setPixel(x, y, 0xFF000000u);
    clipboard.Assign({}, square);

    manager.ImportGlyphOutlineFromClipBoard();
    const TOutlineElements &elements = font.Items(glyph)->MainOutline()->Elements();
    TOutlineContours contours;
    // Elements that are not paths are passed over, and the contours are copied so that they can be
    // compared as one text.
    for (int i = 0; i < elements.Count(); ++i)
        if (const TOutlinePath *path = elements[i]->AsPath())
            contours.AddDuplicateFrom(path->Contour());
    // What "vtfont trace IMAGE --pixels --multiplier 2" gives.
    EXPECT_EQ(test::ContoursText(contours), "10,30 30,30 30,10 10,10");
    // The import has to be undoable as one named step.
    EXPECT_EQ(manager.UndoRedoRepeat().GetCurrentUndoName(), "Import Image");
    FinalizeBitmapTracerUnit();
    InstallDocumentClipboard(nullptr);
}

} // namespace
} // namespace vt
