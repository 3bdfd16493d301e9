// The element tree of the UFO readers: its own scanner and the stream
// reader it falls back on must read every document alike, and both drop
// whitespace-only text as the DOM does.
#include "formats/ufo/UFOXmlTree.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace vt {
namespace {

// A null element coming back stands for a document that could not be read; the tests below tell
// refusal from success by that alone.
TXmlElement read(const QByteArray &aBytes)
{
    // The bytes go in before the buffer is opened, since QBuffer ignores setData while it is open.
    QBuffer buffer;
    buffer.setData(aBytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadXmlDocument(buffer);
}

// The element as one line: name, attributes, text children in brackets.
QString shape(const TXmlElement &aElement)
{
    // text() takes in the text of the whole subtree, so a parent repeats what its children hold: a
    // dict with key "a" and string " x " gives dict[a x ](key[a])(string[ x ]).
    QString line = aElement.tagName() + u'[' + aElement.text() + u']';
    for (TXmlElement child = aElement.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        line += u'(' + shape(child) + u')';
    return line;
}

TEST(UFOXmlTree, DocumentsReadAsTheDomReadsThem)
{
    struct TCase {
        const char *label;
        QByteArray xml;
        QString shape; // empty: not well-formed
    };
    // In the second case &#x41; and &#66; are A and B by code point, and the carriage return and
    // line feed become one line feed. In the third the blanks on both sides of b are dropped,
    // while the blank in the CDATA section stays. The comment case drops the blank after the
    // comment because it is a text run of its own, apart from "x".
    const QList<TCase> cases{
        {"plist with its document type",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n  <dict>\n    <key>a</key>\n"
         "    <string> x </string>\n  </dict>\n</plist>\n",
         "plist[a x ](dict[a x ](key[a])(string[ x ]))"},
        {"references and line ends", "<a>&lt;&amp;&#x41;&#66;\r\nz</a>", "a[<&AB\nz]"},
        {"whitespace-only text goes, CDATA stays", "<a> <b/> <![CDATA[ ]]></a>", "a[ ](b[])"},
        {"a comment splits text", "<a>x<!-- c --> </a>", "a[x]"},
        {"non-ASCII text and a byte-order mark", "\xEF\xBB\xBF<a>\xC3\xA9</a>", "a[\u00E9]"},
        {"Latin-1 by declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>", "a[\u00E9]"},
        {"an entity of an internal subset", "<!DOCTYPE a [<!ENTITY e \"v\">]><a>&e;</a>", "a[v]"},
        {"unclosed element", "<a><b></a>", ""},
        {"unknown entity", "<a>&nbsp;</a>", ""},
        {"two document elements", "<a/><b/>", ""},
        {"a repeated attribute", "<a x=\"1\" x=\"2\"/>", ""},
        {"text after the document", "<a/>x", ""},
        {"invalid UTF-8", "<a>\xC3</a>", ""},
        {"nested past any plist", QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300), ""},
        {"nested past any plist, read by the stream reader",
         "<!DOCTYPE a [<!ENTITY e \"v\">]>" + QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300), ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.label);
        const TXmlElement root = read(c.xml);
        // An empty shape can't be mistaken for a real one, as shape() writes at least the
        // brackets.
        if (c.shape.isEmpty())
            EXPECT_TRUE(root.isNull()) << shape(root).toStdString();
        else
            EXPECT_EQ(shape(root), c.shape);
    }
}

TEST(UFOXmlTree, AttributesKeepTheirValuesAndDefaults)
{
    // A literal tab or line feed in an attribute value is normalized to a space, as XML asks.
    const TXmlElement point = read("<point x='1&amp;2' y=\"a\tb\nc\" type=\"\"/>");
    EXPECT_EQ(point.attribute(QStringLiteral("x")), QStringLiteral("1&2"));
    EXPECT_EQ(point.attribute(QStringLiteral("y")), QStringLiteral("a b c"));
    // An attribute with an empty value is still present; the default is for a missing one.
    EXPECT_TRUE(point.hasAttribute(QStringLiteral("type")));
    EXPECT_FALSE(point.hasAttribute(QStringLiteral("smooth")));
    EXPECT_EQ(point.attribute(QStringLiteral("smooth"), QStringLiteral("no")), QStringLiteral("no"));
    EXPECT_TRUE(point.firstChildElement().isNull());
    EXPECT_TRUE(point.nextSiblingElement().isNull());
    const TXmlElement root = read("<a><b/><c/><b n=\"2\"/></a>");
    // The lookup by name passes over the first b to reach c.
    EXPECT_EQ(root.firstChildElement(QStringLiteral("c")).tagName(), QStringLiteral("c"));
    EXPECT_TRUE(root.firstChildElement(QStringLiteral("d")).isNull());
}

} // namespace
} // namespace vt
