/*
 * Keeps the dock arrangement across runs by pairing Qt's own window state with a separate list of
 * floating panel rectangles keyed by object name. Loading parses the whole file before it touches
 * the window, then restores the state, lays the listed rectangles over it and corrects what is out
 * of reach. The panels must already exist under the object names they were saved with, because
 * both steps find them by name.
 */
#include "gui/shell/DockLayout.h"

#include "framework/System.h"
#include "gui/shell/MainFormPosition.h"

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace vt::shell {

namespace {

constexpr int MaxSiteExtent = 20000;
constexpr int ReducedSiteExtent = 200;

// A floating panel wider or taller than any screen is cut down, and one whose
// top edge or centre lies off its nearest monitor is moved onto it, staggered
// by its index so that several rescued panels do not cover each other.
void CorrectFloatingPanel(QDockWidget &aPanel, int aIndex)
{
    QRect r = aPanel.geometry();
    if (r.width() > MaxSiteExtent || r.height() > MaxSiteExtent) {
        // Both sides shrink even when one is too large: 30000 x 400 becomes 200 x 200. The local
        // rectangle changes too, so the centre tested below is that of the reduced panel.
        r.setSize(QSize(ReducedSiteExtent, ReducedSiteExtent));
        aPanel.resize(r.size());
    }
    QScreen *screen = NearestScreen(r.center());
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // A panel may hang over a side edge and stay put, as long as the middle of its top edge and
    // its centre are within the available area.
    if (area.contains(QPoint(r.center().x(), r.top())) && area.contains(r.center()))
        return;
    const QRect monitor = screen->geometry();
    // The step is a twentieth of the monitor: on 1920 x 1080, index 3 lands 288 right and 162 down
    // from the corner.
    aPanel.move(monitor.left() + aIndex * (monitor.width() / 20), monitor.top() + aIndex * (monitor.height() / 20));
}

} // namespace

QString DockLayoutFileName()
{
    return QDir(TSystemUtils::GetSettingsFolder()).filePath(QStringLiteral("layout.xml"));
}

bool LoadDockLayout(QMainWindow &aWindow, const QString &aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("VeltraneLayout"))
        return false;
    QByteArray state;
    QHash<QString, QRect> floating;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("State")) {
            // Reading the text already consumes the end tag. Skipping the current element after it
            // would swallow the rest of the root, Panel entries included.
            state = QByteArray::fromBase64(xml.readElementText().toLatin1());
            continue;
        }
        if (xml.name() == QLatin1String("Panel")) {
            const QXmlStreamAttributes a = xml.attributes();
            floating.insert(a.value(QLatin1String("name")).toString(),
                            QRect(a.value(QLatin1String("left")).toInt(), a.value(QLatin1String("top")).toInt(),
                                  a.value(QLatin1String("width")).toInt(), a.value(QLatin1String("height")).toInt()));
        }
        // Steps over the end tag of a Panel and over unknown elements; otherwise the loop would
        // stop at that end tag.
        xml.skipCurrentElement();
    }
    // The loop also ends on malformed XML, so the error is checked here, and restoreState comes
    // last so that a bad file never reaches the window.
    if (xml.hasError() || state.isEmpty() || !aWindow.restoreState(state))
        return false;
    const QList<QDockWidget *> panels = aWindow.findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < panels.size(); ++i) {
        QDockWidget &panel = *panels[i];
        if (!panel.isFloating())
            continue;
        if (const auto found = floating.constFind(panel.objectName()); found != floating.cend())
            panel.setGeometry(*found);
        CorrectFloatingPanel(panel, i);
    }
    return true;
}

void SaveDockLayout(const QMainWindow &aWindow, const QString &aFileName)
{
    QDir().mkpath(QFileInfo(aFileName).absolutePath());
    QFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("VeltraneLayout"));
    // The state is binary, which XML text cannot carry, hence Base64.
    xml.writeTextElement(QStringLiteral("State"), QString::fromLatin1(aWindow.saveState().toBase64()));
    for (const QDockWidget *panel : aWindow.findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!panel->isFloating())
            continue;
        const QRect r = panel->geometry();
        xml.writeStartElement(QStringLiteral("Panel"));
        xml.writeAttribute(QStringLiteral("name"), panel->objectName());
        xml.writeAttribute(QStringLiteral("left"), QString::number(r.left()));
        xml.writeAttribute(QStringLiteral("top"), QString::number(r.top()));
        xml.writeAttribute(QStringLiteral("width"), QString::number(r.width()));
        xml.writeAttribute(QStringLiteral("height"), QString::number(r.height()));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
}

} // namespace vt::shell
