// TPSDocument: just enough of a PDF file to import its artwork. It follows the
// cross-reference information (classic tables with their trailers, or one
// cross-reference stream), resolves objects on demand, decodes streams and
// walks the page tree to the first page, whose decoded content, box and
// Illustrator private data it delivers. It does not render, decrypt or repair.
//
// Files are untrusted: offsets, lengths and widths are checked against the
// data, and every chain the file can close into a loop (/Prev, first kids,
// object streams, nested values) is bounded; such a file delivers nothing.
#pragma once

#include "formats/artwork/PSObjects.h"

#include <QHash>
#include <QString>

namespace vt {

class TPSDocument {
public:
    TPSDocument() { Clear(); }
    TPSDocument(const TPSDocument &) = delete;
    TPSDocument &operator=(const TPSDocument &) = delete;

    void Clear();
    void LoadFromFile(const QString &aFileName);
    // A corrupt Flate stream raises EZDecompressionError.
    void LoadFromStream(const QByteArray &aData);

    int Count() const { return int(fObjects.size()); }
    TPSObject &Get(int aIndex) const { return *fObjects[size_t(aIndex)]; }
    const QByteArray &Header() const { return fHeader; }
    TObjectInfo Root() const { return fRoot; }
    TObjectInfo Encrypt() const { return fEncrypt; }

    const QByteArray &ContentsStream() const { return fContents; }
    const QByteArray &IllustratorStream() const { return fIllustrator; }
    bool BoundingBoxValid() const { return fBoxValid; }
    double BoundingBoxLeft() const { return fBoxLeft; }
    double BoundingBoxBottom() const { return fBoxBottom; }
    double BoundingBoxRight() const { return fBoxRight; }
    double BoundingBoxTop() const { return fBoxTop; }

    void ProcessAllObjects();
    // Parses and decodes the entry's object once.
    void ValueRequired(TPSObject &aObject);
    // The entry of that number and generation, or for a compressed one the
    // object unpacked from its object stream; null when there is none.
    TPSObject *FindObject(const TObjectInfo &aInfo);
    // The resolved value of the object, or null.
    const TObjectValue *ResolvedValue(const TObjectInfo &aInfo);
    // The value a dictionary entry holds: itself, or what its reference
    // resolves to.
    const TObjectValue *Dereferenced(const TObjectValue &aValue);

private:
    // An entry unless one of that number exists: the newest section is read
    // first, so its definition wins.
    void addEntry(qint64 aNumber, TEntryType aType, qint64 aValue1, qint64 aValue2);
    TPSObject *entry(int aNumber) const;
    bool readClassicSections(qsizetype aOffset);
    // False when the whole load must end.
    bool readClassicSection(qsizetype &aPos);
    void readTrailer(qsizetype aPos);
    void readXrefStream(TPSObject &aObject);
    void readStreamData(TPSObject &aObject);
    void unpackObjectStream(TPSObject &aObject);

    void processCatalog();
    void processPages(const TObjectInfo &aPages, int aDepth);
    void processPageTreeNode(const TObjectInfo &aNode, int aDepth);
    void processPage(const TDictionary &aPage);
    void readPageBox(const TDictionary &aPage);
    void readContents(const TDictionary &aPage);
    void readIllustratorData(const TDictionary &aPage);
    // The decoded data of the stream a value refers to; false when it is no
    // reference to a stream.
    bool referencedStream(const TObjectValue &aValue, QByteArray &aData);
    const TDictionary *referencedDictionary(const TObjectValue *aValue);

    QByteArray fData;
    std::vector<std::unique_ptr<TPSObject>> fObjects;
    QHash<int, int> fIndexOfNumber;
    QByteArray fHeader;
    TObjectInfo fRoot;
    TObjectInfo fEncrypt;
    QByteArray fContents;
    QByteArray fIllustrator;
    bool fBoxValid = false;
    double fBoxLeft = 0;
    double fBoxBottom = 0;
    double fBoxRight = 0;
    double fBoxTop = 0;
    int fResolveDepth = 0;
    QList<int> fVisitedPageNodes;
};

} // namespace vt
