// TOutlineIssues: the validation findings of a glyph layer. The findings
// themselves are not collected yet; the layer already marks them outdated
// whenever its outline changes, so they will be recomputed on the next read.
#pragma once

#include "framework/utils.exceptions.h"

namespace vt {

class TOutlineIssues : public TObjectEx {
public:
    bool Valid() const { return fValid; }
    void Invalidate() { fValid = false; }

private:
    bool fValid = false;
};

} // namespace vt
