// Micro-benchmarks of the runtime's hot paths: entering and leaving a call-trace
// frame, a try block that does not raise, string concatenation and the writes of
// short texts to the current output stream.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "runtime/kav_output.h"
#include "runtime/kelvon_predefined.h"
#include "runtime/ostrel_except.h"

namespace {

void BM_EnterLeaveFrame(benchmark::State& state) {
  OSTREL_INIT();
  for (auto _ : state) {
    enter_function("KAV_COMPILE_KAV_BIND_VAR_STATEMENT");
    leave_function(0);
  }
}
BENCHMARK(BM_EnterLeaveFrame);

void BM_FrameGuard(benchmark::State& state) {
  OSTREL_INIT();
  ostrel_frame outer("outer");
  for (auto _ : state) {
    ostrel_frame frame("KAV_COMPILE_KAV_BIND_VAR_STATEMENT");
    // A copy: the compiler drops stores to a global given to DoNotOptimize.
    trace_frame* current = ostrel_current_frame;
    benchmark::DoNotOptimize(current);
  }
}
BENCHMARK(BM_FrameGuard);

void BM_TryWithoutRaise(benchmark::State& state) {
  OSTREL_INIT();
  ostrel_frame outer("outer");
  ADT_NAT a = 7;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    ADT_NAT r = ostrel_try([&](handler_record* h) { return ADT_MOD_NAT(a, 3, h); },
                           [] { return ADT_NAT{0}; });
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_TryWithoutRaise);

// The product never frees strings; to keep a long benchmark within memory the
// arena is fed the same block again and again.
void* recycled_block(size_t size) {
  static char* block = nullptr;
  static size_t capacity = 0;
  if (size > capacity) {
    block = static_cast<char*>(std::malloc(size));
    capacity = size;
  }
  return block;
}

void BM_ConcatString(benchmark::State& state) {
  ADT_SET_ALLOCATOR(&recycled_block);
  const char* prefix = "VESK_";
  const char* name = "counter_instance";
  for (auto _ : state) {
    ADT_STRING s = ADT_CONCAT_STRING(prefix, name);
    benchmark::DoNotOptimize(s);
  }
  ADT_SET_ALLOCATOR(nullptr);
}
BENCHMARK(BM_ConcatString);

// Short names and separators into a buffered file, as the generation writes them.
void BM_WriteShortStrings(benchmark::State& state) {
  FILE* sink = std::fopen("/dev/null", "w");
  KAV_SET_OUTPUT(sink);
  for (auto _ : state) {
    KAV_WRITE_STRING("VESK_");
    KAV_WRITE_UPPER_STRING("counter_instance");
    KAV_WRITE_STRING(", ");
  }
  KAV_SET_OUTPUT(nullptr);
  std::fclose(sink);
}
BENCHMARK(BM_WriteShortStrings);

}  // namespace
