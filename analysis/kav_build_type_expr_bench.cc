// Benchmarks of expression typing: a chain of N operands (a variable then N-1
// literals added) typed as nat, and the same chain of ill-typed character
// literals, whose repeated contexts are typed once; sizes N and 2N, so the
// reported complexity shows how time(2N) compares with time(N).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "analysis/kav_build_type_expr.h"
#include "model/kav_config.h"
#include "runtime/kav_output.h"
#include "runtime/kelvon_predefined.h"
#include "runtime/ostrel_except.h"

namespace {

constexpr int kSize = 50000;
constexpr ADT_NAT kX = 4;

KAV_UNARY_EXPRESSION operand(bool character, bool first) {
  if (first && !character)
    return KAV_ADT_UNARY_BASIC_EXPRESSION(KAV_ADT_BASIC_EXPRESSION(
        KAV_ADT_IDENTIFIER("x", "m.vesk", 1), KAV_ADT_BASIC_TYPE_BOOL(), kX));
  KAV_LITERAL_CONSTANT literal = character ? KAV_ADT_CHARACTER_LITERAL_CONSTANT("'a'", "m.vesk", 1)
                                           : KAV_ADT_INTEGER_LITERAL_CONSTANT("1", "m.vesk", 1);
  return KAV_ADT_UNARY_BASIC_EXPRESSION(
      KAV_ADT_BASIC_EXPRESSION_CONST(literal, KAV_ADT_BASIC_TYPE_BOOL()));
}

KAV_EXPRESSION chain(int size, bool character) {
  KAV_EXPRESSION e = KAV_ADT_NIL_BINARY_EXPRESSION(operand(character, true));
  for (int i = 1; i < size; ++i)
    e = KAV_ADT_BINARY_EXPRESSION(e, KAV_BINARY_OPERATOR_ADD, operand(character, false));
  return e;
}

KAV_TYPE_TABLES tables() {
  KAV_TYPE_TABLES t{KAV_ADT_NIL_TYPE_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
                    KAV_ADT_NIL_MEM_LIST(),  KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
                    KAV_ADT_NIL_MEM_LIST()};
  t.variables = KAV_ADT_MEM_LIST(
      KAV_ADT_MEM(KAV_ADT_VAR("x", KAV_ADT_BASIC_TYPE_NAT(), KAV_ADT_NIL_OPT_INITIALIZATION()), kX,
                  ""),
      t.variables);
  return t;
}

void run(benchmark::State& state, bool character) {
  OSTREL_INIT();
  const int size = static_cast<int>(state.range(0));
  const KAV_TYPE_TABLES t = tables();
  // The messages of the ill-typed chain go nowhere.
  FILE* sink = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    state.PauseTiming();
    KAV_EXPRESSION e = chain(size, character);
    state.ResumeTiming();
    KAV_TYPE type = nullptr;
    ADT_BOOL found = 0;
    KAV_SET_OUTPUT(sink);
    KAV_COMPILE_KAV_BUILD_TYPE_EXPRESSION(e, KAV_ADT_BASIC_TYPE_NAT(), 1,
                                          KAV_COMPILE_KAV_GET_DEFAULT_ID(), t, type, found);
    KAV_SET_OUTPUT(stdout);
  }
  std::fclose(sink);
  state.SetComplexityN(state.range(0));
}

void BM_TypeChain(benchmark::State& state) {
  run(state, false);
}
BENCHMARK(BM_TypeChain)->Arg(kSize)->Arg(2 * kSize)->Complexity(benchmark::oN)->Iterations(3);

void BM_TypeIllTypedChain(benchmark::State& state) {
  run(state, true);
}
BENCHMARK(BM_TypeIllTypedChain)
    ->Arg(kSize)
    ->Arg(2 * kSize)
    ->Complexity(benchmark::oN)
    ->Iterations(3);

}  // namespace
