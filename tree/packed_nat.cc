// The table of nats too large to sit beside a node's tag, kept to the end of
// the run.
#include "tree/packed_nat.h"

#include <new>
#include <vector>

#include "tree/node_arena.h"

ADT_NAT* packed_nats::spilled = nullptr;

namespace {

std::vector<ADT_NAT>& spilled_values() {
  static std::vector<ADT_NAT> values;
  return values;
}

}  // namespace

uint32_t packed_nats::spill(ADT_NAT value, uint32_t limit) {
  std::vector<ADT_NAT>& values = spilled_values();
  if (values.size() >= limit) walk_memory_shortage("packed_nats::spill", __FILE__, __LINE__);
  try {
    values.push_back(value);
  } catch (const std::bad_alloc&) {
    walk_memory_shortage("packed_nats::spill", __FILE__, __LINE__);
  }
  spilled = values.data();
  return static_cast<uint32_t>(values.size() - 1);
}

void packed_nats::forget() {
  std::vector<ADT_NAT>().swap(spilled_values());
  spilled = nullptr;
}

size_t packed_nats::spilled_count() {
  return spilled_values().size();
}
