// Benchmark of the processes of a system: N block instances in a chain (each
// reads the gate its predecessor writes), without unconnected inputs, so the
// dummy declarations add nothing; time(2N)/time(N) shows the growth at 10^4.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <string>

#include "generation/kav_gen_system.h"
#include "runtime/kav_output.h"
#include "runtime/kelvon_predefined.h"
#include "runtime/ostrel_except.h"

namespace {

constexpr int kSmallest = 2500;
constexpr int kLargest = 40000;
constexpr int kGrowth = 2;
constexpr int kDoubled = 10000;

std::deque<std::string> names;  // the names live as long as the trees

ADT_STRING name(const char* prefix, int i) {
  std::string& text = names.emplace_back(prefix);
  text.append(std::to_string(i));
  return text.c_str();
}

KAV_TYPE_LIST nat32_only() {
  return KAV_ADT_TYPE_LIST(KAV_ADT_BASIC_TYPE_NAT32(), KAV_ADT_NIL_TYPE_LIST());
}

/// One connected nat32 argument of the formal `formal` naming the variable `v`.
KAV_ARG_LIST argument(ADT_STRING v, ADT_STRING formal, bool output) {
  KAV_TYPE_VAR param =
      KAV_ADT_VAR(formal, KAV_ADT_BASIC_TYPE_NAT32(), KAV_ADT_NIL_OPT_INITIALIZATION());
  KAV_IDENTIFIER id = KAV_ADT_IDENTIFIER(v, "m", 1);
  KAV_ARGUMENT actual =
      output ? KAV_ADT_OUT_ARGUMENT(KAV_ADT_VARIABLE(id, 1), param)
             : KAV_ADT_IN_ARGUMENT(KAV_ADT_NIL_BINARY_EXPRESSION(KAV_ADT_UNARY_BASIC_EXPRESSION(
                                       KAV_ADT_BASIC_EXPRESSION(id, KAV_ADT_BASIC_TYPE_BOOL(), 1))),
                                   param);
  return KAV_ADT_ARG_LIST(KAV_ADT_ARG(actual, param, 1, 1, 0, 0), KAV_ADT_NIL_ARG_LIST());
}

/// Instance I<i> of block Inc reads v<i> and writes v<i+1>.
KAV_SYSTEM chain(int n) {
  KAV_INST_LIST instances = KAV_ADT_NIL_INST_LIST();
  for (int i = n - 1; i >= 0; --i) {
    ADT_STRING in = name("v", i);
    ADT_STRING out = name("v", i + 1);
    KAV_ACTUAL_PARAM_LIST params = KAV_ADT_ACTUAL_PARAM_LIST(
        KAV_ADT_ACTUAL_PARAM(KAV_ADT_CHANNEL("_nat32", name("_v", i), nat32_only(), 0),
                             KAV_CHANNEL_KIND_INPUT, argument(in, "x", false), 0),
        KAV_ADT_ACTUAL_PARAM_LIST(
            KAV_ADT_ACTUAL_PARAM(KAV_ADT_CHANNEL("_nat32", name("_v", i + 1), nat32_only(), 0),
                                 KAV_CHANNEL_KIND_OUTPUT, argument(out, "y", true), 0),
            KAV_ADT_NIL_ACTUAL_PARAM_LIST()));
    instances =
        KAV_ADT_INST_LIST(KAV_ADT_INST(name("I", i), "Inc", 1, 3 * (i + 1), 5,
                                       KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(), params),
                          instances);
  }
  return KAV_ADT_SYSTEM(KAV_ADT_IDENTIFIER("S", "m", 1), KAV_ADT_NIL_CONST_PARAMETERS(), nullptr,
                        nullptr, 2, instances, KAV_ADT_NIL_STRING_LIST(), 0);
}

/// Sends the generated text to /dev/null while it lives.
class DiscardOutput {
 public:
  DiscardOutput() : sink_(std::fopen("/dev/null", "w")) { KAV_SET_OUTPUT(sink_); }
  ~DiscardOutput() {
    KAV_SET_OUTPUT(stdout);
    std::fclose(sink_);
  }
  DiscardOutput(const DiscardOutput&) = delete;
  DiscardOutput& operator=(const DiscardOutput&) = delete;

 private:
  FILE* sink_;
};

void generate(KAV_SYSTEM system) {
  KAV_COMPILE_KAV_GENERATE_SYSTEM(system, 0, 0, 0, "S", "");
}

double seconds_to_generate(KAV_SYSTEM system) {
  const auto start = std::chrono::steady_clock::now();
  generate(system);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_GenerateSystem(benchmark::State& state) {
  OSTREL_INIT();
  DiscardOutput discard;
  KAV_SYSTEM system = chain(static_cast<int>(state.range(0)));
  for (auto _ : state) generate(system);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GenerateSystem)
    ->RangeMultiplier(kGrowth)
    ->Range(kSmallest, kLargest)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// N = 10^4 instances against 2N: the counter is the ratio of the two times.
void BM_GenerateSystemDoubling(benchmark::State& state) {
  OSTREL_INIT();
  DiscardOutput discard;
  KAV_SYSTEM single = chain(kDoubled);
  KAV_SYSTEM doubled = chain(2 * kDoubled);
  double time_n = 0;
  double time_2n = 0;
  for (auto _ : state) {
    time_n += seconds_to_generate(single);
    time_2n += seconds_to_generate(doubled);
  }
  state.counters["time(2N)/time(N)"] = time_2n / time_n;
}
BENCHMARK(BM_GenerateSystemDoubling)->Unit(benchmark::kMillisecond);

}  // namespace
