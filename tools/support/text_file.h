// Whole-file reading and writing for the build-time generators, and the file
// name part of a path for the comments they write.
#pragma once

#include <string>

namespace gen_support {

/// Reads the file at `path` byte for byte into `text`; false where it cannot be read.
bool read_file(const std::string& path, std::string& text);

/// Writes `text` byte for byte to the file at `path`, replacing it; false on any failure.
bool write_file(const std::string& path, const std::string& text);

/// What follows the last '/' of `path` (the whole path where it has none).
std::string base_name(const std::string& path);

}  // namespace gen_support
