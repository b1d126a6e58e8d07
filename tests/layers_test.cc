// The include layers: a file of a folder includes only its own folder and those
// below it (runtime < tree < frontend; tree < model < plom < analysis < generation
// < driver; storage over runtime); tests/ and tools/ are free, and test code
// (tests, test support, benchmarks) may also read descriptions through tools/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// Each folder and the folders its files may include (its own among them).
const std::map<std::string, std::set<std::string>>& allowed_layers() {
  static const std::map<std::string, std::set<std::string>> layers = {
      {"runtime", {"runtime"}},
      {"tree", {"tree", "runtime"}},
      {"frontend", {"frontend", "tree", "runtime"}},
      {"storage", {"storage", "runtime"}},
      {"model", {"model", "tree", "runtime"}},
      {"plom", {"plom", "model", "tree", "runtime"}},
      {"analysis", {"analysis", "plom", "model", "tree", "runtime"}},
      {"generation", {"generation", "analysis", "plom", "model", "tree", "runtime"}},
      {"driver",
       {"driver", "generation", "analysis", "plom", "model", "frontend", "storage", "tree",
        "runtime"}},
  };
  return layers;
}

/// The folder an include names: its first path component (frontend/grammar is
/// part of frontend); a name without a folder is a file of the includer's own.
std::string included_layer(const std::string& layer, const std::string& path) {
  const size_t slash = path.find('/');
  return slash == std::string::npos ? layer : path.substr(0, slash);
}

/// Tests, test support and benchmarks beside a module.
bool is_test_code(const fs::path& file) {
  static const std::regex test_name(R"((_test|_testing|_bench)\.(h|cc)$)");
  return std::regex_search(file.filename().string(), test_name);
}

bool may_include(const std::string& layer, const std::string& path, bool test_code = false) {
  if (test_code && included_layer(layer, path) == "tools") return true;
  const auto& layers = allowed_layers();
  auto found = layers.find(layer);
  return found != layers.end() && found->second.count(included_layer(layer, path)) == 1;
}

/// The quoted includes of a file.
std::vector<std::string> quoted_includes(const fs::path& file) {
  static const std::regex include_line(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<std::string> includes;
  std::ifstream in(file);
  std::string line;
  std::smatch match;
  while (std::getline(in, line)) {
    if (std::regex_search(line, match, include_line)) includes.push_back(match[1]);
  }
  return includes;
}

fs::path source_root() {
  // This file lies in tests/ directly below the root.
  return fs::path(__FILE__).parent_path().parent_path();
}

TEST(Layers, IncludeRule) {
  struct row {
    const char* layer;
    const char* path;
    bool allowed;
  };
  const row rows[] = {
      {"model", "tree/kav_compile_t.h", true},
      {"model", "model/kav_config.h", true},
      {"model", "kav_local.h", true},
      {"model", "plom/kav_plom_data.h", false},
      {"model", "frontend/hsparser.h", false},
      {"plom", "model/kav_naming.h", true},
      {"plom", "analysis/kav_bind.h", false},
      {"tree", "model/kav_config.h", false},
      {"runtime", "tree/kav_compile_t.h", false},
      {"frontend", "frontend/grammar/x.h", true},
      {"frontend", "model/kav_config.h", false},
      {"analysis", "frontend/hsparser.h", false},
      {"storage", "tree/kav_compile_t.h", false},
      {"driver", "frontend/grammar/x.h", true},
      {"driver", "tools/support/c_text.h", false},
  };
  for (const row& r : rows) {
    EXPECT_EQ(may_include(r.layer, r.path), r.allowed) << r.layer << " includes " << r.path;
  }
  EXPECT_TRUE(may_include("frontend", "tools/support/text_file.h", true));
  EXPECT_FALSE(may_include("frontend", "model/kav_config.h", true));
  EXPECT_TRUE(is_test_code("frontend/grammar/vesk_tokens_testing.h"));
  EXPECT_TRUE(is_test_code("model/kav_errors_bench.cc"));
  EXPECT_FALSE(is_test_code("model/kav_testing_names.cc"));
}

TEST(Layers, NoFileIncludesALayerAboveItsOwn) {
  const fs::path root = source_root();
  size_t files = 0;
  size_t includes = 0;
  for (const auto& [layer, below] : allowed_layers()) {
    const fs::path folder = root / layer;
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
      if (!item.is_regular_file()) continue;
      const std::string extension = item.path().extension().string();
      if (extension != ".h" && extension != ".cc") continue;
      ++files;
      for (const std::string& path : quoted_includes(item.path())) {
        ++includes;
        EXPECT_TRUE(may_include(layer, path, is_test_code(item.path())))
            << fs::relative(item.path(), root).string() << " includes \"" << path << "\"";
      }
    }
  }
  EXPECT_GT(files, 0U);
  EXPECT_GT(includes, files);  // the scan reads the includes at all
}

}  // namespace
