// vesk_gen_model: writes a benchmark model.
//   vesk_gen_model mixed OUT.vesk (--groups N | --mb S) [--seed K]
//   vesk_gen_model flat OUT.vesk [--statements N]
// The module is named after OUT's base name, which must be an identifier.
// Prints "bytes=... groups=... definitions=... instances=... statements=...".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/bench_model/model_text.h"

namespace {

// Turns the command line into one complete model text in memory, then writes it out in a single
// call. The path and module name are settled first, then the options, then the variant builds the
// text and fills the counts. The output file is opened last, so a usage error leaves an existing
// file untouched. Bad arguments exit with 2, a failed write with 1.
constexpr double kBytesPerMegabyte = 1e6;
constexpr size_t kDefaultStatements = 1000000;
constexpr const char kExtension[] = ".vesk";

int usage() {
  fprintf(stderr,
          "usage: vesk_gen_model mixed OUT.vesk (--groups N | --mb S) [--seed K]\n"
          "       vesk_gen_model flat OUT.vesk [--statements N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string variant = argv[1];
  std::string path = argv[2];
  // The length test must come first: for a shorter path the subtraction would wrap around and
  // compare would throw.
  if (path.size() < strlen(kExtension) ||
      path.compare(path.size() - strlen(kExtension), std::string::npos, kExtension) != 0) {
    path += kExtension;
  }
  const size_t slash = path.rfind('/');
  // For "out/big.vesk" the slash is at 3, so the name starts at 4 and has 12 - 5 - 4 = 3
  // characters: "big".
  const std::string name =
      path.substr(slash == std::string::npos ? 0 : slash + 1,
                  path.size() - strlen(kExtension) - (slash == std::string::npos ? 0 : slash + 1));
  if (!bench_model::is_module_name(name)) {
    fprintf(stderr, "vesk_gen_model: the base name \"%s\" is no identifier\n", name.c_str());
    return 2;
  }
  size_t groups = 0;
  double megabytes = 0;
  uint64_t seed = 1;
  size_t statements = kDefaultStatements;
  for (int k = 3; k + 1 < argc; k += 2) {
    const std::string option = argv[k];
    if (option == "--groups") {
      groups = strtoull(argv[k + 1], nullptr, 10);
    } else if (option == "--mb") {
      megabytes = strtod(argv[k + 1], nullptr);
    } else if (option == "--seed") {
      seed = strtoull(argv[k + 1], nullptr, 10);
    } else if (option == "--statements") {
      statements = strtoull(argv[k + 1], nullptr, 10);
    } else {
      return usage();
    }
  }
  // The loop takes whole pairs only, so a last option without a value is caught here.
  if ((argc - 3) % 2 != 0) return usage();
  bench_model::ModelCounts counts;
  std::string text;
  if (variant == "mixed") {
    // A nonzero --groups wins over --mb; the size estimate uses the same seed as the final text.
    if (groups == 0) {
      if (megabytes <= 0) return usage();
      groups = bench_model::groups_for_bytes(megabytes * kBytesPerMegabyte, seed);
    }
    text = bench_model::mixed_model(name, groups, seed, &counts);
  } else if (variant == "flat") {
    text = bench_model::flat_model(name, statements, &counts);
  } else {
    return usage();
  }
  FILE* out = fopen(path.c_str(), "wb");
  // Buffered bytes may reach the file only in fclose, so its result counts too.
  if (out == nullptr || fwrite(text.data(), 1, text.size(), out) != text.size() ||
      fclose(out) != 0) {
    fprintf(stderr, "vesk_gen_model: %s cannot be written\n", path.c_str());
    return 1;
  }
  printf("bytes=%zu groups=%zu definitions=%zu instances=%zu statements=%zu\n", text.size(),
         counts.groups, counts.definitions, counts.instances, counts.statements);
  return 0;
}
