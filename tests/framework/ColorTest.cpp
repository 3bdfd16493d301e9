/*
 * Pins the bit layouts and the arithmetic of the colour helpers with worked values. Two 32-bit
 * layouts are in play: TColor holds red in the lowest byte (0x00BBGGRR), the ARGB functions hold
 * blue there (0xAARRGGBB), so one literal means different colours to the two families. The cases
 * use constants, except for the system colour, whose expected value is read from the application
 * palette.
 */
#include "framework/utils.color.h"

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

using namespace vt;

TEST(Color, PackingOfBothLayouts)
{
    EXPECT_EQ(MakeColor(0x12, 0x34, 0x56), 0x563412u);
    // -5 becomes 0, 300 becomes 0xFF and 128 is 0x80; blue ends up in the highest of the three
    // bytes.
    EXPECT_EQ(MakeColorClamped(-5, 300, 128), 0x80FF00u);
    EXPECT_EQ(ColorRed(0x563412), 0x12);
    EXPECT_EQ(ColorBlue(0x563412), 0x56);
    EXPECT_EQ(PackARGB(0x12, 0x34, 0x56, 0x78), 0x78123456u);
    std::uint8_t a, r, g, b;
    UnpackARGB(0x78123456, a, r, g, b);
    EXPECT_EQ(a, 0x78);
    EXPECT_EQ(r, 0x12);
    EXPECT_EQ(g, 0x34);
    EXPECT_EQ(b, 0x56);
    EXPECT_EQ(SwapRedBlue(0x78123456), 0x563412u); // alpha is lost
    EXPECT_EQ(ColorToARGB(MakeColor(0x12, 0x34, 0x56)), 0xFF123456u);
    EXPECT_EQ(ColorToARGBWithAlpha(MakeColor(0x12, 0x34, 0x56), 0x40), 0x40123456u);
    EXPECT_EQ(AlphaOf(SetAlpha(0x10203040, 300)), 255);
    // Alpha is clamped too: -1 gives 0, as 300 gave 255 above.
    EXPECT_EQ(SetAlpha(0xFF203040, -1), 0x00203040u);
}

TEST(Color, GreyModes)
{
    const TColor red = MakeColor(255, 0, 0);
    const TColor blue = MakeColor(0, 0, 255);
    const TColor white = MakeColor(255, 255, 255);
    // Red weighs 0.07 and blue 0.21; the weights sum to 0.99.
    EXPECT_EQ(GreyValue(red, 1), 18);
    // 255 * 0.21 = 53.55 rounds to 54; white below gives 255 * 0.99 = 252.45, so it never reaches
    // 255 in this mode.
    EXPECT_EQ(GreyValue(blue, 1), 54);
    EXPECT_EQ(GreyValue(white, 1), 252);
    EXPECT_EQ(GreyValue(MakeColor(30, 60, 91), 0), 60);
    EXPECT_EQ(GreyValue(MakeColor(30, 60, 91), 2), 60);
    // An unknown mode gives 0, even for white.
    EXPECT_EQ(GreyValue(white, 7), 0);
    // 50 * 0.07 + 0 + 50 * 0.21 = 14.0; 25 * 0.07 + 25 * 0.71 + 25 * 0.21 = 24.75
    EXPECT_EQ(GreyValue(MakeColor(25, 25, 25), 1), 25);
}

TEST(Color, ContrastAndShifts)
{
    EXPECT_EQ(ContrastColor(MakeColor(0, 0, 255)), MakeColor(255, 255, 255));
    EXPECT_EQ(ContrastColor(MakeColor(255, 255, 0)), MakeColor(0, 0, 0));
    EXPECT_EQ(ContrastARGB(0xFF0000FF), 0xFFFFFFFFu); // opaque blue
    EXPECT_EQ(ShiftRGB(MakeColor(250, 10, 100), 10), MakeColor(255, 20, 110));
    // Each channel is clamped by itself: 250 - 20 = 230 (E6), 10 - 20 stops at 0, 100 - 20 = 80
    // (50). Alpha keeps its 80.
    EXPECT_EQ(ShiftBrightness(0x80FA0A64, -20), 0x80E60050u);
    // The sign of the amount does not matter here: a dark colour becomes lighter and a light one
    // darker, by 20 in both cases.
    EXPECT_EQ(ShiftForContrast(MakeColor(10, 10, 10), -20), MakeColor(30, 30, 30));
    EXPECT_EQ(ShiftForContrast(MakeColor(240, 240, 240), 20), MakeColor(220, 220, 220));

    // A system colour is resolved before shifting, not the constant.
    const QColor face = QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
    const TColor resolved = MakeColor(face.red(), face.green(), face.blue());
    EXPECT_EQ(ColorToRGB(clBtnFace), resolved);
    const int delta = GreyValue(resolved, 1) <= 128 ? 16 : -16;
    EXPECT_EQ(ShiftForContrast(clBtnFace, 16), ShiftRGB(resolved, delta));
}

TEST(Color, LuminanceBlendDistance)
{
    EXPECT_EQ(LuminanceOverWhite(0x00000000), 255);
    // Opaque black gives 1, not 0, while full transparency above shows the white behind it.
    EXPECT_EQ(LuminanceOverWhite(0xFF000000), 1);
    EXPECT_EQ(BlackOrWhiteARGB(0xFF404040), 0xFF000000u);
    EXPECT_EQ(BlackOrWhiteARGB(0xFFC0C0C0), 0xFFFFFFFFu);
    EXPECT_EQ(BlendPercent(0x11223344, 0xAABBCCDD, 100), 0x11223344u);
    EXPECT_EQ(BlendPercent(0x11223344, 0xAABBCCDD, 0), 0xAABBCCDDu);
    // The percentage is the share of the first colour. Half of 255 is 127.5 and rounds up to 128
    // (80), and alpha is blended like the other channels.
    EXPECT_EQ(BlendPercent(0x00000000, 0xFFFFFFFF, 50), 0x80808080u);
    EXPECT_DOUBLE_EQ(ColorDistance(MakeColor(0, 0, 0), MakeColor(3, 4, 0)), 5.0);
    // Blue differs by 4 and green by 3, hence 5; the alpha difference of 255 does not count.
    EXPECT_DOUBLE_EQ(ARGBDistance(0x00000000, 0xFF000304), 5.0);
}
