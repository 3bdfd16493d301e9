// Shared by the benchmarks that open a font and export it again: reading the
// font, the importer run as the program opens a font, the exporter's stream
// export and the report beside a peer script.
#pragma once

#include "PeerScript.h"

#include "document/FontContainer.h"
#include "framework/UnitWarningCollector.h"
#include "sfnt/CFFDataTypes.h"
#include "sfnt/io/ExportOptions.h"
#include "sfnt/io/OpenTypeExporter.h"
#include "sfnt/io/OpenTypeImporter.h"

#include <QBuffer>
#include <QFile>
#include <benchmark/benchmark.h>

namespace vt::bench {

// The font's bytes with the units the importer needs started; empty, and the
// benchmark skipped, when the font is missing.
inline QByteArray ReadBenchFont(benchmark::State &aState, const char *aFont)
{
    QFile file(QString::fromLatin1(aFont));
    if (!file.open(QIODevice::ReadOnly)) {
        aState.SkipWithError("font missing");
        return {};
    }
    InitializeWarningCollectorUnit();
    InitializeCFFDataTypesUnit();
    return file.readAll();
}

inline void ImportBenchFont(TFontContainer &aContainer, const QByteArray &aInput)
{
    TOpenTypeImporter importer(aContainer);
    importer.SetFixGlyphNames(fgnNever);
    importer.ImportFromBytes(aInput, 0, TImportContext::Normal);
}

// The font's size as the exporter writes it.
inline qint64 ExportBenchFont(TFontContainer &aContainer, TCustomTTFExportOptions &aOptions)
{
    TOpenTypeExporter exporter(aContainer, nullptr, aOptions);
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    exporter.ExportToStream(output);
    benchmark::DoNotOptimize(output.data().constData());
    return output.size();
}

// Our time per iteration beside the peer script's best of three on the same
// font, as peer_fonttools_ms and speedup.
inline void ReportBesidePeer(benchmark::State &aState, qint64 aElapsedNs, const char *aFont, qint64 aWritten,
                             const char *aPeerScript)
{
    const double ms = double(aElapsedNs) / 1e6 / double(qMax<qint64>(aState.iterations(), 1));
    // The label names the peer, so that a figure is never read without it.
    aState.SetLabel(QStringLiteral("%1 beside fontTools in tools/%2")
                        .arg(QString::fromLatin1(aFont).section('/', -1), QString::fromLatin1(aPeerScript))
                        .toStdString());
    aState.counters["bytes"] = double(aWritten);
    const double peer = PeerScriptMs(aPeerScript, 3, aFont);
    aState.counters["peer_fonttools_ms"] = peer;
    aState.counters["speedup"] = ms > 0 ? peer / ms : 0;
}

} // namespace vt::bench
