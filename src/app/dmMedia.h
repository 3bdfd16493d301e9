// TdmMedia: the first data module, created before the splash and alive until
// the application ends. It owns the program's shared media and sets the
// interface language; the application settings join it when their unit lands.
#pragma once

#include <QObject>

namespace vt {

class TdmMedia : public QObject {
    Q_OBJECT
public:
    explicit TdmMedia(QObject *aOwner);
};

} // namespace vt
