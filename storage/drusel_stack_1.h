// Exploration stacks: the current path of a depth-first exploration, one item per
// transition taken (its label and the state reached), each item holding the edge
// list of its state's successors still to explore; with copies and printouts.
#pragma once

#include <cstdint>
#include <cstdio>

#include "storage/drusel_edge.h"

struct DRUSEL_STACK_1_RECORD;
using DRUSEL_STACK_1 = DRUSEL_STACK_1_RECORD*;  ///< a stack descriptor
/// Called with the stack when an item or a successor cannot be stored.
using DRUSEL_OVERFLOW_STACK_1 = void (*)(DRUSEL_STACK_1 stack);

/// Sets the edge layout of stack items: label, next state and a one-word mark that
/// holds the item's successor list. Once per process, before any stack is used.
void DRUSEL_INIT_STACK_1();

/// An empty stack (print format 0); the overflow procedure defaults to
/// DRUSEL_OVERFLOW_SIGNAL_STACK_1. Null when memory is short.
void DRUSEL_CREATE_STACK_1(DRUSEL_STACK_1* stack, unsigned order, DRUSEL_OVERFLOW_STACK_1 overflow);
/// Deletes every item and its successor list; depth, breadth and format become 0.
void DRUSEL_PURGE_STACK_1(DRUSEL_STACK_1 stack);
/// Purges and releases the stack; the reference becomes null.
void DRUSEL_DELETE_STACK_1(DRUSEL_STACK_1* stack);
/// Makes `destination` a copy of `source`, with copies of the successor lists or
/// with empty ones. On want of memory the destination's overflow procedure is
/// called and the copy keeps what was copied, depth and breadth included.
void DRUSEL_COPY_STACK_1(DRUSEL_STACK_1 destination, DRUSEL_STACK_1 source, bool with_successors);

uint64_t DRUSEL_DEPTH_STACK_1(DRUSEL_STACK_1 stack);
uint64_t DRUSEL_BREADTH_STACK_1(DRUSEL_STACK_1 stack);
bool DRUSEL_EMPTY_STACK_1(DRUSEL_STACK_1 stack);

/// The top item's state, label and successor list.
void* DRUSEL_TOP_STATE_STACK_1(DRUSEL_STACK_1 stack);
void* DRUSEL_TOP_LABEL_STACK_1(DRUSEL_STACK_1 stack);
DRUSEL_EDGE_LIST DRUSEL_TOP_EDGE_STACK_1(DRUSEL_STACK_1 stack);
/// Whether the top item's successor list is empty.
bool DRUSEL_EXPLORED_STACK_1(DRUSEL_STACK_1 stack);

/// A new top item with copies of the label and the state (either may be null) and
/// no successors.
void DRUSEL_PUSH_STACK_1(DRUSEL_STACK_1 stack, const void* label, const void* state);
/// Builds the successor list of the explored top item's state in the stack's order.
void DRUSEL_CREATE_TOP_EDGE_STACK_1(DRUSEL_STACK_1 stack);
/// Deletes the top item's successor list.
void DRUSEL_DELETE_TOP_EDGE_STACK_1(DRUSEL_STACK_1 stack);
/// The first successor of the top item becomes the new top item: one step deeper.
void DRUSEL_SWAP_STACK_1(DRUSEL_STACK_1 stack);
/// The first successor of the top item is dropped.
void DRUSEL_REJECT_STACK_1(DRUSEL_STACK_1 stack);
/// Removes the explored top item.
void DRUSEL_POP_STACK_1(DRUSEL_STACK_1 stack);

/// 0 information, 1 the path's labels, 2 and 3 the items from base to top or from
/// top to base, 4 and 5 the same with their successor lists.
void DRUSEL_FORMAT_STACK_1(DRUSEL_STACK_1 stack, unsigned format);
unsigned DRUSEL_MAX_FORMAT_STACK_1();
void DRUSEL_PRINT_STACK_1(FILE* stream, DRUSEL_STACK_1 stack);

/// Prints the stack's information on standard output after a heading.
void DRUSEL_OVERFLOW_SIGNAL_STACK_1(DRUSEL_STACK_1 stack);
/// As DRUSEL_OVERFLOW_SIGNAL_STACK_1, then ends the process with status 1.
void DRUSEL_OVERFLOW_ABORT_STACK_1(DRUSEL_STACK_1 stack);
/// Does nothing.
void DRUSEL_OVERFLOW_IGNORE_STACK_1(DRUSEL_STACK_1 stack);
