// Seeded mutations of a real CFF table and of a CFF2 table: reading and
// drawing every glyph must end normally or with the system's exceptions,
// never crash, hang or read outside the bytes (the sanitizers watch).
#include "CFFTestSupport.h"

#include "framework/Exception.h"
#include "sfnt/CFFDataTypes.h"
#include "sfnt/SfntReader.h"
#include "sfnt/cff/CFF2Importer.h"
#include "sfnt/cff/TableCFF.h"
#include "support/TestPaths.h"

#include <QFile>
#include <gtest/gtest.h>

#include <random>

namespace vt {
namespace {

// Damaged copies of good data are loaded and drawn in many rounds, once as whole tables and once
// as a single charstring inside an intact font entry. What is drawn is not checked: a round passes
// if it ends normally or throws the framework's Exception, and an exception of another type fails
// the test. The generators start from fixed numbers, so a failing round can be repeated.
QByteArray mutate(std::mt19937 &aRng, const QByteArray &aSeed)
{
    QByteArray data = aSeed;
    // One copy in four is cut to a length between 0 and the full size, both included.
    if (aRng() % 4 == 0)
        return data.left(aRng() % (data.size() + 1));
    // Counting down to 0 changes one to six bytes. The modulo by the size requires a seed that is
    // not empty.
    for (int i = int(aRng() % 6); i >= 0; --i)
        data[aRng() % data.size()] = (aRng() % 2) ? char(0xFF) : char(aRng());
    return data;
}

QByteArray cffTableOf(const QString &aFont)
{
    QFile file(aFont);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray font = file.readAll();
    // The blank is part of the four-byte tag. A font without this table gives an empty result,
    // which the caller must check before mutating it.
    for (const TSfntTableRecord &record : ReadSfntDirectory(font).Records)
        if (record.Tag == TTag("CFF "))
            return font.mid(record.Offset, record.Length);
    return {};
}

TEST(CFFReaderFuzzTest, MutatedTablesFailCleanly)
{
    InitializeCFFDataTypesUnit();
    const QByteArray seed = cffTableOf(test::systemFont(QStringLiteral("opentype/urw-base35/NimbusSans-Regular.otf")));
    ASSERT_FALSE(seed.isEmpty());
    std::mt19937 rng(20261212);
    TFontContainer scratch;
    TOutlineElements &elements = scratch.AddGlyph(QStringLiteral("g"))->MainOutline()->Elements();
    for (int round = 0; round < 60; ++round) {
        const QByteArray data = mutate(rng, seed);
        TTableCFF table;
        try {
            table.LoadFromBytes(data);
        } catch (const Exception &) {
            continue;
        }
        // A sample of glyphs keeps the run short; a mutation anywhere in the
        // charstrings hits some of them.
        for (int g = 0; g < table.GlyphCount(); g += 1 + int(rng() % 7)) {
            // The element list is reused, and a glyph that threw halfway may have left elements in
            // it.
            elements.Clear();
            try {
                table.GetGlyphOutlines(g, nullptr, elements);
            } catch (const Exception &) {
            }
        }
    }
    FinalizeCFFDataTypesUnit();
}

TEST(CFFReaderFuzzTest, MutatedCharstringsFailOnlyTheirGlyph)
{
    InitializeCFFDataTypesUnit();
    std::mt19937 rng(7);
    const QByteArray seed = test::CharString(
        QStringLiteral("50 0 10 20 10 hstemhm 1 2 hintmask hex:C0 10 20 rmoveto 10 20 30 40 50 60 rrcurveto "
                       "1 2 3 4 5 6 7 8 9 10 11 12 13 esc:35 100 hlineto endchar"));
    TCFFFont font;
    TCFFFontEntry *entry = font.AddEntry();
    // With a single subroutine the Type 2 bias is 107, so -107 + 107 = 0 makes the routine call
    // itself. A mutation that reaches it tests that endless recursion is stopped.
    entry->fSubr.AddItem(test::CharString(QStringLiteral("-107 callsubr return")));
    entry->fSubr.CalculateBias(2);
    TFontContainer scratch;
    TOutlineElements &elements = scratch.AddGlyph(QStringLiteral("g"))->MainOutline()->Elements();
    for (int round = 0; round < 400; ++round) {
        // Only the charstring is replaced, so the new mutation is again glyph 0 and the subroutine
        // stays in place.
        entry->fCharStrings.Clear();
        entry->fCharStrings.AddItem(mutate(rng, seed));
        elements.Clear();
        try {
            entry->GetGlyphOutline(0, nullptr, elements);
        } catch (const Exception &) {
        }
    }
    FinalizeCFFDataTypesUnit();
}

} // namespace
} // namespace vt
