// Seeded random, cut and mutated project files for the container's reader and
// the settings block's: each must end normally or with an error of the
// program's own family, never crash, hang or allocate what the data cannot
// hold (the sanitizers watch).
#include "document/project/VeltraneProjectFile.h"
#include "document/project/VeltraneProjectSettings.h"

#include "support/FuzzMutation.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <random>

using namespace vt;

namespace {

// Adds a horizontal and a diagonal guideline, so the bytes to be mutated contain entries of both
// kinds.
QByteArray SampleSettings()
{
    TVeltraneProjectSettings settings;
    settings.GuideLines().Horizontal().Add(10);
    settings.GuideLines().Diagonal().Add({0, 0}, {5, 9}, gtDiagonalPoints, 0);
    QBuffer block;
    block.open(QIODevice::ReadWrite);
    settings.SaveToStream(block);
    return block.data();
}

QByteArray SampleProject()
{
    QByteArray font;
    // The multiplication gives varied but repeatable text, beginning 0;919;838;.
    for (int i = 0; i < 3000; ++i)
        font += QByteArray::number(i * 7919 % 1000) + ';';
    const QByteArray pset = SampleSettings();

    TVeltraneProjectFile file;
    // The length is given because the text contains zero bytes, at the first of which a plain C
    // string would end.
    file.AddFileFromCallback(TBlockTagRec::FromText("META"),
                             [](const TBlockTagRec &, QIODevice &s) { s.write("\xFF\xFE[\0a\0]\0\r\0\n\0", 12); });
    file.AddFileFromCallback(TBlockTagRec::FromText("FONT"), [font](const TBlockTagRec &, QIODevice &s) { s.write(font); });
    file.AddFileFromCallback(TBlockTagRec::FromText("PSET"), [pset](const TBlockTagRec &, QIODevice &s) { s.write(pset); });
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    file.SaveToStream(buffer);
    file.Close();
    return buffer.data();
}

} // namespace

TEST(ProjectFileFuzz, ContainerAndSettingsReadersEndOrRaise)
{
    const QByteArray sample = SampleProject();
    // A fixed seed gives the same inputs in each run, so a failure can be repeated.
    std::mt19937 rng(34);
    int refused = 0;
    for (int i = 0; i < 1500; ++i) {
        QBuffer input;
        input.setData(test::MutateSample(rng, sample));
        input.open(QIODevice::ReadOnly);
        TVeltraneProjectFile file;
        // A file may be refused by answering false or by raising, and both are counted. Only the
        // program's own Exception is caught; another kind would fail the test. When the container
        // opens, its settings stream is read too.
        try {
            if (!file.LoadFromStream(input))
                ++refused;
            else if (QIODevice *settings = file.GetStream(TBlockTagRec::FromText("PSET")))
                TVeltraneProjectSettings().LoadFromStream(*settings);
        } catch (const Exception &) {
            ++refused;
        }
        file.Close();
    }
    // If nothing had been refused, the mutations would not have reached the reader's checks.
    EXPECT_GT(refused, 0);

    const QByteArray settings = SampleSettings();
    for (int i = 0; i < 1500; ++i) {
        QBuffer input;
        input.setData(test::MutateSample(rng, settings));
        input.open(QIODevice::ReadOnly);
        // No exception is caught here: read directly, a damaged settings block has to end
        // normally.
        TVeltraneProjectSettings().LoadFromStream(input);
    }
}
