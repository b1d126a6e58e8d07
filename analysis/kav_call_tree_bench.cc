// Benchmark of the call tree on n definitions, each instantiating the one
// before it and the one at half its number: the breadth-first order, the
// cycle check over it, and the whole ordering with one edge closing a cycle
// (so the check follows long chains and reports); time(2N)/time(N) shows the
// growth.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "analysis/kav_call_tree.h"
#include "runtime/kav_output.h"
#include "runtime/ostrel_except.h"

namespace {

constexpr int kSmallest = 1 << 14;
constexpr int kLargest = 1 << 18;
constexpr int kGrowth = 2;
constexpr int kDoubled = 100000;
constexpr ADT_NAT kFirst = 2;
constexpr ADT_NAT kStep = 3;
constexpr ADT_NAT kNothing = 0;

ADT_NAT number(int i) {
  return kFirst + kStep * static_cast<ADT_NAT>(i);
}

/// The edges as the entity pass leaves them, the last definition's first;
/// with `cycle`, the first definition also instantiates the last.
KAV_CALL_LIST calls(int n, bool cycle) {
  KAV_CALL_LIST list = KAV_ADT_NIL_CALL_LIST();
  list = KAV_ADT_CALL_LIST(KAV_ADT_CALL(number(0), kNothing, ""), list);
  if (cycle) list = KAV_ADT_CALL_LIST(KAV_ADT_CALL(number(0), number(n - 1), "c"), list);
  for (int i = 1; i < n; ++i) {
    list = KAV_ADT_CALL_LIST(KAV_ADT_CALL(number(i), number(i - 1), "p"), list);
    list = KAV_ADT_CALL_LIST(KAV_ADT_CALL(number(i), number(i / 2), "h"), list);
  }
  return list;
}

// Diagnostics go to /dev/null while it lives.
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

void BM_BuildCallTree(benchmark::State& state) {
  OSTREL_INIT();
  ostrel_frame outer("outer");
  KAV_CALL_LIST input = calls(static_cast<int>(state.range(0)), false);
  for (auto _ : state) {
    KAV_CALL_LIST rest = input;
    KAV_CALL_LIST ordered = KAV_ADT_NIL_CALL_LIST();
    KAV_COMPILE_KAV_BUILD_CALL_TREE(kNothing, 1, rest, ordered);
    benchmark::DoNotOptimize(ordered);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildCallTree)
    ->RangeMultiplier(kGrowth)
    ->Range(kSmallest, kLargest)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_CheckCallTree(benchmark::State& state) {
  OSTREL_INIT();
  ostrel_frame outer("outer");
  KAV_CALL_LIST rest = calls(static_cast<int>(state.range(0)), false);
  KAV_CALL_LIST ordered = KAV_ADT_NIL_CALL_LIST();
  KAV_COMPILE_KAV_BUILD_CALL_TREE(kNothing, 1, rest, ordered);
  for (auto _ : state) {
    KAV_NAT_LIST path = KAV_ADT_NIL_NAT_LIST();
    KAV_COMPILE_KAV_CHECK_CALL_TREE(ordered, kNothing, path);
    benchmark::DoNotOptimize(path);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CheckCallTree)
    ->RangeMultiplier(kGrowth)
    ->Range(kSmallest, kLargest)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

double seconds_to_order(KAV_CALL_LIST input) {
  const auto start = std::chrono::steady_clock::now();
  KAV_CALL_LIST ordered = KAV_COMPILE_KAV_ORDER_CALL_TREE(input, KAV_ADT_NIL_MEM_LIST());
  benchmark::DoNotOptimize(ordered);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The whole ordering of N definitions against 2N, with a cycle: the counter is
// the ratio of the two times.
void BM_OrderCallTreeDoubling(benchmark::State& state) {
  OSTREL_INIT();
  ostrel_frame outer("outer");
  DiscardOutput discard;
  KAV_CALL_LIST small = calls(kDoubled, true);
  KAV_CALL_LIST large = calls(kGrowth * kDoubled, true);
  double ratio = 0;
  for (auto _ : state) ratio = seconds_to_order(large) / seconds_to_order(small);
  state.counters["time(2N)/time(N)"] = ratio;
}
BENCHMARK(BM_OrderCallTreeDoubling)->Unit(benchmark::kMillisecond);

}  // namespace
