/*
 * Reads and writes the Top DICT and the Private DICT, whose data is a run of operands followed by
 * their operator. Loading the Top DICT puts plain values into the font entry at once and reads the
 * Private DICT when its operator comes, but only notes the offsets of the other blocks, which
 * loadBlocks follows after the last operator. Saving leaves out values that match the usual
 * defaults. The Top DICT needs the entry's charset, CharStrings and Private DICT streams filled
 * beforehand, because their sizes determine the offsets it holds.
 */
#include "sfnt/cff/CFFDicts.h"

#include "sfnt/cff/CFFFont.h"
#include "sfnt/cff/CFFOperators.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.names.h"

#include <cmath>

namespace vt {

namespace {

constexpr double kDefaultBlueScale = 0.039625;

double round5(double aValue)
{
    return std::round(aValue * 100000.0) / 100000.0;
}

int rounded(double aValue)
{
    return int(std::lround(aValue));
}

// Room kept in the Top DICT for an offset operand and its operator.
qint64 offsetRoom(qint64 aOffset)
{
    // Two operand bytes and the operator up to 1131, five and the operator above it: 1000 sets
    // aside 3 bytes, 1200 sets aside 6.
    return aOffset <= 1131 ? 3 : 6;
}

} // namespace

// Collects operands on fStack until an operator comes and returns its code; the two bytes 12 36
// return as CFFEscape(36). A return of -1 means the data ended first, and operands still on the
// stack belong to no operator.
int TAbstractCFFDict::ReadOperator(TByteReader &aDict)
{
    while (!aDict.AtEnd()) {
        const quint8 b0 = aDict.ReadUInt8();
        if (b0 == 30)
            fStack.Push(ReadReal(aDict));
        else if (b0 == 28 || b0 == 29 || (b0 >= 32 && b0 <= 254))
            fStack.Push(ReadInteger(b0, aDict));
        else if (b0 == 12)
            return CFFEscape(aDict.ReadUInt8());
        else
            return b0;
    }
    return -1;
}

void TCFFTopDICT::LoadFromStream(TByteReader &aFontStream, TByteReader &aDict)
{
    while (!aDict.AtEnd()) {
        // Operands left unused by one operator must not be taken by the next.
        fStack.Clear();
        const int code = ReadOperator(aDict);
        if (code < 0)
            break;
        // Only unknown two-byte operators stop the load; unknown one-byte ones reach
        // processOperator and are ignored.
        if (code >= CFFEscape(0) && TopDictOperatorFromCode(code) == tdoUnknown)
            RaiseFontExceptionFmt(QStringLiteral("Wrong DICT bytes %d %d"), {12, code - CFFEscape(0)});
        processOperator(code, aFontStream);
    }
    loadBlocks(aFontStream);
}

void TCFFTopDICT::processOperator(int aCode, TByteReader &aFontStream)
{
    TCFFFontEntry &entry = *fEntry;
    switch (TopDictOperatorFromCode(aCode)) {
    case tdoVersion:
        entry.fVersion = fParent->GetStringBySID(rounded(fStack.Shift()));
        break;
    case tdoIsFixedPitch:
        entry.fIsFixedPitch = rounded(fStack.Shift()) == 1;
        break;
    case tdoItalicAngle:
        entry.fItalicAngle = fStack.Shift();
        break;
    case tdoUnderlinePosition:
        entry.fUnderlinePosition = rounded(fStack.Shift());
        break;
    case tdoUnderlineThickness:
        entry.fUnderlineThickness = rounded(fStack.Shift());
        break;
    case tdoCharstringType:
        entry.fCharStringType = rounded(fStack.Shift());
        break;
    case tdoFontMatrix: {
        double v[6];
        for (double &x : v)
            x = fStack.Shift();
        const double upm = fParent->fUnitsPerEm;
        // Rows (a c e) (b d f) (0 0 1), its first two columns scaled to font units.
        const double m[9] = {v[0] * upm, v[2] * upm, v[4], v[1] * upm, v[3] * upm, v[5], 0, 0, 1};
        for (int i = 0; i < 9; ++i)
            entry.Matrix2[i] = round5(m[i]);
        break;
    }
    case tdoCharset:
        fOffsetCharSet = qint64(fStack.Shift());
        break;
    case tdoEncoding:
        break;
    case tdoCharStrings:
        fOffsetCharStrings = qint64(fStack.Shift());
        break;
    case tdoPrivate: {
        const qint64 size = qint64(fStack.Shift());
        const qint64 offset = qint64(fStack.Shift());
        if (size == 0)
            break;
        // Comparing the size with the bytes left after the offset avoids adding two values from
        // the font, a sum that could overflow.
        if (size < 0 || offset < 0 || offset > aFontStream.Size() || size > aFontStream.Size() - offset)
            RaiseFontException(QStringLiteral("Invalid CFF Private DICT"));
        TByteReader dict = aFontStream.Slice(offset, size);
        // TCFFPrivateDICT takes the stream's position as the start of the DICT and counts the
        // Subrs offset from it, so this seek must come first.
        aFontStream.Seek(offset);
        TCFFPrivateDICT(fParent, fEntry).LoadFromStream(aFontStream, dict);
        break;
    }
    case tdoROS:
        // ROS marks the font as CID-keyed and has to come before FDArray and FDSelect, which raise
        // an exception without the mark.
        entry.fIsCID = true;
        break;
    case tdoFDArray:
    case tdoFDSelect:
        if (!entry.fIsCID)
            throw Exception(QStringLiteral("CFF font not marked containing CID data, yet an FDSelect operator exists"));
        (aCode == CFFEscape(36) ? fOffsetFDArray : fOffsetFDSelect) = qint64(fStack.Shift());
        break;
    default:
        break;
    }
}

// An offset of 0 means the DICT named no such block. The CharStrings come first because the
// charset and the FDSelect take their glyph count from them.
void TCFFTopDICT::loadBlocks(TByteReader &aFontStream)
{
    TCFFFontEntry &entry = *fEntry;
    const auto seek = [&aFontStream](qint64 aOffset) {
        if (aOffset > aFontStream.Size())
            RaiseFontException(QStringLiteral("Invalid CFF offset %1").arg(aOffset));
        aFontStream.Seek(aOffset);
    };
    if (fOffsetCharStrings > 0) {
        seek(fOffsetCharStrings);
        entry.fCharStrings.LoadFromStream(aFontStream);
    }
    // A Font DICT is never read as a font of its own FDArray: that would let
    // a table nest without end.
    if (fOffsetFDArray > 0 && !entry.fInFDArray) {
        seek(fOffsetFDArray);
        entry.fFDArray.LoadFromStream(aFontStream);
    }
    if (fOffsetFDSelect > 0 && !entry.fInFDArray) {
        seek(fOffsetFDSelect);
        entry.fFDSelect.LoadFromStream(aFontStream);
    }
    // Charset offsets 0, 1 and 2 stand for the predefined charsets of CFF and point at no data.
    if (fOffsetCharSet > 2 && entry.fCharStrings.GetCount() > 0) {
        seek(fOffsetCharSet);
        entry.fCharSet.LoadFromStream(aFontStream);
    }
}

void TCFFTopDICT::SaveToStream(TByteWriter &aWriter)
{
    // Assumes no string data and an empty Global Subr INDEX, which takes two bytes.
    SaveToStream(aWriter, 0, 0, 2);
}

void TCFFTopDICT::writeString(TByteWriter &aWriter, const QString &aText, int aCode)
{
    // Only names are PostScript names; notices and versions keep their blanks.
    const QString text = ToPrintableAscii(aText);
    if (text.isEmpty())
        return;
    WriteInteger(aWriter, fParent->SetStringBySID(text));
    if (aCode >= CFFEscape(0)) {
        aWriter.WriteUInt8(12);
        aWriter.WriteUInt8(quint8(aCode - CFFEscape(0)));
    } else {
        aWriter.WriteUInt8(quint8(aCode));
    }
}

void TCFFTopDICT::SaveToStream(TByteWriter &aWriter, qint64 aAssumedOffset, qint64 aStringIndexSize,
                               qint64 aGlobalSubrsSize)
{
    TCFFFontEntry &entry = *fEntry;
    const qint64 start = aWriter.Position();
    writeString(aWriter, entry.fVersion, 0);
    writeString(aWriter, entry.fCopyright, CFFEscape(0));
    writeString(aWriter, entry.fFullFontName, 2);
    writeString(aWriter, entry.fFamilyName, 3);
    writeString(aWriter, entry.fWeight, 4);
    const auto escape = [&aWriter](int aSecond) {
        aWriter.WriteUInt8(12);
        aWriter.WriteUInt8(quint8(aSecond));
    };
    if (entry.fIsFixedPitch) {
        WriteInteger(aWriter, 1);
        escape(1);
    }
    if (entry.fItalicAngle != 0) {
        WriteReal(aWriter, entry.fItalicAngle);
        escape(2);
    }
    // A CFF reader assumes -100 and 50 when the underline operators are absent.
    if (entry.fUnderlinePosition != -100) {
        WriteInteger(aWriter, entry.fUnderlinePosition);
        escape(3);
    }
    if (entry.fUnderlineThickness != 50) {
        WriteInteger(aWriter, entry.fUnderlineThickness);
        escape(4);
    }
    const QRect &box = entry.fFontBBox;
    // QRect's right and bottom are inclusive; the box is kept as the four
    // values left, top, right, bottom.
    const int left = box.left(), top = box.top(), right = box.left() + box.width(), bottom = box.top() + box.height();
    // FontBBox wants the lower y first, which is the rectangle's top. An empty box is left out.
    if (right > left && bottom > top) {
        for (int v : {left, top, right, bottom})
            WriteInteger(aWriter, v);
        aWriter.WriteUInt8(5);
    }
    const TCM &m = entry.Matrix2;
    const TCM usual = {{0.001, 0, 0, 0, 0.001, 0, 0, 0, 1}};
    if (!(m == usual)) {
        // Matrix2 is kept by rows while the operator wants its values by columns, so this order
        // yields a b c d e f.
        for (int i : {0, 3, 1, 4, 2, 5})
            WriteReal(aWriter, m[i]);
        escape(7);
    }
    const TCFFFontEntrySaveStreams &s = *entry.fSaveStreams;
    const qint64 d = aWriter.Position() - start;
    const qint64 c = s.fCharSetStream.size(), k = s.fCharStringStream.size(), r = s.fPrivateDictStream.size();
    // An offset's length depends on its value, and its value on the length of the whole DICT. The
    // tail is therefore first taken as 25 bytes, which covers the 23 that room can reach, and
    // these estimates choose the operand sizes.
    const qint64 e1 = d + 25 + aAssumedOffset + 5 + aStringIndexSize + aGlobalSubrsSize;
    const qint64 e2 = e1 + c, e3 = e2 + k;
    const qint64 room = offsetRoom(e1) + offsetRoom(e2) + offsetRoom(e3) + (r <= 107 ? 1 : r <= 1131 ? 2 : 5);
    // With d 40, an assumed offset of 4, 100 string bytes, 2 Global Subr bytes and streams of 50,
    // 3000 and 40 bytes, the estimates are 176, 226 and 3226. The room is 3 + 3 + 6 + 1 = 13, so
    // the charset is placed at 164, the CharStrings at 214 and the Private DICT at 3214.
    vOffsetCharset = d + aAssumedOffset + 5 + aStringIndexSize + aGlobalSubrsSize + room;
    vOffsetCharStrings = vOffsetCharset + c;
    vOffsetPrivate = vOffsetCharStrings + k;
    WriteInteger(aWriter, qint32(vOffsetCharset));
    aWriter.WriteUInt8(15);
    WriteInteger(aWriter, qint32(vOffsetCharStrings));
    aWriter.WriteUInt8(17);
    WriteInteger(aWriter, qint32(r));
    WriteInteger(aWriter, qint32(vOffsetPrivate));
    aWriter.WriteUInt8(18);
}

void TCFFPrivateDICT::LoadFromStream(TByteReader &aFontStream, TByteReader &aDict)
{
    TCFFFontEntry &entry = *fEntry;
    fStartOfPrivateDict = quint32(aFontStream.Position());
    while (!aDict.AtEnd()) {
        fStack.Clear();
        int code = -1;
        // Operands beyond 48 end the operands read for one operator.
        while (!aDict.AtEnd() && fStack.Count < TCFFOperandStack::Capacity) {
            const quint8 b0 = aDict.ReadUInt8();
            if (b0 == 30)
                fStack.Push(ReadReal(aDict));
            else if (b0 == 28 || b0 == 29 || (b0 >= 32 && b0 <= 254))
                fStack.Push(ReadInteger(b0, aDict));
            else {
                code = b0 == 12 ? CFFEscape(aDict.ReadUInt8()) : b0;
                break;
            }
        }
        if (code < 0)
            break;
        const TCFFPrivateDictOperator op = PrivateDictOperatorFromCode(code);
        if (op == pdoUnknown) {
            if (code >= CFFEscape(0))
                RaiseFontExceptionFmt(QStringLiteral("Wrong DICT bytes %d %d"), {12, code - CFFEscape(0)});
            RaiseFontExceptionFmt(QStringLiteral("Wrong DICT byte %d"), {code});
        }
        switch (op) {
        case pdoBlueScale:
            entry.fBlueScale = fStack.Shift();
            break;
        case pdoForceBold:
            entry.fForceBold = rounded(fStack.Shift()) == 1;
            break;
        case pdoSubrs: {
            // Subrs counts from the start of the Private DICT: 60 in a DICT at 2000 means 2060.
            const qint64 at = qint64(fStartOfPrivateDict) + qint64(fStack.Shift());
            if (at < 0 || at > aFontStream.Size())
                RaiseFontException(QStringLiteral("Invalid CFF Subrs offset"));
            aFontStream.Seek(at);
            entry.fSubr.LoadFromStream(aFontStream);
            // The bias depends on the number of subroutines, so it follows the load.
            entry.fSubr.CalculateBias(entry.fCharStringType);
            break;
        }
        case pdoDefaultWidthX:
            entry.fDefaultWidthX = rounded(fStack.Shift());
            break;
        case pdoNominalWidthX:
            entry.fNominalWidthX = rounded(fStack.Shift());
            break;
        // Known operators without a case here are read past, and the entry keeps its values.
        default:
            break;
        }
    }
}

void TCFFPrivateDICT::SaveToStream(TByteWriter &aWriter)
{
    const TCFFFontEntry &entry = *fEntry;
    fStartOfPrivateDict = quint32(aWriter.Position());
    // BlueValues [-15 0]: its operands are deltas, so the zone's top is
    // written as its distance from the bottom.
    WriteInteger(aWriter, -15);
    WriteInteger(aWriter, 15);
    aWriter.WriteUInt8(6);
    const auto escape = [&aWriter](int aSecond) {
        aWriter.WriteUInt8(12);
        aWriter.WriteUInt8(quint8(aSecond));
    };
    if (entry.fBlueScale != kDefaultBlueScale) {
        WriteReal(aWriter, entry.fBlueScale);
        escape(9);
    }
    if (entry.fBlueShift != 7) {
        WriteReal(aWriter, entry.fBlueShift);
        escape(10);
    }
    if (entry.fBlueFuzz != 1) {
        WriteReal(aWriter, entry.fBlueFuzz);
        escape(11);
    }
    if (entry.fExpansionFactor != 0.06) {
        WriteReal(aWriter, entry.fExpansionFactor);
        escape(18);
    }
    // SaveWidth leaves out widths equal to fDefaultWidthX and writes others as differences from
    // fNominalWidthX, so both must still hold the values used for the charstrings. CFF's default
    // for each is 0.
    if (entry.fDefaultWidthX != 0) {
        WriteInteger(aWriter, entry.fDefaultWidthX);
        aWriter.WriteUInt8(20);
    }
    if (entry.fNominalWidthX != 0) {
        WriteInteger(aWriter, entry.fNominalWidthX);
        aWriter.WriteUInt8(21);
    }
    if (entry.fForceBold) {
        WriteInteger(aWriter, 1);
        escape(14);
    }
}

} // namespace vt
