// TTagsForm ("Tags Options"): edits a copy of a font's glyph tags, coloured
// named labels: colour and name of the selected tag, adding, deleting and
// moving tags. The caller takes the copy after OK.
#pragma once

#include "framework/gui/Forms.KVBase.h"
#include "model/vocabulary/FontDataTypes.records.h"

class QComboBox;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace vt {
class TTagSettings;
}

namespace vt::dialogs {

class TTagsForm : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TTagsForm(QWidget *aOwner);

    // Shows a copy of aTags.
    void Initialize(const TTagSettings &aTags);
    // The edited list into aTags; after OK.
    void Finalize(TTagSettings &aTags) const;

    void AddTag();
    void DeleteTags();
    void MoveTag(int aDirection);
    // The colour of the selected tag, as the colour button would set it.
    void SetSelectedColor(TAlphaColor aColor);
    int TagCount() const { return int(fTags.size()); }
    TAlphaColor TagColor(int aIndex) const { return fTags.at(aIndex).Color; }
    QString TagName(int aIndex) const { return fTags.at(aIndex).Name; }

    QToolButton *btnAdd;
    QToolButton *btnDelete;
    QToolButton *btnMoveUp;
    QToolButton *btnMoveDown;
    QTreeWidget *vstTags;
    QPushButton *btnColor;
    QComboBox *cbName;

private:
    struct TTagRow {
        TAlphaColor Color;
        QString Name;
    };
    void FillRows();
    void RefreshControls();
    void ShowRow(int aIndex);
    QList<int> SelectedRows() const;
    void ChooseColor();

    QList<TTagRow> fTags;
    int fSelectedTag = -1;
    bool fUpdating = false;
};

} // namespace vt::dialogs
