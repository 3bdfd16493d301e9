#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. Extra arguments go to ctest
# (for example -L framework).
#
# With six processors or more the build has AddressSanitizer and UndefinedBehaviorSanitizer,
# and every test case runs in a process of its own. The sanitizers cost about two and a half
# times the compile time and twice the test time, which a machine of two or four processors
# cannot spend within CI's time: there the tests run on a plain build (optimised, assertions
# on), each test program runs its cases in one process, and the benchmarks are not built.
# VT_SANITIZE=ON or OFF chooses the build either way.
#
# The whole-font oracle sweeps walk a sample of their fonts, chosen to cover every
# kind of font each test tells apart; VT_FULL_SWEEPS=1 in the environment makes
# them walk all of them (test::sweepFonts in tests/support/TestPaths.h).
# The build is a unity build with precompiled headers, linked with lld when
# installed; cmake/FastBuild.cmake says how to change that.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/bootstrap.sh"
build="$root/build/test"
jobs="$(nproc)"
if [ "$jobs" -ge 6 ]; then large=ON; else large=OFF; fi
sanitize="${VT_SANITIZE:-$large}"
if [ "$sanitize" = ON ]; then
    flags=(-DCMAKE_CXX_FLAGS_DEBUG=-g -DCMAKE_C_FLAGS_DEBUG=-g)
else
    flags=(-DCMAKE_CXX_FLAGS_DEBUG=-O1 -DCMAKE_C_FLAGS_DEBUG=-O1)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVT_SANITIZE="$sanitize" \
    -DVT_SHARED_LIBRARIES=ON -DVT_BUILD_BENCH="$large" -DVT_TEST_EACH_CASE="$large" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
# The program as scripts/run.sh builds it, static and optimised: the test build's shared
# libraries would let a symbol defined in two libraries pass.
"$root/scripts/build-program.sh" -j "$jobs"
# Every program and library linked must be loadable wherever the clone lies.
python3 "$root/scripts/check-relro.py" "$build" "$root/build/release"
export QT_QPA_PLATFORM=offscreen
# Every test checks for leaks. The leak checker stops the process's threads through ptrace;
# where the sandbox forbids that, it cannot run at all and is left off rather than failing
# every test.
if [ "$sanitize" = ON ] && [ -z "${ASAN_OPTIONS:-}" ]; then
    leaks=1
    if ASAN_OPTIONS=detect_leaks=1 "$build/tests/framework/vt_framework_tests" --gtest_filter='HashKeys.*' 2>&1 |
        grep -q "LeakSanitizer has encountered a fatal error"; then
        leaks=0
        echo "test.sh: leak checking is not possible here; running without it" >&2
    fi
    # Allocation stacks of three frames (the allocating call and two callers) keep a leak or a
    # use-after-free report readable and save about a third of every test process's time: the
    # sanitizer's stack store is its busiest part at these sizes. Set ASAN_OPTIONS for more.
    export ASAN_OPTIONS="detect_leaks=$leaks:abort_on_error=1:malloc_context_size=3"
fi
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600 "$@"
