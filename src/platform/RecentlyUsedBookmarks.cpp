#include "platform/RecentlyUsedBookmarks.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QUrl>

#include <functional>
#include <utility>

namespace vt {

const QString TRecentlyUsedBookmarks::ApplicationName = QStringLiteral("Veltrane");
const QString TRecentlyUsedBookmarks::ApplicationExec = QStringLiteral("'veltrane %u'");

namespace {

const QString kBookmarkNamespace = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNamespace = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
const QString kMetadataOwner = QStringLiteral("http://freedesktop.org");
// A list this large is not one a toolkit wrote; it is not read into memory.
constexpr qint64 kLargestList = 32 * 1024 * 1024;
// The toolkits keep the use count in an unsigned 32-bit number; ours stays
// within what every reader takes.
constexpr qint64 kLargestCount = 2147483647;

QDomDocument NewList()
{
    QDomDocument list;
    list.appendChild(list.createProcessingInstruction(QStringLiteral("xml"),
                                                      QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = list.createElement(QStringLiteral("xbel"));
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    list.appendChild(root);
    return list;
}

// The list as it stands: a new one when there is no file or an empty one;
// false when the file exists but is no XBEL list this code may rewrite.
bool ReadList(const QString &aPath, QDomDocument &aList)
{
    QFile file(aPath);
    if (!file.exists() || (QFileInfo(aPath).isFile() && file.size() == 0)) {
        aList = NewList();
        return true;
    }
    if (file.size() > kLargestList || !file.open(QIODevice::ReadOnly))
        return false;
    // Qualified names as written: the toolkits all write the prefixes
    // "bookmark" and "mime", which this code writes as well.
    if (!aList.setContent(file.readAll(), false))
        return false;
    return aList.documentElement().tagName() == QLatin1String("xbel");
}

// The first child element aName whose attribute aAttribute aMatches.
QDomElement FirstChildWhere(const QDomElement &aParent, const QString &aName, const QString &aAttribute,
                            const std::function<bool(const QString &)> &aMatches)
{
    for (QDomElement child = aParent.firstChildElement(aName); !child.isNull();
         child = child.nextSiblingElement(aName)) {
        if (aMatches(child.attribute(aAttribute)))
            return child;
    }
    return QDomElement();
}

QDomElement AppendChild(QDomElement aParent, const QString &aName)
{
    QDomElement child = aParent.ownerDocument().createElement(aName);
    aParent.appendChild(child);
    return child;
}

QDomElement ForceChild(QDomElement aParent, const QString &aName)
{
    const QDomElement child = aParent.firstChildElement(aName);
    return child.isNull() ? AppendChild(aParent, aName) : child;
}

// The metadata every toolkit reads: the one owned by freedesktop.org.
QDomElement ForceSharedMetadata(QDomElement aBookmark)
{
    QDomElement info = ForceChild(aBookmark, QStringLiteral("info"));
    QDomElement metadata = FirstChildWhere(info, QStringLiteral("metadata"), QStringLiteral("owner"),
                                      [](const QString &aOwner) { return aOwner == kMetadataOwner; });
    if (metadata.isNull()) {
        metadata = AppendChild(info, QStringLiteral("metadata"));
        metadata.setAttribute(QStringLiteral("owner"), kMetadataOwner);
    }
    return metadata;
}

void MarkUsed(QDomElement aBookmark, const QString &aFileName, const QString &aNow)
{
    aBookmark.setAttribute(QStringLiteral("modified"), aNow);
    aBookmark.setAttribute(QStringLiteral("visited"), aNow);
    QDomElement metadata = ForceSharedMetadata(aBookmark);
    if (metadata.firstChildElement(QStringLiteral("mime:mime-type")).isNull()) {
        // The type leads the metadata, where the toolkits put it.
        QDomElement mime = aBookmark.ownerDocument().createElement(QStringLiteral("mime:mime-type"));
        mime.setAttribute(QStringLiteral("type"), QMimeDatabase().mimeTypeForFile(aFileName).name());
        metadata.insertBefore(mime, metadata.firstChild());
    }
    QDomElement applications = ForceChild(metadata, QStringLiteral("bookmark:applications"));
    QDomElement application =
        FirstChildWhere(applications, QStringLiteral("bookmark:application"), QStringLiteral("name"),
                   [](const QString &aName) { return aName == TRecentlyUsedBookmarks::ApplicationName; });
    if (application.isNull()) {
        application = AppendChild(applications, QStringLiteral("bookmark:application"));
        application.setAttribute(QStringLiteral("name"), TRecentlyUsedBookmarks::ApplicationName);
    }
    // A count that is no number or a negative one starts again; the largest
    // one stays where it is.
    const qint64 count = qBound<qint64>(0, application.attribute(QStringLiteral("count")).toLongLong(), kLargestCount - 1);
    application.setAttribute(QStringLiteral("exec"), TRecentlyUsedBookmarks::ApplicationExec);
    application.setAttribute(QStringLiteral("modified"), aNow);
    application.setAttribute(QStringLiteral("count"), QString::number(count + 1));
}

bool WriteList(const QString &aPath, const QDomDocument &aList, bool aNewFile)
{
    if (!QDir().mkpath(QFileInfo(aPath).absolutePath()))
        return false;
    QSaveFile file(aPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The list tells what the user worked on: a new one is the user's alone,
    // as the toolkits make it; an existing one keeps its permissions.
    if (aNewFile)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = aList.toByteArray(2);
    return file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

QString TRecentlyUsedBookmarks::FileName()
{
    // Read from the environment, as every other program of the session reads
    // it; Qt's own data location adds its test mode and the organisation.
    QString folder = qEnvironmentVariable("XDG_DATA_HOME");
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        folder = QDir::homePath() + QStringLiteral("/.local/share");
    return folder + QStringLiteral("/recently-used.xbel");
}

bool TRecentlyUsedBookmarks::Add(const QString &aFileName)
{
    const QString path = FileName();
    const bool newFile = !QFileInfo::exists(path);
    QDomDocument list;
    if (aFileName.isEmpty() || !ReadList(path, list))
        return false;
    QDomElement root = list.documentElement();
    for (const auto &[prefix, uri] : {std::pair{QStringLiteral("xmlns:bookmark"), kBookmarkNamespace},
                                      std::pair{QStringLiteral("xmlns:mime"), kMimeNamespace}}) {
        if (!root.hasAttribute(prefix))
            root.setAttribute(prefix, uri);
    }
    const QUrl url = QUrl::fromLocalFile(QFileInfo(aFileName).absoluteFilePath());
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    QDomElement bookmark = FirstChildWhere(root, QStringLiteral("bookmark"), QStringLiteral("href"),
                                      [&url](const QString &aHref) { return QUrl(aHref) == url; });
    if (bookmark.isNull()) {
        bookmark = AppendChild(root, QStringLiteral("bookmark"));
        bookmark.setAttribute(QStringLiteral("href"), QString::fromLatin1(url.toEncoded()));
        bookmark.setAttribute(QStringLiteral("added"), now);
    }
    MarkUsed(bookmark, aFileName, now);
    return WriteList(path, list, newFile);
}

} // namespace vt
