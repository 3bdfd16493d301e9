/*
 * Builds shared controls for the positioning pages and moves numbers between their boxes and a
 * value record. Created widgets belong to the page and are handed back through reference
 * parameters, while the callbacks are copied into the connections. The enabled state of a box
 * carries meaning beyond its look: ClearValueEdits turns it off, and DraggedPlacement reads it to
 * decide which coordinates may move.
 */
#include "gui/otdesigner/pages/ValuePageControls.h"

#include "gui/otdesigner/pages/PageControls.h"
#include "gui/otdesigner/pages/PageEntryList.h"
#include "layout/GPOSValue.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>

namespace vt::otdesigner {

// The marked letters X, Y, P and T differ, so each Alt shortcut reaches one box.
const char *const kValueFieldCaptions[4] = {"&XAdvance", "&YAdvance", "X&Placement", "YPlacemen&t"};

QToolBar *AddDeleteToolBar(QWidget &aPage, const char *aBarName, QAction *&aAdd, const char *aAddName,
                           QAction *&aDelete, const char *aDeleteName, const std::function<void()> &aOnAdd,
                           const std::function<void()> &aOnDelete)
{
    auto *bar = Named(new QToolBar(&aPage), aBarName);
    aAdd = bar->addAction(QStringLiteral("Add..."));
    aAdd->setObjectName(QString::fromLatin1(aAddName));
    aDelete = bar->addAction(QStringLiteral("Delete"));
    aDelete->setObjectName(QString::fromLatin1(aDeleteName));
    // The page is the context object, so the connection ends when the page is destroyed.
    QObject::connect(aAdd, &QAction::triggered, &aPage, aOnAdd);
    QObject::connect(aDelete, &QAction::triggered, &aPage, aOnDelete);
    return bar;
}

QHBoxLayout *ResetClearButtons(QWidget &aPage, TOpenTypeDesignerForm &aDesigner, QPushButton *&aReset,
                               const char *aResetName, QPushButton *&aClear, const char *aClearName,
                               const std::function<void()> &aOnReset, const std::function<void()> &aOnClear)
{
    auto *buttons = new QHBoxLayout;
    aReset = Named(new QPushButton(QStringLiteral("Reset"), &aPage), aResetName);
    aClear = Named(new QPushButton(QStringLiteral("Clear"), &aPage), aClearName);
    for (QPushButton *button : {aReset, aClear}) {
        // Otherwise Enter in a dialog could press one of these buttons.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    // The lambdas keep this pointer after the call returns, so the designer must outlive the
    // page's connections.
    TOpenTypeDesignerForm *designer = &aDesigner;
    QObject::connect(aReset, &QPushButton::clicked, &aPage, [designer, aOnReset] { RunPageEdit(*designer, aOnReset); });
    QObject::connect(aClear, &QPushButton::clicked, &aPage, [designer, aOnClear] { RunPageEdit(*designer, aOnClear); });
    return buttons;
}

TGlyphContainer *ComboGlyph(const QComboBox &aCombo, int aIndex)
{
    // The item must have been stored as a void pointer; an index without data gives null.
    return static_cast<TGlyphContainer *>(aCombo.itemData(aIndex).value<void *>());
}

void ShowValueFields(const TValueEdits &aEdits, const TOTGPOSValue &aValue)
{
    // setValue emits valueChanged when the number differs, so handlers connected to a box run
    // during this refresh.
    aEdits[vfXAdvance]->setValue(aValue.XAdvance());
    aEdits[vfYAdvance]->setValue(aValue.YAdvance());
    aEdits[vfXPlacement]->setValue(aValue.XPlacement());
    aEdits[vfYPlacement]->setValue(aValue.YPlacement());
}

void ClearValueEdits(std::span<QSpinBox *const> aEdits)
{
    for (QSpinBox *edit : aEdits) {
        edit->setValue(0);
        edit->setEnabled(false);
    }
}

QPoint DragStartOf(const TOTGPOSValue &aValue, bool aAdvance)
{
    return aAdvance ? QPoint(aValue.XAdvance(), aValue.YAdvance()) : QPoint(aValue.XPlacement(), aValue.YPlacement());
}

QPoint DraggedPlacement(QPoint aStart, QPoint aDelta, const TValueEdits &aEdits)
{
    // From (10, 20) a drag by (5, 8) lands on (15, 12), or on (15, 20) with the Y box disabled.
    const int dx = aEdits[vfXPlacement]->isEnabled() ? aDelta.x() : 0;
    const int dy = aEdits[vfYPlacement]->isEnabled() ? aDelta.y() : 0;
    // The canvas's y grows downwards, the font's upwards.
    return {aStart.x() + dx, aStart.y() - dy};
}

} // namespace vt::otdesigner
