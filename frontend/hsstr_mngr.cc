// String table: buckets of chains over an entry array indexed by id; the
// bucket array doubles as the table fills and a text's bucket comes from a
// hash of all its bytes. The texts are stored once, NUL-terminated, in large
// blocks that live until the table is emptied.
#include "frontend/hsstr_mngr.h"

#include <cstring>

#include "frontend/hsgrammar_tables.h"
#include "frontend/hsmem_mngr.h"

HsStringEntry* hs_string_entries = nullptr;
unsigned long hs_string_generation = 0;

namespace {

constexpr long kFirstCapacity = 8192;
constexpr long kCapacityStep = 8209;
constexpr long kFirstArea = 32768 - 8;
// Buckets at begin (a power of two); the array doubles when there are more
// texts than buckets, so chains stay short however many texts a run saves.
constexpr long kFirstBuckets = 8192;
// The hash takes the text eight bytes at a time; odd multipliers and
// xor-shifts carry every byte into the low bits that pick the bucket.
constexpr uint64_t kHashSeed = 0x9e3779b97f4a7c15u;
constexpr uint64_t kHashMultiplier = 0xff51afd7ed558ccdu;
constexpr uint64_t kHashFinal = 0xc4ceb9fe1a85ec53u;
constexpr long kWordBytes = 8;
constexpr int kByteBits = 8;

// A block of texts: the link to the next (older) block, then the text area.
struct TextBlock {
  TextBlock* next;
  char* area() { return reinterpret_cast<char*>(this + 1); }
};
static_assert(sizeof(TextBlock) == 8);

long* buckets = nullptr;
long bucket_count = 0;
long capacity = 0;
long next_id = 0;
TextBlock* blocks = nullptr;  // newest first
long used = 0;                // bytes used in the newest block
long area_size = 0;           // text-area size of the newest block

TextBlock* new_block(long size) {
  return static_cast<TextBlock*>(hs_mem_get(static_cast<size_t>(size) + sizeof(TextBlock)));
}

uint64_t mix(uint64_t hash, uint64_t word) {
  hash = (hash ^ word) * kHashMultiplier;
  return hash ^ (hash >> 29);
}

// The table's hash of a text: every byte counts, so texts that differ
// anywhere (names made of a common prefix and a counter) spread over the
// buckets. Words of eight bytes keep the cost per byte low.
uint64_t whole_hash(const char* text, long length) {
  uint64_t hash = kHashSeed ^ static_cast<uint64_t>(length);
  for (; length >= kWordBytes; text += kWordBytes, length -= kWordBytes) {
    uint64_t word;
    std::memcpy(&word, text, sizeof word);
    hash = mix(hash, word);
  }
  if (length > 0) {
    uint64_t word = 0;
    for (long i = 0; i < length; ++i)
      word |= static_cast<uint64_t>(static_cast<unsigned char>(text[i])) << (kByteBits * i);
    hash = mix(hash, word);
  }
  hash = (hash ^ (hash >> 33)) * kHashFinal;
  return hash ^ (hash >> 33);
}

long bucket_of(uint64_t hash) {
  return static_cast<long>(hash & static_cast<uint64_t>(bucket_count - 1));
}

long* new_buckets(long count) {
  return static_cast<long*>(hs_mem_get_zeroed(static_cast<size_t>(count), sizeof(long)));
}

// Doubles the bucket array and chains every text into its new bucket.
void grow_buckets() {
  hs_mem_release(buckets);
  bucket_count *= 2;
  buckets = new_buckets(bucket_count);
  for (long id = 1; id < next_id; ++id) {
    long bucket = bucket_of(hs_string_entries[id].hash);
    hs_string_entries[id].next = buckets[bucket];
    buckets[bucket] = id;
  }
}

// Short texts are compared byte by byte: a call costs more than the loop.
constexpr long kShortText = 16;
inline bool same_bytes(const char* a, const char* b, long n) {
  if (n > kShortText) return std::memcmp(a, b, static_cast<size_t>(n)) == 0;
  for (long i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

bool same_text(long id, uint64_t hash, const char* text, long length) {
  const HsStringEntry& entry = hs_string_entries[id];
  if (entry.hash != hash) return false;
  return entry.length == length && same_bytes(entry.text, text, length);
}

long insert(const char* text, long length, uint64_t hash) {
  if (used + length + 1 >= area_size) {
    if (length + 1 > area_size) {
      long size = area_size + 8;
      while (size < length + 9) size *= 2;
      area_size = size - 8;
    }
    TextBlock* block = new_block(area_size);
    block->next = blocks;
    blocks = block;
    used = 0;
  }
  long id = next_id++;
  if (id >= capacity) {
    long grown = capacity + kCapacityStep;
    hs_string_entries = static_cast<HsStringEntry*>(
        hs_mem_resize(hs_string_entries, sizeof(HsStringEntry) * static_cast<size_t>(grown)));
    capacity = grown;
  }
  char* stored = blocks->area() + used;
  if (length > 0) std::memcpy(stored, text, static_cast<size_t>(length));
  stored[length] = '\0';
  hs_string_entries[id] = HsStringEntry{stored, length, 0, hash};
  used += length + 1;
  return id;
}

}  // namespace

void hsstr_mngr(long code) {
  if (code == HS_PHASE_BEGIN || code == HS_PHASE_END) ++hs_string_generation;
  if (code == HS_PHASE_BEGIN) {
    if (buckets == nullptr) {
      bucket_count = kFirstBuckets;
      buckets = new_buckets(bucket_count);
      hs_string_entries =
          static_cast<HsStringEntry*>(hs_mem_get(sizeof(HsStringEntry) * kFirstCapacity));
      capacity = kFirstCapacity;
      blocks = new_block(kFirstArea);
    } else {
      // Only the first (oldest) block is kept.
      TextBlock* first = blocks;
      while (first->next != nullptr) first = first->next;
      TextBlock* newest = blocks;
      blocks = first;
      while (newest != first) {
        TextBlock* next = newest->next;
        hs_mem_release(newest);
        newest = next;
      }
      if (bucket_count != kFirstBuckets) {
        hs_mem_release(buckets);
        bucket_count = kFirstBuckets;
        buckets = new_buckets(bucket_count);
      } else if (next_id > 2) {
        std::memset(buckets, 0, sizeof(long) * static_cast<size_t>(bucket_count));
      }
    }
    blocks->next = nullptr;
    // The text area is the first block's again, whatever later blocks grew to.
    area_size = kFirstArea;
    char* empty = blocks->area();
    empty[0] = '\0';
    const uint64_t empty_hash = whole_hash("", 0);
    hs_string_entries[0] = HsStringEntry{empty, 0, 0, empty_hash};
    hs_string_entries[1] = HsStringEntry{empty, 0, 0, empty_hash};
    buckets[bucket_of(empty_hash)] = 1;
    next_id = 2;
    used = 1;
  } else if (code == HS_PHASE_END) {
    if (buckets == nullptr) return;
    while (blocks != nullptr) {
      TextBlock* next = blocks->next;
      hs_mem_release(blocks);
      blocks = next;
    }
    hs_mem_release(hs_string_entries);
    hs_mem_release(buckets);
    hs_string_entries = nullptr;
    buckets = nullptr;
    bucket_count = capacity = next_id = used = area_size = 0;
  }
}

long hs_string_save(const char* text, long length) {
  if (next_id > bucket_count) grow_buckets();
  uint64_t hash = whole_hash(text, length);
  long bucket = bucket_of(hash);
  long id = buckets[bucket];
  if (id == 0) {
    id = insert(text, length, hash);
    buckets[bucket] = id;
    return id;
  }
  long before = 0;
  for (;;) {
    if (same_text(id, hash, text, length)) {
      if (before != 0) {
        hs_string_entries[before].next = hs_string_entries[id].next;
        hs_string_entries[id].next = buckets[bucket];
        buckets[bucket] = id;
      }
      return id;
    }
    if (hs_string_entries[id].next == 0) break;
    before = id;
    id = hs_string_entries[id].next;
  }
  long added = insert(text, length, hash);
  hs_string_entries[id].next = added;
  return added;
}

long hs_string_save(const char* text) {
  return hs_string_save(text, static_cast<long>(std::strlen(text)));
}

long hs_string_lookup(const char* text, long length) {
  uint64_t hash = whole_hash(text, length);
  for (long id = buckets[bucket_of(hash)]; id != 0; id = hs_string_entries[id].next)
    if (same_text(id, hash, text, length)) return id;
  return 0;
}

long hs_string_lookup(const char* text) {
  return hs_string_lookup(text, static_cast<long>(std::strlen(text)));
}

uint64_t hsscrmbl(const char* text, long length) {
  // Bytes are signed; shifts and sums are taken modulo 2^64.
  auto c = [text](long i) {
    return static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(text[i])));
  };
  auto tail = [&c](long a, long b, long d) { return (c(a) << 12) + (c(b) << 28) + (c(d) << 8); };
  uint64_t n = static_cast<uint64_t>(length);
  switch (length) {
    case 0:
      return 0;
    case 1:
      return (c(0) << 8) + 1;
    case 2:
      return 2 + (c(0) << 28) + (c(1) << 8);
    case 3:
      return 3 + tail(0, 1, 2);
    case 4:
      return 4 + (c(0) << 4) + tail(1, 2, 3);
    case 5:
      return 5 + (c(0) << 20) + (c(1) << 4) + tail(2, 3, 4);
    case 6:
      return 6 + (c(0) << 24) + (c(1) << 20) + (c(2) << 4) + tail(3, 4, 5);
    case 7:
      return 7 + (c(0) << 16) + (c(1) << 24) + (c(2) << 20) + (c(3) << 4) + tail(4, 5, 6);
    default: {
      long half = length / 2;
      return n + (c(length - 1) << 16) + (c(half) << 20) + (c(length - 2) << 24) +
             (c(half - 1) << 4) + tail(0, 1, 2);
    }
  }
}
