// A font whose precomposed letters are empty, for the commands that make them
// composites, and fontTools' word on what came of them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace vt::test {

// The code points of the letters left empty: Á à ë ç Ç.
extern const char *const kEmptyPrecomposedLetters;

// Writes a DejaVu Sans subset to aPath: A a C c e, the marks the letters
// need, and the letters themselves without outlines.
void writeFontWithEmptyPrecomposedLetters(const QString &aPath);

// One line per letter of the font exported into aFolder: its glyph name,
// "True" when it is a composite of the glyphs its canonical decomposition
// names, in order, each mark's horizontal centre within its base's box, and
// its components' names; a last line says whether A, which had an outline,
// became a composite and how many contours it has.
QList<QByteArray> precomposedLettersReport(const QString &aFolder);

} // namespace vt::test
