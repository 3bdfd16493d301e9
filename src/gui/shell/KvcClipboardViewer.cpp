/*
 * Ties one connection to the clipboard's change signal to the life of a window-owned object. The
 * constructor connects, the destructor disconnects, and the stored connection serves as the active
 * flag as well.
 */
#include "gui/shell/KvcClipboardViewer.h"

#include "framework/Exception.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>

namespace vt::shell {

namespace {

// Runs in the base-class initializer, so a wrong owner raises before anything is connected.
QWidget *RequireForm(QWidget *aOwner)
{
    if (!aOwner || !aOwner->isWindow())
        throw Exception(QStringLiteral("Can't attach TkvcClipboardViewer component to something else than a TForm."));
    return aOwner;
}

} // namespace

TkvcClipboardViewer::TkvcClipboardViewer(QWidget *aOwner) : QObject(RequireForm(aOwner))
{
    SetActive(true);
}

TkvcClipboardViewer::~TkvcClipboardViewer()
{
    SetActive(false);
}

void TkvcClipboardViewer::SetActive(bool aActive)
{
    if (aActive == Active())
        return;
    if (!aActive) {
        disconnect(fConnection);
        fConnection = {};
        return;
    }
    fConnection = connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        // Tested at each change, so the handler may be set or cleared while connected.
        if (OnClipboardChanged)
            OnClipboardChanged(this);
    });
}

} // namespace vt::shell
