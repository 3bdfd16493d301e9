// TCFFObject: the base of every piece of a CFF table held in memory, and the
// number encodings shared by DICT data and Type 2 charstrings (integers, reals
// and 16.16 numbers) and the unsigned offsets of 1 to 4 bytes.
#pragma once

#include "model/vocabulary/FontDataTypes.bytes.h"

#include <QByteArray>
#include <QString>

namespace vt {

class TCFFFont;
class TCFFFontEntry;

class TCFFObject {
public:
    TCFFObject(TCFFFont *aParent, TCFFFontEntry *aEntry) : fParent(aParent), fEntry(aEntry) {}
    virtual ~TCFFObject() = default;
    TCFFObject(const TCFFObject &) = delete;
    TCFFObject &operator=(const TCFFObject &) = delete;

    TCFFFont *Parent() const { return fParent; }
    TCFFFontEntry *Entry() const { return fEntry; }

    virtual void Clear() {}
    virtual void LoadFromStream(TByteReader &aReader) = 0;
    virtual void SaveToStream(TByteWriter &aWriter) = 0;

    // aB0 has been read already. Raises FontException "Wrong DICT byte %d"
    // for a byte that starts no integer.
    static qint32 ReadInteger(quint8 aB0, TByteReader &aReader);
    // The byte 30 has been read. Text that does not convert reads as 0.
    static double ReadReal(TByteReader &aReader);
    // The nibble text of a real whose byte 30 has been read; aOk tells
    // whether it converts, aText holds it for the message of a strict reader.
    static double ReadRealText(TByteReader &aReader, bool &aOk, QString &aText);
    // The byte 255 has been read: a signed 16-bit integer part and an
    // unsigned 16-bit fraction.
    static double ReadFixed(TByteReader &aReader);

    // Charstring integer: values outside 16 bits raise "Can't store this value %d".
    static void WriteShortInteger(TByteWriter &aWriter, qint32 aValue);
    // DICT integer in its shortest form.
    static void WriteInteger(TByteWriter &aWriter, qint32 aValue);
    static void WriteLongInteger(TByteWriter &aWriter, qint32 aValue);
    static void WriteReal(TByteWriter &aWriter, double aValue);
    // The shortest text of aValue that reads back within 10 significant
    // digits, in the characters a CFF real holds ("1.5", "6.103515625E-5").
    static QString RealText(double aValue);

    // Sizes other than 1, 2 and 3 mean 4.
    static quint32 ReadOffset(TByteReader &aReader, int aSize);
    static void WriteOffset(TByteWriter &aWriter, int aSize, quint32 aValue);

protected:
    TCFFFont *fParent;
    TCFFFontEntry *fEntry;
};

} // namespace vt
