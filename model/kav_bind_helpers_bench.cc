// Benchmarks of the binding helpers whose searches repeat per element (memories
// and constants copied from n blocks, unique names of n blocks, constants of n
// system arguments); each should grow near-linearly with n.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "model/kav_bind_helpers.h"
#include "runtime/ostrel_except.h"

namespace {

// The caller is number 2 and the blocks are 5, 8, 11 and so on, so no edge leads from a definition
// to itself. Every benchmark builds its tables before the timed loop, at sizes from 1024 to 16384,
// so that only the helper call is measured and a growth curve can be fitted.
constexpr ADT_NAT kSystem = 2;
constexpr ADT_NAT kFirstBlock = 5;
constexpr ADT_NAT kStep = 3;
constexpr int kSmallest = 1 << 10;
constexpr int kLargest = 1 << 14;

/// `prefix` followed by `number`, a string that lives as long as the process.
ADT_STRING numbered(const char* prefix, int number) {
  // The longest prefix used here has 6 characters and an int needs at most 11 more, so the text
  // and its terminator fit in 32.
  char text[32];
  std::snprintf(text, sizeof text, "%s%d", prefix, number);
  return ADT_STRING_NEW(text);
}

ADT_NAT block_no(int i) {
  return kFirstBlock + kStep * static_cast<ADT_NAT>(i);
}

KAV_TYPE_VAR variable(ADT_STRING name) {
  return KAV_ADT_VAR(name, KAV_ADT_BASIC_TYPE_NAT(), KAV_ADT_NIL_OPT_INITIALIZATION());
}

/// The system instantiates n blocks, block i as "b<i>".
KAV_CALL_LIST star(int n) {
  // Edges are put at the head, so block n-1 comes first; a walk that takes the last edge first
  // begins with block 0.
  KAV_CALL_LIST calls = KAV_ADT_NIL_CALL_LIST();
  for (int i = 0; i < n; ++i) {
    calls = KAV_ADT_CALL_LIST(KAV_ADT_CALL(kSystem, block_no(i), numbered("b", i)), calls);
  }
  return calls;
}

void BM_MemoriesOfManyInstances(benchmark::State& state) {
  OSTREL_INIT();
  ostrel_frame outer("outer");
  const int n = static_cast<int>(state.range(0));
  KAV_CALL_LIST calls = star(n);
  KAV_MEM_LIST memories = KAV_ADT_NIL_MEM_LIST();
  for (int i = 0; i < n; ++i) {
    memories =
        KAV_ADT_MEM_LIST(KAV_ADT_MEM(variable(numbered("VESK_m", i)), block_no(i), ""), memories);
  }
  for (auto _ : state) {
    // The helper replaces the list it is given, so each pass starts again from the same n
    // memories; passing `memories` itself would make the table grow from pass to pass.
    KAV_MEM_LIST result = memories;
    KAV_COMPILE_KAV_BUILD_MEM_LIST(calls, result);
    benchmark::DoNotOptimize(result);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_MemoriesOfManyInstances)->Range(kSmallest, kLargest)->Complexity();

void BM_ConstantsOfManyInstances(benchmark::State& state) {
  OSTREL_INIT();
  ostrel_frame outer("outer");
  const int n = static_cast<int>(state.range(0));
  KAV_CALL_LIST calls = star(n);
  KAV_CST_LIST constants = KAV_ADT_NIL_CST_LIST();
  for (int i = 0; i < n; ++i) {
    // The 1 after the empty extra name is the Gene flag; with it a callee's constant is taken
    // whatever the instance is called, so each edge copies one constant.
    constants = KAV_ADT_CST_LIST(
        KAV_ADT_CST(variable(numbered("VESK_c", i)), block_no(i), "", 1, 0, 0, 0, 0, 0), constants);
  }
  for (auto _ : state) {
    KAV_CST_LIST result = constants;
    KAV_COMPILE_KAV_BUILD_CST_LIST(calls, result);
    benchmark::DoNotOptimize(result);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_ConstantsOfManyInstances)->Range(kSmallest, kLargest)->Complexity();

void BM_UniqueNamesOfManyBlocks(benchmark::State& state) {
  OSTREL_INIT();
  ostrel_frame outer("outer");
  const int n = static_cast<int>(state.range(0));
  KAV_INST_LIST instances = KAV_ADT_NIL_INST_LIST();
  for (int i = 0; i < n; ++i) {
    // Each instance is a block with a name of its own, so no name is skipped and each one is
    // looked up among all those before it.
    instances = KAV_ADT_INST_LIST(
        KAV_ADT_INST(numbered("b", i), "B", 1, kStep * static_cast<ADT_NAT>(i + 1), block_no(i),
                     KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
                     KAV_ADT_NIL_ACTUAL_PARAM_LIST()),
        instances);
  }
  for (auto _ : state) {
    // The names start empty in each pass, otherwise later passes would only find names already
    // present and append nothing.
    KAV_STRING_LIST names = KAV_ADT_NIL_STRING_LIST();
    KAV_COMPILE_KAV_BUILD_UNIQUE_ACT_LIST(instances, names);
    benchmark::DoNotOptimize(names);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_UniqueNamesOfManyBlocks)->Range(kSmallest, kLargest)->Complexity();

void BM_ConstantsOfManySystemArguments(benchmark::State& state) {
  OSTREL_INIT();
  ostrel_frame outer("outer");
  const int n = static_cast<int>(state.range(0));
  KAV_CST_LIST constants = KAV_ADT_NIL_CST_LIST();
  KAV_STRING_LIST names = KAV_ADT_NIL_STRING_LIST();
  for (int i = 0; i < n; ++i) {
    // The helper looks for "VESK_" before the name, so N7 finds VESK_N7. Each name matches one
    // constant, at the same place in its list, so a plain scan per name would cost about n*n/2
    // comparisons.
    constants = KAV_ADT_CST_LIST(
        KAV_ADT_CST(variable(numbered("VESK_N", i)), kSystem, "", 0, 0, 0, 0, 0, 0), constants);
    names = KAV_ADT_STRING_LIST(numbered("N", i), names);
  }
  for (auto _ : state) {
    KAV_CST_LIST result = KAV_ADT_NIL_CST_LIST();
    KAV_COMPILE_KAV_FIND_DEF_CST_LIST_SYS_ARGUMENT_NAMES(names, kSystem, constants, result);
    benchmark::DoNotOptimize(result);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_ConstantsOfManySystemArguments)->Range(kSmallest, kLargest)->Complexity();

}  // namespace
