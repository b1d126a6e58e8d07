// How the front end's cost grows with the input: 10^3, 10^4 and 10^5 lexical
// errors, the same numbers of parse errors in one block body, and 10^5 and
// 10^6 distinct identifiers made of a common prefix and a counter. Each size
// reports its time and, from the second size on, the ratio to the size ten
// times smaller: a linear front end gives about 10.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "frontend/grammar/vesk_tables.h"
#include "frontend/hestor.h"
#include "frontend/hserr_mngr.h"
#include "frontend/hsstr_mngr.h"

namespace {

enum class Kind { kLexical, kParse, kIdentifiers };

constexpr long kWarning = 1;
constexpr long kError = 2;

// One statement per line in a block body: with an invalid character each
// (deleted, one lexical message per line), or without the ";" between
// statements (inserted, one parse message per line after the first), or one
// expression adding n distinct names.
std::string model(Kind kind, long n) {
  std::string text = "module scaling is\n  block B is\n";
  char line[64];
  if (kind == Kind::kIdentifiers) {
    text += "    x := counter_0000000";
    for (long i = 1; i < n; ++i) {
      std::snprintf(line, sizeof line, " + counter_%07ld", i);
      text += line;
    }
    text += "\n";
  } else {
    for (long i = 0; i < n; ++i) {
      const char* format = kind == Kind::kLexical ? "    x := %ld # ;\n" : "    x := %ld\n";
      std::snprintf(line, sizeof line, format, i);
      text += line;
    }
    if (kind == Kind::kLexical) text += "    x := 0\n";
  }
  text += "  end block\nend module\n";
  return text;
}

std::string write_model(Kind kind, long n) {
  char name[] = "/tmp/vesk_scaling_XXXXXX.vesk";
  int fd = mkstemps(name, 5);
  if (fd >= 0) close(fd);
  std::ofstream(name, std::ios::binary) << model(kind, n);
  return name;
}

// Seconds of the last size measured, per kind.
std::map<Kind, double> previous_seconds;

void BM_FrontEndScaling(benchmark::State& state, Kind kind) {
  const long n = state.range(0);
  const std::string path = write_model(kind, n);
  double seconds = 0;
  long messages = 0;
  for (auto _ : state) {
    FILE* sink = std::fopen("/dev/null", "w");
    hs_err_stream = sink;
    FILE* input = std::fopen(path.c_str(), "r");
    auto start = std::chrono::steady_clock::now();
    hs_read_source(&vesk_grammar_tables, input, path.c_str(), "scaling");
    hsstr_mngr(HS_PHASE_END);
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    seconds += elapsed.count();
    messages = hs_message_count(kWarning) + hs_message_count(kError);
    std::fclose(input);
    hs_err_stream = nullptr;
    std::fclose(sink);
  }
  std::remove(path.c_str());
  seconds /= static_cast<double>(state.iterations());
  state.counters["messages"] = static_cast<double>(messages);
  auto previous = previous_seconds.find(kind);
  if (previous != previous_seconds.end()) state.counters["ratio"] = seconds / previous->second;
  previous_seconds[kind] = seconds;
}

BENCHMARK_CAPTURE(BM_FrontEndScaling, lexical_errors, Kind::kLexical)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrontEndScaling, parse_errors, Kind::kParse)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrontEndScaling, distinct_identifiers, Kind::kIdentifiers)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
