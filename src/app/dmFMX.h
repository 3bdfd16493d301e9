// TDMFMX: the last data module the splash creates. The drawing resources it
// would hold live with the glyph painters here, so it holds nothing yet; the
// splash's last step and the global reference keep their place.
#pragma once

#include <QObject>

namespace vt {

class TDMFMX : public QObject {
public:
    explicit TDMFMX(QObject *aOwner);
    ~TDMFMX() override;
};

// The one module; nil before the splash made it and after it is freed.
TDMFMX *DMFMX();

} // namespace vt
