// A failed operator new during a translation must stop with the shortage
// message and the termination signal, not abort on an uncaught exception.
#include "driver/kav_memory_handler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/address_sanitizer.h"

namespace {

namespace fs = std::filesystem;

// More than any allocator can give, so that operator new calls its handler.
volatile size_t impossible_size = SIZE_MAX / 2;

std::string read_file(const fs::path& path) {
  std::ostringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

TEST(KavMemoryHandlerDeathTest, FailedAllocationStopsWithTheShortageMessage) {
#if defined(VESK_ADDRESS_SANITIZER)
  GTEST_SKIP() << "the sanitizer's allocator reports an impossible size itself";
#endif
  const fs::path messages =
      fs::path(testing::TempDir()) / ("kav_memory_handler_" + std::to_string(getpid()));
  EXPECT_EXIT(
      {
        if (std::freopen(messages.c_str(), "w", stdout) == nullptr) std::_Exit(9);
        std::setbuf(stdout, nullptr);
        kav_memory_handler_scope scope;
        void* room = ::operator new(impossible_size);
        ::operator delete(room);
        std::_Exit(0);
      },
      testing::KilledBySignal(SIGTERM), "");
  const std::string text = read_file(messages);
  fs::remove(messages);
  const std::string start =
      "memory shortage in function operator new [driver/kav_memory_handler.cc:";
  ASSERT_GE(text.size(), start.size());
  EXPECT_EQ(text.substr(0, start.size()), start);
  EXPECT_EQ(text.substr(text.size() - 2), "]\n");
}

TEST(KavMemoryHandler, EarlierHandlerComesBackAtTheScopesEnd) {
  EXPECT_EQ(std::get_new_handler(), nullptr);
  {
    kav_memory_handler_scope scope;
    EXPECT_NE(std::get_new_handler(), nullptr);
  }
  EXPECT_EQ(std::get_new_handler(), nullptr);
#if !defined(VESK_ADDRESS_SANITIZER)
  // Outside a scope a failed allocation is an exception the caller may catch.
  EXPECT_THROW(::operator delete(::operator new(impossible_size)), std::bad_alloc);
#endif
}

}  // namespace
