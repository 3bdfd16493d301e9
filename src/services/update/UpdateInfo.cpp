/*
 * Parses the update server's XML answer into a flag, a text and a list of installers.
 * LoadFromStream only reads the bytes; LoadFromBytes checks the root and its format version, then
 * the two leading fields, then each installer in document order. The helpers raise
 * EUpdateInfoError at the first required part that is missing, so callers need no checks of their
 * own. Lookups afterwards work on the stored list.
 */
#include "services/update/UpdateInfo.h"

#include <QDomDocument>
#include <QIODevice>

namespace vt {

namespace {

[[noreturn]] void RaiseInvalid()
{
    throw EUpdateInfoError(QStringLiteral("Invalid versioninfo format"));
}

// The server's texts may carry line ends and blanks around them; characters
// up to U+0020 go, as they would in the other texts the program trims.
QString TrimControl(const QString &aText)
{
    qsizetype first = 0;
    qsizetype last = aText.size();
    while (first < last && aText[first].unicode() <= 0x20)
        ++first;
    while (last > first && aText[last - 1].unicode() <= 0x20)
        --last;
    return aText.mid(first, last - first);
}

// The value of an element's first child node; raises when the element is
// missing or empty.
QString FirstChildValue(const QDomElement &aRoot, const QString &aName)
{
    const QDomElement element = aRoot.firstChildElement(aName);
    if (element.isNull() || !element.hasChildNodes())
        RaiseInvalid();
    // Only the first child counts: text after a nested element or comment is not included, unlike
    // text() in RequiredText.
    return element.firstChild().nodeValue();
}

QString RequiredText(const QDomElement &aInstaller, const QString &aName)
{
    const QDomElement element = aInstaller.firstChildElement(aName);
    if (element.isNull() || element.text().isEmpty())
        RaiseInvalid();
    return element.text();
}

std::unique_ptr<TInstallerInfo> ReadInstaller(const QDomElement &aElement)
{
    if (!aElement.hasAttribute(QStringLiteral("id")) || !aElement.hasAttribute(QStringLiteral("version")))
        RaiseInvalid();
    auto info = std::make_unique<TInstallerInfo>();
    bool ok = false;
    info->ID = aElement.attribute(QStringLiteral("id")).trimmed().toInt(&ok);
    // An id that is not a number does not reject the document; the installer is then found under
    // ID 0.
    if (!ok)
        info->ID = 0;
    info->Version = aElement.attribute(QStringLiteral("version"));
    info->URL = RequiredText(aElement, QStringLiteral("url"));
    info->Signature = RequiredText(aElement, QStringLiteral("signature"));
    // Optional: a missing element is a null one, whose text is empty.
    info->NoCache = aElement.firstChildElement(QStringLiteral("nocache")).text();
    return info;
}

} // namespace

void TUpdateInfo::LoadFromStream(QIODevice &aStream)
{
    LoadFromBytes(aStream.readAll());
}

void TUpdateInfo::LoadFromBytes(const QByteArray &aBytes)
{
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    if (!document.setContent(aBytes, &error, &line, &column))
        throw EUpdateInfoError(QStringLiteral("%1 (line %2, column %3)").arg(error).arg(line).arg(column));
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("versioninfo"))
        RaiseInvalid();
    // The versions are compared as text, not as numbers: "0.1" passes, while "0.2" and also "0.10"
    // are refused.
    if (!root.hasAttribute(QStringLiteral("version")) || root.attribute(QStringLiteral("version")) > QLatin1String("0.1"))
        throw EUpdateInfoError(QStringLiteral("Unsupported versioninfo format"));
    fHasUpdates = FirstChildValue(root, QStringLiteral("haveupdate")) == QLatin1String("true");
    fUpdateText = TrimControl(FirstChildValue(root, QStringLiteral("updateinfo")));
    // A document refused before this point leaves the earlier installers in place; one refused at
    // a later installer keeps those read before it.
    fInstallers.clear();
    for (QDomElement element = root.firstChildElement(QStringLiteral("installer")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("installer")))
        fInstallers.push_back(ReadInstaller(element));
}

// The object keeps ownership: the pointer dies when a later load clears the list. With duplicate
// IDs the first in the document wins.
const TInstallerInfo *TUpdateInfo::GetInstallerInfo(int aIndex) const
{
    for (const auto &installer : fInstallers)
        if (installer->ID == aIndex)
            return installer.get();
    return nullptr;
}

} // namespace vt
