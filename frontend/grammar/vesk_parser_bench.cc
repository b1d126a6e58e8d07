// Speed of the front end on a large valid model: a generated Vesk module of
// more than 10 MB is scanned and parsed through the phase driver; the rate is
// reported in tokens per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "frontend/grammar/vesk_tables.h"
#include "frontend/hestor.h"
#include "frontend/hserr_mngr.h"
#include "frontend/hssrc_mngr.h"
#include "frontend/hsstr_mngr.h"
#include "frontend/hstoken_mngr.h"

namespace {

// The model is built in memory up to this size, 10 * 1,048,576 = 10,485,760 bytes, and written to
// a temporary file, which each iteration then opens and parses afresh. write_model repeats the
// group of definitions from write_definitions inside one module. Token and message counts add up
// over the iterations and are turned into rates, or into a failure, after the loop.
constexpr size_t kModelBytes = 10u << 20;

// One block of ordinary statements, types and constants; numbered so that
// every name is new.
void write_definitions(std::ostream& out, int n) {
  out << "  type Range" << n << " is range 0 ... " << n << " end type\n"
      << "  const limit" << n << " : int := " << n << ", flag" << n << " : bool := true\n"
      << "  block Step" << n << " {k : int} (in x : int, out y : int) [receive c : int] is\n"
      << "    var total : int := 0, seen : bool\n"
      << "    total := x + k * 2 - (x / 3);\n"
      << "    if total > limit" << n
      << " then y := total elsif seen then y := 0 else y := -1 end if;\n"
      << "    while total < 100 loop total := total + 1 end loop;\n"
      << "    case total, x is 0, any -> null | any, 1 -> seen := true end case;\n"
      << "    select y := 1 [] y := 2 end select;\n"
      << "    total := any int where total < 3\n"
      << "  end block\n"
      << "  system Sys" << n << " is\n"
      << "    block list Step" << n << " {1} (a, ?b) [c], Step" << n << " {2} (b, ?a) [_]\n"
      << "  end system\n";
}

std::string write_model() {
  char name[] = "/tmp/vesk_bench_XXXXXX.vesk";
  // mkstemps replaces the six X in place, so name is a writable array; 5 is the length of the
  // suffix ".vesk", which stays.
  int fd = mkstemps(name, 5);
  if (fd >= 0) close(fd);
  std::ofstream out(name, std::ios::binary);
  std::ostringstream text;
  text << "module Big is\n";
  // The size is tested before each group, so the last group is written whole and the text ends a
  // little above the limit.
  for (int n = 0; static_cast<size_t>(text.tellp()) < kModelBytes; ++n) write_definitions(text, n);
  text << "end module\n";
  out << text.str();
  return name;
}

void BM_ParseLargeModel(benchmark::State& state) {
  // Being static, the path is made on the first call only, and outside the timed loop.
  static const std::string path = write_model();
  long tokens = 0;
  long errors = 0;
  for (auto _ : state) {
    FILE* sink = std::fopen("/dev/null", "w");
    hs_err_stream = sink;
    FILE* input = std::fopen(path.c_str(), "r");
    hs_read_source(&vesk_grammar_tables, input, path.c_str(), "big");
    tokens += hs_last_token;
    errors += hs_message_count(1) + hs_message_count(2);
    std::fclose(input);
    hsstr_mngr(HS_PHASE_END);
    // The stream is cleared before the sink is closed, so no pointer to a closed file stays
    // behind.
    hs_err_stream = nullptr;
    std::fclose(sink);
  }
  // One warning is enough to fail the run, since the time would then include error recovery.
  if (errors != 0) state.SkipWithError("the generated model has errors");
  state.counters["tokens"] =
      benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
  // tokens is already a sum over the iterations, but the file size is that of one pass, hence the
  // product.
  state.counters["bytes"] = benchmark::Counter(
      static_cast<double>(std::ifstream(path, std::ios::ate | std::ios::binary).tellg()) *
          static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ParseLargeModel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
