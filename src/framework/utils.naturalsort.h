// Natural-order comparison of names: runs of digits compare by their value
// and letter case is ignored, so "glyph2" precedes "glyph10"; names that this
// comparison calls equal are ordered by their code units, so the result is 0
// only for identical strings.
#pragma once

#include <QString>
#include <QStringList>

namespace vt {

int NaturalCompare(const QString &a, const QString &b);

// The form a string list's custom sort expects.
int NaturalCompareListItems(const QStringList &list, int index1, int index2);

} // namespace vt
