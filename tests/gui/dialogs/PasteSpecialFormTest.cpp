// Paste Special: the four results, the dependent enabling and the choices
// restored from the last OK.
#include "gui/dialogs/PasteSpecialForm.h"

#include "gui/shell/ApplicationSettings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>

using namespace vt;
using namespace vt::dialogs;

// Sets one form's dependent controls, stores them with Finalize, then builds a second form on the
// same settings and checks that the choices return. The settings object is the only link between
// the two forms, so Finalize has to run before the second Initialize. Options are first ticked
// while the box they depend on is off, which separates what a control shows from what the getters
// report.
TEST(PasteSpecialForm, ResultsFollowTheControlsAndComeBackNextTime)
{
    shell::TAppSettings settings;
    {
        TPasteSpecialForm form(nullptr, settings);
        form.Initialize();
        EXPECT_TRUE(form.rbDestSelected->isChecked());
        EXPECT_FALSE(form.cbIgnoreMatching->isEnabled());
        form.rbDestNewGlyphs->setChecked(true);
        EXPECT_TRUE(form.cbIgnoreMatching->isEnabled());
        form.cbIgnoreMatching->setChecked(true);
        form.cbMetric[mpLSB]->setChecked(true);
        form.cbMetric[mpAW]->setChecked(true);
        form.cbOutlineDecompose->setChecked(true);
        EXPECT_FALSE(form.cbOutlineDecompose->isEnabled());
        form.cbCodePoints->setChecked(true);
        form.rbCodePointsAdd->setChecked(true);
        EXPECT_EQ(form.GetPasteDestination(), pdNewGlyphsAndIgnoreMatching);
        // Both metric boxes are ticked, but cbMetrics is still off and overrides them.
        EXPECT_TRUE(form.GetPasteMetricsOption().IsEmpty()) << "metrics off gives no metrics";
        EXPECT_FALSE(form.GetPasteGlyphOption().Contains(gpOutlineDecomposed)) << "decomposing needs the outline";
        EXPECT_TRUE(form.GetPasteGlyphOption().Contains(gpActiveLayer));
        EXPECT_EQ(form.GetPasteCharacterOption(), cpfAdd);
        form.cbOutline->setChecked(true);
        form.cbAllLayers->setChecked(true);
        EXPECT_TRUE(form.GetPasteGlyphOption().Contains(gpOutlineDecomposed));
        EXPECT_TRUE(form.GetPasteGlyphOption().Contains(gpAllLayers));
        EXPECT_FALSE(form.GetPasteGlyphOption().Contains(gpActiveLayer));
        form.Finalize();
    }
    // The destination is stored as a plain number, and 4 has to read back as
    // pdNewGlyphsAndIgnoreMatching below.
    EXPECT_EQ(settings.PasteSpecialDestination, 4);
    TPasteSpecialForm again(nullptr, settings);
    again.Initialize();
    EXPECT_EQ(again.GetPasteDestination(), pdNewGlyphsAndIgnoreMatching);
    EXPECT_TRUE(again.cbMetric[mpLSB]->isChecked());
    EXPECT_TRUE(again.cbMetric[mpAW]->isChecked());
    EXPECT_FALSE(again.cbMetric[mpRSB]->isChecked());
    EXPECT_FALSE(again.pnlMetrics->isEnabled());
    // The ticks came back while the panel was disabled, so switching metrics on is enough to make
    // them count.
    again.cbMetrics->setChecked(true);
    EXPECT_TRUE(again.GetPasteMetricsOption().Contains(mpLSB));
    EXPECT_TRUE(again.GetPasteMetricsOption().Contains(mpAW));
    EXPECT_EQ(again.GetPasteCharacterOption(), cpfAdd);
}
