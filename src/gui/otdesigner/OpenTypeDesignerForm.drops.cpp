// Files dropped on the designer: the first dropped file's feature code
// replaces the working copy through the code editor. The import runs a
// moment after the drop, so the program the file came from is not kept
// waiting while the editor is open.
#include "gui/otdesigner/OpenTypeDesignerForm.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace vt::otdesigner {

namespace {

constexpr int kOpenFilesDelayMs = 400;

QString FirstDroppedFile(const QMimeData *aData)
{
    if (!aData || !aData->hasUrls())
        return {};
    for (const QUrl &url : aData->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

} // namespace

void TOpenTypeDesignerForm::CreateFileDrop()
{
    setAcceptDrops(true);
    tmrOpenFiles = new QTimer(this);
    tmrOpenFiles->setSingleShot(true);
    tmrOpenFiles->setInterval(kOpenFilesDelayMs);
    connect(tmrOpenFiles, &QTimer::timeout, this, [this] {
        const QString path = FileToBeOpened;
        FileToBeOpened.clear();
        if (!path.isEmpty())
            ImportIntoCodeEditor(path);
    });
    // Controls that take drops of their own (the text boxes) pass files on.
    for (QWidget *control : findChildren<QWidget *>())
        if (control->acceptDrops())
            control->installEventFilter(this);
}

bool TOpenTypeDesignerForm::FileDropEvent(QEvent *aEvent)
{
    switch (aEvent->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(aEvent);
        if (FirstDroppedFile(drag->mimeData()).isEmpty())
            return false;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(aEvent);
        const QString path = FirstDroppedFile(drop->mimeData());
        if (path.isEmpty())
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        FileToBeOpened = path;
        tmrOpenFiles->start();
        return true;
    }
    default:
        return false;
    }
}

bool TOpenTypeDesignerForm::event(QEvent *aEvent)
{
    return FileDropEvent(aEvent) || TKVBaseForm::event(aEvent);
}

} // namespace vt::otdesigner
