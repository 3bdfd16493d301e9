// Fonts of the system imported, their FONT block written, read into a new
// container and written again: the bytes are equal apart from the font id.
#include "document/FontContainer.h"
#include "framework/Exception.h"
#include "layout/OpenTypeFeatureSet.h"
#include "sfnt/CFFDataTypes.h"
#include "sfnt/io/OpenTypeImporter.h"
#include "support/TestPaths.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace vt {
namespace {

QByteArray FontBlock(TFontContainer &aFont)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    aFont.SaveToProjectStreamEx(buffer);
    // The font id is each container's own.
    QByteArray block = buffer.data();
    // Four bytes replace four, so the block keeps its length and the section offsets in its header
    // stay valid. The second container therefore reads a block whose id is zero.
    return block.replace(4, 4, QByteArray(4, '\0'));
}

// The header field whose section holds the byte, for the failure message.
int SectionOf(const QByteArray &aBlock, qsizetype aAt)
{
    // Stays -1 when no section starts at or before the byte, as for a difference ahead of the
    // first section.
    int field = -1;
    quint32 best = 0;
    // Reads header bytes 12 to 79, so the block must hold at least 80.
    for (int at = 12; at <= 76; at += 4) {
        const quint32 offset = qFromLittleEndian<quint32>(aBlock.constData() + at);
        // Zero offsets are skipped and the greatest offset not past the byte wins: with sections
        // at 80, 200 and 500, byte 300 gives the field holding 200. On equal offsets the later
        // field wins.
        if (offset > 0 && offset <= aAt && offset >= best) {
            best = offset;
            field = at;
        }
    }
    return field;
}

TEST(FontProjectRoundTrip, ImportedFontsWriteTheSameBlockAfterReadingIt)
{
    InitializeCFFDataTypesUnit();
    const char *const fonts[] = {"truetype/dejavu/DejaVuSans.ttf", "truetype/liberation2/LiberationSerif-Regular.ttf",
                                 "opentype/urw-base35/NimbusSans-Regular.otf",
                                 "opentype/fonts-hosny-amiri/Amiri-Regular.ttf", "truetype/inter-vf/Inter-roman.var.ttf"};
    for (const char *name : fonts) {
        SCOPED_TRACE(name);
        QFile file(test::systemFont(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TFontContainer font;
        TOpenTypeImporter importer(font);
        importer.SetFixGlyphNames(fgnNever);
        importer.ImportFromBytes(file.readAll(), 0, TImportContext::Normal);
        // An import that yielded almost nothing could still round-trip equally, so the comparison
        // needs a well-filled font.
        ASSERT_GT(font.Count(), 200);
        EXPECT_GT(font.GetFeatureSet().Lookups().Count(), 0);
        const QByteArray block = FontBlock(font);

        TFontContainer loaded;
        loaded.BeginUpdate();
        QBuffer buffer;
        // QBuffer ignores setData while it is open, so the data goes in first.
        buffer.setData(block);
        buffer.open(QIODevice::ReadOnly);
        loaded.LoadFromProjectStreamEx(buffer);
        loaded.EndUpdate(false);
        EXPECT_EQ(buffer.pos(), buffer.size()) << "the subsets or hinting tables end the block";
        EXPECT_EQ(loaded.Count(), font.Count());
        const QByteArray again = FontBlock(loaded);
        if (again == block)
            continue;
        qsizetype at = 0;
        // If one block is a prefix of the other, this stops at the shorter length: sizes 100 and
        // 120 report 100.
        while (at < qMin(block.size(), again.size()) && block[at] == again[at])
            ++at;
        ADD_FAILURE() << "sizes " << block.size() << " and " << again.size() << "; first difference at " << at
                      << " in the section of header field " << SectionOf(block, at);
    }
}

} // namespace
} // namespace vt
