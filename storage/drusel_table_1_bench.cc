// Benchmark of the state table: 10^7 records of 16 random bytes put, then all of
// them searched; ns per put, ns per search and bytes per element, beside the same
// work on std::unordered_set of the same records.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <unordered_set>

#include "storage/drusel_area_1.h"
#include "storage/drusel_table_1.h"

namespace {

constexpr uint64_t record_count = 10000000;
constexpr uint64_t record_size = 16;
constexpr uint64_t seed = 20261226;
// 16 bytes aligned on 4, so that an element is its base plus its link.
constexpr drusel_area record_area = drusel_aligned_binary_area(record_size, 3);

struct record {
  uint64_t words[2];
  bool operator==(const record&) const = default;
};

struct record_hash {
  size_t operator()(const record& r) const {
    return std::hash<uint64_t>{}(r.words[0] * 0x9e3779b97f4a7c15ULL ^ r.words[1]);
  }
};

// The same random records on every pass: a generator restarted from one seed.
class record_source {
 public:
  record_source() : generator_(seed) {}
  record next() { return {{generator_(), generator_()}}; }

 private:
  std::mt19937_64 generator_;
};

double nanoseconds_per_record(std::chrono::steady_clock::duration elapsed) {
  return std::chrono::duration<double, std::nano>(elapsed).count() / record_count;
}

// Bytes held by the table: its segments in use, its hash array and segment slots.
double table_bytes_per_element(DRUSEL_TABLE_1 t) {
  const uint64_t segments = (t->put_segment + 1) * t->segment_bytes;
  const uint64_t bytes =
      segments + t->hash_size * t->index_width + t->segment_count * sizeof(void*);
  return static_cast<double>(bytes) / static_cast<double>(t->put_count);
}

void run_table(benchmark::State& state, uint64_t hash_size) {
  for (auto _ : state) {
    DRUSEL_TABLE_1 t = nullptr;
    DRUSEL_CREATE_TABLE_1(&t, record_area, DRUSEL_EMPTY_AREA, record_count, hash_size, true,
                          nullptr, nullptr, nullptr, nullptr);
    if (t == nullptr) {
      state.SkipWithError("no table");
      return;
    }
    record_source puts;
    uint64_t index = 0;
    void* address = nullptr;
    const auto put_start = std::chrono::steady_clock::now();
    for (uint64_t i = 0; i < record_count; ++i) {
      const record r = puts.next();
      std::memcpy(DRUSEL_PUT_BASE_TABLE_1(t), &r, sizeof r);
      DRUSEL_SEARCH_AND_PUT_TABLE_1(t, &index, &address);
    }
    const auto put_end = std::chrono::steady_clock::now();
    record_source searches;
    uint64_t found = 0;
    for (uint64_t i = 0; i < record_count; ++i) {
      const record r = searches.next();
      found += DRUSEL_SEARCH_TABLE_1(t, &r, &index, &address);
    }
    const auto search_end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(found);
    state.counters["ns_per_put"] = nanoseconds_per_record(put_end - put_start);
    state.counters["ns_per_search"] = nanoseconds_per_record(search_end - put_end);
    state.counters["bytes_per_element"] = table_bytes_per_element(t);
    state.counters["element_bytes"] = static_cast<double>(t->element_size);
    state.counters["hash_entries"] = static_cast<double>(t->hash_size);
    DRUSEL_DELETE_TABLE_1(&t);
  }
}

// The table as it sizes itself: for this limit the hash array stays small.
void BM_TableAutomaticHashSize(benchmark::State& state) {
  run_table(state, 0);
}
BENCHMARK(BM_TableAutomaticHashSize)->Iterations(1)->Unit(benchmark::kMillisecond);

// One hash entry per element.
void BM_TableHashSizeOfTheLimit(benchmark::State& state) {
  run_table(state, record_count);
}
BENCHMARK(BM_TableHashSizeOfTheLimit)->Iterations(1)->Unit(benchmark::kMillisecond);

// Counts what the set allocates.
uint64_t allocated_bytes = 0;

template <class T>
struct counting_allocator {
  using value_type = T;
  counting_allocator() = default;
  template <class U>
  counting_allocator(const counting_allocator<U>&) {}
  T* allocate(size_t n) {
    allocated_bytes += n * sizeof(T);
    return std::allocator<T>{}.allocate(n);
  }
  void deallocate(T* p, size_t n) {
    allocated_bytes -= n * sizeof(T);
    std::allocator<T>{}.deallocate(p, n);
  }
  template <class U>
  bool operator==(const counting_allocator<U>&) const {
    return true;
  }
};

void BM_UnorderedSet(benchmark::State& state) {
  for (auto _ : state) {
    allocated_bytes = 0;
    std::unordered_set<record, record_hash, std::equal_to<record>, counting_allocator<record>> set;
    record_source puts;
    const auto put_start = std::chrono::steady_clock::now();
    for (uint64_t i = 0; i < record_count; ++i) set.insert(puts.next());
    const auto put_end = std::chrono::steady_clock::now();
    record_source searches;
    uint64_t found = 0;
    for (uint64_t i = 0; i < record_count; ++i) found += set.count(searches.next());
    const auto search_end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(found);
    state.counters["ns_per_put"] = nanoseconds_per_record(put_end - put_start);
    state.counters["ns_per_search"] = nanoseconds_per_record(search_end - put_end);
    state.counters["bytes_per_element"] =
        static_cast<double>(allocated_bytes) / static_cast<double>(set.size());
  }
}
BENCHMARK(BM_UnorderedSet)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
