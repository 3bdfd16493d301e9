// The frame both optical wizards share: pages on a stack, each opening on its
// first field, the wizard buttons (Next is the default, Escape cancels), the
// preview controls with their engine, and the error message that keeps a
// wizard on its page.
#pragma once

#include "automation/metrics/OpticalMetrics.h"
#include "framework/gui/Forms.KVBase.h"
#include "gui/automation/OpticalPreview.h"

#include <QString>

#include <functional>
#include <memory>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QVBoxLayout;

namespace vt {

class TBaseLayer;
class TFontContainer;

class TOpticalWizard : public TKVBaseForm {
    Q_OBJECT
public:
    // Shows an error over the wizard; tests replace it.
    using TErrorHandler = std::function<void(const QString &aText)>;

    TOpticalWizard(QWidget *aParent, TFontContainer &aFont, const TBaseLayer *aLayer, const QString &aCaption);
    ~TOpticalWizard() override;

    void SetErrorHandler(TErrorHandler aHandler) { fErrorHandler = std::move(aHandler); }
    QStackedWidget *Pages() const { return fPages; }
    QPushButton *NextButton() const { return fNext; }
    QPushButton *BackButton() const { return fBack; }
    QSpinBox *FactorBox() const { return fFactor; }
    QLineEdit *PreviewEdit() const { return fPreviewText; }
    const QImage &PreviewImage() const { return fPreviewImage; }
    // Draws the preview with the factor and text in the controls.
    void UpdatePreview();

protected:
    QWidget *AddPage(const QString &aName);
    // The factor box, the preview text, button and picture on aPage.
    void AddPreviewControls(QWidget *aPage, QVBoxLayout *aLayout);
    void ShowError(const QString &aText);
    // Next captioned "&Next" or "&Finish".
    void SetNextCaption(bool aFinish);
    virtual void NextPressed() = 0;
    virtual void BackPressed() = 0;
    // The preview's upem scale and figure choice.
    virtual TOpticalPreviewRequest PreviewRequest() const = 0;
    virtual int HelpContext() const = 0;
    TFontContainer &Font() const { return fFont; }
    void showEvent(QShowEvent *aEvent) override;

private:
    void FocusPage();

    TFontContainer &fFont;
    const TBaseLayer *fLayer;
    std::unique_ptr<TOpticalMetrics> fEngine;
    QStackedWidget *fPages;
    QPushButton *fBack;
    QPushButton *fNext;
    QSpinBox *fFactor = nullptr;
    QLineEdit *fPreviewText = nullptr;
    QLabel *fPreview = nullptr;
    QLabel *fExplanation = nullptr;
    QImage fPreviewImage;
    TErrorHandler fErrorHandler;
};

} // namespace vt
