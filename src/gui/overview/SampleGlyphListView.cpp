/*
 * Shows the glyphs of a separate font that the view owns, for single selection and dragging.
 * Loading imports the font into a new container, swaps it in and fills the list through the
 * all-glyphs category. The rows point into the container, so the list is emptied before the
 * container is replaced or destroyed.
 */
#include "gui/overview/Categories.h"
#include "gui/overview/GlyphListView.h"

#include "document/FontContainer.h"
#include "sfnt/io/OpenTypeImporter.h"

#include <QFile>

namespace vt {

TSampleGlyphListView::TSampleGlyphListView(QWidget *aParent)
    : TGlyphListView(aParent), fSampleFontContainer(std::make_unique<TFontContainer>())
{
    SetMultiSelect(false);
    SetShowGroupHeaders(false);
    SetCaptionsVisible(false);
    SetShowSamples(false);
    SetZoomEnabled(false);
    SetDragEnabled(true);
}

// The cells point into the container: they go first.
TSampleGlyphListView::~TSampleGlyphListView()
{
    SetResultSet(nullptr);
}

TGlyphContainer *TSampleGlyphListView::FirstSelectedSampleGlyph() const
{
    const TGlyphListItem *item = FirstSelected();
    const TAbstractRowData *row = item ? GetRowData(item) : nullptr;
    return row ? row->GlyphContainer() : nullptr;
}

QString TSampleGlyphListView::BuiltInSampleFontFile()
{
    return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

void TSampleGlyphListView::LoadTrueTypeFontFromFile(const QString &aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(aFileName, file.errorString()));
    LoadTrueTypeFontFromStream(file);
}

void TSampleGlyphListView::LoadTrueTypeFontFromStream(QIODevice &aStream)
{
    aStream.seek(0);
    SetResultSet(nullptr);
    // Importing into a local container keeps the former font if the import throws, although the
    // list is already empty by then.
    auto font = std::make_unique<TFontContainer>();
    TOpenTypeImporter importer(*font);
    importer.ImportFromStream(aStream, TImportContext::Normal);
    fSampleFontContainer = std::move(font);
    BeginUpdate();
    AssignFont(fSampleFontContainer.get());
    // The manager and its category serve only to fill the result set, which owns its rows and
    // passes to the view.
    TCategoryManager manager;
    auto *all = manager.RootItem().AddSubCategory<TAllGlyphCategory>();
    auto resultSet = std::make_unique<TResultSet>(true);
    all->Execute(*resultSet, *fSampleFontContainer);
    SetResultSet(std::move(resultSet));
    SelectFirst();
    EndUpdate();
}

} // namespace vt
