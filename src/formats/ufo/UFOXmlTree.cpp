/*
 * Reads an XML document into a flat vector of nodes and gives access to it through light element
 * handles. Nodes refer to each other by index, a negative index meaning none, and a node with an
 * empty name holds text. ReadXmlDocument first tries a small scanner on the decoded UTF-8 text
 * and, if that refuses, starts afresh with Qt's stream reader on the same bytes. Both drive the
 * same tree builder, whose Open, Characters and Close calls must follow document order. The root
 * element is node 0, and the handles share ownership of the vector.
 */
#include "formats/ufo/UFOXmlTree.h"

#include <QIODevice>
#include <QStringDecoder>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>

namespace vt {

QString TXmlElement::text() const
{
    QString text;
    if (!isNull())
        appendText(node().FirstChild, text);
    return text;
}

// Joins the text of the whole subtree in document order: <a>x<b>y</b>z</a> gives "xyz". Siblings
// are walked in the loop and only children recurse, so the stack use grows with nesting depth,
// which kMaxDepth bounds.
void TXmlElement::appendText(int aIndex, QString &aText) const
{
    for (int i = aIndex; i >= 0; i = (*fNodes)[size_t(i)].NextSibling) {
        const TXmlNode &child = (*fNodes)[size_t(i)];
        if (child.Name.isEmpty())
            aText += child.Text;
        else
            appendText(child.FirstChild, aText);
    }
}

// The search includes aIndex itself, so callers pass the first candidate. Text nodes are skipped,
// and an empty aName accepts any element. No match gives a null element, which ends the callers'
// loops.
TXmlElement TXmlElement::elementFrom(int aIndex, const QString &aName) const
{
    for (int i = aIndex; i >= 0; i = (*fNodes)[size_t(i)].NextSibling) {
        const QString &name = (*fNodes)[size_t(i)].Name;
        if (!name.isEmpty() && (aName.isEmpty() || name == aName))
            return TXmlElement(fNodes, i);
    }
    return TXmlElement();
}

TXmlElement TXmlElement::firstChildElement(const QString &aName) const
{
    return isNull() ? TXmlElement() : elementFrom(node().FirstChild, aName);
}

TXmlElement TXmlElement::nextSiblingElement() const
{
    return isNull() ? TXmlElement() : elementFrom(node().NextSibling, QString());
}

// Returns a pointer into the node's own attribute list, which lets a caller tell a missing
// attribute from an empty one. It must not be used after the tree is gone.
const QString *TXmlElement::findAttribute(const QString &aName) const
{
    if (isNull())
        return nullptr;
    for (const auto &[name, value] : node().Attributes)
        if (name == aName)
            return &value;
    return nullptr;
}

// The default stands in only for a missing attribute; one present with an empty value returns that
// empty value.
QString TXmlElement::attribute(const QString &aName, const QString &aDefault) const
{
    const QString *value = findAttribute(aName);
    return value ? *value : aDefault;
}

namespace {

// Property lists and glyphs nest a few levels; a document nested deeper than
// this is refused rather than walked by the recursive text reading.
constexpr size_t kMaxDepth = 256;

// Builds the nodes: each new node is linked as the last child of the open
// element, and runs of character data become one text node unless they are
// only whitespace.
class TXmlTreeBuilder {
public:
    explicit TXmlTreeBuilder(TXmlNodes &aNodes) : fNodes(aNodes) {}

    void Open(const QString &aName, TXmlAttributes aAttributes)
    {
        // Pending text is stored while the parent is still innermost, so it becomes the sibling
        // before this element.
        Flush();
        // The check runs before the push, so 256 nested elements pass and the 257th sets the flag.
        // The flag stays set, and Complete then refuses the whole document.
        fTooDeep = fTooDeep || fOpen.size() >= kMaxDepth;
        const int index = add(TXmlNode{aName, QString(), std::move(aAttributes)});
        fOpen.push_back(index);
        // fLastChild runs parallel to fOpen; -1 marks an element that has no child yet.
        fLastChild.push_back(-1);
    }
    // Trailing text is flushed first so that it lands inside the element being closed. An element
    // must be open: the scanner makes sure by matching the end tag against OpenName.
    void Close()
    {
        Flush();
        fOpen.pop_back();
        fLastChild.pop_back();
    }
    bool Complete() const { return fOpen.empty() && !fNodes.empty() && !fTooDeep; }
    // The name of the innermost open element; empty when none is open.
    const QString &OpenName() const
    {
        static const QString kNone;
        return fOpen.empty() ? kNone : fNodes[size_t(fOpen.back())].Name;
    }
    // A CDATA section is a node of its own, kept even when blank.
    void Characters(QStringView aText, bool aCData)
    {
        // Ordinary text waiting here is flushed first, so its blank test does not take in the
        // CDATA text. The second flush keeps later text out of the CDATA node. An empty section
        // still adds no node.
        if (aCData)
            Flush();
        fText += aText;
        fKeep = aCData;
        if (aCData)
            Flush();
    }
    void Flush()
    {
        // Text outside the root is dropped here, which keeps the root at index 0. Blank runs, such
        // as the indentation between elements, are dropped too, but other runs keep their
        // surrounding blanks.
        if (!fText.isEmpty() && !fOpen.empty() && (fKeep || !fText.trimmed().isEmpty()))
            add(TXmlNode{QString(), fText, {}});
        fText.clear();
        fKeep = false;
    }

private:
    // Appends the node and links it under the innermost open element. Indices are used because
    // push_back may move the nodes. The first child is hung on the parent, later ones on the
    // previous sibling, so adding takes no walk along the list.
    int add(TXmlNode aNode)
    {
        const int index = int(fNodes.size());
        fNodes.push_back(std::move(aNode));
        if (!fOpen.empty()) {
            int &last = fLastChild.back();
            if (last < 0)
                fNodes[size_t(fOpen.back())].FirstChild = index;
            else
                fNodes[size_t(last)].NextSibling = index;
            last = index;
        }
        return index;
    }

    TXmlNodes &fNodes;
    std::vector<int> fOpen;
    std::vector<int> fLastChild;
    QString fText;
    bool fKeep = false;
    bool fTooDeep = false;
};

// A scanner for the documents UFO sources are made of: UTF-8, elements,
// attributes, text with the predefined and numeric character references,
// CDATA, comments, processing instructions and a document type without an
// internal subset. It answers false, having built nothing usable, for
// anything else or anything malformed; the stream reader then reads the
// document again and has the last word.
class TXmlScanner {
public:
    TXmlScanner(QStringView aText, TXmlTreeBuilder &aBuilder) : fText(aText), fBuilder(aBuilder) {}

    // Each round consumes one text run or one piece of markup, and the first refusal ends the
    // scan. An empty document never sets fRootSeen and is refused as well.
    bool Scan()
    {
        while (fPos < fText.size()) {
            if (fText[fPos] != u'<') {
                if (!text())
                    return false;
            } else if (!markup()) {
                return false;
            }
        }
        fBuilder.Flush();
        return fRootSeen && fBuilder.Complete();
    }

private:
    bool startsWith(QLatin1StringView aPrefix) const { return fText.mid(fPos).startsWith(aPrefix); }

    // Skips past aEnd; false when it never comes.
    bool skipPast(QLatin1StringView aEnd)
    {
        const qsizetype end = fText.indexOf(aEnd, fPos);
        if (end < 0)
            return false;
        fPos = end + aEnd.size();
        return true;
    }

    bool markup()
    {
        if (startsWith(QLatin1StringView("<?"))) {
            // Flushing at a comment or instruction splits the text around it into separate nodes,
            // which text() joins again.
            fBuilder.Flush();
            const qsizetype start = fPos;
            if (!skipPast(QLatin1StringView("?>")))
                return false;
            return declarationIsUtf8(fText.mid(start, fPos - start));
        }
        if (startsWith(QLatin1StringView("<!--"))) {
            fBuilder.Flush();
            return skipPast(QLatin1StringView("-->"));
        }
        if (startsWith(QLatin1StringView("<![CDATA["))) {
            // Moves past the nine characters of the opening mark. The content is passed on
            // undecoded, since references have no meaning inside CDATA.
            fPos += 9;
            const qsizetype end = fText.indexOf(QLatin1StringView("]]>"), fPos);
            if (end < 0 || !fRootSeen || fBuilder.OpenName().isEmpty())
                return false;
            fBuilder.Characters(fText.mid(fPos, end - fPos), true);
            fPos = end + 3;
            return true;
        }
        if (startsWith(QLatin1StringView("<!DOCTYPE"))) {
            const qsizetype end = fText.indexOf(u'>', fPos);
            // An internal subset may declare entities: the stream reader's.
            if (end < 0 || fText.mid(fPos, end - fPos).contains(u'['))
                return false;
            fPos = end + 1;
            return true;
        }
        if (startsWith(QLatin1StringView("</")))
            return endTag();
        // Whatever is left is tried as a start tag. Another declaration such as <!ELEMENT fails
        // there because '!' cannot begin a name.
        return startTag();
    }

    // The encoding of an XML declaration, when it names one, is UTF-8.
    static bool declarationIsUtf8(QStringView aDeclaration)
    {
        if (!aDeclaration.startsWith(QLatin1StringView("<?xml ")))
            return true;
        const qsizetype at = aDeclaration.indexOf(QLatin1StringView("encoding"));
        if (at < 0)
            return true;
        // For encoding="utf-8" the rest begins at the equals sign. Dropping that sign and then the
        // quote leaves five characters, "utf-8", to compare without regard to case. UTF-16 yields
        // "UTF-1" and is refused.
        const QStringView rest = aDeclaration.mid(at + 8).trimmed();
        return rest.startsWith(u'=')
               && (rest.mid(1).trimmed().mid(1, 5).compare(QLatin1StringView("UTF-8"), Qt::CaseInsensitive) == 0);
    }

    static bool nameStart(QChar c) { return c.isLetter() || c == u'_' || c == u':'; }
    static bool nameChar(QChar c) { return nameStart(c) || c.isDigit() || c == u'-' || c == u'.'; }

    // Returns an empty view when no name starts here. Names are limited to ASCII: at any other
    // character the name stops, the caller finds neither a blank nor the expected sign, and the
    // document goes to the stream reader.
    QStringView name()
    {
        const qsizetype start = fPos;
        if (fPos >= fText.size() || !nameStart(fText[fPos]) || fText[fPos].unicode() > 0x7F)
            return {};
        while (fPos < fText.size() && nameChar(fText[fPos]) && fText[fPos].unicode() <= 0x7F)
            ++fPos;
        return fText.mid(start, fPos - start);
    }

    void skipBlanks()
    {
        while (fPos < fText.size() && (fText[fPos] == u' ' || fText[fPos] == u'\t' || fText[fPos] == u'\n' || fText[fPos] == u'\r'))
            ++fPos;
    }

    // Element and attribute names repeat in every file: one string each.
    QString intern(QStringView aName)
    {
        // A linear search suits the small set of distinct names. Returning a known string shares
        // its data instead of allocating a new copy.
        for (const QString &known : std::as_const(fNames))
            if (known == aName)
                return known;
        fNames.append(aName.toString());
        return fNames.last();
    }

    bool startTag()
    {
        if (fRootSeen && fBuilder.OpenName().isEmpty())
            return false; // a second document element
        ++fPos;
        const QStringView tag = name();
        if (tag.isEmpty())
            return false;
        TXmlAttributes attributes;
        for (;;) {
            const qsizetype before = fPos;
            skipBlanks();
            if (fPos >= fText.size())
                return false;
            if (fText[fPos] == u'>' || startsWith(QLatin1StringView("/>")))
                break;
            // Nothing was skipped, so an attribute follows the tag name or the previous value
            // without a blank, as in a="1"b="2", which is malformed.
            if (fPos == before)
                return false;
            const QStringView attribute = name();
            skipBlanks();
            if (attribute.isEmpty() || fPos >= fText.size() || fText[fPos] != u'=')
                return false;
            ++fPos;
            skipBlanks();
            if (fPos >= fText.size() || (fText[fPos] != u'"' && fText[fPos] != u'\''))
                return false;
            const QChar quote = fText[fPos++];
            const qsizetype end = fText.indexOf(quote, fPos);
            if (end < 0)
                return false;
            QString value;
            if (!decode(fText.mid(fPos, end - fPos), true, value))
                return false;
            fPos = end + 1;
            // XML forbids the same attribute twice in one tag.
            for (const auto &known : std::as_const(attributes))
                if (known.first == attribute)
                    return false;
            attributes.append({intern(attribute), value});
        }
        fRootSeen = true;
        fBuilder.Open(intern(tag), std::move(attributes));
        // The loop above stopped at either ">" or "/>". An empty element is opened and closed at
        // once, and both characters of its ending are skipped.
        if (fText[fPos] == u'/') {
            fBuilder.Close();
            fPos += 2;
        } else {
            ++fPos;
        }
        return true;
    }

    bool endTag()
    {
        fPos += 2;
        const QStringView tag = name();
        skipBlanks();
        // Comparing with the innermost open element catches wrong nesting: in <a><b></a> the open
        // name is b when the tag for a arrives. It also refuses an end tag with nothing open.
        if (tag.isEmpty() || fPos >= fText.size() || fText[fPos] != u'>' || fBuilder.OpenName() != tag)
            return false;
        ++fPos;
        fBuilder.Close();
        return true;
    }

    bool text()
    {
        qsizetype end = fText.indexOf(u'<', fPos);
        if (end < 0)
            end = fText.size();
        const QStringView run = fText.mid(fPos, end - fPos);
        fPos = end;
        // Outside the root only blanks are allowed, such as the line break after the declaration.
        if (fBuilder.OpenName().isEmpty())
            return run.trimmed().isEmpty();
        QString value;
        if (!decode(run, false, value))
            return false;
        fBuilder.Characters(value, false);
        return true;
    }

    // Character references resolved and line ends made line feeds; in an
    // attribute every blank of a line end or tab becomes a space.
    static bool decode(QStringView aRun, bool aAttribute, QString &aValue)
    {
        // Most runs hold nothing to change: copied whole.
        const auto plain = [aAttribute](QChar c) {
            return c != u'&' && c != u'<' && c != u'\r' && !(aAttribute && (c == u'\n' || c == u'\t'));
        };
        if (std::all_of(aRun.begin(), aRun.end(), plain)) {
            aValue = aRun.toString();
            return true;
        }
        aValue.reserve(aRun.size());
        for (qsizetype i = 0; i < aRun.size(); ++i) {
            const QChar c = aRun[i];
            // Text runs end before '<', so this concerns attribute values, where XML does not
            // allow the bare character.
            if (c == u'<')
                return false;
            if (c == u'\r') {
                // Skipping the line feed of a CR LF pair makes it a single line end, or a single
                // space in an attribute.
                if (i + 1 < aRun.size() && aRun[i + 1] == u'\n')
                    ++i;
                aValue += aAttribute ? u' ' : u'\n';
            } else if (aAttribute && (c == u'\n' || c == u'\t')) {
                aValue += u' ';
            } else if (c == u'&') {
                // In "A&amp;B" the ampersand is at 1 and the semicolon at 5, so "amp" is looked
                // up. Setting i to 5 lets the loop go on at B. The resolved character is appended
                // directly, so a &#10; in an attribute stays a line feed.
                const qsizetype end = aRun.indexOf(u';', i);
                if (end < 0 || !reference(aRun.mid(i + 1, end - i - 1), aValue))
                    return false;
                i = end;
            } else {
                aValue += c;
            }
        }
        return true;
    }

    // Resolves the name between '&' and ';'. Entities other than the five predefined ones are
    // refused, which leaves them to the stream reader.
    static bool reference(QStringView aName, QString &aValue)
    {
        static const std::pair<const char *, char16_t> kPredefined[] = {
            {"lt", u'<'}, {"gt", u'>'}, {"amp", u'&'}, {"quot", u'"'}, {"apos", u'\''}};
        for (const auto &[name, character] : kPredefined)
            if (aName == QLatin1StringView(name)) {
                aValue += QChar(character);
                return true;
            }
        if (!aName.startsWith(u'#'))
            return false;
        bool ok = false;
        const uint code = aName.startsWith(QLatin1StringView("#x")) ? aName.mid(2).toUInt(&ok, 16)
                                                                    : aName.mid(1).toUInt(&ok, 10);
        // Zero, values beyond the Unicode range and lone surrogates are not characters. "#x41" and
        // "#65" both give 65, the letter A.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        // Code points above 0xFFFF need two QChars; fromUcs4 makes the surrogate pair.
        aValue += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        return true;
    }

    QStringView fText;
    TXmlTreeBuilder &fBuilder;
    qsizetype fPos = 0;
    bool fRootSeen = false;
    QStringList fNames;
};

// Takes the raw bytes so that the reader can work out the encoding itself. Returns a null element
// on failure, with the reason in aError if the caller passed one.
TXmlElement readWithStreamReader(const QByteArray &aBytes, QString *aError)
{
    auto nodes = std::make_shared<TXmlNodes>();
    TXmlTreeBuilder builder(*nodes);
    QXmlStreamReader reader(aBytes);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            TXmlAttributes attributes;
            // Qualified names keep their prefix, as the scanner's names do, so lookups work alike
            // whichever reader built the tree.
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                attributes.append({attribute.qualifiedName().toString(), attribute.value().toString()});
            builder.Open(reader.qualifiedName().toString(), std::move(attributes));
            break;
        }
        case QXmlStreamReader::EndElement: builder.Close(); break;
        case QXmlStreamReader::Characters: builder.Characters(reader.text(), reader.isCDATA()); break;
        // Comments, instructions and the document type end the current text run, just as in the
        // scanner.
        default: builder.Flush(); break;
        }
    }
    if (reader.hasError() || !builder.Complete()) {
        if (aError)
            *aError = reader.hasError() ? QStringLiteral("line %1, column %2: %3")
                                              .arg(reader.lineNumber())
                                              .arg(reader.columnNumber())
                                              .arg(reader.errorString())
                                        : QStringLiteral("line %1: the document ends early").arg(reader.lineNumber());
        return TXmlElement();
    }
    return TXmlElement(std::move(nodes), 0);
}

} // namespace

// Reads the device once, from its current position to the end, so both attempts see the same
// bytes. aError is written only when the stream reader fails as well.
TXmlElement ReadXmlDocument(QIODevice &aDevice, QString *aError)
{
    const QByteArray bytes = aDevice.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    // Bytes that are not valid UTF-8 skip the scanner.
    if (!decoder.hasError()) {
        auto nodes = std::make_shared<TXmlNodes>();
        TXmlTreeBuilder builder(*nodes);
        // A byte-order mark decodes to U+FEFF ahead of the declaration.
        QStringView view(text);
        if (view.startsWith(QChar(0xFEFF)))
            view = view.mid(1);
        // The builder refers to the vector itself, which stays in place when the shared pointer is
        // moved. After a refusal the partly built nodes are discarded with this block.
        if (TXmlScanner(view, builder).Scan())
            return TXmlElement(std::move(nodes), 0);
    }
    return readWithStreamReader(bytes, aError);
}

} // namespace vt
