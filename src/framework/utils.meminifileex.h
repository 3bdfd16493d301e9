// TMemIniFileEx: the in-memory INI file with a change event and an update
// bracket. Settings blocks of project files and the code editor's settings
// listen to it; the section "temp" holds values that are not worth a
// notification.
#pragma once

#include "framework/inifiles.h"

#include <functional>

namespace vt {

class TMemIniFileEx;
using TOnMemIniFileChanged = std::function<void(TMemIniFileEx &aIniFile)>;

class TMemIniFileEx : public TMemIniFile {
public:
    using TMemIniFile::TMemIniFile;

    virtual void Changed();
    virtual void BeginUpdate();
    // Notifies when the outermost bracket closes.
    virtual void EndUpdate();
    virtual void EndUpdateNoNotify();

    // Writes like the base, then notifies unless the section is exactly
    // "temp" (case-sensitive) or an update bracket is open.
    void WriteString(const QString &Section, const QString &Ident, const QString &Value) override;

    const TOnMemIniFileChanged &OnChange() const { return fOnChange; }
    void SetOnChange(TOnMemIniFileChanged aOnChange) { fOnChange = std::move(aOnChange); }
    qint32 UpdateCount() const { return fUpdateCount; }

private:
    qint32 fUpdateCount = 0;
    TOnMemIniFileChanged fOnChange;
};

} // namespace vt
