// Memory manager of the front end: every allocation of the runtime goes through
// these wrappers, which turn exhausted memory into one message and status 3.
#pragma once

#include <cstddef>

/// A new block of `size` bytes.
void* hs_mem_get(size_t size);
/// A zero-filled block of count x size bytes.
void* hs_mem_get_zeroed(size_t count, size_t size);
/// The block resized to `size` bytes (contents kept, possibly moved); null block allocates.
void* hs_mem_resize(void* block, size_t size);
/// As hs_mem_resize; the bytes from old_size to new_size are set to 0.
void* hs_mem_resize_zeroed(void* block, size_t old_size, size_t new_size);
/// Releases the block; a null block is reported and bypassed.
void hs_mem_release(void* block);
/// A zero-filled block of count x size bytes starting with copy_size bytes of source.
void* hs_alloc_and_copy(size_t count, size_t size, const void* source, size_t copy_size);
