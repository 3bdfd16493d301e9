// Format is on every message and log path; keep it cheap.
#include "framework/Format.h"

#include <benchmark/benchmark.h>

static void BM_FormatMixed(benchmark::State &state)
{
    const vt::FormatArgs args{42, 3.14159, QStringLiteral("glyph")};
    for (auto _ : state)
        benchmark::DoNotOptimize(vt::Format(QStringLiteral("%d: %.3f %s"), args));
}
BENCHMARK(BM_FormatMixed);
