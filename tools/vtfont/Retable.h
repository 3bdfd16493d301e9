// The work of "vtfont retable" on bytes in memory, shared with the benchmark:
// every table read through its class and written back through the sfnt
// writer; CFF, DSIG, glyf, TSIV and tables no class interprets are copied raw.
#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace vt::tool {

// aOrder: the layout order; none gives the built-in order of the font's
// outlines. Raises the readers' and writers' exceptions.
QByteArray RetableFont(const QByteArray &aInput, const std::optional<QStringList> &aOrder = std::nullopt);

} // namespace vt::tool
