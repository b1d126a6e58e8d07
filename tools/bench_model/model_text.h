// Large Vesk models for measuring the whole translation: the text of a mixed
// model of N groups (types, constants, blocks, environments, media, systems)
// and of a flat model (one block whose body is one long statement list).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace bench_model {

/// What a generated model holds, for the benchmark's table.
struct ModelCounts {
  size_t groups = 0;
  size_t definitions = 0;
  size_t instances = 0;
  size_t statements = 0;
};

/// A mixed model named `name` of `groups` groups (at least 1): two shared
/// range types, then per group three types (enumeration, array, record), two
/// constant definitions, three blocks (one calling another), an environment,
/// two media and a system connecting them; the root system "Main" holds one
/// block instance and one environment instance per group.
/// Expressions vary with `seed`; the same arguments give the same text.
std::string mixed_model(const std::string& name, size_t groups, uint64_t seed,
                        ModelCounts* counts = nullptr);

/// The number of groups whose mixed model is closest to `bytes` bytes.
size_t groups_for_bytes(double bytes, uint64_t seed);

/// A model whose one block's body is one list of `statements` statements.
std::string flat_model(const std::string& name, size_t statements, ModelCounts* counts = nullptr);

/// True when `name` can name a module (the module is named after its file).
bool is_module_name(const std::string& name);

}  // namespace bench_model
