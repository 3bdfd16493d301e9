/*
 * Prepares and judges a font through two Python snippets that use fontTools. The first subsets a
 * system font and blanks five accented letters; the second reads the exported font and prints a
 * verdict for each letter, plus one for A. Both take the letters from the same constant, so they
 * stay in step.
 */
#include "support/PrecomposedLetters.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>

namespace vt::test {

// Hexadecimal numbers separated by spaces, as both snippets split and parse them.
const char *const kEmptyPrecomposedLetters = "0xC1 0xE0 0xEB 0xE7 0xC7";

void writeFontWithEmptyPrecomposedLetters(const QString &aPath)
{
    // The fixed code points are the bases and combining marks the letters decompose to: 0xC1 needs
    // 0x41 and 0x301, 0xE7 needs 0x63 and 0x327. The letters are blanked after subsetting, by
    // storing the glyph of a pen that drew nothing, so they keep their cmap entries.
    runOraclePython("import sys\n"
                    "from fontTools.ttLib import TTFont\n"
                    "from fontTools import subset\n"
                    "from fontTools.pens.ttGlyphPen import TTGlyphPen\n"
                    "f = TTFont(sys.argv[1])\n"
                    "options = subset.Options(); options.glyph_names = True; options.notdef_outline = True\n"
                    "letters = [int(c, 16) for c in sys.argv[3].split()]\n"
                    "s = subset.Subsetter(options)\n"
                    "s.populate(unicodes=[0x41, 0x61, 0x43, 0x63, 0x65, 0x300, 0x301, 0x308, 0x327] + letters)\n"
                    "s.subset(f)\n"
                    "cmap = f.getBestCmap()\n"
                    "for c in letters:\n"
                    "    f['glyf'][cmap[c]] = TTGlyphPen(None).glyph()\n"
                    "f.save(sys.argv[2])\n",
                    {systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")), aPath,
                     QString::fromLatin1(kEmptyPrecomposedLetters)});
}

void expectPrecomposedLettersComposed(const QString &aFolder)
{
    // The folder should hold one .ttf, since the first match is read. Boxes include the
    // component's offset: a mark spanning 20 to 40 has its centre at 30, which passes over a base
    // spanning 10 to 60. A letter that is no composite has an empty name list and so prints False.
    const QList<QByteArray> lines = runOraclePython("import sys, glob, unicodedata\n"
                           "from fontTools.ttLib import TTFont\n"
                           "f = TTFont(glob.glob(sys.argv[1] + '/*.ttf')[0])\n"
                           "glyf, cmap = f['glyf'], f.getBestCmap()\n"
                           "for c in [int(c, 16) for c in sys.argv[2].split()]:\n"
                           "    g = glyf[cmap[c]]\n"
                           "    expected = [cmap[int(p, 16)] for p in unicodedata.decomposition(chr(c)).split()]\n"
                           "    names = [m.glyphName for m in g.components] if g.isComposite() else []\n"
                           "    boxes = []\n"
                           "    for m in (g.components if g.isComposite() else []):\n"
                           "        b = glyf[m.glyphName]; b.recalcBounds(glyf)\n"
                           "        boxes.append((b.xMin + m.x, b.xMax + m.x))\n"
                           "    centred = all(boxes[0][0] <= (l + r) / 2 <= boxes[0][1] for l, r in boxes[1:])\n"
                           "    print(cmap[c], names == expected and centred, names)\n"
                           "print('A', glyf['A'].isComposite(), glyf['A'].numberOfContours)\n",
                           {aFolder, QString::fromLatin1(kEmptyPrecomposedLetters)})
        .trimmed()
        .split('\n');
    // Five letters and A make six lines; stopping here keeps the indexing below within bounds when
    // the script failed.
    ASSERT_EQ(lines.size(), 6) << lines.join('\n').constData();
    for (qsizetype i = 0; i < 5; ++i)
        EXPECT_TRUE(lines[i].contains(" True ")) << lines[i].constData();
    EXPECT_EQ(lines[5], "A False 2") << "a letter that had an outline keeps it";
}

} // namespace vt::test
