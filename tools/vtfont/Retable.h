// The work of "vtfont retable" on bytes in memory, shared with the benchmark:
// every table read through its class and written back through the sfnt
// writer; CFF, DSIG, glyf, TSIV, tables no class interprets and COLR and CPAL
// of versions their classes do not write are copied raw.
#pragma once

#include "RebuildCmap.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace vt::tool {

// aOrder: the layout order; none gives the built-in order of the font's
// outlines. aRebuildCmap: the cmap replaced by RebuildCmap's. Raises the
// readers' and writers' exceptions.
QByteArray RetableFont(const QByteArray &aInput, const std::optional<QStringList> &aOrder = std::nullopt,
                       const std::optional<TCmapRebuildOptions> &aRebuildCmap = std::nullopt);

} // namespace vt::tool
