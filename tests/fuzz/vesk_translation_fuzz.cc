// The fuzz target of the whole translation: each input is one model, read from
// memory, run through every phase of vesk2plom in this process with its
// outputs in a scratch directory, under one of the option sets that change the
// path through the translation.
//
// The first byte of an input picks the options, one bit each (see
// vesk_fuzz_options.h); the rest is the model "m.vesk". The stops of the translator (its fatal
// messages) end the run, not the process; every other exit, a sanitizer report
// or a crash is a finding. State that outlives a run in the process (counters,
// streams, the node and string arenas) is reset between runs, so that every run
// behaves as the first run of a fresh process.
//
// Environment: VESK_FUZZ_LIBRARIES names the folder of library files copied
// into the scratch directory (default: the one the build extracts);
// VESK_FUZZ_REPEAT=1 runs each input twice and stops when the two runs differ
// in any message, output or number of open files; VESK_FUZZ_VERBOSE=1 copies the messages and the
// outputs of each run to standard error.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "driver/kav_main.h"
#include "driver/kav_options.h"
#include "frontend/hestor.h"
#include "frontend/hsstr_mngr.h"
#include "runtime/drusel_standard.h"
#include "runtime/kav_output.h"
#include "runtime/kav_run_caches.h"
#include "runtime/kelvon_predefined.h"
#include "tests/fuzz/vesk_fuzz_options.h"
#include "tree/kav_compile_t.h"
#include "tree/node_arena.h"
#include "tree/work_stack.h"

#ifndef VESK_FUZZ_LIBRARIES
#define VESK_FUZZ_LIBRARIES ""
#endif

namespace fs = std::filesystem;

namespace {

constexpr char kToolName[] = "vesk2plom";

// Thrown by the stop handler: unwinds from a fatal message to the run's end.
struct TranslationStop {};

// A stop the translator takes on purpose for some inputs ends the run; a call
// of an unbound plug function is a fault of the translator itself.
constexpr char kPlugFault[] = "unexpected call to plug function";

void stop_run(const char* format) {
  if (strncmp(format, kPlugFault, sizeof kPlugFault - 1) == 0) abort();
  throw TranslationStop{};
}

// Every string block of a run, released together at its end with the node
// arena's blocks: the tree of one model is garbage once its run is over.
std::vector<void*> blocks;

void* string_block(size_t size) {
  void* block = malloc(size);
  if (block != nullptr) blocks.push_back(block);
  return block;
}

void release_blocks() {
  for (void* block : blocks) free(block);
  blocks.clear();
  KAV_FORGET_SHARED_NODES();
  node_arena_forget_blocks();
  work_stacks_forget_room();
  KAV_CLEAR_RUN_CACHES();
  // Installing the source again drops what was left of the freed current block.
  ADT_SET_ALLOCATOR(&string_block);
}

bool flag(const char* name) {
  const char* value = getenv(name);
  return value != nullptr && strcmp(value, "1") == 0;
}

std::string scratch_dir;
std::string start_dir;
constexpr char kArtifactFlag[] = "-artifact_prefix=";
bool repeat = false;
bool verbose = false;

void remove_scratch() {
  std::error_code error;
  fs::current_path(start_dir, error);
  fs::remove_all(scratch_dir, error);
}

// The library files the models may name, next to the model in the scratch directory.
void copy_libraries() {
  const char* from = getenv("VESK_FUZZ_LIBRARIES");
  if (from == nullptr) from = VESK_FUZZ_LIBRARIES;
  std::error_code error;
  if (from[0] == '\0' || !fs::is_directory(from, error)) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
    fs::copy_file(entry.path(), entry.path().filename(), fs::copy_options::overwrite_existing,
                  error);
  }
}

// What one run said and wrote, and the files it left open.
struct RunRecord {
  std::string messages;  // standard output, then standard error
  std::string outputs;   // each output file's name and text
  long open_files = 0;   // open descriptors after the run
};

long open_descriptors() {
  std::error_code error;
  long count = 0;
  for (fs::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
       it.increment(error)) {
    ++count;
  }
  return count;
}

std::string read_file(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A stream in memory standing for a standard stream during a run.
class CapturedStream {
 public:
  explicit CapturedStream(FILE*& stream) : stream_(stream), saved_(stream) {
    stream_ = open_memstream(&buffer_, &size_);
    if (stream_ == nullptr) abort();
  }
  ~CapturedStream() {
    if (stream_ != saved_) finish();
    free(buffer_);
  }
  CapturedStream(const CapturedStream&) = delete;
  CapturedStream& operator=(const CapturedStream&) = delete;

  std::string finish() {
    fclose(stream_);
    stream_ = saved_;
    return std::string(buffer_, size_);
  }

 private:
  FILE*& stream_;
  FILE* saved_;
  char* buffer_ = nullptr;
  size_t size_ = 0;
};

RunRecord run_once(uint8_t selector, const uint8_t* model, size_t size) {
  if (chdir(scratch_dir.c_str()) != 0) abort();
  std::vector<std::string> arguments = vesk_fuzz_arguments(selector);
  arguments.insert(arguments.begin(), kToolName);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  RunRecord record;
  {
    CapturedStream out(stdout);
    CapturedStream err(stderr);
    hs_tty_stream = stderr;
    KAV_RESET_OUTPUT();
    KavOptions options;
    const char* input =
        kav_parse_arguments(static_cast<int>(arguments.size()), argv.data(), options);
    // fmemopen refuses an empty buffer: an empty model is read from the empty device.
    FILE* source =
        size > 0 ? fmemopen(const_cast<uint8_t*>(model), size, "r") : fopen("/dev/null", "r");
    if (source == nullptr) abort();
    try {
      kav_translate(options, input, source);
    } catch (const TranslationStop&) {
      // A stop inside the front end leaves its read open; the process would
      // have ended there.
      hs_abandon_source();
    }
    hsstr_mngr(HS_PHASE_END);
    fclose(source);
    // An output left open by a stop goes with the run.
    KAV_SET_OUTPUT(nullptr);
    record.messages = out.finish();
    record.messages += err.finish();
    hs_tty_stream = nullptr;
  }
  for (const char* name : kVeskFuzzOutputs) {
    if (!fs::exists(name)) continue;
    record.outputs += std::string("== ") + name + "\n" + read_file(name);
    remove(name);
  }
  release_blocks();
  if (chdir(start_dir.c_str()) != 0) abort();
  if (repeat) record.open_files = open_descriptors();
  return record;
}

}  // namespace

// Runs change into the scratch directory and back; a crash inside one would
// leave its input there, so unless told otherwise libFuzzer writes crash inputs
// to the directory it was started in. Flags are read after this, so one can be
// put in front of the command line's own.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  std::error_code error;
  start_dir = fs::current_path(error).string();
  static std::vector<char*> arguments(*argv, *argv + *argc);
  static std::string artifact_flag = std::string(kArtifactFlag) + start_dir + "/";
  arguments.insert(arguments.begin() + 1, artifact_flag.data());
  arguments.push_back(nullptr);
  *argc = static_cast<int>(arguments.size() - 1);
  *argv = arguments.data();

  std::string pattern = (fs::temp_directory_path(error) / "vesk-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) abort();
  scratch_dir = pattern;
  atexit(remove_scratch);
  fs::current_path(scratch_dir);
  copy_libraries();
  fs::current_path(start_dir);
  repeat = flag("VESK_FUZZ_REPEAT");
  verbose = flag("VESK_FUZZ_VERBOSE");
  hs_bell = false;
  DRUSEL_SET_STOP_HANDLER(&stop_run);
  release_blocks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  RunRecord first = run_once(data[0], data + 1, size - 1);
  if (verbose) fprintf(stderr, "%s%s", first.messages.c_str(), first.outputs.c_str());
  if (repeat) {
    RunRecord second = run_once(data[0], data + 1, size - 1);
    if (second.messages != first.messages || second.outputs != first.outputs ||
        second.open_files != first.open_files) {
      fprintf(stderr, "== first run (%ld open files)\n%s%s\n== second run (%ld open files)\n%s%s\n",
              first.open_files, first.messages.c_str(), first.outputs.c_str(), second.open_files,
              second.messages.c_str(), second.outputs.c_str());
      abort();
    }
  }
  return 0;
}
