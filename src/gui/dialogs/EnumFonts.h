// TEnumFonts: the installed font families the Insert Characters dialog can
// draw with: the scalable families of the font database, each once, sorted,
// without the vertical "@" names.
#pragma once

#include <QStringList>

namespace vt::dialogs {

class TEnumFonts {
public:
    TEnumFonts();

    const QStringList &Faces() const { return fFaces; }
    // Compared without regard to case, the face cut to 31 characters.
    bool Exists(const QString &aFace) const;

private:
    QStringList fFaces;
};

} // namespace vt::dialogs
