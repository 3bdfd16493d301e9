// The element tree the UFO and GLIF readers walk: a document read whole by
// a stream reader into one array of nodes. It answers the questions the
// platform's DOM answers, under the same names (tagName, text,
// firstChildElement, nextSiblingElement, attribute), and like the DOM it
// drops text that is only whitespace; it only reads, and a UFO of thousands
// of small files reads several times faster than through the DOM.
#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;

namespace vt {

using TXmlAttributes = QList<std::pair<QString, QString>>;

struct TXmlNode {
    QString Name;   // empty for a text node
    QString Text;   // the text of a text node
    TXmlAttributes Attributes;
    int FirstChild = -1;
    int NextSibling = -1;
};

using TXmlNodes = std::vector<TXmlNode>;

// A handle of one element; it keeps its document alive. A null element
// answers empty texts and null relatives.
class TXmlElement {
public:
    TXmlElement() = default;
    TXmlElement(std::shared_ptr<const TXmlNodes> aNodes, int aIndex) : fNodes(std::move(aNodes)), fIndex(aIndex) {}

    bool isNull() const { return fIndex < 0; }
    QString tagName() const { return isNull() ? QString() : node().Name; }
    // The text of every text node below the element, in document order.
    QString text() const;
    // The first child element (of that name, when one is given).
    TXmlElement firstChildElement(const QString &aName = QString()) const;
    TXmlElement nextSiblingElement() const;
    bool hasAttribute(const QString &aName) const { return findAttribute(aName) != nullptr; }
    QString attribute(const QString &aName, const QString &aDefault = QString()) const;

private:
    const TXmlNode &node() const { return (*fNodes)[size_t(fIndex)]; }
    const QString *findAttribute(const QString &aName) const;
    TXmlElement elementFrom(int aIndex, const QString &aName) const;
    void appendText(int aIndex, QString &aText) const;

    std::shared_ptr<const TXmlNodes> fNodes;
    int fIndex = -1;
};

// The document element of a well-formed document; null when the bytes are
// not one. UTF-8 documents without entity declarations (every UFO and GLIF
// file in practice) are read by a scanner of their own; any other document
// goes through the platform's stream reader, which also decides about the
// ones the scanner does not take. aError, when given, receives the reason a
// document is refused, with its line and column.
TXmlElement ReadXmlDocument(QIODevice &aDevice, QString *aError = nullptr);

} // namespace vt
