// Exploration stacks: items are edges (label, next state, a mark word holding the
// item's successor list) chained from the top; push, swap, reject and pop move
// the exploration, and the printouts show the stack's figures, path or contents.
#include "storage/drusel_stack_1.h"

#include <cstdlib>
#include <cstring>

#include "storage/drusel_error.h"
#include "storage/drusel_plug.h"
#include "storage/drusel_procedure.h"
#include "storage/drusel_utilities.h"

// Supports a depth-first exploration in which each stack item owns the list of its successors
// still to be visited. A state is pushed, DRUSEL_CREATE_TOP_EDGE_STACK_1 fills its list, and then
// each successor is either swapped onto the top or rejected; an item can be popped once its list
// is empty. The depth and breadth counters are updated along with these moves rather than
// recounted, so code that links or unlinks an edge must adjust them. When edges cannot be
// allocated, the stack's overflow procedure is called with the stack as far as it was built.
struct DRUSEL_STACK_1_RECORD {
  DRUSEL_EDGE top;   ///< items chained from the top towards the base; null when empty
  uint64_t depth;    ///< number of items
  uint64_t breadth;  ///< number of successor edges held in all the items' lists
  uint8_t order;     ///< order of the successor lists (DRUSEL_CREATE_EDGE_LIST)
  uint8_t format;    ///< print format
  DRUSEL_OVERFLOW_STACK_1 overflow;
};

namespace {

constexpr const char* kModule = "drusel_stack_1";

// Error numbers of this module.
enum stack_error_number {
  kErrorTopStateEmpty = 950,
  kErrorTopLabelEmpty = 951,
  kErrorTopEdgeEmpty = 952,
  kErrorExploredEmpty = 953,
  kErrorCreateTopEdgeEmpty = 954,
  kErrorCreateTopEdgeUnexplored = 955,
  kErrorDeleteTopEdgeEmpty = 956,
  kErrorPopEmpty = 957,
  kErrorPopUnexplored = 958,
  kErrorSwapEmpty = 959,
  kErrorSwapExplored = 960,
  kErrorRejectEmpty = 961,
  kErrorRejectExplored = 962,
  kErrorFormat = 963,
  kErrorPrint = 964,
  kErrorOrder = 965,
};

// The order is stored in a uint8_t, so the limit must stay within that range.
constexpr unsigned kMaxOrder = 254;

// Print formats.
constexpr unsigned kFormatInformation = 0;
constexpr unsigned kFormatPath = 1;
constexpr unsigned kFormatBaseToTop = 2;
constexpr unsigned kFormatTopToBase = 3;
constexpr unsigned kFormatBaseToTopWithEdges = 4;
constexpr unsigned kFormatTopToBaseWithEdges = 5;
// Must name the highest format, since DRUSEL_FORMAT_STACK_1 checks against it; a new format also
// needs a case in DRUSEL_PRINT_STACK_1.
constexpr unsigned kMaxFormat = kFormatTopToBaseWithEdges;

/// Bytes of the stack descriptor counted in its total size.
constexpr uint64_t kDescriptorBytes = 48;
/// Bytes that open and close a highlighted part of a printout.
constexpr char kHighlightOn = '\1';
constexpr char kHighlightOff = '\2';
/// Line prefix of the successor lists inside a stack's contents.
constexpr const char* kEdgesPrefix = "\t\t";

unsigned long address_of(const void* p) {
  return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p));
}

/// The successor list that an item keeps in its mark word.
DRUSEL_EDGE_LIST& successors_of(DRUSEL_EDGE item) {
  // Returns a reference into the item, so that callers can assign the list or pass its address to
  // the edge list procedures.
  return *static_cast<DRUSEL_EDGE_LIST*>(DRUSEL_MARK_EDGE(item));
}

// Items and successor edges use the same link, so this also steps through a successor list.
DRUSEL_EDGE& below(DRUSEL_EDGE item) {
  return *DRUSEL_NEXT_EDGE(item);
}

/// A double quote, the label, a double quote and the label's extra information in
/// parentheses when it has some, and a new line.
void print_label_line(FILE* stream, DRUSEL_EDGE item) {
  void* label = DRUSEL_LABEL_EDGE(item);
  std::fputc('"', stream);
  DRUSEL_PRINT_LABEL(stream, label);
  const char* information = DRUSEL_INFORMATION_LABEL(label);
  if (information != nullptr && information[0] != '\0')
    std::fprintf(stream, "\" %c(%s)%c\n", kHighlightOn, information, kHighlightOff);
  else
    std::fputs("\"\n", stream);
}

void print_information(FILE* stream, DRUSEL_STACK_1 stack) {
  std::fprintf(stream, "stack information at address 0x%lx:\n", address_of(stack));
  std::fprintf(stream, "\t number of in-depth items: %lu\n",
               static_cast<unsigned long>(stack->depth));
  std::fprintf(stream, "\t number of in-breadth items: %lu\n",
               static_cast<unsigned long>(stack->breadth));
  // This count belongs to the edge lists, not to the stack: it tells of the latest shortfall
  // recorded there, and the line is left out when there is none.
  if (DRUSEL_EXCEEDING_EDGE_LIST() != 0)
    std::fprintf(stream, "\t number of exceeding items: %lu\n",
                 static_cast<unsigned long>(DRUSEL_EXCEEDING_EDGE_LIST()));
  std::fprintf(stream, "\t item order: %lu\n", static_cast<unsigned long>(stack->order));
  std::fprintf(stream, "\t edge size in bytes: %lu\n",
               static_cast<unsigned long>(DRUSEL_SIZE_EDGE()));
  // With a breadth of 10 and edges of 32 bytes this prints 10 * 32 + 48 = 368.
  std::fprintf(stream, "\t total size in bytes: %lu\n",
               static_cast<unsigned long>(stack->breadth * DRUSEL_SIZE_EDGE() + kDescriptorBytes));
  std::fprintf(stream, "\t overflow procedure: %s\n",
               DRUSEL_FUNCTION_NAME(drusel_as_procedure(stack->overflow)));
}

/// The labels of the path from the base to the top, the base item's excepted.
void print_path(FILE* stream, DRUSEL_STACK_1 stack) {
  // The links lead only downwards, so the chain is reversed in place to start at the base and
  // reversed again afterwards. In between, stack->top points to the base, and no other stack
  // operation may run.
  DRUSEL_REVERSE_EDGE_LIST(&stack->top);
  DRUSEL_EDGE base = stack->top;
  for (DRUSEL_EDGE item = base; item != nullptr; item = below(item))
    if (item != base) print_label_line(stream, item);
  DRUSEL_REVERSE_EDGE_LIST(&stack->top);
}

void print_contents(FILE* stream, DRUSEL_STACK_1 stack, unsigned format) {
  const bool from_base = format == kFormatBaseToTop || format == kFormatBaseToTopWithEdges;
  const bool with_edges =
      format == kFormatBaseToTopWithEdges || format == kFormatTopToBaseWithEdges;
  std::fprintf(stream, "stack contents at address 0x%lx:\n", address_of(stack));
  std::fprintf(stream, "\t order of items: %s\n\n",
               from_base ? "from base to top" : "from top to base");
  // From here to the second reversal below, stack->top is the base item; leaving the function in
  // between would leave the stack upside down.
  if (from_base) DRUSEL_REVERSE_EDGE_LIST(&stack->top);
  unsigned long number = 0;
  for (DRUSEL_EDGE item = stack->top; item != nullptr; item = below(item)) {
    // Numbers follow the printing order, so item #1 is the base in one direction and the top in
    // the other.
    std::fprintf(stream, "\t stack item #%lu at address 0x%lx:\n", ++number, address_of(item));
    std::fprintf(stream, "\t\t %clabel: %c", kHighlightOn, kHighlightOff);
    // The base item is the one with nothing below it: first from the base, last
    // from the top.
    const bool is_base = from_base ? number == 1 : below(item) == nullptr;
    if (is_base)
      std::fputs("none\n", stream);
    else
      print_label_line(stream, item);
    std::fputs("\t\t state: ", stream);
    DRUSEL_PRINT_STATE(stream, DRUSEL_NEXT_STATE_EDGE(item));
    std::fputc('\n', stream);
    if (with_edges) {
      std::fputs("\t\t edges: ", stream);
      // The prefix is a setting of the edge lists, shared by their other printouts, so it is set
      // just for this call and cleared after it.
      DRUSEL_SET_PREFIX_EDGE_LIST(kEdgesPrefix);
      DRUSEL_PRINT_EDGE_LIST(stream, successors_of(item));
      DRUSEL_SET_PREFIX_EDGE_LIST("");
    }
  }
  if (from_base) DRUSEL_REVERSE_EDGE_LIST(&stack->top);
}

/// Takes the first successor edge out of the top item's list.
DRUSEL_EDGE take_first_successor(DRUSEL_STACK_1 stack) {
  // The list must not be empty; the callers check this first. The reference makes the assignment
  // below change the item's own mark word: a list a, b, c becomes b, c and a is returned.
  DRUSEL_EDGE_LIST& successors = successors_of(stack->top);
  DRUSEL_EDGE edge = successors;
  successors = below(edge);
  // Cuts the edge off from the remaining list, which still belongs to the top item.
  below(edge) = nullptr;
  --stack->breadth;
  return edge;
}

}  // namespace

void DRUSEL_INIT_STACK_1() {
  // Reserves a mark area of one machine word in each edge, where successors_of keeps its list
  // pointer. The stack operations rely on this layout, so it must be set up before items are
  // created.
  DRUSEL_INIT_EDGE(false, true, true, DRUSEL_WORD_SIZE(), DRUSEL_WORD_ALIGNMENT());
}

void DRUSEL_CREATE_STACK_1(DRUSEL_STACK_1* stack, unsigned order,
                           DRUSEL_OVERFLOW_STACK_1 overflow) {
  // Checked before the cast to uint8_t below, which would turn 256 into 0.
  if (order > kMaxOrder) drusel_argument_error(kErrorOrder, __func__, kModule, "DRUSEL_ORDER");
  *stack = static_cast<DRUSEL_STACK_1>(std::malloc(sizeof(DRUSEL_STACK_1_RECORD)));
  // On failed allocation the caller finds null in *stack and must test for it.
  if (*stack == nullptr) return;
  **stack = DRUSEL_STACK_1_RECORD{nullptr,
                                  0,
                                  0,
                                  static_cast<uint8_t>(order),
                                  static_cast<uint8_t>(kFormatInformation),
                                  overflow != nullptr ? overflow : DRUSEL_OVERFLOW_SIGNAL_STACK_1};
}

// Empties the stack but keeps its order and overflow procedure, so it can be used again; the print
// format goes back to the information format.
void DRUSEL_PURGE_STACK_1(DRUSEL_STACK_1 stack) {
  DRUSEL_EDGE item = stack->top;
  while (item != nullptr) {
    // The link is read before the item is deleted, and the successor list is deleted before the
    // item that holds the only pointer to it.
    DRUSEL_EDGE next = below(item);
    DRUSEL_DELETE_EDGE_LIST(&successors_of(item));
    DRUSEL_DELETE_EDGE(&item);
    item = next;
  }
  stack->top = nullptr;
  stack->depth = 0;
  stack->breadth = 0;
  stack->format = kFormatInformation;
}

void DRUSEL_DELETE_STACK_1(DRUSEL_STACK_1* stack) {
  // Purging reads the record, so *stack must not be null here.
  DRUSEL_PURGE_STACK_1(*stack);
  std::free(*stack);
  *stack = nullptr;
}

void DRUSEL_COPY_STACK_1(DRUSEL_STACK_1 destination, DRUSEL_STACK_1 source, bool with_successors) {
  // Releases the destination's old items first; source and destination must therefore be different
  // stacks, or the source would be emptied before it is copied.
  DRUSEL_PURGE_STACK_1(destination);
  destination->order = source->order;
  destination->format = source->format;
  destination->overflow = source->overflow;
  DRUSEL_COPY_EDGE_LIST(&destination->top, source->top);
  // Takes the number of items really created, so the depth is right even when the copy was cut
  // short.
  destination->depth = DRUSEL_CREATED_EDGE_LIST();
  // The copied marks still hold the source's lists: no copied item may share them.
  for (DRUSEL_EDGE item = destination->top; item != nullptr; item = below(item))
    successors_of(item) = nullptr;
  // The overflow procedure sees a stack whose successor lists are all empty and whose breadth is
  // 0.
  if (DRUSEL_EXCEEDING_EDGE_LIST() != 0) {
    destination->overflow(destination);
    return;
  }
  if (!with_successors) return;
  // Both chains are walked in step. This works because an incomplete copy of the chain has already
  // returned above, so each copied item has its original.
  DRUSEL_EDGE original = source->top;
  for (DRUSEL_EDGE item = destination->top; item != nullptr; item = below(item)) {
    DRUSEL_COPY_EDGE_LIST(&successors_of(item), successors_of(original));
    // Counted before the overflow check, so that a partly copied list is included in the breadth
    // that the overflow procedure shows. Items not reached by then keep empty lists.
    destination->breadth += DRUSEL_CREATED_EDGE_LIST();
    if (DRUSEL_EXCEEDING_EDGE_LIST() != 0) {
      destination->overflow(destination);
      return;
    }
    original = below(original);
  }
}

uint64_t DRUSEL_DEPTH_STACK_1(DRUSEL_STACK_1 stack) {
  return stack->depth;
}

uint64_t DRUSEL_BREADTH_STACK_1(DRUSEL_STACK_1 stack) {
  return stack->breadth;
}

bool DRUSEL_EMPTY_STACK_1(DRUSEL_STACK_1 stack) {
  return stack->top == nullptr;
}

void* DRUSEL_TOP_STATE_STACK_1(DRUSEL_STACK_1 stack) {
  if (stack->top == nullptr)
    drusel_argument_error(kErrorTopStateEmpty, __func__, kModule, "DRUSEL_K");
  // The pointer leads into the top item itself, so it is valid only while that item exists.
  return DRUSEL_NEXT_STATE_EDGE(stack->top);
}

void* DRUSEL_TOP_LABEL_STACK_1(DRUSEL_STACK_1 stack) {
  if (stack->top == nullptr)
    drusel_argument_error(kErrorTopLabelEmpty, __func__, kModule, "DRUSEL_K");
  return DRUSEL_LABEL_EDGE(stack->top);
}

DRUSEL_EDGE_LIST DRUSEL_TOP_EDGE_STACK_1(DRUSEL_STACK_1 stack) {
  if (stack->top == nullptr)
    drusel_argument_error(kErrorTopEdgeEmpty, __func__, kModule, "DRUSEL_K");
  // The list stays owned by the stack; a caller that changed it directly would put the breadth out
  // of step.
  return successors_of(stack->top);
}

bool DRUSEL_EXPLORED_STACK_1(DRUSEL_STACK_1 stack) {
  if (stack->top == nullptr)
    drusel_argument_error(kErrorExploredEmpty, __func__, kModule, "DRUSEL_K");
  // An empty list has several causes: the successors were not created yet, the state has none, or
  // all were swapped or rejected. The caller must know whether DRUSEL_CREATE_TOP_EDGE_STACK_1 has
  // run.
  return successors_of(stack->top) == nullptr;
}

void DRUSEL_PUSH_STACK_1(DRUSEL_STACK_1 stack, const void* label, const void* state) {
  DRUSEL_EDGE item;
  DRUSEL_ALLOCATE_EDGE(&item);
  if (item == nullptr) {
    // Records one missing item, so that the overflow printout shows it; the stack itself stays
    // unchanged.
    DRUSEL_SET_EXCEEDING_EDGE_LIST(1);
    stack->overflow(stack);
    return;
  }
  // A null label or state is not copied, and that part of the item is left for the caller to fill
  // in. The base item, for instance, has no label to give.
  if (label != nullptr) std::memcpy(DRUSEL_LABEL_EDGE(item), label, DRUSEL_LABEL_SIZE());
  if (state != nullptr) std::memcpy(DRUSEL_NEXT_STATE_EDGE(item), state, DRUSEL_STATE_SIZE());
  // The new item starts without successors, as DRUSEL_CREATE_TOP_EDGE_STACK_1 requires of the top
  // item.
  successors_of(item) = nullptr;
  below(item) = stack->top;
  stack->top = item;
  ++stack->depth;
}

void DRUSEL_CREATE_TOP_EDGE_STACK_1(DRUSEL_STACK_1 stack) {
  if (stack->top == nullptr)
    drusel_argument_error(kErrorCreateTopEdgeEmpty, __func__, kModule, "DRUSEL_K");
  // Creating a list over an existing one would lose the remaining edges while the breadth still
  // counted them.
  if (successors_of(stack->top) != nullptr)
    drusel_argument_error(kErrorCreateTopEdgeUnexplored, __func__, kModule, "DRUSEL_K");
  DRUSEL_CREATE_EDGE_LIST(DRUSEL_NEXT_STATE_EDGE(stack->top), &successors_of(stack->top),
                          stack->order);
  // The breadth counts the new edges before the overflow procedure shows it.
  stack->breadth += DRUSEL_CREATED_EDGE_LIST();
  // Edges created before memory ran out stay in the list, so the exploration can go on with them
  // if the overflow procedure returns.
  if (DRUSEL_EXCEEDING_EDGE_LIST() != 0) stack->overflow(stack);
}

void DRUSEL_DELETE_TOP_EDGE_STACK_1(DRUSEL_STACK_1 stack) {
  if (stack->top == nullptr)
    drusel_argument_error(kErrorDeleteTopEdgeEmpty, __func__, kModule, "DRUSEL_K");
  DRUSEL_EDGE_LIST& successors = successors_of(stack->top);
  // The length must be taken before the list is deleted.
  stack->breadth -= DRUSEL_LENGTH_EDGE_LIST(successors);
  DRUSEL_DELETE_EDGE_LIST(&successors);
}

void DRUSEL_SWAP_STACK_1(DRUSEL_STACK_1 stack) {
  if (stack->top == nullptr) drusel_argument_error(kErrorSwapEmpty, __func__, kModule, "DRUSEL_K");
  if (successors_of(stack->top) == nullptr)
    drusel_argument_error(kErrorSwapExplored, __func__, kModule, "DRUSEL_K");
  // Must come before the top changes, because it takes the edge from the current top item. The
  // edge itself becomes the new item, so no memory is allocated: depth 3 and breadth 5 become 4
  // and 4.
  DRUSEL_EDGE edge = take_first_successor(stack);
  // The edge now serves as a stack item, so its mark word must hold an empty successor list.
  successors_of(edge) = nullptr;
  below(edge) = stack->top;
  stack->top = edge;
  ++stack->depth;
}

void DRUSEL_REJECT_STACK_1(DRUSEL_STACK_1 stack) {
  if (stack->top == nullptr)
    drusel_argument_error(kErrorRejectEmpty, __func__, kModule, "DRUSEL_K");
  if (successors_of(stack->top) == nullptr)
    drusel_argument_error(kErrorRejectExplored, __func__, kModule, "DRUSEL_K");
  // Drops the successor without visiting it: the breadth falls by one and the depth stays the
  // same.
  DRUSEL_EDGE edge = take_first_successor(stack);
  DRUSEL_DELETE_EDGE(&edge);
}

void DRUSEL_POP_STACK_1(DRUSEL_STACK_1 stack) {
  if (stack->top == nullptr) drusel_argument_error(kErrorPopEmpty, __func__, kModule, "DRUSEL_K");
  // The item must have no successors left, since deleting it would lose its list and leave those
  // edges in the breadth.
  if (successors_of(stack->top) != nullptr)
    drusel_argument_error(kErrorPopUnexplored, __func__, kModule, "DRUSEL_K");
  DRUSEL_EDGE item = stack->top;
  // Moves the top down before the item is deleted, while its link can still be read; popping the
  // base leaves null, the empty stack.
  stack->top = below(item);
  DRUSEL_DELETE_EDGE(&item);
  --stack->depth;
}

void DRUSEL_FORMAT_STACK_1(DRUSEL_STACK_1 stack, unsigned format) {
  // Every format accepted here has a case in DRUSEL_PRINT_STACK_1, whose default reports an error.
  if (format > kMaxFormat) drusel_argument_error(kErrorFormat, __func__, kModule, "DRUSEL_FORMAT");
  stack->format = static_cast<uint8_t>(format);
}

unsigned DRUSEL_MAX_FORMAT_STACK_1() {
  return kMaxFormat;
}

void DRUSEL_PRINT_STACK_1(FILE* stream, DRUSEL_STACK_1 stack) {
  switch (stack->format) {
    case kFormatInformation:
      print_information(stream, stack);
      break;
    case kFormatPath:
      print_path(stream, stack);
      break;
    case kFormatBaseToTop:
    case kFormatTopToBase:
    case kFormatBaseToTopWithEdges:
    case kFormatTopToBaseWithEdges:
      print_contents(stream, stack, stack->format);
      break;
    default:
      drusel_argument_error(kErrorPrint, __func__, kModule, nullptr);
  }
}

void DRUSEL_OVERFLOW_SIGNAL_STACK_1(DRUSEL_STACK_1 stack) {
  std::printf("stack overflow at address 0x%lx:\n", address_of(stack));
  // The information format is forced for this one printout, so the report shows the figures
  // whatever format the user chose, and that choice is restored afterwards.
  const uint8_t format = stack->format;
  stack->format = kFormatInformation;
  DRUSEL_PRINT_STACK_1(stdout, stack);
  stack->format = format;
}

void DRUSEL_OVERFLOW_ABORT_STACK_1(DRUSEL_STACK_1 stack) {
  DRUSEL_OVERFLOW_SIGNAL_STACK_1(stack);
  // Ends the process after the report, so the stack operation that ran out of memory does not
  // resume.
  std::exit(1);
}

// The stack operation simply returns; a caller can still read the shortfall from
// DRUSEL_EXCEEDING_EDGE_LIST.
void DRUSEL_OVERFLOW_IGNORE_STACK_1(DRUSEL_STACK_1) {}
