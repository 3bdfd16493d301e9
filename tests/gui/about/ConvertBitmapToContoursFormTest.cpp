/*
 * Drives the raster import dialog through its accessors and through real Qt events, checking zoom
 * limits, refused input, warnings, layout, keyboard access and default options. A typical test
 * builds a form on the fixture's settings, applies an image or a zoom text, and reads the outcome
 * back from the form. Modal dialogs and menus block their caller, so the timer that closes them is
 * queued before the call that opens them. Tests that measure or grab widgets first show the form
 * and process events, as the layout is not settled before that.
 */
#include "document/RasterTraceOptions.h"
#include "gui/about/ConvertBitmapToContoursForm.h"
#include "gui/shell/ApplicationSettings.h"
#include "support/Mnemonics.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QFrame>
#include <QPainter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace vt {
namespace {

// Closes the next modal dialog and tells its title.
void CloseNextModal(QString &aTitle)
{
    // The zero timer fires inside the event loop that the modal dialog starts, so this must be
    // called before the dialog opens. The title is captured by reference and has to outlive the
    // timer; it stays unchanged if no modal widget is active at that moment.
    QTimer::singleShot(0, [&aTitle] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            aTitle = modal->windowTitle();
            // Relies on the modal widget being a QDialog; done() ends its loop and lets the
            // blocked caller go on.
            qobject_cast<QDialog *>(modal)->done(QDialog::Accepted);
        }
    });
}

// GoogleTest builds a new fixture for each test, so settings changed in one do not leak into the
// next.
class ConvertBitmapToContoursFormTest : public ::testing::Test {
protected:
    // Settings that a test wants to see in the form have to be assigned before this call, because
    // Initialize runs here.
    std::unique_ptr<TConvertBitmapToContoursForm> Form()
    {
        auto form = MakeForm<TConvertBitmapToContoursForm>(nullptr, fSettings);
        form->Initialize();
        return form;
    }
    shell::TAppSettings fSettings;
};

// One bit a pixel keeps the source small: the preview then holds a byte for
// each of the 8000 x 8000 pixels it is made at.
TEST_F(ConvertBitmapToContoursFormTest, AHugeImageIsTracedAtTheLargestFactorThatFits)
{
    auto form = Form();
    // At one bit a pixel this takes about 12.5 MB, against 400 MB at 32 bits.
    QImage huge(10000, 10000, QImage::Format_Mono);
    huge.fill(1);
    form->SetSourceImage(huge);
    form->MakePreview();
    EXPECT_EQ(form->ResizeNotice().text(), QStringLiteral("Too large; using 80%"));
    EXPECT_DOUBLE_EQ(form->UsedZoomFactor(), 0.8);
    EXPECT_EQ(form->PreviewImage().size(), QSize(8000, 8000));
    EXPECT_TRUE(form->GenerateButton().isEnabled());
    TRasterTraceOptions options;
    form->GetOptions(options);
    // The options carry the reduced factor as a percentage, 0.8 becoming 80, so the trace works at
    // the same size as the preview.
    EXPECT_EQ(options.Resize, 80);
}

TEST_F(ConvertBitmapToContoursFormTest, ZoomTextsOutsideTheRangeRestoreTheShownFactor)
{
    auto form = Form();
    EXPECT_EQ(form->ZoomBox().currentText(), QStringLiteral("100%"));
    struct Case {
        const char *Text;
        bool Applied;
        double Factor;
        const char *Shown;
    };
    // The rows run on one form, so their order matters: the two rejected texts expect 1.0 because
    // no earlier row has changed the factor. " 250 " shows that the percent sign is optional and
    // that accepted text is left as typed, while a rejected text is replaced by the current
    // factor.
    const Case cases[] = {{"450%", false, 1.0, "100%"}, {"abc", false, 1.0, "100%"}, {" 250 ", true, 2.5, " 250 "},
                          {"5%", true, 0.05, "5%"}};
    for (const Case &c : cases) {
        form->ZoomBox().setEditText(QString::fromLatin1(c.Text));
        EXPECT_EQ(form->ApplyZoomText(), c.Applied) << c.Text;
        EXPECT_DOUBLE_EQ(form->ActualZoomFactor(), c.Factor) << c.Text;
        EXPECT_EQ(form->ZoomBox().currentText(), QString::fromLatin1(c.Shown)) << c.Text;
    }
}

TEST_F(ConvertBitmapToContoursFormTest, VectorFilesAreRefusedWithTheirMessage)
{
    auto form = Form();
    QString title;
    CloseNextModal(title);
    // The test never creates this file. The upper-case extension is one that a case-sensitive
    // comparison with "svg" would miss.
    EXPECT_FALSE(form->LoadFromFileChecked(QStringLiteral("/tmp/drawing.SVG")));
    EXPECT_EQ(title, QStringLiteral("Import Raster Image"));
    EXPECT_TRUE(form->SourceImage().isNull());
}

TEST_F(ConvertBitmapToContoursFormTest, SmallImagesAreWarnedAboutOnlyAtTheirOwnSize)
{
    auto form = Form();
    QImage small(150, 300, QImage::Format_RGB32);
    small.fill(Qt::white);
    form->SetSourceImage(small);
    QString title;
    CloseNextModal(title);
    form->SmallImageCheck();
    EXPECT_EQ(title, QStringLiteral("Small image detected"));
    // Accepting the message must not switch the warning off for later imports.
    EXPECT_TRUE(fSettings.WarnImportSmallImage);
    form->ZoomBox().setEditText(QStringLiteral("200%"));
    // Setting the edit text alone does not change the factor; this call parses and applies it.
    form->ApplyZoomText();
    QString none;
    CloseNextModal(none);
    form->SmallImageCheck();
    // With no dialog opened, nothing has run the queued timer yet. It has to fire here, while the
    // string it refers to still exists, and the string stays empty because it finds no modal
    // widget.
    QApplication::processEvents();
    EXPECT_EQ(none, QString());
}

// Threshold and smoothing are judged by eye: both pictures get real room at
// the opening size, and what the dialog grows by goes to them.
TEST_F(ConvertBitmapToContoursFormTest, ThePicturePanesTakeTheRoomTheDialogHas)
{
    auto form = Form();
    form->show();
    QApplication::processEvents();
    const QStringList names{QStringLiteral("ScrollBox1"), QStringLiteral("ScrollBox2")};
    QList<QSize> opening;
    for (const QString &name : names) {
        auto *pane = form->findChild<QFrame *>(name);
        ASSERT_NE(pane, nullptr) << name.toStdString();
        EXPECT_GE(pane->height(), 200) << name.toStdString();
        EXPECT_GE(pane->width(), 200) << name.toStdString();
        // Remembered per pane, in the order of names, for the comparison after the resize.
        opening << pane->size();
    }
    form->resize(form->size() + QSize(300, 300));
    QApplication::processEvents();
    for (int i = 0; i < names.size(); ++i) {
        const QSize grown = form->findChild<QFrame *>(names[i])->size();
        // Of the 300 pixels added, each pane must gain at least 250 in height. The panes share the
        // extra width, so 100 each is enough there.
        EXPECT_GE(grown.height(), opening[i].height() + 250) << names[i].toStdString();
        EXPECT_GE(grown.width(), opening[i].width() + 100) << names[i].toStdString();
    }
}

// A picture framed in black, 30 pixels wide, on white: each pane shows the
// frame whole, the picture fitted to the pane without distortion from its top
// left corner, whatever the picture's size and the factor the tracer uses.
TEST_F(ConvertBitmapToContoursFormTest, EachPaneShowsItsWholePictureFitted)
{
    // Covers a square, a wide and a tall picture, plus a second zoom for the square one: at 200%
    // the expected size on screen is still worked out from the 600 x 600 picture.
    struct TCase {
        QSize Picture;
        const char *Zoom;
    } cases[] = {{{600, 600}, "100%"}, {{600, 600}, "200%"}, {{900, 300}, "100%"}, {{80, 160}, "100%"}};
    auto form = Form();
    form->show();
    for (const TCase &c : cases) {
        const std::string name =
            std::to_string(c.Picture.width()) + "x" + std::to_string(c.Picture.height()) + " " + c.Zoom;
        QImage picture(c.Picture, QImage::Format_RGB32);
        picture.fill(Qt::black);
        // The temporary painter is destroyed at the end of this statement, so painting is finished
        // before the picture is used. For the 80 x 160 picture the white inside is 20 x 100.
        QPainter(&picture).fillRect(QRect(QPoint(0, 0), c.Picture).adjusted(30, 30, -30, -30), Qt::white);
        form->ZoomBox().setEditText(QString::fromLatin1(c.Zoom));
        // The form is reused across rows, so each sets its own zoom instead of inheriting the
        // previous one.
        ASSERT_TRUE(form->ApplyZoomText()) << name;
        form->SetSourceImage(picture);
        form->MakePreview();
        QApplication::processEvents();
        for (const char *paneName : {"imSource", "imDest"}) {
            auto *pane = form->findChild<QWidget *>(QString::fromLatin1(paneName));
            ASSERT_NE(pane, nullptr) << paneName;
            const QImage shown = pane->grab().toImage();
            // Grows into the bounding box of the dark pixels. It starts as a null rectangle, which
            // leaves the first union equal to that first pixel.
            QRect ink;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (qGray(shown.pixel(x, y)) < 128)
                        ink |= QRect(x, y, 1, 1);
            // For example, 900 x 300 in a 300 x 300 pane gives 300 x 100. The tolerance of 2
            // pixels below allows for rounding and softened edges.
            const QSize fitted = c.Picture.scaled(pane->size(), Qt::KeepAspectRatio);
            EXPECT_EQ(ink.topLeft(), QPoint(0, 0)) << name << " " << paneName;
            EXPECT_NEAR(ink.width(), fitted.width(), 2) << name << " " << paneName;
            EXPECT_NEAR(ink.height(), fitted.height(), 2) << name << " " << paneName;
            // The frame's right and bottom edges are there, and the white inside.
            EXPECT_LT(qGray(shown.pixel(ink.right() - 1, ink.center().y())), 128) << name << " " << paneName;
            EXPECT_LT(qGray(shown.pixel(ink.center().x(), ink.bottom() - 1)), 128) << name << " " << paneName;
            // A light centre rules out a solid black area, which would pass the bounding box
            // checks as well.
            EXPECT_GT(qGray(shown.pixel(ink.center())), 128) << name << " " << paneName;
        }
    }
}

// The source picture is a stop of the Tab order, so its context menu and
// its Paste are reached from the keyboard too.
TEST_F(ConvertBitmapToContoursFormTest, TabReachesTheSourcePictureAndItsMenuKeyOffersPaste)
{
    auto form = Form();
    form->show();
    form->activateWindow();
    QApplication::processEvents();
    auto *source = form->findChild<QWidget *>(QStringLiteral("imSource"));
    ASSERT_NE(source, nullptr);
    // The limit of 40 key presses ends the loop if focus never arrives, so the test fails at the
    // next assertion instead of hanging.
    for (int i = 0; i < 40 && QApplication::focusWidget() != source; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), source);
    QStringList offered;
    // Queued before the event is sent, because the open menu may hold up sendEvent. The texts are
    // copied before the menu is closed, and the list stays empty if no menu is the active popup.
    QTimer::singleShot(0, [&offered] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : menu->actions())
                offered << action->text();
            menu->close();
        }
    });
    // The Keyboard reason imitates the menu key rather than a right click; the event needs the
    // position both in the widget and on the screen.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(4, 4), source->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(source, &menuKey);
    EXPECT_EQ(offered, QStringList{QStringLiteral("&Paste")});
}

TEST_F(ConvertBitmapToContoursFormTest, TheOptionsFollowTheStoredDefaults)
{
    fSettings.ImportImageErode = -2;
    fSettings.ImportImageThreshold = 100;
    fSettings.ImportImageBitmapPositionOrigin = bpoMidMid;
    fSettings.ImportImageBitmapPositionType = bptImage;
    auto form = Form();
    TRasterTraceOptions options;
    form->GetOptions(options);
    EXPECT_EQ(options.Erode, -2);
    EXPECT_EQ(options.Threshold, 100);
    // No stored setting is assigned for this one; it reflects the 100% zoom that a new form starts
    // with.
    EXPECT_EQ(options.Resize, 100);
    EXPECT_EQ(options.BitmapPositionOrigin, int(bpoMidMid));
    EXPECT_EQ(options.BitmapPositionType, int(bptImage));
}

TEST_F(ConvertBitmapToContoursFormTest, EachPagesMnemonicsAreUnique)
{
    const auto form = Form();
    auto *pages = form->findChild<QTabWidget *>();
    ASSERT_NE(pages, nullptr);
    for (int page = 0; page < pages->count(); ++page) {
        // A letter may be used again on another page, so each page is made current before its own
        // check.
        pages->setCurrentIndex(page);
        // Comparing the joined text with an empty string makes a failure print the clashing
        // entries themselves.
        EXPECT_EQ(test::DuplicateMnemonics(*form).join(u'\n').toStdString(), "") << pages->tabText(page).toStdString();
    }
}

} // namespace
} // namespace vt
