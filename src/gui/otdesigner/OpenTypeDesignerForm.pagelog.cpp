// The shown lookup page as one JSON object for the designer's test log: the
// page's name, its paint box in global screen pixels and the zoom, plus the
// fields the page itself reports.
#include "gui/otdesigner/OpenTypeDesignerForm.h"

#include "gui/otdesigner/VisualArea.h"
#include "gui/otdesigner/pages/MarkPage.h"
#include "gui/otdesigner/pages/SinglePage.h"

#include <QJsonArray>
#include <QStackedWidget>

namespace vt::otdesigner {

QJsonObject TOpenTypeDesignerForm::PageLogEntry() const
{
    const auto page = TEditorPage(pcEditor->currentIndex());
    QJsonObject entry;
    if (page == epSingle)
        entry = fSinglePage->LogFields();
    else if (page == epMarkToBase)
        entry = fMarkPage->LogFields();
    entry.insert(QStringLiteral("window"), QStringLiteral("page"));
    entry.insert(QStringLiteral("page"), pcEditor->currentWidget()->objectName());
    const QWidget *box = fVisualArea->PaintBox();
    const QPoint origin = box->mapToGlobal(QPoint(0, 0));
    entry.insert(QStringLiteral("canvas"), QJsonArray({origin.x(), origin.y(), box->width(), box->height()}));
    entry.insert(QStringLiteral("zoom"), fVisualArea->Zoom());
    return entry;
}

} // namespace vt::otdesigner
