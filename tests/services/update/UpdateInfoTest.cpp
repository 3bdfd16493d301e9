/*
 * Feeds small versioninfo documents to TUpdateInfo and checks which are read, which are refused
 * and with which message. Document builds the XML around a given body, and kInstaller is one
 * complete installer entry to put into it. The first test goes through the refusals, the second
 * through the values that a document leaves behind.
 */
#include "services/update/UpdateInfo.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

// A null aVersion leaves the attribute out, which makes the "no version" case. The parts are
// joined without escaping, so callers pass text that is already valid XML.
QByteArray Document(const QByteArray &aRoot, const QByteArray &aVersion, const QByteArray &aBody)
{
    return "<?xml version=\"1.0\"?><" + aRoot + (aVersion.isNull() ? QByteArray() : " version=\"" + aVersion + "\"") +
           ">" + aBody + "</" + aRoot + ">";
}

const QByteArray kInstaller = "<installer id=\"2\" version=\"99.1\"><url>https://h/a.tar.gz</url>"
                              "<signature>ABC</signature><nocache>7</nocache></installer>";

TEST(UpdateInfoTest, DocumentsAreReadOrRefusedWithTheirMessage)
{
    struct Case {
        const char *Name;
        QByteArray Xml;
        const char *Error; // empty: read
        // Compared only when the document is read; for a refused one the value plays no part.
        bool HasUpdates;
    };
    const QByteArray full = "<haveupdate>true</haveupdate><updateinfo>\n  [h2]New[/h2]  \n</updateinfo>";
    // Each refused case breaks one thing in an otherwise complete document. The haveupdate text is
    // compared with its case, so "True" is read without error but reports no update. One
    // incomplete installer refuses the whole document.
    const Case cases[] = {
        {"root foo", Document("foo", "0.1", full), "Invalid versioninfo format", false},
        {"version 0.2", Document("versioninfo", "0.2", full), "Unsupported versioninfo format", false},
        {"no version", Document("versioninfo", QByteArray(), full), "Unsupported versioninfo format", false},
        {"no updateinfo", Document("versioninfo", "0.1", "<haveupdate>true</haveupdate>"),
         "Invalid versioninfo format", false},
        {"empty haveupdate", Document("versioninfo", "0.1", "<haveupdate/><updateinfo>x</updateinfo>"),
         "Invalid versioninfo format", false},
        {"True is no update", Document("versioninfo", "0.1", "<haveupdate>True</haveupdate><updateinfo>x</updateinfo>"),
         "", false},
        {"true", Document("versioninfo", "0.1", full + kInstaller), "", true},
        {"installer without url",
         Document("versioninfo", "0.1", full + "<installer id=\"1\" version=\"2\"><signature>a</signature></installer>"),
         "Invalid versioninfo format", false},
        {"installer without id",
         Document("versioninfo", "0.1", full + "<installer version=\"2\"><url>u</url><signature>a</signature></installer>"),
         "Invalid versioninfo format", false},
    };
    for (const Case &c : cases) {
        TUpdateInfo info;
        try {
            info.LoadFromBytes(c.Xml);
            // Reached only when loading did not throw, so a case that expects a message fails here
            // if its document is read after all.
            EXPECT_STREQ(c.Error, "") << c.Name;
            EXPECT_EQ(info.HasUpdates(), c.HasUpdates) << c.Name;
        } catch (const EUpdateInfoError &e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.Error)) << c.Name;
        }
    }
}

TEST(UpdateInfoTest, TextIsTrimmedAndInstallersAreFoundById)
{
    TUpdateInfo info;
    // The text sits in a CDATA section with line breaks and blanks at both ends; these must go
    // while the markup in brackets stays as it is.
    info.LoadFromBytes(Document("versioninfo", "0.1",
                                "<haveupdate>true</haveupdate><updateinfo><![CDATA[\n [j=install$2]get[/j] \n]]></updateinfo>" +
                                    kInstaller +
                                    "<installer id=\"x\" version=\"1\"><url>u</url><signature>s</signature></installer>"));
    EXPECT_EQ(info.UpdateText(), QStringLiteral("[j=install$2]get[/j]"));
    ASSERT_EQ(info.Installers().size(), 2u);
    // The argument is the id from the document, not a position: id 2 belongs to the first entry
    // here.
    const TInstallerInfo *two = info.GetInstallerInfo(2);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->URL, QStringLiteral("https://h/a.tar.gz"));
    EXPECT_EQ(two->Signature, QStringLiteral("ABC"));
    EXPECT_EQ(two->NoCache, QStringLiteral("7"));
    EXPECT_EQ(two->Version, QStringLiteral("99.1"));
    // An id that is no number counts as 0.
    ASSERT_TRUE(info.GetInstallerInfo(0));
    // This entry has no nocache element, which is no error and leaves the field empty.
    EXPECT_EQ(info.GetInstallerInfo(0)->NoCache, QString());
    // An id that no entry has gives a null pointer, so callers check the result before they use
    // it.
    EXPECT_EQ(info.GetInstallerInfo(5), nullptr);
}

} // namespace
} // namespace vt
