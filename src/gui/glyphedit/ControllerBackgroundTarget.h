// The glyph window's controller seen as the Background panel's target.
#pragma once

#include "gui/glyphedit/ControllerGlyph.h"
#include "gui/shell/FrameBackground.h"

namespace vt {

// The controller's background image as the Background panel asks for it.
class TControllerBackgroundTarget final : public shell::IBackgroundTarget {
public:
    // Keeps only a reference: the controller must outlive this object.
    explicit TControllerBackgroundTarget(TControllerGlyph &aController) : fController(aController) {}
    int BackgroundXPos() const override { return fController.BackgroundXPos(); }
    // The position, scale and visibility setters return early when the value is unchanged, so the
    // panel may write back what it has just read.
    void SetBackgroundXPos(int aValue) override { fController.SetBackgroundXPos(aValue); }
    int BackgroundYPos() const override { return fController.BackgroundYPos(); }
    void SetBackgroundYPos(int aValue) override { fController.SetBackgroundYPos(aValue); }
    double BackgroundScale() const override { return fController.BackgroundScale(); }
    // Besides this window's image, this changes the initial scale kept in the application
    // settings.
    void SetBackgroundScale(double aValue) override { fController.SetBackgroundScale(aValue); }
    bool BackgroundVisible() const override { return fController.BackgroundVisible(); }
    void SetBackgroundVisible(bool aValue) override { fController.SetBackgroundVisible(aValue); }
    bool BackgroundMono() const override { return fController.BackgroundMono(); }
    // Unlike the position setters, this and the colour setter rebuild the shown image on every
    // call, even for an equal value.
    void SetBackgroundMono(bool aValue) override { fController.SetBackgroundMono(aValue); }
    TAlphaColor BackgroundMonoColor() const override { return fController.BackgroundMonoColor(); }
    void SetBackgroundMonoColor(TAlphaColor aValue) override { fController.SetBackgroundMonoColor(aValue); }
    void SetBackgroundFilename(const QString &aFileName) override { fController.SetBackgroundFilename(aFileName); }
    // May also replace the position and scale, so values the panel read earlier can be out of date
    // afterwards.
    void BackgroundFromGlyph() override { fController.BackgroundFromGlyph(); }
    void BackgroundPaste() override { fController.BackgroundPaste(); }
    void ConvertBackgroundImage() override { fController.ConvertBackgroundImage(); }

private:
    // Not owned.
    TControllerGlyph &fController;
};

} // namespace vt
