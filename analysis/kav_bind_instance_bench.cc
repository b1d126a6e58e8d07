// Benchmark of instances binding and constant binding on one system of N block
// instances and N environment instances, each block reading the channel an
// environment writes and writing a channel of its own (2N synchronisation
// records, N completed); the counter is time(2N)/time(N).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "analysis/kav_bind_constant.h"
#include "analysis/kav_bind_instance.h"
#include "model/kav_bind_helpers.h"
#include "runtime/kav_output.h"
#include "runtime/kelvon_predefined.h"
#include "runtime/ostrel_except.h"

namespace {

// N of the smaller run; the larger run doubles it, so the biggest model holds 200000 block
// instances and as many environment instances.
constexpr int kSize = 100000;
// Room for a one-letter prefix, the digits of any 32-bit int and the terminator; a longer prefix
// would be cut short by snprintf and could make two names equal.
constexpr int kNameSize = 24;
// Definition numbers must differ from each other: they tie the formals, the instance declarations
// and the call records to their definition.
constexpr ADT_NAT kBlock = 2;
constexpr ADT_NAT kEnvironment = 5;
constexpr ADT_NAT kSystem = 8;
// Variable numbers start here and advance by kStep, two per instance pair: x_0 is 1, y_0 is 4, x_1
// is 7, y_1 is 10.
constexpr ADT_NAT kFirstVariable = 1;
constexpr ADT_NAT kStep = 3;

ADT_STRING numbered(const char* prefix, int number) {
  char name[kNameSize];
  std::snprintf(name, sizeof name, "%s%d", prefix, number);
  return ADT_STRING_NEW(name);
}

// Each identifier carries the same "m" and 1, so only its lexeme tells it from another.
KAV_IDENTIFIER identifier(ADT_STRING lexeme) {
  return KAV_ADT_IDENTIFIER(lexeme, "m", 1);
}

KAV_TYPE_VAR blank() {
  return KAV_ADT_VAR("", KAV_ADT_BASIC_TYPE_BOOL(), KAV_ADT_NIL_OPT_INITIALIZATION());
}

// Makes a formal channel group of a single nat variable for the definition numbered
// `definition_no`. The channel comes from the build call, which must run before the parameter is
// made; the names it also yields are not needed here.
KAV_TYPE_PARAM group(ADT_NAT definition_no, KAV_CHANNEL_KIND kind, ADT_STRING variable) {
  KAV_VAR_LIST variables = KAV_ADT_VAR_LIST(
      KAV_ADT_VAR(variable, KAV_ADT_BASIC_TYPE_NAT(), KAV_ADT_NIL_OPT_INITIALIZATION()),
      KAV_ADT_NIL_VAR_LIST());
  KAV_TYPE_CHANNEL channel = nullptr;
  ADT_STRING names = nullptr;
  KAV_COMPILE_KAV_BUILD_CHANNEL(variables, 0, channel, names);
  return KAV_ADT_PARAM(channel, kind, variables, definition_no, KAV_ADT_NIL_STRING_LIST());
}

KAV_BASIC_ARGUMENT argument(ADT_STRING name, ADT_NAT no) {
  return KAV_ADT_VAR_ARGUMENT(KAV_ADT_VARIABLE(identifier(name), no), blank());
}

// A body without instances, locals or statements, so that B and E add no instances of their own
// and the work grows only with the network of Main.
KAV_BLOCK_MEDIUM_ENV_CONTENTS empty_contents() {
  return KAV_ADT_BLOCK_MEDIUM_ENV_CONTENTS(
      KAV_ADT_NIL_INSTANCE_LIST(), KAV_ADT_NIL_LOCAL_VARIABLES_LIST(),
      KAV_ADT_BASIC_STATEMENT(KAV_ADT_BASIC_NIL_STATEMENT(), 0), KAV_ADT_NIL_VAR_LIST());
}

KAV_INSTANCE_DECLARATION declaration(ADT_STRING definition, ADT_NAT definition_no,
                                     ADT_STRING instance) {
  return KAV_ADT_INSTANCE_DECLARATION(
      identifier(definition), KAV_ADT_NIL_CONST_ARGUMENTS(),
      KAV_ADT_INSTANCE_IDENTIFIER_LIST(
          KAV_ADT_INSTANCE_IDENTIFIER(identifier(instance), 0, 0, 0, 0),
          KAV_ADT_NIL_INSTANCE_IDENTIFIER_LIST()),
      definition_no, 0);
}

/// Block B (in u, out w), environment E (out o), system Main with b_i of B
/// connected (x_i, ?y_i) and e_i of E connected (?x_i); with
/// `system_parameters` every x_i and y_i is an in/out parameter of Main.
KAV_PROGRAM model(int size, bool system_parameters) {
  KAV_VAR_LIST main_variables = KAV_ADT_NIL_VAR_LIST();
  KAV_INSTANCE_DECLARATION_LIST declarations = KAV_ADT_NIL_INSTANCE_DECLARATION_LIST();
  KAV_COM_BLOCK_INSTANCE_LIST network = KAV_ADT_NIL_COM_BLOCK_INSTANCE_LIST();
  KAV_ENV_INSTANCE_LIST environments = KAV_ADT_NIL_ENV_INSTANCE_LIST();
  KAV_CALL_LIST calls =
      KAV_ADT_CALL_LIST(KAV_ADT_CALL(kEnvironment, 0, ""),
                        KAV_ADT_CALL_LIST(KAV_ADT_CALL(kBlock, 0, ""), KAV_ADT_NIL_CALL_LIST()));
  // Counts down because each list grows at its head: the finished lists run from index 0 upwards.
  for (int i = size - 1; i >= 0; --i) {
    ADT_STRING block_name = numbered("b", i);
    ADT_STRING environment_name = numbered("e", i);
    ADT_STRING in = numbered("x", i);
    ADT_STRING out = numbered("y", i);
    // The same number goes to the block's input and to the environment's output below. For i = 2,
    // in_no is 1 + 3 * 4 = 13 and out_no is 16, and the next pair starts at 19.
    const ADT_NAT in_no = kFirstVariable + kStep * static_cast<ADT_NAT>(2 * i);
    const ADT_NAT out_no = in_no + kStep;
    if (system_parameters) {
      // y_i is put in first so that x_i ends up before it; the parameters read x0, y0, x1, y1 and
      // so on.
      for (ADT_STRING name : {out, in})
        main_variables = KAV_ADT_VAR_LIST(
            KAV_ADT_VAR(name, KAV_ADT_BASIC_TYPE_NAT(), KAV_ADT_NIL_OPT_INITIALIZATION()),
            main_variables);
    }
    declarations = KAV_ADT_INSTANCE_DECLARATION_LIST(
        declaration("B", kBlock, block_name),
        KAV_ADT_INSTANCE_DECLARATION_LIST(declaration("E", kEnvironment, environment_name),
                                          declarations));
    KAV_IDENTIFIER written = identifier(block_name);
    // The arguments follow the order of B's formals, input x_i and then output y_i. No other
    // instance uses y_i, so its record keeps only a block side.
    network = KAV_ADT_COM_BLOCK_INSTANCE_LIST(
        KAV_ADT_INOUT_BLOCK_INSTANCE(
            written, KAV_ADT_NIL_CONST_ARGUMENTS(),
            KAV_ADT_SINGLE_IN_SYS_ARGUMENT_LIST(
                argument(in, in_no),
                KAV_ADT_NIL_SINGLE_OUT_SYS_ARGUMENT_LIST(argument(out, out_no))),
            0, 0, written),
        network);
    KAV_IDENTIFIER env_written = identifier(environment_name);
    // Using x_i again, with the name and number the block has, makes both connections meet in one
    // synchronisation record; a different name here would leave two half-connected records.
    environments = KAV_ADT_ENV_INSTANCE_LIST(
        KAV_ADT_ENV_INSTANCE(env_written, KAV_ADT_NIL_CONST_ARGUMENTS(),
                             KAV_ADT_NIL_SINGLE_OUT_SYS_ARGUMENT_LIST(argument(in, in_no)), 0, 0,
                             env_written),
        environments);
    // Two calls from Main per index, ahead of the two closing records of E and B. A size of 1
    // gives (8, 2, b0), (8, 5, e0), (5, 0), (2, 0), which has no cycle.
    calls = KAV_ADT_CALL_LIST(
        KAV_ADT_CALL(kSystem, kBlock, block_name),
        KAV_ADT_CALL_LIST(KAV_ADT_CALL(kSystem, kEnvironment, environment_name), calls));
  }
  KAV_SYSTEM_CONTENTS contents = KAV_ADT_SYSTEM_CONTENTS(
      KAV_ADT_INSTANCE_LIST(declarations), KAV_ADT_SYSTEM_TEMP_NIL_VARIABLES(), network,
      KAV_ADT_ENV_SPEC(environments), KAV_ADT_NIL_MEDIUM_SPEC());
  KAV_SYSTEM_INOUT_PARAMETERS main_parameters =
      system_parameters ? KAV_ADT_SYSTEM_INOUT_PARAMETERS(KAV_ADT_SYSTEM_INOUT_PARAMETERS_LIST(
                              KAV_ADT_NIL_VARIABLE_DECLARATION_LIST_NON_INIT(), main_variables))
                        : KAV_ADT_SYSTEM_NIL_INOUT_PARAMETERS();
  KAV_SYSTEM system =
      KAV_ADT_SYSTEM(identifier("Main"), KAV_ADT_NIL_CONST_PARAMETERS(), main_parameters, contents,
                     kSystem, KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_STRING_LIST(), 0);
  KAV_BLOCK block = KAV_ADT_BLOCK(
      identifier("B"), KAV_ADT_NIL_CONST_PARAMETERS(), KAV_ADT_BLOCK_NIL_INOUT_PARAMETERS(),
      KAV_ADT_BLOCK_NIL_COM_PARAMETERS(), KAV_ADT_BLOCK_BODY(empty_contents()), kBlock,
      KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
      KAV_ADT_NIL_STRING_LIST(), KAV_ADT_NIL_STRING_LIST());
  KAV_ENVIRONMENT environment = KAV_ADT_ENVIRONMENT(
      identifier("E"), KAV_ADT_NIL_CONST_PARAMETERS(), KAV_ADT_NIL_ENV_PARAMETERS(),
      empty_contents(), kEnvironment, KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(),
      KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_STRING_LIST());
  // Order matters within a definition: u stands before w because B's arguments are matched with
  // its formals in table order.
  KAV_PARAM_LIST parameters = KAV_ADT_PARAM_LIST(
      group(kBlock, KAV_CHANNEL_KIND_INPUT, "u"),
      KAV_ADT_PARAM_LIST(group(kBlock, KAV_CHANNEL_KIND_OUTPUT, "w"),
                         KAV_ADT_PARAM_LIST(group(kEnvironment, KAV_CHANNEL_KIND_OUTPUT, "o"),
                                            KAV_ADT_NIL_PARAM_LIST())));
  KAV_DEFINITION_LIST definitions = KAV_ADT_DEFINITION_LIST(
      KAV_ADT_BLOCK_DEFINITION(block),
      KAV_ADT_DEFINITION_LIST(KAV_ADT_ENVIRONMENT_DEFINITION(environment),
                              KAV_ADT_DEFINITION_LIST(KAV_ADT_SYSTEM_DEFINITION(system),
                                                      KAV_ADT_DEFINITION_NIL_LIST())));
  // The channel list, constant list and block-instance names (fields 4, 7 and 16) start empty; the
  // instance phase stores its results there.
  return KAV_ADT_PROGRAM(identifier("m"), KAV_ADT_NIL_PROGRAM_LIST(), definitions,
                         KAV_ADT_NIL_CHANNEL_LIST(), parameters, KAV_ADT_NIL_MEM_LIST(),
                         KAV_ADT_NIL_CST_LIST(), calls, KAV_ADT_NIL_TYPE_LIST(),
                         KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
                         KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
                         KAV_ADT_NIL_STRING_LIST(), "Main");
}

/// Diagnostics go nowhere while the benchmark runs.
class DiscardOutput {
 public:
  DiscardOutput() : sink_(std::fopen("/dev/null", "w")) { KAV_SET_OUTPUT(sink_); }
  ~DiscardOutput() {
    KAV_SET_OUTPUT(nullptr);
    std::fclose(sink_);
  }
  DiscardOutput(const DiscardOutput&) = delete;
  DiscardOutput& operator=(const DiscardOutput&) = delete;

 private:
  FILE* sink_;
};

double seconds_to_bind(int size, bool system_parameters) {
  // Built before the clock starts, so construction is not measured, and built afresh for each call
  // because binding writes into the program.
  KAV_PROGRAM program = model(size, system_parameters);
  const auto start = std::chrono::steady_clock::now();
  // With `sync` at 0 the environment definition is bound instead of being reported as an error.
  // This phase runs first, then constant binding on the same program.
  KAV_COMPILE_KAV_BIND_INSTANCE_PROGRAM(program, 0, 0);
  KAV_COMPILE_KAV_BIND_CONSTANT_PROGRAM(program);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void bind_doubling(benchmark::State& state, bool system_parameters) {
  OSTREL_INIT();
  DiscardOutput discard;
  double time_n = 0;
  double time_2n = 0;
  // The library's own time also covers building the models; the counter uses only the seconds
  // returned here.
  for (auto _ : state) {
    time_n += seconds_to_bind(kSize, system_parameters);
    time_2n += seconds_to_bind(2 * kSize, system_parameters);
  }
  // A ratio of sums over the iterations: near 2 means linear growth, near 4 quadratic.
  state.counters["time(2N)/time(N)"] = time_2n / time_n;
}

void BM_BindInstancesDoubling(benchmark::State& state) {
  bind_doubling(state, false);
}
// The iteration count is fixed, as each iteration already binds one model of N and one of 2N.
BENCHMARK(BM_BindInstancesDoubling)->Unit(benchmark::kMillisecond)->Iterations(2);

/// Every argument is looked up among the system's 2N parameters.
void BM_BindInstancesOfSystemParametersDoubling(benchmark::State& state) {
  bind_doubling(state, true);
}
BENCHMARK(BM_BindInstancesOfSystemParametersDoubling)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
