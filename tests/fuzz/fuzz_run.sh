#!/usr/bin/env bash
# Builds the fuzz target of the whole translation with clang in build/fuzz and
# runs it: tests/fuzz/fuzz_run.sh [SECONDS [PROCESSES]] (default: 60 s, one
# process; more processes fuzz side by side and stop at the first finding).
# New inputs are kept in build/fuzz/corpus, findings written to
# build/fuzz/artifacts (FUZZ_BUILD=DIR builds and keeps them in DIR); the status is not 0 when the run found a crash, a
# sanitizer report, a leak, a hang, an exit or a run beyond the memory limit.
# Before fuzzing, every seed and kept input must give the same result when run
# twice in one process. Without clang and libFuzzer it says so and ends with
# status 0.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
processes=${2:-1}
clangxx=${CLANGXX:-clang++}
build=${FUZZ_BUILD:-build/fuzz}
# Made absolute, since the findings' prefix must name it from anywhere.
mkdir -p "$build"
build=$(cd "$build" && pwd)

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
  >"$probe/probe.cc"
if ! command -v "$clangxx" >/dev/null 2>&1 ||
  ! "$clangxx" -fsanitize=fuzzer,address,undefined "$probe/probe.cc" -o "$probe/probe" \
    >/dev/null 2>&1; then
  echo "fuzz: no $clangxx with libFuzzer here; the fuzz run is skipped"
  exit 0
fi

jobs=${JOBS:-$(nproc)}
mkdir -p "$build"
# The build's output (clang's extra warnings included) is shown only when it fails.
if ! { cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$clangxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVESK_FUZZ=ON -DVESK_TESTS=OFF &&
  cmake --build "$build" -j "$jobs" --target vesk_translation_fuzz; } >"$build/build.log" 2>&1; then
  cat "$build/build.log"
  exit 1
fi

mkdir -p "$build/corpus" "$build/artifacts"
target=$build/tests/fuzz/vesk_translation_fuzz
flags=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
  -dict="$build/tests/fuzz/vesk.dict" -artifact_prefix="$build/artifacts/")
if [ "$processes" -gt 1 ]; then flags+=(-fork="$processes"); fi
# First every seed and kept input runs twice in one process: a second run that
# says or writes anything else than the first shows state that outlives a run
# (a cache of tree nodes that does not register with kav_run_caches, say).
shopt -s nullglob
kept=(tests/fuzz/regressions/*.fuzz)
if ! { VESK_FUZZ_REPEAT=1 "$target" -runs=0 -artifact_prefix="$build/artifacts/" \
  "$build/tests/fuzz/seeds" && { [ ${#kept[@]} -eq 0 ] || VESK_FUZZ_REPEAT=1 "$target" \
  -artifact_prefix="$build/artifacts/" "${kept[@]}"; }; } >"$build/repeat.log" 2>&1; then
  tail -n 100 "$build/repeat.log"
  echo "fuzz: a second run of one input differs from the first (see above)"
  exit 1
fi
echo "fuzz: $seconds s, $processes process(es); log in $build/fuzz.log, findings in $build/artifacts/"
# libFuzzer's progress goes to the log; its end is shown, the whole report on a finding.
if ! "$target" "${flags[@]}" "$build/corpus" "$build/tests/fuzz/seeds" >"$build/fuzz.log" 2>&1; then
  tail -n 100 "$build/fuzz.log"
  echo "fuzz: a finding (see above and $build/artifacts/)"
  exit 1
fi
grep -E '^(Done|stat::)' "$build/fuzz.log" || tail -n 5 "$build/fuzz.log"
