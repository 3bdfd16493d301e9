// TdmMedia: the first data module, created before the splash and alive until
// the application ends. It owns the program's shared media; the application
// settings and the interface language join it as their units land.
#pragma once

#include <QObject>

namespace vt {

class TdmMedia : public QObject {
    Q_OBJECT
public:
    explicit TdmMedia(QObject *aOwner);
};

} // namespace vt
