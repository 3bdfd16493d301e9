// Colour values in the two layouts the program uses, and the small colour
// computations of the painters.
//
// TColor: the platform colour value, red in byte 0, green in byte 1, blue in
// byte 2; a top byte of 0xFF marks a system colour (window, button face, ...),
// which ColorToRGB resolves against the application palette.
// ARGB: the drawing layout, blue in byte 0, green in byte 1, red in byte 2,
// alpha in byte 3 (255 opaque).
//
// Everything here is plain integer arithmetic; only ColorToRGB looks at the
// application palette, and only for system colours.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vt {

using TColor = std::uint32_t;
using TARGB = std::uint32_t;

// System colours: 0xFF000000 plus the index of the system colour.
constexpr TColor clSystemColor = 0xFF000000u;
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor clHotLight = clSystemColor | 26;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

// Resolves a system colour to RGB (byte 3 zero); an RGB colour passes with
// byte 3 cleared.
TColor ColorToRGB(TColor color);

void ZeroFill(void *block, std::size_t count);

constexpr TColor MakeColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return TColor(red) | (TColor(green) << 8) | (TColor(blue) << 16);
}

TColor MakeColorClamped(int red, int green, int blue);

constexpr std::uint8_t ColorRed(TColor color) { return std::uint8_t(color); }
constexpr std::uint8_t ColorGreen(TColor color) { return std::uint8_t(color >> 8); }
constexpr std::uint8_t ColorBlue(TColor color) { return std::uint8_t(color >> 16); }
constexpr std::uint8_t AlphaOf(TARGB color) { return std::uint8_t(color >> 24); }

TARGB SetAlpha(TARGB color, int alpha);

void UnpackRGB(TARGB color, std::uint8_t &red, std::uint8_t &green, std::uint8_t &blue);
void UnpackARGB(TARGB color, std::uint8_t &alpha, std::uint8_t &red, std::uint8_t &green, std::uint8_t &blue);

constexpr TARGB PackARGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    return TARGB(blue) | (TARGB(green) << 8) | (TARGB(red) << 16) | (TARGB(alpha) << 24);
}

// Exchanges bytes 0 and 2 and clears byte 3: ARGB to TColor and back (the
// alpha is lost).
constexpr std::uint32_t SwapRedBlue(std::uint32_t color)
{
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

TARGB ColorToARGB(TColor color);
TARGB ColorToARGBWithAlpha(TColor color, std::uint8_t alpha);

// Adds delta to bytes 0 to 2, each clamped to 0..255; byte 3 stays.
std::uint32_t ShiftBrightness(std::uint32_t color, int delta);
TColor ShiftRGB(TColor color, int delta);

// Grey modes: 0 average, 1 luminosity, 2 lightness; other modes give 0.
std::uint8_t GreyValue(TColor color, std::uint8_t mode);

TColor ContrastColor(TColor color);
TColor ShiftForContrast(TColor color, int amount);
TARGB ContrastARGB(TARGB color);

// The luminance the colour shows when drawn with its alpha over white.
std::uint8_t LuminanceOverWhite(TARGB color);
TARGB BlackOrWhiteARGB(TARGB color);

// Per byte, alpha included: (percent * c1 + (100 - percent) * c2 + 50) / 100;
// percentages outside 0..100 are not clamped and keep the low eight bits.
TARGB BlendPercent(TARGB color1, TARGB color2, int percent);

double ColorDistance(TColor color1, TColor color2);
double ARGBDistance(TARGB color1, TARGB color2);

} // namespace vt
