// Benchmark of argument binding on one large block: n declared instances of a
// block with a constant parameter and a memory, each called once in a body of
// n statements; time(2N)/time(N) shows the growth.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <string>

#include "analysis/kav_bind_args.h"
#include "runtime/kav_output.h"
#include "runtime/ostrel_except.h"

namespace {

constexpr int kSmallest = 1 << 13;
constexpr int kLargest = 1 << 17;
constexpr int kGrowth = 2;
constexpr int kDoubled = 50000;
// Definition numbers tie the pieces together: formals(), VESK_m and the declared instances carry
// kCalled, while block A and VESK_own carry kCaller. The two must differ, because memories are
// shared out between instance and caller by this number.
constexpr ADT_NAT kCalled = 5;
constexpr ADT_NAT kCaller = 8;
constexpr ADT_NAT kLine = 1;
constexpr ADT_BOOL kFalse = 0;

// A deque is needed because emplace_back leaves the existing strings where they are. In a vector,
// growth would move short strings and leave the c_str() pointers held by the trees dangling.
std::deque<std::string> names;  // the lexemes live as long as the trees

// The number is appended before c_str() is taken, and the string is not touched afterwards, so the
// returned pointer stays valid. For example, name("x", 7) gives "x7".
ADT_STRING name(const char* prefix, int i) {
  std::string& lexeme = names.emplace_back(prefix);
  lexeme.append(std::to_string(i));
  return lexeme.c_str();
}

KAV_IDENTIFIER at(ADT_STRING lexeme) {
  return KAV_ADT_IDENTIFIER(lexeme, "m", kLine);
}

KAV_TYPE_VAR formal(ADT_STRING lexeme) {
  return KAV_ADT_VAR(lexeme, KAV_ADT_BASIC_TYPE_NAT(), KAV_ADT_NIL_OPT_INITIALIZATION());
}

KAV_TYPE_VAR placeholder() {
  return formal("");
}

KAV_EXPRESSION read(ADT_STRING lexeme) {
  return KAV_ADT_NIL_BINARY_EXPRESSION(KAV_ADT_UNARY_BASIC_EXPRESSION(
      KAV_ADT_BASIC_EXPRESSION(at(lexeme), KAV_ADT_BASIC_TYPE_BOOL(), 0)));
}

// One constant, one input and one output, with one variable apiece. The declaration supplies K, so
// a call has exactly two arguments, for a and b.
KAV_PARAM_LIST formals() {
  auto param = [](KAV_CHANNEL_KIND kind, ADT_STRING variable) {
    return KAV_ADT_PARAM(KAV_ADT_CHANNEL("_nat", "", KAV_ADT_NIL_TYPE_LIST(), kFalse), kind,
                         KAV_ADT_VAR_LIST(formal(variable), KAV_ADT_NIL_VAR_LIST()), kCalled,
                         KAV_ADT_NIL_STRING_LIST());
  };
  return KAV_ADT_PARAM_LIST(
      param(KAV_CHANNEL_KIND_CONST, "K"),
      KAV_ADT_PARAM_LIST(
          param(KAV_CHANNEL_KIND_INPUT, "a"),
          KAV_ADT_PARAM_LIST(param(KAV_CHANNEL_KIND_OUTPUT, "b"), KAV_ADT_NIL_PARAM_LIST())));
}

KAV_MEM_LIST memories() {
  return KAV_ADT_MEM_LIST(
      KAV_ADT_MEM(formal("VESK_m"), kCalled, ""),
      KAV_ADT_MEM_LIST(KAV_ADT_MEM(formal("VESK_own"), kCaller, ""), KAV_ADT_NIL_MEM_LIST()));
}

/// The caller with n instances i<k> of the called block, called as i<k>(x<k>, ?y<k>).
KAV_BLOCK caller(int n) {
  KAV_INSTANCE_DECLARATION_LIST declarations = KAV_ADT_NIL_INSTANCE_DECLARATION_LIST();
  KAV_STATEMENT body = KAV_ADT_BASIC_STATEMENT(KAV_ADT_BASIC_NIL_STATEMENT(), kFalse);
  // Counting down while putting items at the head leaves both lists in rising order, i0 first.
  // With n = 0 the declarations stay empty and the body is the single nil statement.
  for (int i = n; i-- > 0;) {
    ADT_STRING instance = name("i", i);
    KAV_CONST_ARGUMENTS constant = KAV_ADT_CONST_ARGUMENTS(KAV_ADT_ARGUMENT_LIST(
        KAV_ADT_IN_ARGUMENT(read("c"), placeholder()), KAV_ADT_NIL_ARGUMENT_LIST()));
    declarations = KAV_ADT_INSTANCE_DECLARATION_LIST(
        KAV_ADT_INSTANCE_DECLARATION(
            at("B"), constant,
            KAV_ADT_INSTANCE_IDENTIFIER_LIST(KAV_ADT_INSTANCE_IDENTIFIER(at(instance), 0, 0, 0, 0),
                                             KAV_ADT_NIL_INSTANCE_IDENTIFIER_LIST()),
            kCalled, kFalse),
        declarations);
    KAV_ARGUMENT_LIST arguments = KAV_ADT_ARGUMENT_LIST(
        KAV_ADT_IN_ARGUMENT(read(name("x", i)), placeholder()),
        KAV_ADT_ARGUMENT_LIST(
            KAV_ADT_OUT_ARGUMENT(KAV_ADT_VARIABLE(at(name("y", i)), 0), placeholder()),
            KAV_ADT_NIL_ARGUMENT_LIST()));
    // The numbers are 0 and the memory, constant and parameter lists are nil because binding fills
    // in the call from the declared instance of the same name.
    KAV_BASIC_STATEMENT call = KAV_ADT_BASIC_CALL_STATEMENT(
        KAV_ADT_INSTANCE_IDENTIFIER(at(instance), 0, 0, 0, 0), KAV_ADT_NIL_CONST_ARGUMENTS(),
        arguments, KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_ACTUAL_PARAM_LIST(),
        KAV_ADT_INSTANCE_IDENTIFIER(at(instance), 0, 0, 0, 0));
    body = KAV_ADT_SEQUENCE_STATEMENT(call, body, kFalse);
  }
  return KAV_ADT_BLOCK(at("A"), KAV_ADT_NIL_CONST_PARAMETERS(),
                       KAV_ADT_BLOCK_NIL_INOUT_PARAMETERS(), KAV_ADT_BLOCK_NIL_COM_PARAMETERS(),
                       KAV_ADT_BLOCK_BODY(KAV_ADT_BLOCK_MEDIUM_ENV_CONTENTS(
                           KAV_ADT_INSTANCE_LIST(declarations), KAV_ADT_NIL_LOCAL_VARIABLES_LIST(),
                           body, KAV_ADT_NIL_VAR_LIST())),
                       kCaller, KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(),
                       KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_STRING_LIST(),
                       KAV_ADT_NIL_STRING_LIST());
}

// Binds one block and returns the elapsed wall time in seconds. The constant list starts empty on
// each call, so records from an earlier block do not lengthen it.
double seconds_to_bind(KAV_BLOCK block, KAV_PARAM_LIST table, KAV_MEM_LIST mems) {
  KAV_CST_LIST constants = KAV_ADT_NIL_CST_LIST();
  const auto start = std::chrono::steady_clock::now();
  KAV_COMPILE_KAV_BUILD_BLOCK(block, mems, table, kFalse, constants);
  // Keeps the compiler from treating the resulting list as unused and dropping work from the timed
  // section.
  benchmark::DoNotOptimize(constants);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_BindBlockOfManyCalls(benchmark::State& state) {
  OSTREL_INIT();
  ostrel_frame outer("outer");
  const int n = static_cast<int>(state.range(0));
  // The formals and memories are shared by all iterations and stay the same size, so only the
  // number of instances and calls changes between runs.
  KAV_PARAM_LIST table = formals();
  KAV_MEM_LIST mems = memories();
  for (auto _ : state) {
    state.PauseTiming();
    // Binding writes its results into the block, so each iteration needs a fresh one. Building it
    // costs time proportional to n as well, hence the paused timer.
    KAV_BLOCK block = caller(n);
    state.ResumeTiming();
    // The returned seconds are dropped here because the library's own timer measures the loop.
    seconds_to_bind(block, table, mems);
  }
  // Complexity() fits the measured times against this n, over the sizes 8192, 16384, 32768, 65536
  // and 131072.
  state.SetComplexityN(n);
}
BENCHMARK(BM_BindBlockOfManyCalls)
    ->RangeMultiplier(kGrowth)
    ->Range(kSmallest, kLargest)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// N instances and calls against 2N: the counter is the ratio of the two times.
void BM_BindBlockDoubling(benchmark::State& state) {
  OSTREL_INIT();
  ostrel_frame outer("outer");
  KAV_PARAM_LIST table = formals();
  KAV_MEM_LIST mems = memories();
  double ratio = 0;
  for (auto _ : state) {
    state.PauseTiming();
    KAV_BLOCK small = caller(kDoubled);
    KAV_BLOCK large = caller(kGrowth * kDoubled);
    state.ResumeTiming();
    // Compares 100000 instances with 50000. Linear binding gives a ratio near 2 and quadratic
    // binding one near 4. The value is overwritten on each pass, so the counter shows the last
    // iteration.
    ratio = seconds_to_bind(large, table, mems) / seconds_to_bind(small, table, mems);
  }
  state.counters["time(2N)/time(N)"] = ratio;
}
BENCHMARK(BM_BindBlockDoubling)->Unit(benchmark::kMillisecond);

}  // namespace
