// Micro-benchmarks of type look-up on large tables: look-ups by number and by
// name in a table of many entries, and look-ups interleaved with the growth of
// the table at its head, as the entity pass builds it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "model/kav_types.h"
#include "runtime/ostrel_except.h"

namespace {

constexpr ADT_NAT kFirstNumber = 2;
constexpr ADT_NAT kStep = 3;

ADT_STRING field_name(int i) {
  char text[32];
  std::snprintf(text, sizeof text, "f%d", i);
  return ADT_STRING_NEW(text);
}

KAV_TYPE_MEM field(int i) {
  return KAV_ADT_MEM(
      KAV_ADT_VAR(field_name(i), KAV_ADT_BASIC_TYPE_NAT(), KAV_ADT_NIL_OPT_INITIALIZATION()),
      kFirstNumber + kStep * static_cast<ADT_NAT>(i), "7");
}

void BM_FindByNumberInLargeTable(benchmark::State& state) {
  OSTREL_INIT();
  ostrel_frame outer("outer");
  const int size = static_cast<int>(state.range(0));
  KAV_MEM_LIST table = KAV_ADT_NIL_MEM_LIST();
  for (int i = 0; i < size; ++i) table = KAV_ADT_MEM_LIST(field(i), table);
  int i = 0;
  for (auto _ : state) {
    ADT_BOOL found = 0;
    KAV_TYPE type = nullptr;
    KAV_COMPILE_KAV_FIND_TYPE_BY_NO(kFirstNumber + kStep * static_cast<ADT_NAT>(i), table, found,
                                    type);
    benchmark::DoNotOptimize(type);
    i = (i + 1) % size;
  }
}
BENCHMARK(BM_FindByNumberInLargeTable)->Arg(1000)->Arg(1000000);

void BM_FindByNameInLargeTable(benchmark::State& state) {
  OSTREL_INIT();
  ostrel_frame outer("outer");
  const int size = static_cast<int>(state.range(0));
  KAV_MEM_LIST table = KAV_ADT_NIL_MEM_LIST();
  std::vector<ADT_STRING> names;
  for (int i = 0; i < size; ++i) {
    KAV_TYPE_MEM entry = field(i);
    names.push_back(entry->Memoire->Variable);
    table = KAV_ADT_MEM_LIST(entry, table);
  }
  int i = 0;
  for (auto _ : state) {
    ADT_BOOL found = 0;
    KAV_TYPE type = nullptr;
    ADT_NAT number = 0;
    ADT_NAT index = 0;
    KAV_COMPILE_KAV_FIND_TYPE_BY_NAME(names[i], 0, table, found, type, number, index);
    benchmark::DoNotOptimize(index);
    i = (i + 1) % size;
  }
}
BENCHMARK(BM_FindByNameInLargeTable)->Arg(1000)->Arg(1000000);

/// One entry added at the head, then one look-up in the grown table.
void BM_GrowAndFind(benchmark::State& state) {
  OSTREL_INIT();
  ostrel_frame outer("outer");
  KAV_MEM_LIST table = KAV_ADT_NIL_MEM_LIST();
  int i = 0;
  for (auto _ : state) {
    table = KAV_ADT_MEM_LIST(field(i), table);
    ADT_BOOL found = 0;
    KAV_TYPE type = nullptr;
    KAV_COMPILE_KAV_FIND_TYPE_BY_NO(kFirstNumber + kStep * static_cast<ADT_NAT>(i / 2), table,
                                    found, type);
    benchmark::DoNotOptimize(type);
    ++i;
  }
}
BENCHMARK(BM_GrowAndFind);

}  // namespace
