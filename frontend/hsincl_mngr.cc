// Include manager: a stack of suspended sources. Each entry keeps the included
// file's stream, the whole state of the source that included it, and the
// file's identity (its string id, or a copy of its name when comparing by name).
#include "frontend/hsincl_mngr.h"

#include <cstring>

#include "frontend/hsgrammar_tables.h"
#include "frontend/hsmem_mngr.h"
#include "frontend/hssrc_mngr.h"
#include "frontend/hsstr_mngr.h"

namespace {

struct IncludeEntry {
  FILE* stream;
  HsSourceState saved;
  long id;     // when comparing by string id
  char* name;  // when comparing by name; kept for the life of the run (positions point at it)
};

constexpr long kStep = 5;

IncludeEntry* entries = nullptr;
long capacity = 0;
long depth = 0;
bool by_name = false;

void allocate() {
  entries = static_cast<IncludeEntry*>(hs_mem_get(sizeof(IncludeEntry) * kStep));
  capacity = kStep;
}

bool same_file(const IncludeEntry& entry, long id, const char* name) {
  return by_name ? std::strcmp(entry.name, name) == 0 : entry.id == id;
}

}  // namespace

void hsincl_mngr(long code) {
  switch (code) {
    case HS_PHASE_OPEN:
      if (entries == nullptr) allocate();
      break;
    case HS_PHASE_INIT:
      depth = 0;
      by_name = false;
      break;
    case HS_PHASE_FINAL:
      // Newest first; the outermost source becomes current again.
      while (hs_include_pop() == 1) {
      }
      break;
    case HS_PHASE_CLOSE:
      if (entries != nullptr) hs_mem_release(entries);
      entries = nullptr;
      capacity = 0;
      depth = 0;
      break;
    case HS_INCLUDE_BY_NAME:
      by_name = true;
      break;
    default:
      break;
  }
}

int hs_include_push(const char* name, int check) {
  long id = by_name ? 0 : hs_string_save(name);
  if (check)
    for (long i = depth - 1; i >= 0; --i)
      if (same_file(entries[i], id, name)) return 0;
  if (entries == nullptr) allocate();
  if (depth == capacity) {
    capacity += kStep;
    entries = static_cast<IncludeEntry*>(
        hs_mem_resize(entries, sizeof(IncludeEntry) * static_cast<size_t>(capacity)));
  }
  IncludeEntry& entry = entries[depth++];
  entry.saved = hs_source;
  FILE* stream = hs_open_source(name);
  if (stream == nullptr) {
    --depth;
    return 0;
  }
  entry.stream = stream;
  entry.id = id;
  entry.name = nullptr;
  const char* file = nullptr;
  if (by_name) {
    size_t length = std::strlen(name);
    entry.name = static_cast<char*>(hs_mem_get(length + 1));
    std::memcpy(entry.name, name, length + 1);
    file = entry.name;
  } else {
    file = hs_string_text(id);
  }
  hssrc_mngr(HS_PHASE_INIT, stream, file);
  hs_source_next_char();
  return 1;
}

int hs_include_pop() {
  if (depth == 0) return 0;
  --depth;
  hssrc_mngr(HS_PHASE_FINAL);
  hs_source = entries[depth].saved;
  std::fclose(entries[depth].stream);
  return 1;
}
