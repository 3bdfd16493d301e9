// Numbers and code values as the user sees them: the global display mode of
// code values (decimal or one of three hexadecimal forms), float texts in the
// user's locale or with a point as decimal separator, and small text helpers.
// SafeFormat is the one of framework/Format.h.
#pragma once

#include "framework/Format.h"

#include <QString>
#include <cstdint>

namespace vt {

// 0 decimal, 1 hexadecimal with "$", 2 hexadecimal with "0x", 3 hexadecimal without prefix.
uint8_t DisplayMode();
void SetDisplayMode(uint8_t mode);

// Whether the part occurs in the text; without case sensitivity both are
// compared in upper case.
bool ContainsText(const QString &text, const QString &part, bool caseSensitive);
// Each run of control characters after a visible character becomes one blank;
// the result is trimmed of blanks and control characters.
QString ControlCharsToBlanks(const QString &text);

bool IsHexDisplay();
// Mode 0: decimal; otherwise the mode's prefix and upper-case hexadecimal of at
// least two digits below 256 and four from 256 on; a negative value shows its
// 32-bit two's complement.
QString IntToDisplayStr(int value);
QString RangeToDisplayStr(int first, int last);
QString IntToStrOrEmpty(int value);
// Up to ten decimals, "." as separator, whatever the user's locale.
QString FloatToStrInvariant(double value);
// Up to five decimals when precise, else two, in the user's locale.
QString FloatToDisplayStr(bool precise, double value);
bool TryStrToFloatLocal(const QString &text, double &value);
double StrToFloatDefLocal(const QString &text, double defaultValue);
bool TryStrToFloatInvariant(const QString &text, double &value);
// Raises EConvertError on bad text.
double StrToFloatInvariant(const QString &text);
double StrToFloatDefInvariant(const QString &text, double defaultValue);
// The trimmed text as an integer: "$" or "0x" (also "0X" and "x") mark
// hexadecimal; in mode 3 a text without "$" or "0x" is hexadecimal. -1 when the
// text is no valid 32-bit number.
int DisplayStrToInt(const QString &text);

// The unit's initialization: display mode 1 and the point-decimal settings.
void InitializeValueFormat();

} // namespace vt
