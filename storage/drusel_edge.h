// Edges (previous state, label, next state, mark) in one process-wide layout, and
// edge lists chained through the edges' links: successor lists built from the graph
// interface in one of seven orders, copies, access by position, and printing.
#pragma once

#include <cstdint>
#include <cstdio>

/// One edge: a block of DRUSEL_SIZE_EDGE() bytes laid out as DRUSEL_INIT_EDGE fixed.
struct drusel_edge_block;
using DRUSEL_EDGE = drusel_edge_block*;
/// The address of a list's first edge; null for the empty list.
using DRUSEL_EDGE_LIST = DRUSEL_EDGE;

// --- Layout and access -----------------------------------------------------------

/// Fixes, once per process, which components an edge has and its mark (size 0, 1,
/// 2, 4 or 8 bytes with a non-zero alignment, or size and alignment both 0).
void DRUSEL_INIT_EDGE(bool previous_state, bool label, bool next_state, uint64_t mark_size,
                      uint64_t mark_alignment);
uint64_t DRUSEL_SIZE_EDGE();
uint64_t DRUSEL_ALIGNMENT_EDGE();

/// Addresses of an edge's components; a component absent from the layout is an error.
void* DRUSEL_PREVIOUS_STATE_EDGE(DRUSEL_EDGE edge);
void* DRUSEL_LABEL_EDGE(DRUSEL_EDGE edge);
void* DRUSEL_NEXT_STATE_EDGE(DRUSEL_EDGE edge);
void* DRUSEL_MARK_EDGE(DRUSEL_EDGE edge);
/// The address of the edge's link to the next edge of its list.
DRUSEL_EDGE* DRUSEL_NEXT_EDGE(DRUSEL_EDGE edge);

// --- Single edges ----------------------------------------------------------------

/// A new edge, link null and mark cleared; null when memory is short.
void DRUSEL_ALLOCATE_EDGE(DRUSEL_EDGE* edge);
/// Copies all DRUSEL_SIZE_EDGE() bytes, link and mark included.
void DRUSEL_COPY_EDGE(DRUSEL_EDGE destination, DRUSEL_EDGE source);
/// Releases the edge and sets the reference to null.
void DRUSEL_DELETE_EDGE(DRUSEL_EDGE* edge);
/// Only format 0 exists.
void DRUSEL_FORMAT_EDGE(unsigned format);
unsigned DRUSEL_MAX_FORMAT_EDGE();
void DRUSEL_PRINT_EDGE(FILE* stream, DRUSEL_EDGE edge);

// --- Lists -----------------------------------------------------------------------

/// The successor transitions of `state`, through the graph interface's iterator:
/// orders 0 and 2 reverse the transitions, 1 keeps them, 3 and 5 sort by increasing
/// label text, 4 and 6 by decreasing label text (equal texts in transition order).
void DRUSEL_CREATE_EDGE_LIST(const void* state, DRUSEL_EDGE_LIST* list, unsigned order);
unsigned DRUSEL_MAX_ORDER_EDGE_LIST();
/// A copy of every edge of `list`, in the same order; on want of memory the copy
/// ends with the last edge copied and the exceeding count tells how many are missing.
void DRUSEL_COPY_EDGE_LIST(DRUSEL_EDGE_LIST* copy, DRUSEL_EDGE_LIST list);
/// Releases every edge; the list becomes empty.
void DRUSEL_DELETE_EDGE_LIST(DRUSEL_EDGE_LIST* list);
uint64_t DRUSEL_LENGTH_EDGE_LIST(DRUSEL_EDGE_LIST list);
/// The n-th edge, counting from 1.
DRUSEL_EDGE DRUSEL_ITEM_EDGE_LIST(DRUSEL_EDGE_LIST list, uint64_t n);
/// Reverses the chain in place.
void DRUSEL_REVERSE_EDGE_LIST(DRUSEL_EDGE_LIST* list);

/// Edges made by the last creation or copy of a list, and edges that it could not
/// store for want of memory.
uint64_t DRUSEL_CREATED_EDGE_LIST();
uint64_t DRUSEL_EXCEEDING_EDGE_LIST();
void DRUSEL_SET_EXCEEDING_EDGE_LIST(uint64_t count);

/// Only format 0 exists.
void DRUSEL_FORMAT_EDGE_LIST(unsigned format);
unsigned DRUSEL_MAX_FORMAT_EDGE_LIST();
void DRUSEL_PRINT_EDGE_LIST(FILE* stream, DRUSEL_EDGE_LIST list);
/// The text written at the start of each line of an edge or list printout (empty
/// unless set); the exploration stacks indent their successor lists with it.
void DRUSEL_SET_PREFIX_EDGE_LIST(const char* prefix);
