// TTemporaryFontResource: a font file made available to this process for a
// while (the desktop font test shows it in its window), through the
// application fonts of the font database. Nothing is broadcast to other
// programs: the font is this process's alone. Removed at the latest when the
// object goes.
#pragma once

#include <QString>
#include <QStringList>

namespace vt {

class TTemporaryFontResource {
public:
    TTemporaryFontResource() = default;
    ~TTemporaryFontResource();
    TTemporaryFontResource(const TTemporaryFontResource &) = delete;
    TTemporaryFontResource &operator=(const TTemporaryFontResource &) = delete;

    // False when the file holds no font the database can use.
    bool Add(const QString &aFileName);
    void Remove();
    bool Added() const { return fId >= 0; }
    // The families of the added file.
    QStringList Families() const;

private:
    int fId = -1;
};

} // namespace vt
