// The image-list module: the lists' sizes, order and names, and which list
// a window at a given pixel density takes.
#include "gui/shell/DMUnit.h"
#include "gui/shell/CommandIcons.h"
#include "gui/shell/DMUnit.pictograms.h"
#include "gui/shell/gui.scaling.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QToolBar>

using namespace vt::shell;

namespace {

bool IsEmptyPicture(const QPixmap &aPixmap)
{
    const QImage image = aPixmap.toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

bool SamePicture(const QPixmap &a, const QPixmap &b)
{
    return a.toImage().convertToFormat(QImage::Format_ARGB32) == b.toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Each picture either is the icon theme's picture of its freedesktop name or
// is drawn here; the blank places stay empty. The themed names all exist in
// the theme the bootstrap installs, so none falls back unseen.
TEST(ImageListModule, PicturesComeFromTheThemeOrArePictograms)
{
    UseIconTheme();
    const Tdm module(nullptr);
    int themed = 0;
    for (const TImageList *list : {&module.ilIcons16, &module.ilIcons24, &module.ilIcons32, &module.ilIcons48}) {
        for (int i = 0; i < Tdm::IconCount; ++i) {
            const QString name = Tdm::IconNames().at(i);
            const QString themeName = Tdm::ThemeNameOf(name);
            const QPixmap &image = list->Image(i);
            EXPECT_EQ(image.size(), QSize(list->Size(), list->Size())) << name.toStdString();
            if (name.startsWith(QLatin1String("Blank"))) {
                EXPECT_TRUE(IsEmptyPicture(image)) << name.toStdString();
            } else if (!themeName.isEmpty()) {
                ++themed;
                EXPECT_FALSE(QIcon::fromTheme(themeName).isNull()) << themeName.toStdString();
                if (list->Size() == 16)
                    EXPECT_TRUE(SamePicture(image, QIcon::fromTheme(themeName).pixmap(16))) << name.toStdString();
            } else {
                EXPECT_TRUE(SamePicture(image, DrawPictogram(name, list->Size()))) << name.toStdString();
                EXPECT_FALSE(IsEmptyPicture(image)) << name.toStdString();
            }
        }
    }
    EXPECT_GT(themed, 0);
}

// The drawn pictures tell their kinds apart: flags by colour, glyph kinds,
// font formats and lookups by shape; and no two differently named families
// fall back to one and the same drawing.
TEST(ImageListModule, PictogramsOfAFamilyDiffer)
{
    const QStringList families[] = {
        {"Flag-Purple", "Flag-Red", "Flag-Blue", "Flag-Green", "Flag-Orange"},
        {"Glyph-Type-Auto", "Glyph-Type-Unassigned", "Glyph-Type-Simple", "Glyph-Type-Ligature",
         "Glyph-Type-Mark", "Glyph-Type-Component"},
        {"FontType-TrueType-11", "FontType-OpenType-TTF-11", "FontType-OpenType-TTF-VAR-11",
         "FontType-OpenType-CFF-11", "FontType-OpenType-CFF-VAR-11", "FontType-TTC-12", "FontType-TTC-VAR-12"},
        {"OpenType-Lookup", "OpenType-Single-Positioning-6", "OpenType-Lookup-Mark-to-Base",
         "OpenType-Lookup-GPOS-Chained", "OpenType-Lookup-GSUB-S", "OpenType-Lookup-GSUB-Chained"},
        {"Path-Unite", "Path-Intersect", "Path-Exclude"},
        {"Macro-Edit", "Macro-View", "Macro-Details"},
        {"Align-Top", "Align-Middle", "Align-Bottom", "Distribute-Horizontally", "Distribute-Vertically"},
        {"Anchor-Manager", "Metrics-Lock-2", "Unlink", "Column-Width", "Column-Height", "Macro-Edit",
         "Validation-Remove-Marginal", "Label-Green", "Object-Send Backward", "Gridlines-Snap-To", "Glyph-Type-Simple"},
    };
    for (const QStringList &family : families)
        for (int i = 0; i < family.size(); ++i)
            for (int j = i + 1; j < family.size(); ++j)
                EXPECT_FALSE(SamePicture(DrawPictogram(family[i], 16), DrawPictogram(family[j], 16)))
                    << family[i].toStdString() << " / " << family[j].toStdString();
}

// The marks look as on the canvas: on-curve, off-curve and smooth points
// differ in shape, a selected mark is filled, problems are red; the drawn
// pictures are shapes in few colours, not a letter on a coloured tile.
TEST(ImageListModule, IndicatorsAreTheCanvasMarks)
{
    const Tdm module(nullptr);
    for (const TImageList *list : {&module.ilIndicators16, &module.ilIndicators24, &module.ilIndicators32})
        for (int i = 0; i < Tdm::IndicatorCount; ++i)
            EXPECT_TRUE(SamePicture(list->Image(i), DrawIndicatorPicture(
                                                        (i == 15 || i == 16) && list->Size() != 16 ? 12 : i,
                                                        list->Size())))
                << i;
    const QImage onCurve = module.ilIndicators16.Image(6).toImage();
    const QImage offCurve = module.ilIndicators16.Image(8).toImage();
    // A square reaches its box's corner, a circle does not.
    EXPECT_NE(qAlpha(onCurve.pixel(4, 4)), 0);
    EXPECT_EQ(qAlpha(offCurve.pixel(4, 4)), 0);
    // Selected marks are filled with the mark's colour, the others white.
    EXPECT_EQ(QColor(module.ilIndicators16.Image(7).toImage().pixel(8, 8)).blue(), 0xa0);
    EXPECT_EQ(QColor(onCurve.pixel(8, 8)), QColor(Qt::white));
    const QColor problem = module.ilIndicators16.Image(2).toImage().pixel(8, 4);
    EXPECT_GT(problem.red(), problem.green() + 100);
    EXPECT_GT(problem.red(), problem.blue() + 100);
    for (int i = 12; i <= 14; ++i)
        EXPECT_TRUE(IsEmptyPicture(module.ilIndicators16.Image(i))) << i;
}

TEST(ImageListModule, ListsHoldEveryPictureAtTheirSize)
{
    const Tdm module(nullptr);
    EXPECT_EQ(dm(), &module);
    for (const TImageList *list : {&module.ilIcons16, &module.ilIcons24, &module.ilIcons32, &module.ilIcons48}) {
        EXPECT_EQ(list->Count(), Tdm::IconCount);
        EXPECT_EQ(list->Image(0).size(), QSize(list->Size(), list->Size()));
    }
    for (const TImageList *list : {&module.ilIndicators16, &module.ilIndicators24, &module.ilIndicators32})
        EXPECT_EQ(list->Count(), Tdm::IndicatorCount);
    EXPECT_EQ(Tdm::IconNames().size(), Tdm::IconCount);
    EXPECT_EQ(Tdm::IndicatorNames().size(), Tdm::IndicatorCount);
    EXPECT_EQ(Tdm::IconNames().at(0), "Font-New");
    EXPECT_EQ(Tdm::IconNames().at(158), "Warning");
    EXPECT_EQ(Tdm::IconNames().at(239), "Column-Height");
    EXPECT_EQ(Tdm::IndicatorNames().at(6), "on-curve point");
    EXPECT_EQ(Tdm::IndicatorNames().at(18), "linked metrics");
    EXPECT_TRUE(IsEmptyPicture(module.ilIcons24.Image(199))); // Blank_199
    EXPECT_FALSE(IsEmptyPicture(module.ilIcons24.Image(158)));
    // The movable metrics lines exist at 16 pixels only.
    EXPECT_FALSE(IsEmptyPicture(module.ilIndicators16.Image(15)));
    EXPECT_TRUE(IsEmptyPicture(module.ilIndicators24.Image(16)));
    EXPECT_TRUE(IsEmptyPicture(module.ilIndicators32.Image(15)));
    EXPECT_FALSE(IsEmptyPicture(module.ilIndicators32.Image(17)));
}

TEST(ImageListModule, ScaledListsFollowThePixelDensity)
{
    const Tdm module(nullptr);
    const struct {
        int fPPI;
        int fMenu;
        int fToolbar;
        int fIndicators;
    } cases[] = {
        {96, 16, 24, 16}, {120, 24, 32, 16}, {144, 24, 32, 24}, {168, 32, 48, 24}, {192, 32, 48, 32},
    };
    for (const auto &c : cases) {
        const int scale = c.fPPI * 100 / 96;
        EXPECT_EQ(module.GetScaledIcons(scale, true).Size(), c.fMenu) << c.fPPI;
        EXPECT_EQ(module.GetScaledIcons(scale, false).Size(), c.fToolbar) << c.fPPI;
        EXPECT_EQ(module.GetScaledIndicators(scale).Size(), c.fIndicators) << c.fPPI;
    }
}

TEST(ImageListModule, ReinitDPIAwarenessGivesTheListsOfTheWindowsScale)
{
    const Tdm module(nullptr);
    QWidget form;
    auto *button = new QPushButton(module.ilIcons48.Icon(3), QString(), &form);
    auto *toolbar = new QToolBar(&form);
    QFont font(QStringLiteral("Serif"), 30);
    module.ReinitDPIAwareness(&form, font);
    const int scale = vt::gui::scaling::ScalePercentage(form.logicalDpiX());
    EXPECT_EQ(button->iconSize().width(), module.GetScaledIcons(scale, true).Size());
    EXPECT_EQ(toolbar->iconSize().width(), module.GetScaledIcons(scale, false).Size());
    QFont message;
    vt::gui::scaling::AssignMessageFontForPPI(message, form.logicalDpiX());
    EXPECT_EQ(font, message);
}

