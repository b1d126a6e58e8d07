// Benchmarks of the expansion on large scopes: a system with N declared
// instances and 2N references (each alias used twice, so half the references
// take fresh names), and a body of N calls; sizes N and 2N, so the reported
// complexity shows how time(2N) compares with time(N).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "analysis/kav_expand.h"
#include "runtime/kelvon_predefined.h"
#include "runtime/ostrel_except.h"

namespace {

// The N of both benchmarks; each also runs at 2N, so the linear fit has two points, 100000 and
// 200000.
constexpr int kSize = 100000;
// Reference lines cycle through 0 to 6, so many references share a line and their fresh names
// cannot differ by the line alone.
constexpr int kLinesPerName = 7;

// Filler for the variable that a nil argument must carry: type bool, no initial value.
KAV_TYPE_VAR blank() {
  return KAV_ADT_VAR("", KAV_ADT_BASIC_TYPE_BOOL(), KAV_ADT_NIL_OPT_INITIALIZATION());
}

// Room for "i", the ten digits of the largest 32-bit int and the terminator, 12 characters in all;
// snprintf cuts anything longer.
constexpr int kNameSize = 16;

KAV_IDENTIFIER identifier(ADT_STRING lexeme, int line) {
  return KAV_ADT_IDENTIFIER(lexeme, "m", static_cast<ADT_NAT>(line));
}

// "i" and the number, a new string.
ADT_STRING instance_name(int number) {
  char name[kNameSize];
  std::snprintf(name, sizeof name, "i%d", number);
  return ADT_STRING_NEW(name);
}

KAV_SYSTEM_CONTENTS make_system(int size) {
  KAV_INSTANCE_DECLARATION_LIST declarations = KAV_ADT_NIL_INSTANCE_DECLARATION_LIST();
  KAV_COM_BLOCK_INSTANCE_LIST network = KAV_ADT_NIL_COM_BLOCK_INSTANCE_LIST();
  // Counts down because each new item goes to the front, which leaves i0 first in both lists.
  for (int i = size - 1; i >= 0; --i) {
    ADT_STRING name = instance_name(i);
    declarations = KAV_ADT_INSTANCE_DECLARATION_LIST(
        KAV_ADT_INSTANCE_DECLARATION(
            identifier("B", i), KAV_ADT_NIL_CONST_ARGUMENTS(),
            KAV_ADT_INSTANCE_IDENTIFIER_LIST(
                KAV_ADT_INSTANCE_IDENTIFIER(identifier(name, i), 0, 0, 0, 0),
                KAV_ADT_NIL_INSTANCE_IDENTIFIER_LIST()),
            0, 0),
        declarations);
    for (int use = 0; use < 2; ++use) {
      // One node fills both the final name and the written name, the state a reference has before
      // expansion.
      KAV_IDENTIFIER written = identifier(name, i % kLinesPerName);
      network = KAV_ADT_COM_BLOCK_INSTANCE_LIST(
          KAV_ADT_INOUT_BLOCK_INSTANCE(
              written, KAV_ADT_NIL_CONST_ARGUMENTS(),
              KAV_ADT_NIL_SINGLE_IN_SYS_ARGUMENT_LIST(KAV_ADT_NIL_ARGUMENT(blank())), 0, 0,
              written),
          network);
    }
  }
  return KAV_ADT_SYSTEM_CONTENTS(KAV_ADT_INSTANCE_LIST(declarations),
                                 KAV_ADT_SYSTEM_TEMP_NIL_VARIABLES(), network,
                                 KAV_ADT_NIL_ENV_SPEC(), KAV_ADT_NIL_MEDIUM_SPEC());
}

KAV_BLOCK_MEDIUM_ENV_CONTENTS make_body(int size) {
  // The nil statement ends the sequence without being a call, so the body holds exactly `size`
  // calls.
  KAV_STATEMENT body = KAV_ADT_BASIC_STATEMENT(KAV_ADT_BASIC_NIL_STATEMENT(), 0);
  for (int i = 0; i < size; ++i) {
    KAV_INSTANCE_IDENTIFIER callee =
        KAV_ADT_INSTANCE_IDENTIFIER(identifier("B", i % kLinesPerName), 0, 0, 0, 0);
    body = KAV_ADT_SEQUENCE_STATEMENT(
        KAV_ADT_BASIC_CALL_STATEMENT(callee, KAV_ADT_NIL_CONST_ARGUMENTS(),
                                     KAV_ADT_NIL_ARGUMENT_LIST(), KAV_ADT_NIL_MEM_LIST(),
                                     KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_ACTUAL_PARAM_LIST(),
                                     callee),
        body, 0);
  }
  // No instance is declared, so every call has to take a fresh name.
  return KAV_ADT_BLOCK_MEDIUM_ENV_CONTENTS(KAV_ADT_NIL_INSTANCE_LIST(),
                                           KAV_ADT_NIL_LOCAL_VARIABLES_LIST(), body,
                                           KAV_ADT_NIL_VAR_LIST());
}

void BM_ExpandSystem(benchmark::State& state) {
  OSTREL_INIT();
  const int size = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    // Expansion works in place, so each iteration needs a new tree; it is built while the timer is
    // paused.
    KAV_SYSTEM system = KAV_ADT_SYSTEM(identifier("S", 1), KAV_ADT_NIL_CONST_PARAMETERS(),
                                       KAV_ADT_SYSTEM_NIL_INOUT_PARAMETERS(), make_system(size), 0,
                                       KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_STRING_LIST(), 0);
    state.ResumeTiming();
    KAV_COMPILE_KAV_EXPAND_SYSTEM(system);
  }
  state.SetComplexityN(state.range(0));
}
// The count is fixed because the library would otherwise repeat until enough timed work adds up,
// and each repeat also pays for building an untimed tree.
BENCHMARK(BM_ExpandSystem)->Arg(kSize)->Arg(2 * kSize)->Complexity(benchmark::oN)->Iterations(3);

void BM_ExpandBody(benchmark::State& state) {
  OSTREL_INIT();
  const int size = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    KAV_BLOCK_MEDIUM_ENV_CONTENTS contents = make_body(size);
    state.ResumeTiming();
    KAV_COMPILE_KAV_EXPAND_BLOCK_MEDIUM_ENV_CONTENTS(contents);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ExpandBody)->Arg(kSize)->Arg(2 * kSize)->Complexity(benchmark::oN)->Iterations(3);

}  // namespace
