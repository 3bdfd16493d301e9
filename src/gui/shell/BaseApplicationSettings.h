// TBaseAppSettings: what every settings object of the program has: the update
// interval, the reset flag of this run and the hooks around loading and saving.
#pragma once

#include <QtGlobal>

namespace vt::shell {

class TBaseAppSettings {
public:
    virtual ~TBaseAppSettings() = default;

    // Days between background update checks; 0 never.
    qint32 UpdateCheckInterval = 7;
    // True while this run started from defaults because the user accepted the
    // reset offer at start; never stored as true.
    bool FactoryDefaults = false;

    // Runs at the end of every load, also when the file was missing or damaged.
    virtual void AfterLoad() {}
    // Runs before the fields are written.
    virtual void BeforeSave() {}
};

} // namespace vt::shell
