// Glyph ranges as feature files spell them ("a-z", "A.sc-Z.sc", "x01-x99"):
// the two names differ in one place only, where both hold one capital, one
// small letter, or a number of one to three digits, the first below the
// last. The writer writes a range only where this reading gives back the
// glyphs it stands for, and the compiler reads a range this way first.
#pragma once

#include <QStringList>

namespace vt::fea {

// The names from aFirst to aLast, both included; empty when the two names
// make no such range.
QStringList FeatureFileRangeNames(const QString &aFirst, const QString &aLast);

} // namespace vt::fea
