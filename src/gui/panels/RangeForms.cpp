/*
 * Shows the bits of a font's range words as a check list and writes the ticks back when the dialog
 * is accepted. The base form owns the list and converts between items and bits; each derived form
 * supplies the names and packs its range fields into an array of words and back. Initialize reads
 * the range fields, so they must be set before it is called. The fields change only in accept,
 * from the ticks at that moment.
 */
#include "gui/panels/RangeForms.h"

#include "framework/gui/HelpContext.h"

#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/OS2RangeNames.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace vt {

namespace {

// The bit number is kept on the item because its row no longer tells the bit once the list is
// sorted.
constexpr int BitRole = Qt::UserRole;

} // namespace

TRangeCheckForm::TRangeCheckForm(QWidget *aParent, const QString &aObjectName, const QString &aCaption)
    : TKVBaseForm(aParent), clbRanges(new QListWidget(this))
{
    setObjectName(aObjectName);
    setWindowTitle(aCaption);
    clbRanges->setObjectName(QStringLiteral("clbRanges"));
    clbRanges->setMouseTracking(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("btnHelp"));
    // Keeps Enter from pressing Help when that button has the focus; OK is the default button.
    help->setAutoDefault(false);
    // The code page and the Unicode ranges share their page of the manual.
    ConnectHelpButton(*help, 101);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    // accept is virtual, so this connection reaches the derived form's override, which stores the
    // ticks before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(clbRanges, 1);
    layout->addWidget(buttons);
    resize(460, 520);
    clbRanges->setFocus();
}

// aWords must hold a word for every 32 names or part of 32, as the index is not checked against
// its size.
void TRangeCheckForm::Fill(const QStringList &aNames, std::span<const quint32> aWords, bool aSort)
{
    clbRanges->clear();
    for (int bit = 0; bit < aNames.size(); ++bit) {
        auto *item = new QListWidgetItem(aNames.at(bit), clbRanges);
        item->setData(BitRole, bit);
        item->setToolTip(aNames.at(bit));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Bit 37, for example, is bit 5 of word 1.
        item->setCheckState(IsBitSet(aWords[size_t(bit / 32)], bit % 32) ? Qt::Checked : Qt::Unchecked);
    }
    clbRanges->setSortingEnabled(aSort);
    if (aSort)
        clbRanges->sortItems();
    if (clbRanges->count() > 0)
        clbRanges->setCurrentRow(0);
}

// Only bits that have an item are changed; any other bit in aWords keeps its value.
void TRangeCheckForm::Store(std::span<quint32> aWords) const
{
    for (int row = 0; row < clbRanges->count(); ++row) {
        const QListWidgetItem *item = clbRanges->item(row);
        const int bit = item->data(BitRole).toInt();
        // A reference, so that the changed word lands in the caller's array.
        quint32 &word = aWords[size_t(bit / 32)];
        word = ChangeBit(word, bit % 32, item->checkState() == Qt::Checked);
    }
}

TCodePageRangeForm::TCodePageRangeForm(QWidget *aParent)
    : TRangeCheckForm(aParent, QStringLiteral("CodePageRangeForm"), QStringLiteral("Code Page Range Settings"))
{
}

void TCodePageRangeForm::Initialize(bool aSort)
{
    QStringList names;
    for (int bit = 0; bit < kCodePageRangeBitCount; ++bit)
        names << CodePageRangeName(bit);
    const std::array<quint32, 2> words{CodePageRanges.Range1, CodePageRanges.Range2};
    Fill(names, words, aSort);
}

void TCodePageRangeForm::accept()
{
    // Starting from the present ranges rather than zeros preserves bits the list does not show.
    std::array<quint32, 2> words{CodePageRanges.Range1, CodePageRanges.Range2};
    Store(words);
    CodePageRanges = {words[0], words[1]};
    // Called last, so the new ranges are in place by the time the dialog reports its result.
    TRangeCheckForm::accept();
}

TUnicodeRangeForm::TUnicodeRangeForm(QWidget *aParent)
    : TRangeCheckForm(aParent, QStringLiteral("UnicodeRangeForm"), QStringLiteral("Unicode Range Settings"))
{
}

void TUnicodeRangeForm::Initialize(bool aSort)
{
    QStringList names;
    // The names depend on OS2Version, which must therefore be set before this call; a later change
    // does not rename the items.
    for (int bit = 0; bit < kUnicodeRangeBitCount; ++bit)
        names << UnicodeRangeName(OS2Version, bit);
    const std::array<quint32, 4> words{UnicodeRanges.Range1, UnicodeRanges.Range2, UnicodeRanges.Range3,
                                       UnicodeRanges.Range4};
    Fill(names, words, aSort);
}

void TUnicodeRangeForm::accept()
{
    std::array<quint32, 4> words{UnicodeRanges.Range1, UnicodeRanges.Range2, UnicodeRanges.Range3,
                                 UnicodeRanges.Range4};
    // The words keep the order used in Initialize, Range1 first; a different order here would put
    // ticks into the wrong range.
    Store(words);
    UnicodeRanges = {words[0], words[1], words[2], words[3]};
    TRangeCheckForm::accept();
}

} // namespace vt
