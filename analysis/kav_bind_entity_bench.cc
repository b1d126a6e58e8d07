// Benchmark of the entity pass on large programs: n enumeration types, n blocks
// with typed in/out groups and n constant definitions of ten constants each
// (10n declarations), with a Plom module so the extern types are filtered too.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/kav_bind_entity.h"
#include "runtime/kav_output.h"
#include "runtime/kelvon_predefined.h"
#include "runtime/ostrel_except.h"

namespace {

// With google/benchmark's Range, the sizes run are both bounds and the powers of kGrowth strictly
// between them: 1000, 1024, 2048, 4096, 8192 and 16000, not a clean doubling from 1000.
constexpr int kSmallest = 1000;
constexpr int kLargest = 16000;
constexpr int kGrowth = 2;
constexpr int kConstantsPerDefinition = 10;
// Serves as file of the identifiers, as program name and as base name passed to the pass. The last
// two must agree, or the pass stops at its name check and nothing is measured.
constexpr ADT_STRING kFile = "m";

// The format must take exactly one int. snprintf cuts the text at 31 characters; the longest name
// built here is c159999, from 16000 * 10 - 1.
ADT_STRING text(const char* format, int i) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, i);
  return ADT_STRING_NEW(buffer);
}

KAV_IDENTIFIER id(ADT_STRING lexeme) {
  return KAV_ADT_IDENTIFIER(lexeme, kFile, 1);
}

KAV_VARIABLE_LIST one_variable(ADT_STRING lexeme) {
  return KAV_ADT_VARIABLE_LIST(KAV_ADT_VARIABLE(id(lexeme), 0), KAV_ADT_NIL_VARIABLE_LIST());
}

KAV_OPT_INITIALIZATION one() {
  return KAV_ADT_OPT_INITIALIZATION(
      KAV_ADT_NIL_BINARY_EXPRESSION(KAV_ADT_UNARY_BASIC_EXPRESSION(KAV_ADT_BASIC_EXPRESSION_CONST(
          KAV_ADT_INTEGER_LITERAL_CONSTANT("1", kFile, 1), KAV_ADT_BASIC_TYPE_BOOL()))));
}

KAV_DEFINITION enumeration(int i) {
  KAV_ENUM_LIST literals =
      KAV_ADT_ENUM_LIST(KAV_ADT_ENUM_IDENTIFIER(id(text("a%d", i)), 0), KAV_ADT_NIL_ENUM_LIST());
  return KAV_ADT_DEF_TYPE_DEFINITION(
      KAV_ADT_TYPE_DEF(id(text("T%d", i)), KAV_ADT_TYPE_EXPRESSION_ENUM(literals), 0));
}

// The input x has the block's own enumeration T<i> and the output y has nat, so the input types
// differ from block to block while the output type is shared. The reference also counts as a use
// of T<i>.
KAV_DEFINITION block(int i) {
  KAV_INOUT_PARAMETERS in = KAV_ADT_INOUT_INPUT_PARAMETERS(KAV_ADT_CONS_VARIABLE_DECLARATION_LIST(
      KAV_ADT_VARIABLE_DECLARATION(one_variable("x"), KAV_ADT_TYPE(id(text("T%d", i)), 0),
                                   KAV_ADT_NIL_OPT_INITIALIZATION()),
      KAV_ADT_NIL_VARIABLE_DECLARATION_LIST()));
  KAV_INOUT_PARAMETERS out =
      KAV_ADT_INOUT_OUTPUT_PARAMETERS(KAV_ADT_VARIABLE_DECLARATION_LIST_NON_INIT(
          KAV_ADT_VARIABLE_DECLARATION_NON_INIT(one_variable("y"), KAV_ADT_BASIC_TYPE_NAT()),
          KAV_ADT_NIL_VARIABLE_DECLARATION_LIST_NON_INIT()));
  KAV_BLOCK_INOUT_PARAMETERS groups =
      KAV_ADT_BLOCK_INOUT_PARAMETERS(KAV_ADT_BLOCK_INOUT_PARAMETERS_LIST(
          in, KAV_ADT_BLOCK_INOUT_PARAMETERS_LIST(out, KAV_ADT_NIL_BLOCK_INOUT_PARAMETERS_LIST())));
  KAV_BLOCK_BODY body = KAV_ADT_BLOCK_BODY(KAV_ADT_BLOCK_MEDIUM_ENV_CONTENTS(
      KAV_ADT_NIL_INSTANCE_LIST(), KAV_ADT_NIL_LOCAL_VARIABLES_LIST(),
      KAV_ADT_BASIC_STATEMENT(KAV_ADT_BASIC_NIL_STATEMENT(), 0), KAV_ADT_NIL_VAR_LIST()));
  return KAV_ADT_BLOCK_DEFINITION(KAV_ADT_BLOCK(
      id(text("B%d", i)), KAV_ADT_NIL_CONST_PARAMETERS(), groups,
      KAV_ADT_BLOCK_NIL_COM_PARAMETERS(), body, 0, KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(),
      KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_STRING_LIST(), KAV_ADT_NIL_STRING_LIST()));
}

/// Ten constants of the type T<i> and of an undeclared type U<i>.
KAV_DEFINITION constants(int i) {
  // Prepending reverses the order: for i = 2 the names are c20 to c29 and c29 ends up at the head.
  // Multiplying i by the group size keeps names distinct across definitions.
  KAV_VARIABLE_DECLARATION_LIST list = KAV_ADT_NIL_VARIABLE_DECLARATION_LIST();
  for (int k = 0; k < kConstantsPerDefinition; ++k) {
    // Even k refers to the declared T<i>, odd k to U<i>, so the extern type filter has five
    // references to drop and five to keep per definition.
    KAV_TYPE type = KAV_ADT_TYPE(id(text(k % 2 == 0 ? "T%d" : "U%d", i)), 0);
    list = KAV_ADT_CONS_VARIABLE_DECLARATION_LIST(
        KAV_ADT_VARIABLE_DECLARATION(one_variable(text("c%d", i * kConstantsPerDefinition + k)),
                                     type, one()),
        list);
  }
  return KAV_ADT_CONSTANT_DEFINITION(list);
}

// Items are collected in source order and consed from the last, giving T0, B0, c0 to c9, T1 and so
// on. No system is added, so the root search ends in its warning.
KAV_PROGRAM make_program(int size) {
  std::vector<KAV_DEFINITION> items;
  for (int i = 0; i < size; ++i) {
    items.push_back(enumeration(i));
    items.push_back(block(i));
    items.push_back(constants(i));
  }
  KAV_DEFINITION_LIST definitions = KAV_ADT_DEFINITION_NIL_LIST();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    definitions = KAV_ADT_DEFINITION_LIST(*it, definitions);
  }
  return KAV_ADT_PROGRAM(id(kFile), KAV_ADT_NIL_PROGRAM_LIST(), definitions,
                         KAV_ADT_NIL_CHANNEL_LIST(), KAV_ADT_NIL_PARAM_LIST(),
                         KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_CALL_LIST(),
                         KAV_ADT_NIL_TYPE_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
                         KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
                         KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_STRING_LIST(), "");
}

void BM_BindEntityProgram(benchmark::State& state) {
  OSTREL_INIT();
  // The generated program draws many warnings and errors; sending them to the null device keeps
  // them out of the benchmark report.
  FILE* sink = std::fopen("/dev/null", "w");
  KAV_SET_OUTPUT(sink);
  const int size = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // The pass writes numbers and tables into the tree, so an iteration needs a fresh one.
    // Building it is kept out of the measured time.
    state.PauseTiming();
    KAV_PROGRAM program = make_program(size);
    state.ResumeTiming();
    // A non-empty module text is what turns on the collection of extern types; the empty root text
    // selects the search by system name.
    KAV_COMPILE_KAV_BIND_ENTITY_PROGRAM(program, kFile, "", ", protocol");
  }
  // Output must leave the sink before it is closed, or later printing would go to a closed stream.
  KAV_SET_OUTPUT(stdout);
  std::fclose(sink);
  // N is the number of definitions of one kind, not of declarations; the tenfold constant factor
  // does not change the linear fit.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BindEntityProgram)
    ->RangeMultiplier(kGrowth)
    ->Range(kSmallest, kLargest)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
