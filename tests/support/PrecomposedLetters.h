// A font whose precomposed letters are empty, for the commands that make them
// composites, and fontTools' word on what came of them.
#pragma once

#include <QString>

namespace vt::test {

// The code points of the letters left empty: Á à ë ç Ç.
extern const char *const kEmptyPrecomposedLetters;

// Writes a DejaVu Sans subset to aPath: A a C c e, the marks the letters
// need, and the letters themselves without outlines.
void writeFontWithEmptyPrecomposedLetters(const QString &aPath);

// Reads the font exported into aFolder with fontTools and expects each
// letter to be a composite of the glyphs its canonical decomposition names,
// in order, each mark's horizontal centre within its base's box, and A, which
// had an outline, to keep it.
void expectPrecomposedLettersComposed(const QString &aFolder);

} // namespace vt::test
