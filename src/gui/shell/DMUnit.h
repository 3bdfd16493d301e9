// Tdm: the module of every image list of the windows. The command icons come
// at 16, 24, 32 and 48 pixels and the glyph editor's point and metrics
// indicators at 16, 24 and 32; every list of one kind holds the same pictures
// in the same order, so an index means the same picture at every size.
// Windows take the lists that suit their scale (100 = 96 pixels per inch).
// A picture the freedesktop naming has a name for comes from the desktop's
// icon theme, so it matches the rest of the desktop; the others are drawn.
#pragma once

#include <QObject>
#include <QIcon>
#include <QPixmap>
#include <QStringList>
#include <vector>

class QFont;
class QWidget;

namespace vt::shell {

class TImageList {
public:
    TImageList(int aSize, std::vector<QPixmap> aImages) : fSize(aSize), fImages(std::move(aImages)) {}

    int Size() const { return fSize; }
    int Count() const { return int(fImages.size()); }
    const QPixmap &Image(int aIndex) const { return fImages.at(size_t(aIndex)); }
    QIcon Icon(int aIndex) const { return QIcon(Image(aIndex)); }

private:
    int fSize;
    std::vector<QPixmap> fImages;
};

class Tdm : public QObject {
    Q_OBJECT
public:
    static constexpr int IconCount = 240;
    static constexpr int IndicatorCount = 19;

    explicit Tdm(QObject *aOwner);
    ~Tdm() override;

    // The pictures' names in index order (those of the 24-pixel lists).
    static const QStringList &IconNames();
    static const QStringList &IndicatorNames();
    // The freedesktop icon name that gives the picture of that name; empty
    // for the pictures drawn here (and the blank places).
    static QString ThemeNameOf(const QString &aImageName);

    // Menus: 32 pixels from 175 %, 24 from 125 %, else 16. Toolbars: 48 from
    // 175 %, 32 from 125 %, else 24.
    const TImageList &GetScaledIcons(int aScalePercentage, bool aForMenu) const;
    // 32 pixels from 200 %, 24 from 150 %, else 16.
    const TImageList &GetScaledIndicators(int aScalePercentage) const;
    // After a window was created or moved to a screen of another density:
    // its controls take the icon sizes of its scale and the font becomes the
    // system's message font at its density.
    void ReinitDPIAwareness(QWidget *aControl, QFont &aFont) const;

    const TImageList ilIcons24;
    const TImageList ilIcons48;
    const TImageList ilIcons16;
    const TImageList ilIcons32;
    const TImageList ilIndicators16;
    const TImageList ilIndicators24;
    const TImageList ilIndicators32;
};

// The image-list module; none before the splash made it.
Tdm *dm();

} // namespace vt::shell
