// The image-list module: the lists' sizes, order and names, and which list
// a window at a given pixel density takes.
#include "gui/shell/DMUnit.h"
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

} // namespace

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
