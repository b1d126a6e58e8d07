// Edges and edge lists: the process-wide edge layout, single edges, successor lists
// built from the graph interface's transition iterator in one of seven orders,
// list copies that count what want of memory left out, and the printouts.
#include "storage/drusel_edge.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "storage/drusel_error.h"
#include "storage/drusel_plug.h"
#include "storage/drusel_utilities.h"

namespace {

// Every argument error below passes this name together with __func__, so renaming a function here
// also changes its error text.
constexpr const char* kModule = "drusel_edge";

// Error numbers of this module.
enum edge_error_number {
  kErrorMarkHalfDescribed = 949,
  kErrorMarkSize = 948,
  kErrorSecondInit = 890,
  kErrorMarkWithoutComponent = 990,
  kErrorNoPreviousState = 991,
  kErrorNoLabel = 992,
  kErrorNoNextState = 993,
  kErrorNoMark = 994,
  kErrorFormatEdge = 940,
  kErrorPrintEdge = 941,
  kErrorFormatList = 942,
  kErrorPrintList = 943,
  kErrorItemZero = 944,
  kErrorItemBeyondEnd = 945,
  kErrorOrder = 946,
  kErrorDumpNoEdge = 947,
  kErrorLinkedTail = 995,
  kErrorLinkedIncreasing = 996,
  kErrorLinkedDecreasing = 997,
};

// Format 0 is the only one accepted. Raising this limit also needs new branches in the print
// functions, which reject every other format.
constexpr unsigned kMaxFormat = 0;
constexpr unsigned kMaxOrder = 6;
/// The sizes that a mark may have besides 0.
constexpr uint64_t kMarkSizes[] = {1, 2, 4, 8};

// Orders of successor lists, grouped by where a new edge goes.
constexpr unsigned kOrderHead = 0;
// Orders 2, 5 and 6 share the switch cases of 0, 3 and 4. An order allowed by kMaxOrder but absent
// from that switch would silently give an empty list.
constexpr unsigned kOrderTail = 1;
constexpr unsigned kOrderHeadAgain = 2;
constexpr unsigned kOrderIncreasing = 3;
constexpr unsigned kOrderDecreasing = 4;
constexpr unsigned kOrderIncreasingAgain = 5;
constexpr unsigned kOrderDecreasingAgain = 6;

// Set once by DRUSEL_INIT_EDGE and read by everything that touches an edge. An offset means
// something only when its component is present: the has_ flags tell for states and label, a
// non-zero mark_size for the mark. The link is present in every edge.
struct edge_layout {
  bool initialised;
  bool has_previous;
  bool has_label;
  bool has_next;
  uint64_t state_size;
  uint64_t label_size;
  uint64_t mark_size;
  uint64_t previous_offset;
  uint64_t label_offset;
  uint64_t next_offset;
  uint64_t link_offset;
  uint64_t mark_offset;
  // A multiple of the alignment, which aligned_alloc requires of its size argument.
  uint64_t size;
  uint64_t alignment;
};

// Zero-initialised statics only: nothing runs before main.
edge_layout layout;
unsigned edge_format;
unsigned list_format;
// Only the pointer is kept, so a prefix that was set must outlive the printing that uses it.
const char* line_prefix = "";
// Creating and copying a list both reset and fill these two counters, so they describe the most
// recent of these operations.
uint64_t created_count;
uint64_t exceeding_count;

/// The next multiple of `alignment` from `offset`; an alignment of 0 (an unset
/// graph interface) counts as 1.
uint64_t round_up(uint64_t offset, uint64_t alignment) {
  // For example, offset 13 with alignment 8 gives 20 / 8 * 8 = 16, and offset 16 stays 16.
  // Returning early also avoids a division by 0.
  if (alignment <= 1) return offset;
  return (offset + alignment - 1) / alignment * alignment;
}

unsigned char* bytes_of(DRUSEL_EDGE edge) {
  return reinterpret_cast<unsigned char*>(edge);
}

// Returns a reference, so callers can both follow and set the link. The edge must not be null, and
// the layout must be initialised, since the position depends on link_offset.
DRUSEL_EDGE& link_of(DRUSEL_EDGE edge) {
  return *reinterpret_cast<DRUSEL_EDGE*>(bytes_of(edge) + layout.link_offset);
}

unsigned long address_of(const void* p) {
  return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p));
}

// --- Building successor lists ------------------------------------------------------

/// A stored edge of a sorted list and its own copy of the label's text.
struct sort_entry {
  // Owned by the entry until link_sorted frees it; the edge itself passes on to the finished list.
  char* text;
  DRUSEL_EDGE edge;
};

/// The list under construction while the graph interface iterates (one at a time).
struct list_building {
  // The head serves every order, the tail only order 1, and the sorted array only orders 3 to 6.
  DRUSEL_EDGE head;
  DRUSEL_EDGE tail;
  sort_entry* sorted;
  size_t sorted_count;
  size_t sorted_capacity;
};

// The store functions receive only the three components of a transition, so the list they extend
// has to be reached through this static. Starting a second list from inside an iteration would
// overwrite the first.
list_building building;

/// A new edge holding the transition's components, or null when an earlier edge
/// or this one could not be allocated (the exceeding count says how many).
DRUSEL_EDGE make_edge(const void* previous, const void* label, const void* next) {
  // After the first failure nothing more is allocated, so the list never skips a transition and
  // then resumes. With five transitions and a failure at the third, the created count ends at 2
  // and the exceeding count at 3.
  if (exceeding_count != 0) {
    ++exceeding_count;
    return nullptr;
  }
  DRUSEL_EDGE edge;
  DRUSEL_ALLOCATE_EDGE(&edge);
  if (edge == nullptr) {
    exceeding_count = 1;
    return nullptr;
  }
  // The components are copied into the edge because the buffers handed to the iterator are freed
  // once the list is complete.
  if (layout.has_previous)
    std::memcpy(bytes_of(edge) + layout.previous_offset, previous, layout.state_size);
  if (layout.has_label) std::memcpy(bytes_of(edge) + layout.label_offset, label, layout.label_size);
  if (layout.has_next) std::memcpy(bytes_of(edge) + layout.next_offset, next, layout.state_size);
  return edge;
}

// Orders 0 and 2: each new edge heads the list.
void drusel_store_0_edge(const void* previous, const void* label, const void* next) {
  DRUSEL_EDGE edge = make_edge(previous, label, next);
  if (edge == nullptr) return;
  // Transitions A, B, C end up as C, B, A.
  link_of(edge) = building.head;
  building.head = edge;
  ++created_count;
}

// Order 1: each new edge ends the list.
void drusel_store_1_edge(const void* previous, const void* label, const void* next) {
  DRUSEL_EDGE edge = make_edge(previous, label, next);
  if (edge == nullptr) return;
  // The allocation clears the whole edge, so its link is already null and the new edge can end the
  // list without a further store.
  if (link_of(edge) != nullptr) drusel_argument_error(kErrorLinkedTail, __func__, kModule, nullptr);
  if (building.tail == nullptr)
    building.head = edge;
  else
    link_of(building.tail) = edge;
  building.tail = edge;
  ++created_count;
}

/// Keeps the edge with a copy of its label's text for the final sort; when that
/// copy cannot be made the edge is released and counted as exceeding.
void keep_for_sort(DRUSEL_EDGE edge, const void* label) {
  // The array starts with 16 entries and doubles when full, so the cost of growing stays constant
  // per edge on average.
  if (building.sorted_count == building.sorted_capacity) {
    size_t capacity = building.sorted_capacity == 0 ? 16 : building.sorted_capacity * 2;
    // The result goes to a separate pointer first: when realloc fails the old array is still
    // valid, and link_sorted needs it for the edges already kept.
    void* grown = std::realloc(building.sorted, capacity * sizeof(sort_entry));
    if (grown == nullptr) {
      DRUSEL_DELETE_EDGE(&edge);
      ++exceeding_count;
      return;
    }
    building.sorted = static_cast<sort_entry*>(grown);
    building.sorted_capacity = capacity;
  }
  // The text belongs to the convert procedure, which may reuse its storage for the next label, so
  // the sort needs a copy of its own.
  char* text = strdup(DRUSEL_STRING_LABEL(label));
  if (text == nullptr) {
    DRUSEL_DELETE_EDGE(&edge);
    ++exceeding_count;
    return;
  }
  // The edge is counted as created only here, when both its slot and its text exist, so each
  // transition adds to just one of the two counters.
  building.sorted[building.sorted_count++] = sort_entry{text, edge};
  ++created_count;
}

// Orders 3 and 5: increasing label text, equal texts in transition order.
void drusel_store_3_edge(const void* previous, const void* label, const void* next) {
  DRUSEL_EDGE edge = make_edge(previous, label, next);
  if (edge == nullptr) return;
  if (link_of(edge) != nullptr)
    drusel_argument_error(kErrorLinkedIncreasing, __func__, kModule, nullptr);
  keep_for_sort(edge, label);
}

// Orders 4 and 6: decreasing label text, equal texts in transition order.
void drusel_store_4_edge(const void* previous, const void* label, const void* next) {
  DRUSEL_EDGE edge = make_edge(previous, label, next);
  if (edge == nullptr) return;
  if (link_of(edge) != nullptr)
    drusel_argument_error(kErrorLinkedDecreasing, __func__, kModule, nullptr);
  keep_for_sort(edge, label);
}

/// Chains the kept edges by their label texts. A stable sort keeps equal texts in
/// transition order, which is the order that inserting each new edge before the
/// first greater (or smaller) one gives, without walking the list per edge.
void link_sorted(bool increasing) {
  sort_entry* first = building.sorted;
  sort_entry* last = first + building.sorted_count;
  if (increasing)
    std::stable_sort(first, last, [](const sort_entry& a, const sort_entry& b) {
      // The comparison goes byte by byte, not by number: "a10" sorts before "a9".
      return std::strcmp(a.text, b.text) < 0;
    });
  else
    std::stable_sort(first, last, [](const sort_entry& a, const sort_entry& b) {
      // The comparison is turned round rather than the sorted result. Reversing an increasing list
      // would also reverse the edges with equal texts.
      return std::strcmp(a.text, b.text) > 0;
    });
  // Going from the last entry to the first means that the successor is known at each step. The
  // last edge gets a null link, and with no entries the head is null.
  DRUSEL_EDGE next = nullptr;
  for (sort_entry* entry = last; entry != first;) {
    --entry;
    link_of(entry->edge) = next;
    next = entry->edge;
    std::free(entry->text);
  }
  building.head = next;
  std::free(building.sorted);
}

// --- Printing ------------------------------------------------------------------------

/// Writes the components of an edge that the layout has, one line each.
void drusel_dump_edge(FILE* stream, DRUSEL_EDGE drusel_e) {
  // DRUSEL_PRINT_EDGE handles a null edge before it gets here, and the list printout stops at
  // null.
  if (drusel_e == nullptr) drusel_argument_error(kErrorDumpNoEdge, __func__, kModule, "drusel_e");
  unsigned char* bytes = bytes_of(drusel_e);
  if (layout.has_previous) {
    std::fprintf(stream, "%s\t previous state: ", line_prefix);
    DRUSEL_PRINT_STATE(stream, bytes + layout.previous_offset);
    std::fputc('\n', stream);
  }
  if (layout.has_label) {
    std::fprintf(stream, "%s\t label: ", line_prefix);
    DRUSEL_PRINT_LABEL(stream, bytes + layout.label_offset);
    std::fputc('\n', stream);
  }
  if (layout.has_next) {
    std::fprintf(stream, "%s\t next state: ", line_prefix);
    DRUSEL_PRINT_STATE(stream, bytes + layout.next_offset);
    std::fputc('\n', stream);
  }
  if (layout.mark_size != 0) {
    std::fprintf(stream, "%s\t mark: 0x", line_prefix);
    // The bytes appear in memory order, so on a little-endian machine a 4-byte mark with the value
    // 1 prints as 0x01000000.
    for (uint64_t i = 0; i < layout.mark_size; ++i)
      std::fprintf(stream, "%02x", bytes[layout.mark_offset + i]);
    std::fputc('\n', stream);
  }
}

}  // namespace

// --- Layout and access -------------------------------------------------------------

void DRUSEL_INIT_EDGE(bool previous_state, bool label, bool next_state, uint64_t mark_size,
                      uint64_t mark_alignment) {
  // All four checks come before the first write to the layout, so a rejected call changes nothing
  // in it.
  if (!previous_state && !label && !next_state && mark_size != 0)
    drusel_argument_error(kErrorMarkWithoutComponent, __func__, kModule, nullptr);
  // Size and alignment of the mark must be both zero or both non-zero; 4 with 0 is rejected, and
  // so is 0 with 4.
  if ((mark_size == 0) != (mark_alignment == 0))
    drusel_argument_error(kErrorMarkHalfDescribed, __func__, kModule, "DRUSEL_ALIGNMENT_MARK");
  if (mark_size != 0 &&
      std::find(std::begin(kMarkSizes), std::end(kMarkSizes), mark_size) == std::end(kMarkSizes))
    drusel_argument_error(kErrorMarkSize, __func__, kModule, "DRUSEL_ALIGNMENT_MARK");
  // A second layout would move the components of edges that already exist, so the layout is fixed
  // for the life of the process.
  if (layout.initialised) drusel_argument_error(kErrorSecondInit, __func__, kModule, nullptr);

  // Sizes and alignments are read from the graph interface now and kept, so the interface has to
  // be set before this call; a later change would not reach the layout.
  const uint64_t state_alignment = DRUSEL_STATE_ALIGNMENT();
  const uint64_t label_alignment = DRUSEL_LABEL_ALIGNMENT();
  const uint64_t word_alignment = DRUSEL_WORD_ALIGNMENT();
  layout.initialised = true;
  layout.has_previous = previous_state;
  layout.has_label = label;
  layout.has_next = next_state;
  layout.state_size = DRUSEL_STATE_SIZE();
  layout.label_size = DRUSEL_LABEL_SIZE();
  layout.mark_size = mark_size;
  layout.alignment = 1;

  uint64_t offset = 0;
  // Rounds the running offset up, reserves the bytes and returns where they start, while the
  // layout keeps the largest alignment seen. The order of the calls below is therefore the order
  // in memory.
  auto place = [&offset](uint64_t size, uint64_t alignment) {
    offset = round_up(offset, alignment);
    layout.alignment = std::max(layout.alignment, alignment);
    uint64_t start = offset;
    offset += size;
    return start;
  };
  // With 8-byte states and 4-byte labels aligned on 4, 8-byte links aligned on 8 and a 1-byte
  // mark, the parts start at 0, 8, 12, 24 and 32. The end at 33 is rounded up to a size of 40.
  if (previous_state) layout.previous_offset = place(layout.state_size, state_alignment);
  if (label) layout.label_offset = place(layout.label_size, label_alignment);
  if (next_state) layout.next_offset = place(layout.state_size, state_alignment);
  layout.link_offset = place(sizeof(DRUSEL_EDGE), word_alignment);
  if (mark_size != 0) layout.mark_offset = place(mark_size, mark_alignment);
  layout.size = round_up(offset, layout.alignment);
}

uint64_t DRUSEL_SIZE_EDGE() {
  return layout.size;
}

uint64_t DRUSEL_ALIGNMENT_EDGE() {
  return layout.alignment;
}

// This and the next three accessors return a pointer into the edge itself, valid until the edge is
// deleted. A component that the layout lacks is an error, because its offset was never set.
void* DRUSEL_PREVIOUS_STATE_EDGE(DRUSEL_EDGE edge) {
  if (!layout.has_previous)
    drusel_argument_error(kErrorNoPreviousState, __func__, kModule, nullptr);
  return bytes_of(edge) + layout.previous_offset;
}

void* DRUSEL_LABEL_EDGE(DRUSEL_EDGE edge) {
  if (!layout.has_label) drusel_argument_error(kErrorNoLabel, __func__, kModule, nullptr);
  return bytes_of(edge) + layout.label_offset;
}

void* DRUSEL_NEXT_STATE_EDGE(DRUSEL_EDGE edge) {
  if (!layout.has_next) drusel_argument_error(kErrorNoNextState, __func__, kModule, nullptr);
  return bytes_of(edge) + layout.next_offset;
}

void* DRUSEL_MARK_EDGE(DRUSEL_EDGE edge) {
  if (layout.mark_size == 0) drusel_argument_error(kErrorNoMark, __func__, kModule, nullptr);
  return bytes_of(edge) + layout.mark_offset;
}

// Gives the address of the link, so a caller can relink edges through it; unlike the other
// components it needs no check.
DRUSEL_EDGE* DRUSEL_NEXT_EDGE(DRUSEL_EDGE edge) {
  return &link_of(edge);
}

// --- Single edges --------------------------------------------------------------------

void DRUSEL_ALLOCATE_EDGE(DRUSEL_EDGE* edge) {
  void* block;
  // calloc guarantees alignment only up to that of max_align_t; stricter layouts need
  // aligned_alloc, which does not clear memory. Both branches must return zeroed bytes, since the
  // store functions rely on a null link.
  if (layout.alignment <= alignof(std::max_align_t)) {
    block = std::calloc(1, layout.size);
  } else {
    block = std::aligned_alloc(layout.alignment, layout.size);
    if (block != nullptr) std::memset(block, 0, layout.size);
  }
  *edge = static_cast<DRUSEL_EDGE>(block);
}

void DRUSEL_COPY_EDGE(DRUSEL_EDGE destination, DRUSEL_EDGE source) {
  // The link is copied too, so the destination then points at the source's successor until the
  // caller resets it.
  std::memcpy(destination, source, layout.size);
}

void DRUSEL_DELETE_EDGE(DRUSEL_EDGE* edge) {
  // Frees this one edge and leaves its successors alone; when it is part of a list, the link has
  // to be read beforehand.
  std::free(*edge);
  *edge = nullptr;
}

void DRUSEL_FORMAT_EDGE(unsigned format) {
  if (format > kMaxFormat)
    drusel_argument_error(kErrorFormatEdge, __func__, kModule, "DRUSEL_FORMAT");
  edge_format = format;
}

unsigned DRUSEL_MAX_FORMAT_EDGE() {
  return kMaxFormat;
}

void DRUSEL_PRINT_EDGE(FILE* stream, DRUSEL_EDGE edge) {
  if (edge_format != 0) drusel_argument_error(kErrorPrintEdge, __func__, kModule, nullptr);
  if (edge == nullptr) {
    std::fputs("edge contents: NULL\n", stream);
    return;
  }
  std::fprintf(stream, "edge contents at address 0x%lx:\n", address_of(edge));
  drusel_dump_edge(stream, edge);
}

// --- Lists ---------------------------------------------------------------------------

void DRUSEL_CREATE_EDGE_LIST(const void* state, DRUSEL_EDGE_LIST* list, unsigned order) {
  // Checked before the list and the counters are touched. Past this point the previous value of
  // *list is overwritten without being freed.
  if (order > kMaxOrder) drusel_argument_error(kErrorOrder, __func__, kModule, "DRUSEL_ORDER");
  *list = nullptr;
  created_count = 0;
  exceeding_count = 0;
  building = list_building{};
  // Sizes of 0 (an unset graph interface) still get a buffer of their own.
  void* label_buffer = std::malloc(std::max<uint64_t>(DRUSEL_LABEL_SIZE(), 1));
  void* state_buffer = std::malloc(std::max<uint64_t>(DRUSEL_STATE_SIZE(), 1));
  if (label_buffer == nullptr || state_buffer == nullptr) {
    // The transitions are not iterated in this case, so the count of 1 says only that memory ran
    // out, not how many edges are left out.
    exceeding_count = 1;
  } else {
    switch (order) {
      case kOrderHead:
      case kOrderHeadAgain:
        DRUSEL_ITERATE_STATE(state, label_buffer, state_buffer, drusel_store_0_edge);
        break;
      case kOrderTail:
        DRUSEL_ITERATE_STATE(state, label_buffer, state_buffer, drusel_store_1_edge);
        break;
      case kOrderIncreasing:
      case kOrderIncreasingAgain:
        DRUSEL_ITERATE_STATE(state, label_buffer, state_buffer, drusel_store_3_edge);
        // Runs after the iteration even if memory ran out on the way, so the edges kept so far
        // still form a sorted list and their texts are freed.
        link_sorted(true);
        break;
      case kOrderDecreasing:
      case kOrderDecreasingAgain:
        DRUSEL_ITERATE_STATE(state, label_buffer, state_buffer, drusel_store_4_edge);
        link_sorted(false);
        break;
    }
  }
  std::free(label_buffer);
  std::free(state_buffer);
  *list = building.head;
  // Drops the pointer to the sort array, which link_sorted has already freed.
  building = list_building{};
}

unsigned DRUSEL_MAX_ORDER_EDGE_LIST() {
  return kMaxOrder;
}

void DRUSEL_COPY_EDGE_LIST(DRUSEL_EDGE_LIST* copy, DRUSEL_EDGE_LIST list) {
  created_count = 0;
  exceeding_count = 0;
  DRUSEL_EDGE head = nullptr;
  DRUSEL_EDGE tail = nullptr;
  for (DRUSEL_EDGE edge = list; edge != nullptr; edge = link_of(edge)) {
    // As in make_edge, the first failure stops all allocation; the loop goes on only to count the
    // rest, and the copy is a leading part of the list.
    if (exceeding_count != 0) {
      ++exceeding_count;
      continue;
    }
    DRUSEL_EDGE twin;
    DRUSEL_ALLOCATE_EDGE(&twin);
    if (twin == nullptr) {
      exceeding_count = 1;
      continue;
    }
    DRUSEL_COPY_EDGE(twin, edge);
    // Without this the twin would still point into the source list, and the last twin would do so
    // for good when memory runs out.
    link_of(twin) = nullptr;
    if (tail == nullptr)
      head = twin;
    else
      link_of(tail) = twin;
    tail = twin;
    ++created_count;
  }
  *copy = head;
}

void DRUSEL_DELETE_EDGE_LIST(DRUSEL_EDGE_LIST* list) {
  DRUSEL_EDGE edge = *list;
  while (edge != nullptr) {
    // The link lies inside the edge, so it is read before the edge is freed.
    DRUSEL_EDGE next = link_of(edge);
    DRUSEL_DELETE_EDGE(&edge);
    edge = next;
  }
  *list = nullptr;
}

uint64_t DRUSEL_LENGTH_EDGE_LIST(DRUSEL_EDGE_LIST list) {
  uint64_t length = 0;
  for (DRUSEL_EDGE edge = list; edge != nullptr; edge = link_of(edge)) ++length;
  return length;
}

DRUSEL_EDGE DRUSEL_ITEM_EDGE_LIST(DRUSEL_EDGE_LIST list, uint64_t n) {
  if (n == 0) drusel_argument_error(kErrorItemZero, __func__, kModule, "DRUSEL_N");
  DRUSEL_EDGE edge = list;
  // Items count from 1: in a list of three, n = 3 follows two links, and n = 4 runs into null and
  // is reported as beyond the end.
  for (uint64_t i = 1; edge != nullptr && i < n; ++i) edge = link_of(edge);
  if (edge == nullptr) drusel_argument_error(kErrorItemBeyondEnd, __func__, kModule, "DRUSEL_N");
  return edge;
}

void DRUSEL_REVERSE_EDGE_LIST(DRUSEL_EDGE_LIST* list) {
  DRUSEL_EDGE reversed = nullptr;
  DRUSEL_EDGE edge = *list;
  while (edge != nullptr) {
    // The old successor is saved before the link is turned to the part already reversed. No edge
    // is allocated or moved, so pointers to edges stay valid.
    DRUSEL_EDGE next = link_of(edge);
    link_of(edge) = reversed;
    reversed = edge;
    edge = next;
  }
  *list = reversed;
}

uint64_t DRUSEL_CREATED_EDGE_LIST() {
  return created_count;
}

uint64_t DRUSEL_EXCEEDING_EDGE_LIST() {
  return exceeding_count;
}

void DRUSEL_SET_EXCEEDING_EDGE_LIST(uint64_t count) {
  // This value lasts until the next list is created or copied, since both begin by setting the
  // count to 0.
  exceeding_count = count;
}

void DRUSEL_FORMAT_EDGE_LIST(unsigned format) {
  if (format > kMaxFormat)
    drusel_argument_error(kErrorFormatList, __func__, kModule, "DRUSEL_FORMAT");
  list_format = format;
}

unsigned DRUSEL_MAX_FORMAT_EDGE_LIST() {
  return kMaxFormat;
}

void DRUSEL_PRINT_EDGE_LIST(FILE* stream, DRUSEL_EDGE_LIST list) {
  if (list_format != 0) drusel_argument_error(kErrorPrintList, __func__, kModule, nullptr);
  // The length takes a walk of its own, because the heading with the count is printed before the
  // items.
  std::fprintf(stream, "edge list with %lu items:\n\n",
               static_cast<unsigned long>(DRUSEL_LENGTH_EDGE_LIST(list)));
  // Raised before each use, so the numbers start at 1 and match those that DRUSEL_ITEM_EDGE_LIST
  // takes.
  unsigned long number = 0;
  for (DRUSEL_EDGE edge = list; edge != nullptr; edge = link_of(edge)) {
    std::fprintf(stream, "%s edge list item #%lu at address 0x%lx:\n", line_prefix, ++number,
                 address_of(edge));
    drusel_dump_edge(stream, edge);
    std::fputc('\n', stream);
  }
}

void DRUSEL_SET_PREFIX_EDGE_LIST(const char* prefix) {
  // Null restores the empty prefix. The component lines of DRUSEL_PRINT_EDGE carry the prefix as
  // well, though its heading does not.
  line_prefix = prefix == nullptr ? "" : prefix;
}
