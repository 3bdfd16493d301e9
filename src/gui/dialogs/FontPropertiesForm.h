// TFontPropertiesForm ("Font Information"): statistics computed over the
// font's default master, each with the glyph that sets it (a double click on
// such a row closes the dialog and selects that glyph), and the tables the
// font keeps without understanding them, with a hexadecimal view and
// deletion. Nothing is deleted until the controller applies the dialog's
// choice after OK.
#pragma once

#include "document/DocumentUI.h"
#include "framework/gui/Forms.KVBase.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace vt::dialogs {

// The view of a table's first 4096 bytes: per 16 bytes the offset, the bytes
// in hexadecimal in two groups of eight, padded to 38 characters, a blank and
// the bytes as characters (below 32 as blanks), one line per block.
QString TableHexView(const QByteArray &aData);

class TFontPropertiesForm : public TKVBaseForm {
    Q_OBJECT
public:
    TFontPropertiesForm(QWidget *aOwner, TFontContainer &aFont, const QString &aFileName);

    void Initialize();
    void Finalize() {}
    // The tables deleted and the glyph chosen (-1: none).
    TFontPropertiesResult Result() const { return {fDeletedTableTags, fSelectGlyphIndex}; }

    void DeleteTable();
    void PropertyDoubleClicked(QTreeWidgetItem *aItem);

    QLabel *lblFilename;
    QTabWidget *PageControl1;
    QTreeWidget *lvProperties;
    QTreeWidget *lvTablesUnsupported;
    QPushButton *btnDelete;
    QPlainTextEdit *MemoHex;
    QPushButton *btnOk;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void FillProperties();
    void FillTables();
    void TableSelected();

    TFontContainer &fFontContainer;
    QString fFileName;
    int fSelectGlyphIndex = -1;
    QList<TTag> fDeletedTableTags;
};

} // namespace vt::dialogs
