// Benchmarks of the gate lists on large systems: the header and the
// synchronisation set of a chain of block instances (every gate shared by two
// of them) and the eval arguments of one instance with many parameters. Both
// should grow linearly with the number of gates or parameters.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "plom/kav_plom_gates.h"
#include "plom/kav_plom_testing.h"
#include "runtime/kav_output.h"
#include "runtime/ostrel_except.h"

namespace {

using namespace kav_plom_testing;

constexpr int kSmallest = 1 << 10;
constexpr int kLargest = 1 << 14;

/// `prefix` followed by `number`, a string that lives as long as the process,
/// as the tree's strings do.
ADT_STRING numbered(const char* prefix, int number) {
  constexpr size_t kRoom = 32;
  char* text = ADT_ALLOC_STRING(kRoom, __func__, __LINE__);
  std::snprintf(text, kRoom + 1, "%s%d", prefix, number);
  return text;
}

/// n block instances; instance i reads gate _g<i> and writes gate _g<i+1>.
KAV_INST_LIST chain(int n) {
  KAV_TYPE nat32 = KAV_ADT_BASIC_TYPE_NAT32();
  KAV_TYPE_VAR x = formal("x", nat32);
  KAV_TYPE_VAR y = formal("y", nat32);
  KAV_INST_LIST list = KAV_ADT_NIL_INST_LIST();
  for (int i = n; i-- > 0;) {
    ADT_STRING in = numbered("_g", i);
    ADT_STRING out = numbered("_g", i + 1);
    KAV_ACTUAL_PARAM_LIST connections = params(
        {actual(KAV_CHANNEL_KIND_INPUT, in, "_nat32", types({nat32}), args({in_arg(in, x)}),
                i == 0),
         actual(KAV_CHANNEL_KIND_OUTPUT, out, "_nat32", types({nat32}), args({out_arg(out, y)}))});
    list = KAV_ADT_INST_LIST(instance(numbered("I", i), true, connections), list);
  }
  return list;
}

/// One instance's n input parameters, each binding a formal of its own.
KAV_ACTUAL_PARAM_LIST many_params(int n) {
  KAV_TYPE nat32 = KAV_ADT_BASIC_TYPE_NAT32();
  KAV_ACTUAL_PARAM_LIST list = KAV_ADT_NIL_ACTUAL_PARAM_LIST();
  for (int i = n; i-- > 0;) {
    ADT_STRING name = numbered("x", i);
    KAV_TYPE_ARG argument = in_arg(name, formal(name, nat32));
    list = KAV_ADT_ACTUAL_PARAM_LIST(actual(KAV_CHANNEL_KIND_INPUT, numbered("_x", i), "_nat32",
                                            types({nat32}), args({argument})),
                                     list);
  }
  return list;
}

void BM_SystemGateLists(benchmark::State& state) {
  OSTREL_INIT();
  FILE* sink = std::fopen("/dev/null", "w");
  KAV_SET_OUTPUT(sink);
  KAV_INST_LIST system = chain(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ADT_BOOL first = 1;
    KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::header, first, system);
    first = 1;
    KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::synchronisation_set, first,
                                           system);
  }
  KAV_SET_OUTPUT(nullptr);
  std::fclose(sink);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SystemGateLists)->Range(kSmallest, kLargest)->Complexity(benchmark::oN);

void BM_EvalArguments(benchmark::State& state) {
  OSTREL_INIT();
  FILE* sink = std::fopen("/dev/null", "w");
  KAV_SET_OUTPUT(sink);
  KAV_ACTUAL_PARAM_LIST list = many_params(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ADT_BOOL first = 1;
    KAV_COMPILE_KAV_PRINT_IO_PARAMS_CONFIG(kav_io_params_config::eval_arguments, first, list);
  }
  KAV_SET_OUTPUT(nullptr);
  std::fclose(sink);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_EvalArguments)->Range(kSmallest, kLargest)->Complexity(benchmark::oN);

}  // namespace
