// Font tables kept byte for byte from the font a document was made from:
// tables the program does not model, and hinting tables, which it carries
// but does not edit. Each keeps its tag and its bytes.
#pragma once

#include "model/vocabulary/FontDataTypes.tags.h"

#include <QByteArray>

#include <vector>

namespace vt {

struct TKeptTable {
    TTag fTag;
    QByteArray fData;
    bool operator==(const TKeptTable &) const = default;
};

using TUnknownTables = std::vector<TKeptTable>;
using THintingTables = std::vector<TKeptTable>;

} // namespace vt
