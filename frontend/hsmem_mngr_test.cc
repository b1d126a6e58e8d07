// Tests of the memory manager: exhaustion, size zero, release of null, the
// zero-extending resize and the allocation with copy.
#include "frontend/hsmem_mngr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "frontend/hestor.h"

#if defined(__SANITIZE_ADDRESS__)
// Impossible requests must come back as null, as from the plain C library.
extern "C" const char* __asan_default_options() {
  // By default AddressSanitizer ends the process on an oversized request, so checked() would never
  // see the null and status 3 would not be reached.
  return "allocator_may_return_null=1";
}
#endif

namespace {

using testing::EndsWith;
using testing::Eq;
using testing::ExitedWithCode;

// The blank before the newline is the message's %c while hs_bell is false; each test that expects
// it clears the flag first.
const std::string kExhausted = "\tNO MORE ALLOCATION POSSIBLE... \n";

// The sanitizer runtime may announce a failed allocation before the message.

TEST(HsMemExhaustion, ReportedWithStatus3) {
  hs_bell = false;
  EXPECT_EXIT(hs_mem_get(SIZE_MAX), ExitedWithCode(3), EndsWith(kExhausted));
  // SIZE_MAX / 2 times 4 overflows size_t, so product() exits before calloc is called; the other
  // three requests reach the allocator and fail there.
  EXPECT_EXIT(hs_mem_get_zeroed(SIZE_MAX / 2, 4), ExitedWithCode(3), EndsWith(kExhausted));
  EXPECT_EXIT(hs_mem_resize(nullptr, SIZE_MAX - 8), ExitedWithCode(3), EndsWith(kExhausted));
  EXPECT_EXIT(hs_mem_resize_zeroed(nullptr, 0, SIZE_MAX - 8), ExitedWithCode(3),
              EndsWith(kExhausted));
}

TEST(HsMemExhaustion, EndsWithTheBellWhenSet) {
  // The flag is set inside the statement, which runs in the death test's child process, so the
  // parent's hs_bell stays unchanged.
  EXPECT_EXIT(
      {
        hs_bell = true;
        hs_mem_get(SIZE_MAX);
      },
      ExitedWithCode(3), EndsWith("\tNO MORE ALLOCATION POSSIBLE...\a\n"));
}

TEST(HsMemZeroSize, IsNoExhaustion) {
  void* block = hs_mem_get(0);
  ASSERT_NE(block, nullptr);
  // A plain realloc to 0 may free the block and return null, which checked() would take for
  // exhaustion; the request is raised to one byte instead.
  block = hs_mem_resize(block, 0);
  ASSERT_NE(block, nullptr);
  block = hs_mem_resize_zeroed(block, 0, 0);
  ASSERT_NE(block, nullptr);
  hs_mem_release(block);
  void* zeroed = hs_mem_get_zeroed(0, 8);
  ASSERT_NE(zeroed, nullptr);
  hs_mem_release(zeroed);
}

TEST(HsMemRelease, NullIsReportedAndBypassed) {
  FILE* capture = std::tmpfile();
  ASSERT_NE(capture, nullptr);
  hs_err_stream = capture;
  hs_bell = false;
  hs_mem_release(nullptr);
  // Reset before capture is closed, so that no later message goes to a closed stream.
  hs_err_stream = nullptr;
  std::rewind(capture);
  char text[128] = {};
  size_t n = std::fread(text, 1, sizeof text - 1, capture);
  std::fclose(capture);
  EXPECT_EQ(std::string(text, n), "\tInternal error (bypassed): freeing NULL... \n");
}

TEST(HsMemResize, KeepsContentsAndZeroExtends) {
  char* block = static_cast<char*>(hs_mem_get(4));
  std::memcpy(block, "abcd", 4);
  block = static_cast<char*>(hs_mem_resize(block, 4));
  EXPECT_EQ(std::string(block, 4), "abcd");
  // Growing from 4 to 4096 clears the 4092 bytes from offset 4; the block may move, so the result
  // replaces the old pointer.
  block = static_cast<char*>(hs_mem_resize_zeroed(block, 4, 4096));
  EXPECT_EQ(std::string(block, 4), "abcd");
  for (int i = 4; i < 4096; ++i) ASSERT_EQ(block[i], 0) << i;
  hs_mem_release(block);
}

TEST(HsAllocAndCopy, CopiesAndZeroFills) {
  const char source[5] = {'v', 'e', 's', 'k', '!'};
  // 3 x 4 gives 12 bytes: 5 copied, then 7 left zero by calloc.
  char* block = static_cast<char*>(hs_alloc_and_copy(3, 4, source, 5));
  EXPECT_EQ(std::string(block, 5), "vesk!");
  for (int i = 5; i < 12; ++i) EXPECT_EQ(block[i], 0);
  hs_mem_release(block);
}

TEST(HsAllocAndCopy, TooSmallIsAnInternalError) {
  char source[25] = {};
  hs_bell = false;
  // 3 x 8 is 24, one less than copy_size, so the size check traps before anything is allocated or
  // copied.
  EXPECT_EXIT(hs_alloc_and_copy(3, 8, source, 25), ExitedWithCode(3),
              Eq(std::string("allocated size is too small (nbelem 3/ size_elem 8/ copy_size 25)"
                             "\nInternal system ERROR in \"hsmem_mngr\" during "
                             "\"hs_alloc_and_copy()\". \n")));
}

TEST(HsAllocAndCopy, ImpossibleSizeIsAnAllocationFailure) {
  char source[1] = {};
  hs_bell = false;
  // The product overflows, so the trap precedes both the size check and calloc; with no allocator
  // output, the whole text can be matched by Eq.
  EXPECT_EXIT(hs_alloc_and_copy(SIZE_MAX, 2, source, 1), ExitedWithCode(3),
              Eq(std::string("\nInternal system ERROR in \"hsmem_mngr\" during "
                             "\"hs_alloc_and_copy() : allocation failed\". \n")));
}

}  // namespace
