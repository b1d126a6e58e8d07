// Memory manager: the system allocator with a result check. A request of zero
// bytes is served as one byte, so that a null result always means exhaustion.
#include "frontend/hsmem_mngr.h"

#include <cstdlib>
#include <cstring>

#include "frontend/hestor.h"

namespace {

[[noreturn]] void exhausted() {
  std::fprintf(hs_error_stream(), "\tNO MORE ALLOCATION POSSIBLE...%c\n", hs_bell_char());
  hsexit(3);
}

void* checked(void* block) {
  if (block == nullptr) exhausted();
  return block;
}

size_t at_least_one(size_t size) {
  return size == 0 ? 1 : size;
}

// count x size, or exhaustion when the product does not fit.
size_t product(size_t count, size_t size) {
  size_t bytes = 0;
  if (__builtin_mul_overflow(count, size, &bytes)) exhausted();
  return bytes;
}

}  // namespace

void* hs_mem_get(size_t size) {
  return checked(std::malloc(at_least_one(size)));
}

void* hs_mem_get_zeroed(size_t count, size_t size) {
  return checked(std::calloc(at_least_one(product(count, size)), 1));
}

void* hs_mem_resize(void* block, size_t size) {
  return checked(std::realloc(block, at_least_one(size)));
}

void* hs_mem_resize_zeroed(void* block, size_t old_size, size_t new_size) {
  char* result = static_cast<char*>(hs_mem_resize(block, new_size));
  if (new_size > old_size) std::memset(result + old_size, 0, new_size - old_size);
  return result;
}

void hs_mem_release(void* block) {
  if (block == nullptr) {
    std::fprintf(hs_error_stream(), "\tInternal error%s: freeing NULL...%c\n", " (bypassed)",
                 hs_bell_char());
    return;
  }
  std::free(block);
}

void* hs_alloc_and_copy(size_t count, size_t size, const void* source, size_t copy_size) {
  size_t bytes = 0;
  // A product that does not fit cannot be allocated either.
  if (__builtin_mul_overflow(count, size, &bytes))
    hstrap("hsmem_mngr", "hs_alloc_and_copy() : allocation failed");
  if (bytes < copy_size) {
    std::fprintf(hs_error_stream(),
                 "allocated size is too small (nbelem %lu/ size_elem %lu/ copy_size %lu)",
                 static_cast<unsigned long>(count), static_cast<unsigned long>(size),
                 static_cast<unsigned long>(copy_size));
    hstrap("hsmem_mngr", "hs_alloc_and_copy()");
  }
  void* block = std::calloc(at_least_one(bytes), 1);
  if (block == nullptr) hstrap("hsmem_mngr", "hs_alloc_and_copy() : allocation failed");
  if (copy_size > 0) std::memcpy(block, source, copy_size);
  return block;
}
