// TVeltraneProjectMeta: the project's "META" block, an INI text with the
// sections "initial" (written when the project was made, kept from the file
// once loaded) and "current" (rewritten by each save), each with the meta
// version, the program version and the time of saving.
#pragma once

#include "framework/inifiles.h"

class QIODevice;

namespace vt {

class TVeltraneProjectMeta : public TObjectEx {
public:
    VT_LOG_TAG("ProjectMeta")

    TVeltraneProjectMeta();

    const TMemIniFile &Ini() const { return fIni; }
    // Replaces the whole INI by the block's UTF-16 text.
    void LoadFromStream(QIODevice &aStream);
    // Rewrites "current", then stores the INI.
    void SaveToStream(QIODevice &aStream);

private:
    void WriteSection(const QString &aSection);

    TMemIniFile fIni;
};

} // namespace vt
