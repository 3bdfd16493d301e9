// The two dialogs in which the user ticks the OS/2 range bits of a font:
// "Code Page Range Settings" (ulCodePageRange1-2) and "Unicode Range
// Settings" (ulUnicodeRange1-4, named by the OS/2 version). Each item of the
// check list carries its bit, so a list sorted by name still sets the right
// bits. The caller sets the ranges, calls Initialize, shows the dialog and
// reads the ranges after OK; Cancel leaves them as they were.
#pragma once

#include "framework/gui/Forms.KVBase.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <span>

class QListWidget;

namespace vt {

class TRangeCheckForm : public TKVBaseForm {
    Q_OBJECT
public:
    QListWidget &List() const { return *clbRanges; }

protected:
    TRangeCheckForm(QWidget *aParent, const QString &aObjectName, const QString &aCaption);
    // One item per name, item i carrying bit i (bit i % 32 of word i / 32),
    // ticked when that bit is set.
    void Fill(const QStringList &aNames, std::span<const quint32> aWords, bool aSort);
    // Every item's tick into its bit.
    void Store(std::span<quint32> aWords) const;

private:
    QListWidget *clbRanges;
};

class TCodePageRangeForm : public TRangeCheckForm {
    Q_OBJECT
public:
    explicit TCodePageRangeForm(QWidget *aParent);

    void Initialize(bool aSort);
    void accept() override;

    TCodePageRanges CodePageRanges;
};

class TUnicodeRangeForm : public TRangeCheckForm {
    Q_OBJECT
public:
    explicit TUnicodeRangeForm(QWidget *aParent);

    void Initialize(bool aSort);
    void accept() override;

    // 0 names no bit; 1 to 3 their own tables; 4 and later version 4's.
    int OS2Version = 4;
    TUnicodeRanges UnicodeRanges;
};

} // namespace vt
