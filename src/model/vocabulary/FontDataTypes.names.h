// Name, file-name and text routines of the font data vocabulary: recognised
// files, valid glyph and PostScript names, glyph names as file names and as
// code points, style names, weight and width classes and small text helpers.
// They decide what names the program writes into fonts and source folders.
#pragma once

#include <QList>
#include <QString>

namespace vt {

class TIntegerList;

// Files.
bool IsSupportedFontFile(const QString &aPath);
// 1 .glif, 2 .svg, 3 .ai and .pdf, 4 .eps and .ps, 5 .iges and .igs, else 0.
int VectorFileKind(const QString &aPath);
// CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9 in any case.
bool IsReservedDeviceName(const QString &aName);
// The file name of a glyph written as a separate file: reserved device names
// get "_" in front, characters file systems refuse become "_", each upper-case
// ASCII letter is followed by "_" (so names that differ in case never share a
// file on a case-insensitive file system); at most 248 characters.
QString GlyphNameToFileName(const QString &aName);

// Glyph names.
QString ToValidGlyphName(const QString &aName);
bool TryRemoveCombSuffix(const QString &aName, QString &aBase);
bool TrySplitNumberSuffix(const QString &aName, QString &aBase, int &aNumber);
bool TryRemoveSuffix(QString &aText, const QString &aSuffix);
QString DefaultGlyphName(qint32 aCodePoint);
QString GlyphNameForCodePoint(qint32 aCodePoint, const QString &aFallback = QString());
QString GlyphNameOfCodePoint(qint32 aCodePoint);
qint32 CodePointOfGlyphName(const QString &aName);
QString NewNameOfLegacyGlyphName(const QString &aName);
// The code points a glyph name stands for (A, uni00410042, u1F600, uni0041.alt).
bool ParseCodePointsOfName(const QString &aName, QList<qint32> &aList);
bool ParseCodePointsOfName(const QString &aName, TIntegerList &aList);
qint32 SingleCodePointOfName(const QString &aName);
// A number, "0x" + hexadecimal, "uni" + hexadecimal or "u" + hexadecimal (any
// case); -1 when nothing reads or the value is no valid code point.
qint32 CodePointOfPrefixedName(const QString &aName);

// Code points.
bool IsUnicodeScalar(qint64 v);
bool IsInvalidCodePoint(qint64 v);
bool IsIgnoredCodePoint(qint64 v);

// PostScript and style names.
// Trim as the platform does: every character up to the blank counts.
QString TrimControls(const QString &aText);
QString ToValidPostScriptName(const QString &aText);
QString MakePostScriptFontName(const QString &aFamily, const QString &aStyle);
QString AsciiLettersOnly(const QString &aText);
QString ToPrintableAscii(const QString &aText);
void SplitStyleSuffix(const QString &aName, bool aWithBold, QString &aFamily, QString &aSuffix);
QString MakeItalicStyleName(const QString &aName);
QString TitleCase(const QString &aText);

// Weights and widths (OS/2 usWeightClass and usWidthClass).
QString WeightClassToName(int aWeight);
int WeightNameToClass(const QString &aName);
int WeightClassIndex(int aWeight);
double WidthClassToPercent(int aWidthClass);
int WidthPercentToWidthClass(double aPercent);
double WidthNameToPercent(const QString &aName);

// Small text routines.
QString XmlEscape(const QString &aText);
QString EscapeAmpersands(const QString &aText);
QString UnquoteString(const QString &aText, QChar aQuote);
QString RemovePrefixText(const QString &aText, const QString &aPrefix);
bool TryLeadingInteger(const QString &aText, int &aValue);
void SplitAtFirst(QString &aText, const QString &aSeparator, QString &aHead);
void SplitAtFirstEx(QString &aText, const QString &aSeparator, QString &aHead);
bool TrySplitAtFirst(const QString &aText, const QString &aSeparator, QString &aHead, QString &aTail);
QString TextBeforeFirst(const QString &aText, const QString &aSeparator);

// The integer conversion the program uses for typed numbers: leading blanks,
// an optional sign, then decimal digits, or "$" / "0x" and hexadecimal digits;
// 32-bit range.
bool TryPlatformStrToInt(const QString &aText, int &aValue);

} // namespace vt
