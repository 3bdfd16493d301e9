#include "DocumentSession.h"

#include "ImportedFont.h"
#include "VtCommand.h"

#include "document/FontContainer.h"
#include "document/project/VeltraneProject.h"
#include "framework/Exception.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMasters.h"

#include <QBuffer>

namespace vt::tool {

TSelectionTarget ParseSelectionTarget(const QString &aWord)
{
    for (int t = stFont; t <= stVisibleLayers; ++t)
        if (aWord == QString::number(t) || aWord == SelectionTargetName(t))
            return TSelectionTarget(t);
    throw VtError(QStringLiteral("not a selection target: %1").arg(aWord));
}

TDocumentSession::TDocumentSession(const QString &aFont)
{
    fManager.SetUI(&fUI);
    QStringList warnings;
    fImporter = ImportFontInto(fManager.FontContainer(), aFont, fgnNever, warnings);
    fManager.SelectedLayerInstance().SetLayer(Font().FontMasters().DefaultMaster());
}

void TDocumentSession::SelectGlyphs(const QString &aSelection)
{
    TSelectedGlyphList &selection = fManager.SelectedGlyphList();
    selection.Clear();
    if (aSelection == u"none")
        return;
    if (aSelection == u"all") {
        for (int g = 0; g < Font().Count(); ++g)
            selection.SetSelected(g, true);
        return;
    }
    for (const QString &word : aSelection.split(u',', Qt::SkipEmptyParts)) {
        int glyph = -1;
        if (word.startsWith(u'#')) {
            bool ok = false;
            glyph = word.mid(1).toInt(&ok);
            if (!ok || !Font().ValidGlyphId(glyph))
                throw VtError(QStringLiteral("no glyph %1").arg(word));
        } else {
            glyph = Font().GlyphIndexByName(word);
            if (glyph < 0)
                throw VtError(QStringLiteral("no glyph named %1").arg(word));
        }
        selection.SetSelected(glyph, true);
    }
}

void TDocumentSession::ShowMaster(const QString &aName)
{
    TFontMaster *master = nullptr;
    if (!Font().FontMasters().FindByName(aName, master))
        throw VtError(QStringLiteral("no master named %1").arg(aName));
    fManager.SelectedLayerInstance().SetLayer(master);
}

QByteArray TDocumentSession::FontStream()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Font().SaveToProjectStreamEx(buffer);
    return buffer.data();
}

void TDocumentSession::SaveProject(const QString &aPath)
{
    TVeltraneProject project;
    project.SetFontContainer(&Font());
    project.SetFileName(aPath);
    try {
        project.SaveToFile();
    } catch (const Exception &error) {
        throw VtError(error.Message());
    }
}

} // namespace vt::tool
