// The object model of the PDF reader: the values of a PDF file (numbers,
// names, strings, arrays, dictionaries, streams, references) and one entry of
// the cross-reference information with the object it resolves to. The
// document (PSDocument.h) resolves references; dictionaries reach it through
// the back pointer they are parsed with.
#pragma once

#include "formats/artwork/PDFUnit.h"

#include <QByteArray>
#include <memory>
#include <vector>

namespace vt {

class TPSDocument;
class TDictionary;
class TObjectValue;

enum class TObjectType {
    otNotProcessed,
    otUnknown,
    otNotSupported,
    otBoolean,
    otNumeric,
    otString,
    otName,
    otArray,
    otDictionary,
    otStream,
    otNull,
    otIndirectReference
};

enum class TEntryType { etUnsupported, etFree, etInUse, etCompressed };

using TNumberObject = PDFUnit::TNumberToken;

struct TObjectInfo {
    int ObjectID = -1;
    int GenerationID = -1;
};

class TArrayObject {
public:
    int Count() const { return int(fValues.size()); }
    const TObjectValue &Get(int aIndex) const { return *fValues[size_t(aIndex)]; }
    // Parses an array at the offset (at its "["); false when there is none.
    bool Fill(TPSDocument *aDocument, const QByteArray &aStream, qsizetype &aOffset, int aDepth);

private:
    std::vector<std::unique_ptr<TObjectValue>> fValues;
};

class TObjectValue {
public:
    TObjectType ObjectType = TObjectType::otNotProcessed;
    // A name without its slash, or the raw bytes between a string's brackets.
    QByteArray ValueName;
    TNumberObject ValueNumeric;
    bool ValueBoolean = false;
    TArrayObject ValueArray;
    std::unique_ptr<TDictionary> ValueDictionary;
    // The first byte of a stream's data in its source.
    qsizetype StreamOffset = 0;
    TObjectInfo IndirectObject;
};

struct TDictionaryEntry {
    QByteArray Key;
    std::unique_ptr<TObjectValue> Value;
};

class TDictionary {
public:
    explicit TDictionary(TPSDocument *aDocument) : fDocument(aDocument) {}

    int Count() const { return int(fEntries.size()); }
    const TDictionaryEntry &Get(int aIndex) const { return fEntries[size_t(aIndex)]; }
    // At "<<": the entries up to the matching ">>".
    bool Parse(const QByteArray &aStream, qsizetype &aOffset, int aDepth);

    // The value of the last entry of the key, or null.
    const TObjectValue *Value(const QByteArray &aKey) const;
    // The last entry of the key with a value of that kind; an integer may
    // also be a reference to an integer object.
    bool ValueAsName(const QByteArray &aKey, QByteArray &aValue) const;
    bool ValueAsInteger(const QByteArray &aKey, qint64 &aValue) const;
    // The first entry of the key holding a direct array.
    const TArrayObject *ValueAsArray(const QByteArray &aKey) const;
    const TDictionary *ValueAsDictionary(const QByteArray &aKey) const;
    bool ValueAsIndirectReference(const QByteArray &aKey, TObjectInfo &aValue) const;

private:
    const TObjectValue *last(const QByteArray &aKey, TObjectType aType) const;

    TPSDocument *fDocument;
    std::vector<TDictionaryEntry> fEntries;
};

// One cross-reference entry and the object it resolves to.
class TPSObject {
public:
    TEntryType EntryType = TEntryType::etUnsupported;
    int ObjectID = -1;
    int GenerationID = 0;
    int ObjectStreamID = -1;
    qsizetype Offset = 0;
    int StreamIndex = 0;
    TObjectValue ObjectValue;
    // The decoded data of a stream object.
    QByteArray DecodedData;
    // The /Root of a cross-reference stream.
    TObjectInfo Root;
    // The objects unpacked from this object stream, in header order; not owned.
    std::vector<TPSObject *> StreamObjects;
};

// Parses one value at the offset; false when none stands there. Nesting
// beyond aDepth levels is no value.
bool ParseValue(TPSDocument *aDocument, const QByteArray &aStream, qsizetype &aOffset, TObjectValue &aValue,
                int aDepth);

} // namespace vt
