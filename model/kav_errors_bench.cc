// Benchmarks of the binding-list checks on large tables: the duplicate check and
// the unused-element check over 10^3 to 10^5 declarations, messages discarded.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <vector>

#include "model/kav_errors.h"
#include "runtime/kav_output.h"
#include "runtime/kelvon_predefined.h"
#include "runtime/ostrel_except.h"

namespace {

constexpr int kSmallest = 1000;
constexpr int kLargest = 100000;
constexpr int kGrowth = 10;
constexpr std::size_t kNameSize = 16;

// A variable table of `size` declarations, oldest first; every `repeat`-th name
// repeats an earlier one with other letter case, so messages are written too.
KAV_BINDING_LIST make_table(int size, int repeat) {
  KAV_BINDING_LIST list = KAV_ADT_NIL_BINDING_LIST();
  ADT_NAT number = 1;
  for (int i = 0; i < size; ++i) {
    const bool repeated = repeat > 0 && i % repeat == 0 && i > 0;
    char name[kNameSize];
    std::snprintf(name, sizeof name, repeated ? "V%d" : "v%d", repeated ? i / 2 : i);
    ADT_STRING lexeme = ADT_STRING_NEW(name);
    list = KAV_ADT_BINDING_LIST(
        KAV_ADT_TUPLE_ID_NO(KAV_ADT_IDENTIFIER(lexeme, "m", static_cast<ADT_NAT>(i + 1)), number,
                            lexeme, static_cast<ADT_NAT>(i % 2), 1, 0, 0, 0, 0, 0, 0, "", 0),
        list);
    number += 3;
  }
  return list;
}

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

void BM_CheckDuplicateId(benchmark::State& state) {
  OSTREL_INIT();
  DiscardOutput discard;
  KAV_BINDING_LIST list = make_table(static_cast<int>(state.range(0)), 10);
  for (auto _ : state) KAV_COMPILE_KAV_CHECK_DUPLICATE_ID(list);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CheckDuplicateId)
    ->RangeMultiplier(kGrowth)
    ->Range(kSmallest, kLargest)
    ->Complexity(benchmark::oNLogN);

void BM_CheckUnusedElement(benchmark::State& state) {
  OSTREL_INIT();
  DiscardOutput discard;
  KAV_BINDING_LIST list = make_table(static_cast<int>(state.range(0)), 0);
  for (auto _ : state) KAV_COMPILE_KAV_CHECK_UNUSED_ELEMENT(list, 0, 1, 0);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CheckUnusedElement)
    ->RangeMultiplier(kGrowth)
    ->Range(kSmallest, kLargest)
    ->Complexity(benchmark::oN);

}  // namespace
