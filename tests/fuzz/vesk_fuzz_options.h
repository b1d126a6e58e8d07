// The first byte of a fuzz input: one bit per option of the translation that
// changes its path, shared by the fuzz target, the seed extractor and the
// replay of kept inputs. The rest of the input is the model "m.vesk".
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct VeskFuzzOption {
  uint8_t bit;
  const char* option;
};

/// Lowest bit first. -print writes "out.vesk", never the model's own name.
inline constexpr VeskFuzzOption kVeskFuzzOptions[] = {
    {1u << 0, "-print"},   {1u << 1, "-sync"},   {1u << 2, "-merge"},    {1u << 3, "-showall"},
    {1u << 4, "-relabel"}, {1u << 5, "-ignore"}, {1u << 6, "-onlyroot"}, {1u << 7, "-warnings"},
};
inline constexpr char kVeskFuzzPrintArgument[] = "out";
inline constexpr char kVeskFuzzModel[] = "m";
/// Every file a run may write.
inline constexpr const char* kVeskFuzzOutputs[] = {"m.plom", "m.cxq", "m.ren", "out.vesk"};

/// The options of `selector`, in bit order, followed by the model's name.
inline std::vector<std::string> vesk_fuzz_arguments(uint8_t selector) {
  std::vector<std::string> arguments;
  for (const VeskFuzzOption& option : kVeskFuzzOptions) {
    if ((selector & option.bit) == 0) continue;
    arguments.push_back(option.option);
    if (std::strcmp(option.option, "-print") == 0) arguments.push_back(kVeskFuzzPrintArgument);
  }
  arguments.push_back(kVeskFuzzModel);
  return arguments;
}
