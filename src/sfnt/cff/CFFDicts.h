// The DICT readers and writers of a CFF font entry: TCFFTopDICT for a Top DICT
// or a Font DICT of an FDArray, TCFFPrivateDICT for a Private DICT. Both are
// short-lived and fill or read the entry they are made for.
#pragma once

#include "sfnt/cff/CFFObject.h"
#include "sfnt/cff/CFFOperandStack.h"

namespace vt {

class TAbstractCFFDict : public TCFFObject {
public:
    using TCFFObject::TCFFObject;
    // aFontStream is the table (offsets are its positions); aDict the DICT.
    virtual void LoadFromStream(TByteReader &aFontStream, TByteReader &aDict) = 0;
    void LoadFromStream(TByteReader &aReader) override { LoadFromStream(aReader, aReader); }

protected:
    // Reads operands onto fStack up to the next operator and returns its
    // code (3072 + second byte for escapes); -1 at the end of aDict.
    int ReadOperator(TByteReader &aDict);
    TCFFOperandStack fStack;
};

class TCFFTopDICT : public TAbstractCFFDict {
public:
    using TAbstractCFFDict::TAbstractCFFDict;

    qint64 fOffsetCharSet = 0, fOffsetCharStrings = 0, fOffsetFDArray = 0, fOffsetFDSelect = 0;
    qint64 vOffsetCharset = 0, vOffsetCharStrings = 0, vOffsetPrivate = 0;

    void LoadFromStream(TByteReader &aFontStream, TByteReader &aDict) override;
    // Needs the entry's save streams and the font's String INDEX and global
    // subroutine streams sizes.
    void SaveToStream(TByteWriter &aWriter) override;
    void SaveToStream(TByteWriter &aWriter, qint64 aAssumedOffset, qint64 aStringIndexSize, qint64 aGlobalSubrsSize);

private:
    void processOperator(int aCode, TByteReader &aFontStream);
    void loadBlocks(TByteReader &aFontStream);
    void writeString(TByteWriter &aWriter, const QString &aText, int aCode);
};

class TCFFPrivateDICT : public TAbstractCFFDict {
public:
    using TAbstractCFFDict::TAbstractCFFDict;

    quint32 fStartOfPrivateDict = 0;

    // aFontStream stands at the Private DICT's first byte.
    void LoadFromStream(TByteReader &aFontStream, TByteReader &aDict) override;
    void SaveToStream(TByteWriter &aWriter) override;
};

} // namespace vt
