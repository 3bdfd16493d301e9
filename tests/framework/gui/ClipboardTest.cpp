/*
 * Checks the retry logic for opening the clipboard and the round trip of texts and streams through
 * it. The retry test passes in its own open, sleep and raise functions, so it runs on a simulated
 * clock. The second test uses the application's real clipboard: content is put in between opening
 * and closing, then read back through Qt or the load function.
 */
#include "framework/gui/utils.clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace vt;

TEST(Clipboard, RetryOpensWhenAHolderLetsGo)
{
    // A holder that lets go after 200 ms: the third attempt succeeds after
    // 300 ms of sleeping.
    int clock = 0;
    int attempts = 0;
    bool raised = false;
    OpenClipboardRetry([&] { ++attempts; return clock >= 200; }, [&](int ms) { clock += ms; },
                       [&] { raised = true; });
    EXPECT_EQ(attempts, 3);
    // Both totals fit sleeps that grow by 100 ms: 100 + 200 = 300 here, and 100 + 200 + 300 + 400
    // + 500 = 1500 below.
    EXPECT_EQ(clock, 300);
    EXPECT_FALSE(raised);

    // Never released: five quiet attempts, 1500 ms of sleep, then the raising open.
    clock = attempts = 0;
    EXPECT_THROW(OpenClipboardRetry([&] { ++attempts; return false; }, [&](int ms) { clock += ms; },
                                    [] { throw EClipboardException("Cannot open clipboard"); }),
                 EClipboardException);
    EXPECT_EQ(attempts, 5);
    EXPECT_EQ(clock, 1500);
}

TEST(Clipboard, FormatsAndStreams)
{
    const TClipboardFormat rtf = RegisterClipboardFormat("Rich Text Format");
    // Names are matched without regard to case, so both spellings share one format.
    EXPECT_EQ(RegisterClipboardFormat("rich text format"), rtf);
    EXPECT_EQ(ClipboardFormatMime(rtf), "text/rtf");
    EXPECT_EQ(ClipboardFormatMime("Scalable Vector Graphics"), "image/svg+xml");
    EXPECT_EQ(ClipboardFormatMime("image/x-inkscape-svg"), "image/x-inkscape-svg");
    EXPECT_EQ(ClipboardFormatMime("Encapsulated PostScript"), "application/postscript");

    OpenClipboardRetry();
    EXPECT_FALSE(TryOpenClipboard()); // held by ourselves
    EmptyClipboard();
    CloseClipboardSafe();
    EXPECT_FALSE(HasGraphic());

    QBuffer empty;
    empty.open(QIODevice::ReadWrite);
    OpenClipboardRetry();
    SetClipboardUnicodeText("kept");
    SaveStreamToClipboard(empty, "Veltrane Glyphs"); // nothing for an empty stream
    CloseClipboardSafe();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(), QStringList({"text/plain"}));

    QBuffer glyphs;
    glyphs.open(QIODevice::ReadWrite);
    glyphs.write("glyph data");
    OpenClipboardRetry();
    EmptyClipboard();
    // After the write the buffer stands at its end, yet the whole content must be saved, and a
    // second time under another format.
    SaveStreamToClipboard(glyphs, "Veltrane Glyphs");
    SaveStreamToClipboard(glyphs, "Portable Document Format");
    CloseClipboardSafe();
    EXPECT_TRUE(HasGraphic());
    EXPECT_FALSE(HasSVG());

    QBuffer loaded;
    loaded.open(QIODevice::ReadWrite);
    LoadStreamFromClipboard(loaded, "Veltrane Glyphs");
    // The loaded stream is rewound, so a caller can read it straight away.
    EXPECT_EQ(loaded.pos(), 0);
    EXPECT_EQ(loaded.readAll(), "glyph data");
    QBuffer untouched;
    untouched.open(QIODevice::ReadWrite);
    LoadStreamFromClipboard(untouched, "Scalable Vector Graphics");
    EXPECT_EQ(untouched.size(), 0);

    auto *svg = new QMimeData;
    svg->setData("image/x-inkscape-svg", "<svg/>");
    // The clipboard takes ownership of svg, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(svg);
    EXPECT_TRUE(HasSVG());
    EXPECT_TRUE(HasGraphic());
}
