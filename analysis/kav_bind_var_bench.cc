// Benchmark of the variable pass on large scopes: a block with n local
// declarations and a body of n assignments, an environment with n input groups
// read by n signal statements, and a system with n instances connected by 2n
// temporaries; time(2N)/time(N) shows the growth.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <string>

#include "analysis/kav_bind_var.h"
#include "runtime/kav_output.h"
#include "runtime/kelvon_predefined.h"
#include "runtime/ostrel_except.h"

namespace {

// Range keeps both ends and adds the powers of the multiplier that lie strictly between them, so
// with these constants the sizes run are 25000, 32768, 65536, 131072 and 200000, not repeated
// doublings of 25000.
constexpr int kSmallest = 25000;
constexpr int kLargest = 200000;
constexpr int kGrowth = 2;
// The doubling benchmark binds models of 100000 and 200000, so its larger model is as big as the
// largest of the range above.
constexpr int kDoubled = 100000;
constexpr ADT_BOOL kFalse = 0;

// A deque keeps its elements where they are when it grows at the end, so the character pointers
// handed out stay valid. In a vector a short string would move with its own buffer and leave those
// pointers dangling.
std::deque<std::string> names;  // the lexemes live as long as the trees

// Appends the number to the prefix, so name("v", 12) gives "v12". Each call stores a new string,
// so two uses of one name have equal text at different addresses. The string must not be changed
// afterwards, since the tree holds its pointer.
ADT_STRING name(const char* prefix, int i) {
  std::string& lexeme = names.emplace_back(prefix);
  lexeme.append(std::to_string(i));
  return lexeme.c_str();
}

KAV_IDENTIFIER at(ADT_STRING lexeme, int line) {
  return KAV_ADT_IDENTIFIER(lexeme, "m", static_cast<ADT_NAT>(line));
}

KAV_VARIABLE variable(ADT_STRING lexeme, int line) {
  return KAV_ADT_VARIABLE(at(lexeme, line), 0);
}

// Wraps the name in the three levels an expression without operators has: basic, unary, and a
// binary level with no operator. The closing 0 is the binding number, which the variable pass
// fills in.
KAV_EXPRESSION read(ADT_STRING lexeme, int line) {
  return KAV_ADT_NIL_BINARY_EXPRESSION(KAV_ADT_UNARY_BASIC_EXPRESSION(
      KAV_ADT_BASIC_EXPRESSION(at(lexeme, line), KAV_ADT_BASIC_TYPE_BOOL(), 0)));
}

KAV_VARIABLE_LIST one(KAV_VARIABLE v) {
  return KAV_ADT_VARIABLE_LIST(v, KAV_ADT_NIL_VARIABLE_LIST());
}

KAV_BLOCK_MEDIUM_ENV_CONTENTS contents(KAV_LOCAL_VARIABLES_LIST locals, KAV_STATEMENT body) {
  return KAV_ADT_BLOCK_MEDIUM_ENV_CONTENTS(KAV_ADT_NIL_INSTANCE_LIST(), locals, body,
                                           KAV_ADT_NIL_VAR_LIST());
}

// block B is var v0 : bool := true, v1 : bool := v0, ... ; v1 := v0; v2 := v1; ... end block
KAV_DEFINITION block(int n) {
  KAV_VARIABLE_DECLARATION_LIST declarations = KAV_ADT_NIL_VARIABLE_DECLARATION_LIST();
  // A sequence node needs a statement as its rest, so the chain ends in a null statement. With n =
  // 1 this null is the whole body.
  KAV_STATEMENT body = KAV_ADT_BASIC_STATEMENT(KAV_ADT_BASIC_NIL_STATEMENT(), kFalse);
  // List and sequence nodes are built by putting a new head in front, so the loop counts down to
  // leave them in rising order. With n = 3, i = 2 gives "v2 := v1; null" and i = 1 puts "v1 := v0"
  // before it.
  for (int i = n - 1; i >= 0; --i) {
    ADT_STRING v = name("v", i);
    // v0 has no predecessor to read, so it is declared without an initial value; every other
    // variable starts from the one before it.
    KAV_OPT_INITIALIZATION init = i == 0 ? KAV_ADT_NIL_OPT_INITIALIZATION()
                                         : KAV_ADT_OPT_INITIALIZATION(read(name("v", i - 1), i));
    declarations = KAV_ADT_CONS_VARIABLE_DECLARATION_LIST(
        KAV_ADT_VARIABLE_DECLARATION(one(variable(v, i)), KAV_ADT_BASIC_TYPE_BOOL(), init),
        declarations);
    if (i > 0) {
      body = KAV_ADT_SEQUENCE_STATEMENT(
          KAV_ADT_BASIC_ASSIGN_STATEMENT(variable(v, i), read(name("v", i - 1), i)), body, kFalse);
    }
  }
  KAV_LOCAL_VARIABLES_LIST locals = KAV_ADT_CONS_LOCAL_VARIABLES_LIST(
      KAV_ADT_LOCAL_TEMP_VARIABLES(declarations), KAV_ADT_NIL_LOCAL_VARIABLES_LIST());
  return KAV_ADT_BLOCK_DEFINITION(KAV_ADT_BLOCK(
      at("B", 1), KAV_ADT_NIL_CONST_PARAMETERS(), KAV_ADT_BLOCK_NIL_INOUT_PARAMETERS(),
      KAV_ADT_BLOCK_NIL_COM_PARAMETERS(), KAV_ADT_BLOCK_BODY(contents(locals, body)), 0,
      KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
      KAV_ADT_NIL_STRING_LIST(), KAV_ADT_NIL_STRING_LIST()));
}

// environment E (in r0 : bool, in r1 : bool, ...) is var t : bool
//   select when ?r0 -> t := r0 [] when ?r1 -> t := r1 ... end select end environment
KAV_DEFINITION environment(int n) {
  KAV_ENV_PARAMETERS_LIST parameters = KAV_ADT_NIL_ENV_PARAMETERS_LIST();
  KAV_SELECT_ITEM_LIST items = KAV_ADT_NIL_SELECT_ITEM_LIST();
  // One lexeme serves the declaration of t and the assignment in each branch, while every r gets
  // its own.
  ADT_STRING t = name("t", 0);
  for (int i = n - 1; i >= 0; --i) {
    ADT_STRING r = name("r", i);
    // Each input forms a group of its own, so n inputs give n groups, and each of the n signals
    // below receives exactly one of them.
    KAV_VARIABLE_DECLARATION_LIST_NON_INIT group = KAV_ADT_VARIABLE_DECLARATION_LIST_NON_INIT(
        KAV_ADT_VARIABLE_DECLARATION_NON_INIT(one(variable(r, i)), KAV_ADT_BASIC_TYPE_BOOL()),
        KAV_ADT_NIL_VARIABLE_DECLARATION_LIST_NON_INIT());
    parameters = KAV_ADT_ENV_INOUT_PARAMETERS_LIST(
        KAV_ADT_INOUT_INPUT_PARAMETERS_NON_INIT(group, 0), parameters, "");
    KAV_STATEMENT inner =
        KAV_ADT_BASIC_STATEMENT(KAV_ADT_BASIC_ASSIGN_STATEMENT(variable(t, i), read(r, i)), kFalse);
    items = KAV_ADT_SELECT_ITEM_LIST(
        KAV_ADT_SIGNAL_STATEMENT(KAV_ADT_SINGLE_RECEIVE_COM_VARIABLE_LIST(variable(r, i)), inner, 0,
                                 "", kFalse),
        items);
  }
  KAV_LOCAL_VARIABLES_LIST locals = KAV_ADT_CONS_LOCAL_VARIABLES_LIST(
      KAV_ADT_LOCAL_TEMP_VARIABLES(KAV_ADT_CONS_VARIABLE_DECLARATION_LIST(
          KAV_ADT_VARIABLE_DECLARATION(one(variable(t, 1)), KAV_ADT_BASIC_TYPE_BOOL(),
                                       KAV_ADT_NIL_OPT_INITIALIZATION()),
          KAV_ADT_NIL_VARIABLE_DECLARATION_LIST())),
      KAV_ADT_NIL_LOCAL_VARIABLES_LIST());
  KAV_STATEMENT body =
      KAV_ADT_BASIC_STATEMENT(KAV_ADT_BASIC_SELECT_STATEMENT(items, kFalse), kFalse);
  return KAV_ADT_ENVIRONMENT_DEFINITION(KAV_ADT_ENVIRONMENT(
      at("E", 1), KAV_ADT_NIL_CONST_PARAMETERS(), KAV_ADT_ENV_PARAMETERS(parameters),
      contents(locals, body), 0, KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(),
      KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_STRING_LIST()));
}

// system S is alias B as b0, b1, ...  var a0, c0, a1, c1, ... : bool
//   block list b0 (a0, ?c0), b1 (a1, ?c1), ... end system
KAV_DEFINITION system(int n) {
  KAV_INSTANCE_IDENTIFIER_LIST names = KAV_ADT_NIL_INSTANCE_IDENTIFIER_LIST();
  KAV_VARIABLE_DECLARATION_LIST_NON_INIT temporaries =
      KAV_ADT_NIL_VARIABLE_DECLARATION_LIST_NON_INIT();
  KAV_COM_BLOCK_INSTANCE_LIST network = KAV_ADT_NIL_COM_BLOCK_INSTANCE_LIST();
  // The arguments need a formal parameter node, but no formal matters here, so one nameless node
  // is shared by all 2n of them.
  const KAV_TYPE_VAR placeholder =
      KAV_ADT_VAR("", KAV_ADT_BASIC_TYPE_BOOL(), KAV_ADT_NIL_OPT_INITIALIZATION());
  for (int i = n - 1; i >= 0; --i) {
    ADT_STRING b = name("b", i);
    ADT_STRING a = name("a", i);
    ADT_STRING c = name("c", i);
    names = KAV_ADT_INSTANCE_IDENTIFIER_LIST(KAV_ADT_INSTANCE_IDENTIFIER(at(b, i), 0, 0, 0, kFalse),
                                             names);
    // Both temporaries of an instance go into one declaration, a before c, which gives n
    // declarations for 2n names.
    temporaries = KAV_ADT_VARIABLE_DECLARATION_LIST_NON_INIT(
        KAV_ADT_VARIABLE_DECLARATION_NON_INIT(
            KAV_ADT_VARIABLE_LIST(variable(a, i), one(variable(c, i))), KAV_ADT_BASIC_TYPE_BOOL()),
        temporaries);
    KAV_SYS_ARGUMENT_LIST arguments =
        KAV_ADT_SINGLE_IN_SYS_ARGUMENT_LIST(KAV_ADT_VAR_ARGUMENT(variable(a, i), placeholder),
                                            KAV_ADT_NIL_SINGLE_OUT_SYS_ARGUMENT_LIST(
                                                KAV_ADT_VAR_ARGUMENT(variable(c, i), placeholder)));
    // The instance is named again by a fresh identifier node with the same text, so the pass has
    // to match it to the declared name.
    network = KAV_ADT_COM_BLOCK_INSTANCE_LIST(
        KAV_ADT_INOUT_BLOCK_INSTANCE(at(b, i), KAV_ADT_NIL_CONST_ARGUMENTS(), arguments, 0, 0,
                                     at(b, i)),
        network);
  }
  // All n instance names hang on a single declaration of B, so the length of that one name list is
  // what grows.
  KAV_INSTANCE_LIST instances = KAV_ADT_INSTANCE_LIST(KAV_ADT_INSTANCE_DECLARATION_LIST(
      KAV_ADT_INSTANCE_DECLARATION(at("B", 1), KAV_ADT_NIL_CONST_ARGUMENTS(), names, 0, kFalse),
      KAV_ADT_NIL_INSTANCE_DECLARATION_LIST()));
  return KAV_ADT_SYSTEM_DEFINITION(KAV_ADT_SYSTEM(
      at("S", 1), KAV_ADT_NIL_CONST_PARAMETERS(), KAV_ADT_SYSTEM_NIL_INOUT_PARAMETERS(),
      KAV_ADT_SYSTEM_CONTENTS(instances, KAV_ADT_SYSTEM_TEMP_VARIABLES(temporaries), network,
                              KAV_ADT_NIL_ENV_SPEC(), KAV_ADT_NIL_MEDIUM_SPEC()),
      0, KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_STRING_LIST(), kFalse));
}

// Puts one block, one environment and one system into a program. Each of the three grows linearly
// with n, so the whole tree does too, and time per n can be compared between sizes.
KAV_PROGRAM model(int n) {
  KAV_DEFINITION_LIST definitions = KAV_ADT_DEFINITION_LIST(
      block(n),
      KAV_ADT_DEFINITION_LIST(environment(n),
                              KAV_ADT_DEFINITION_LIST(system(n), KAV_ADT_DEFINITION_NIL_LIST())));
  return KAV_ADT_PROGRAM(at("m", 1), KAV_ADT_NIL_PROGRAM_LIST(), definitions,
                         KAV_ADT_NIL_CHANNEL_LIST(), KAV_ADT_NIL_PARAM_LIST(),
                         KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_CALL_LIST(),
                         KAV_ADT_NIL_TYPE_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
                         KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
                         KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_STRING_LIST(), "");
}

// Diagnostics go to /dev/null while it lives.
class DiscardOutput {
 public:
  DiscardOutput() : sink_(std::fopen("/dev/null", "w")) { KAV_SET_OUTPUT(sink_); }
  // The output goes back to stdout before the sink is closed; the other way round, the output
  // would still name a closed file.
  ~DiscardOutput() {
    KAV_SET_OUTPUT(stdout);
    std::fclose(sink_);
  }
  // A copy would close the same FILE a second time, so copying is ruled out.
  DiscardOutput(const DiscardOutput&) = delete;
  DiscardOutput& operator=(const DiscardOutput&) = delete;

 private:
  FILE* sink_;
};

// Times one run with a monotonic clock, which changes to the wall clock can't disturb. The tree is
// built by the caller and stays outside the measured span.
double seconds_to_bind(KAV_PROGRAM program) {
  const auto start = std::chrono::steady_clock::now();
  KAV_COMPILE_KAV_BIND_VAR_PROGRAM(program);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_BindVarOneScope(benchmark::State& state) {
  OSTREL_INIT();
  DiscardOutput discard;
  // Only the loop below is timed, so building the tree doesn't count. Each further iteration binds
  // the same tree again, writing its numbers over those of the run before.
  KAV_PROGRAM program = model(static_cast<int>(state.range(0)));
  for (auto _ : state) KAV_COMPILE_KAV_BIND_VAR_PROGRAM(program);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BindVarOneScope)
    ->RangeMultiplier(kGrowth)
    ->Range(kSmallest, kLargest)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// N = 10^5 declarations against 2N: the counter is the ratio of the two times.
void BM_BindVarDoubling(benchmark::State& state) {
  OSTREL_INIT();
  DiscardOutput discard;
  KAV_PROGRAM single = model(kDoubled);
  KAV_PROGRAM doubled = model(2 * kDoubled);
  double time_n = 0;
  double time_2n = 0;
  // Each iteration binds both sizes in turn, so a slow drift of the machine's speed touches both
  // sums about equally.
  for (auto _ : state) {
    time_n += seconds_to_bind(single);
    time_2n += seconds_to_bind(doubled);
  }
  // The ratio of the summed times is near 2 for linear growth and near 4 for quadratic growth.
  state.counters["time(2N)/time(N)"] = time_2n / time_n;
}
// The time reported for this benchmark covers both models of an iteration; only the counter
// separates them.
BENCHMARK(BM_BindVarDoubling)->Unit(benchmark::kMillisecond);

}  // namespace
