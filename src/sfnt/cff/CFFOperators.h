// The operator vocabularies of CFF: Type 2 charstrings, the Top DICT and the
// Private DICT, with their byte codes and the labels debug output uses.
#pragma once

#include <QString>

namespace vt {

enum TType2Operator : int {
    tt2hstem, tt2vstem, tt2vmoveto, tt2rlineto, tt2hlineto, tt2vlineto, tt2rrcurveto, tt2callsubr, tt2return,
    tt2endchar, tt2hstemhm, tt2hintmask, tt2cntrmask, tt2rmoveto, tt2hmoveto, tt2vstemhm, tt2rcurveline,
    tt2rlinecurve, tt2vvcurveto, tt2hhcurveto, tt2callgsubr, tt2vhcurveto, tt2hvcurveto, tt2dotsection, tt2and,
    tt2or, tt2not, tt2abs, tt2add, tt2sub, tt2div, tt2neg, tt2eq, tt2drop, tt2put, tt2get, tt2ifelse, tt2random,
    tt2mul, tt2sqrt, tt2dup, tt2exch, tt2index, tt2roll, tt2hflex, tt2flex, tt2hflex1, tt2flex1, tt2NoOperator,
    tt2Reserved
};

enum TCFFTopDictOperator : int {
    tdoVersion, tdoNotice, tdoCopyright, tdoFullName, tdoFamilyName, tdoWeight, tdoIsFixedPitch, tdoItalicAngle,
    tdoUnderlinePosition, tdoUnderlineThickness, tdoPaintType, tdoCharstringType, tdoFontMatrix, tdoUniqueID,
    tdoFontBBox, tdoStrokeWidth, tdoXUID, tdoCharset, tdoEncoding, tdoCharStrings, tdoPrivate, tdoSyntheticBase,
    tdoPostScript, tdoBaseFontName, tdoBaseFontBlend, tdoROS, tdoCIDFontVersion, tdoCIDFontRevision,
    tdoCIDFontType, tdoCIDCount, tdoUIDBase, tdoFDArray, tdoFDSelect, tdoFontName, tdoETC, tdoNoOperator,
    tdoUnknown
};

enum TCFFPrivateDictOperator : int {
    pdoBlueValues, pdoOtherBlues, pdoFamilyBlues, pdoFamilyOtherBlue, pdoBlueScale, pdoBlueShift, pdoBlueFuzz,
    pdoStdHW, pdoStdVW, pdoStemSnapH, pdoStemSnapV, pdoForceBold, pdo12_15, pdoLanguageGroup,
    pdoExpansionFactor, pdoInitialRandomSeed, pdoSubrs, pdoDefaultWidthX, pdoNominalWidthX, pdoNoOperator,
    pdoUnknown
};

// Escaped codes are 3072 + the second byte, as the readers combine them.
constexpr int CFFEscape(int aSecondByte) { return 3072 + aSecondByte; }

// The operator of a single-byte code or of 12 followed by aSecondByte;
// tt2Reserved for codes Type 2 leaves unused.
TType2Operator Type2OperatorFromCode(int aCode);
int Type2OperatorCode(TType2Operator aOperator);
// The operators whose first use in a charstring carries the advance width
// before its arguments, when one is written.
bool Type2OperatorTakesWidth(TType2Operator aOperator);

// tdoUnknown / pdoUnknown for codes the DICT does not know.
TCFFTopDictOperator TopDictOperatorFromCode(int aCode);
int TopDictOperatorCode(TCFFTopDictOperator aOperator);
TCFFPrivateDictOperator PrivateDictOperatorFromCode(int aCode);
int PrivateDictOperatorCode(TCFFPrivateDictOperator aOperator);

// "Version (0)", "Copyright (12.0)", "ETC"; "Out of bounds %d" past the last.
QString TopDictOperatorLabel(int aOrdinal);
QString PrivateDictOperatorLabel(int aOrdinal);

} // namespace vt
