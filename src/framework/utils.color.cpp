/*
 * Converts colours between TColor and ARGB and computes shades, greys, blends and distances from
 * them. A system colour carries only an index, so it must go through ColorToRGB before its
 * channels mean anything; the contrast functions do this themselves, while ShiftRGB, GreyValue and
 * ColorDistance read the bytes as given. ARGB input reaches the TColor functions through
 * SwapRedBlue, which also clears the alpha, so that an opaque value is not mistaken for a system
 * colour.
 */
#include "framework/utils.color.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace vt {

namespace {

std::uint8_t ClampByte(int value)
{
    // Clamping must come before the narrowing cast, which would otherwise wrap 256 to 0.
    return std::uint8_t(std::clamp(value, 0, 255));
}

struct SystemColorRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Maps the index in a system colour's low byte to the nearest palette entry. Several indexes share
// an entry, and an index without a case of its own falls back to the window background.
SystemColorRole RoleOfSystemColor(unsigned index)
{
    switch (index) {
    case 0: return {QPalette::Active, QPalette::Button};
    case 1: return {QPalette::Active, QPalette::Window};
    case 2: return {QPalette::Active, QPalette::Highlight};
    case 3: return {QPalette::Inactive, QPalette::Highlight};
    case 4: return {QPalette::Active, QPalette::Window};
    case 5: return {QPalette::Active, QPalette::Base};
    case 6: return {QPalette::Active, QPalette::Shadow};
    case 7: return {QPalette::Active, QPalette::WindowText};
    case 8: return {QPalette::Active, QPalette::Text};
    case 9: return {QPalette::Active, QPalette::HighlightedText};
    case 13: return {QPalette::Active, QPalette::Highlight};
    case 14: return {QPalette::Active, QPalette::HighlightedText};
    case 15: return {QPalette::Active, QPalette::Button};
    case 16: return {QPalette::Active, QPalette::Dark};
    case 17: return {QPalette::Disabled, QPalette::Text};
    case 18: return {QPalette::Active, QPalette::ButtonText};
    case 19: return {QPalette::Inactive, QPalette::HighlightedText};
    case 20: return {QPalette::Active, QPalette::Light};
    case 21: return {QPalette::Active, QPalette::Shadow};
    case 22: return {QPalette::Active, QPalette::Midlight};
    case 23: return {QPalette::Active, QPalette::ToolTipText};
    case 24: return {QPalette::Active, QPalette::ToolTipBase};
    case 26: return {QPalette::Active, QPalette::Link};
    default: return {QPalette::Active, QPalette::Window};
    }
}

} // namespace

TColor ColorToRGB(TColor color)
{
    // Only a top byte of exactly 0xFF marks a system colour; with another value, such as 0x80, the
    // colour is taken as RGB and that byte is cleared.
    if ((color & 0xFF000000u) != clSystemColor)
        return color & 0x00FFFFFFu;
    const SystemColorRole r = RoleOfSystemColor(color & 0xFF);
    // Without a GUI application (command-line tools, early start) the default
    // palette still answers.
    const QPalette palette = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::palette()
                                                                                           : QPalette();
    const QColor c = palette.color(r.group, r.role);
    return MakeColor(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue()));
}

void ZeroFill(void *block, std::size_t count)
{
    // memset must not receive a null pointer even for zero bytes, so an empty block is skipped.
    if (count > 0)
        std::memset(block, 0, count);
}

TColor MakeColorClamped(int red, int green, int blue)
{
    return MakeColor(ClampByte(red), ClampByte(green), ClampByte(blue));
}

TARGB SetAlpha(TARGB color, int alpha)
{
    // The old alpha is masked out first, because the new one is merged with OR. An alpha of 300
    // becomes 255, a negative one 0.
    return (color & 0x00FFFFFFu) | (TARGB(ClampByte(alpha)) << 24);
}

void UnpackRGB(TARGB color, std::uint8_t &red, std::uint8_t &green, std::uint8_t &blue)
{
    red = std::uint8_t(color >> 16);
    green = std::uint8_t(color >> 8);
    blue = std::uint8_t(color);
}

void UnpackARGB(TARGB color, std::uint8_t &alpha, std::uint8_t &red, std::uint8_t &green, std::uint8_t &blue)
{
    alpha = AlphaOf(color);
    UnpackRGB(color, red, green, blue);
}

TARGB ColorToARGB(TColor color)
{
    return ColorToARGBWithAlpha(color, 255);
}

TARGB ColorToARGBWithAlpha(TColor color, std::uint8_t alpha)
{
    // The system colour is resolved before the swap, which would wipe its marker byte. The swap
    // leaves byte 3 zero, ready for the alpha.
    return SwapRedBlue(ColorToRGB(color)) | (TARGB(alpha) << 24);
}

std::uint32_t ShiftBrightness(std::uint32_t color, int delta)
{
    std::uint32_t result = color & 0xFF000000u;
    // The three low bytes are treated alike, so this works for both layouts. With a delta of 20, a
    // byte of 250 stops at 255 and one of 10 becomes 30, with no carry into the next channel.
    for (int shift = 0; shift <= 16; shift += 8)
        result |= std::uint32_t(ClampByte(int((color >> shift) & 0xFF) + delta)) << shift;
    return result;
}

TColor ShiftRGB(TColor color, int delta)
{
    // Unlike ShiftBrightness, the result is rebuilt from the three channels, so byte 3 ends up
    // zero.
    return MakeColorClamped(ColorRed(color) + delta, ColorGreen(color) + delta, ColorBlue(color) + delta);
}

std::uint8_t GreyValue(TColor color, std::uint8_t mode)
{
    const int r = ColorRed(color);
    const int g = ColorGreen(color);
    const int b = ColorBlue(color);
    switch (mode) {
    case 0:
        return std::uint8_t((r + g + b) / 3);
    case 1:
        // Red and blue weights are deliberately 0.07 and 0.21; the weights
        // sum to 0.99, so white gives 252. Halves round to even.
        return std::uint8_t(std::nearbyint(r * 0.07 + g * 0.71 + b * 0.21));
    case 2:
        // Lightness is the midpoint between the strongest and the weakest channel: (200, 100, 0)
        // gives 100.
        return std::uint8_t((std::max({r, g, b}) + std::min({r, g, b})) / 2);
    default:
        return 0;
    }
}

TColor ContrastColor(TColor color)
{
    // Pure green has grey 181 and gets black; pure red has grey 18 and gets white.
    return GreyValue(ColorToRGB(color), 1) <= 128 ? MakeColor(255, 255, 255) : MakeColor(0, 0, 0);
}

TColor ShiftForContrast(TColor color, int amount)
{
    const TColor resolved = ColorToRGB(color);
    const int magnitude = std::abs(amount);
    // The direction depends only on the colour, dark ones getting lighter and light ones darker,
    // so the sign of the amount is ignored: -30 on black gives (30, 30, 30).
    return ShiftRGB(resolved, GreyValue(resolved, 1) <= 128 ? magnitude : -magnitude);
}

TARGB ContrastARGB(TARGB color)
{
    // The input's alpha has no influence, and the result is fully opaque.
    return ColorToARGB(ContrastColor(SwapRedBlue(color)));
}

std::uint8_t LuminanceOverWhite(TARGB color)
{
    const unsigned red = (color >> 16) & 0xFF;
    const unsigned green = (color >> 8) & 0xFF;
    const unsigned blue = color & 0xFF;
    const unsigned alpha = color >> 24;
    // The weights add up to 256, so white gives exactly 255 and the subtraction below cannot wrap.
    const unsigned luminance = (61 * red + 174 * green + 21 * blue) / 256;
    // The distance from white is scaled by the alpha: full transparency gives 255. Dividing by 256
    // leaves opaque black at 1, since 255 * 255 / 256 is 254.
    return std::uint8_t(255 - ((255 - luminance) * alpha) / 256);
}

TARGB BlackOrWhiteARGB(TARGB color)
{
    // Picks the extreme nearer to the colour, dark to black and light to white, which is the
    // reverse of ContrastARGB.
    return LuminanceOverWhite(color) <= 128 ? 0xFF000000u : 0xFFFFFFFFu;
}

TARGB BlendPercent(TARGB color1, TARGB color2, int percent)
{
    TARGB result = 0;
    for (int shift = 0; shift <= 24; shift += 8) {
        const int b1 = int((color1 >> shift) & 0xFF);
        const int b2 = int((color2 >> shift) & 0xFF);
        // percent is the share of color1, and the 50 rounds to nearest: 25 % of 255 over 0 is
        // (6375 + 50) / 100 = 64.
        const int value = (percent * b1 + (100 - percent) * b2 + 50) / 100;
        // The cast to one byte keeps an out-of-range value from spilling into the neighbouring
        // channels.
        result |= TARGB(std::uint8_t(value)) << shift;
    }
    return result;
}

double ColorDistance(TColor color1, TColor color2)
{
    const double dr = double(ColorRed(color1)) - ColorRed(color2);
    const double dg = double(ColorGreen(color1)) - ColorGreen(color2);
    const double db = double(ColorBlue(color1)) - ColorBlue(color2);
    // The range runs from 0 for equal channels to about 441.7 between black and white.
    return std::sqrt(dr * dr + dg * dg + db * db);
}

double ARGBDistance(TARGB color1, TARGB color2)
{
    return ColorDistance(SwapRedBlue(color1), SwapRedBlue(color2));
}

} // namespace vt
