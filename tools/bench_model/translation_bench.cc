// End-to-end benchmark of the translation: generates mixed models of several
// sizes, translates each in a child process that calls the driver's phase
// wrappers in the driver's order, and prints per size and phase the time,
// MB/s and peak memory, the scaling time(2N)/time(N), and the times of the
// reference programs (byte floor, recognizer) on the same files when present.
//   vesk_translation_bench [--sizes 1,10,50] [--doubling 50] [--runs 3]
//                          [--flat 1000000] [--peers /tmp/vesk-peer] [--dir DIR]
//                          [--translator build/bench/driver/vesk2plom]
//                          [--max-memory-mb 4000] [--max-seconds 600]
// A size whose translation passes the memory or time limit is reported as
// failed and the other sizes go on; --flat 0 leaves the flat model out.
//   vesk_translation_bench --child MODEL RESULT   (one translation, internal)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "driver/kav_output_file.h"
#include "driver/kav_phases.h"
#include "driver/kav_version.h"
#include "frontend/hestor.h"
#include "runtime/kav_output.h"
#include "tools/bench_model/model_text.h"

namespace {

// Sizes and memory are both in megabytes of 10^6 bytes, so that the ratio of
// the peak to the input compares like with like; the system reports resident
// memory in kilobytes of 1024 bytes.
constexpr double kBytesPerMegabyte = 1e6;
constexpr double kBytesPerKilobyte = 1024.0;
constexpr double kKilobytesPerMegabyte = kBytesPerMegabyte / kBytesPerKilobyte;
constexpr uint64_t kSeed = 1;
constexpr int kInvalidModel = 3;
constexpr double kShortestRated = 1e-3;
constexpr const char kModelName[] = "benchmodel";
constexpr const char kFlatName[] = "benchflat";

// The phases in the driver's order; the child reports one line per phase.
const char* const kPhases[] = {
    "front end", "expansion", "variables",  "entities", "instances",
    "constants", "types",     "generation", "writing",
};
constexpr size_t kPhaseCount = sizeof kPhases / sizeof kPhases[0];

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long peak_kilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// ---- child: one translation, timed phase by phase ----

struct PhaseClock {
  FILE* result;
  double start = now();
  void lap(const char* phase) {
    const double end = now();
    fprintf(result, "%s\t%.6f\t%ld\n", phase, end - start, peak_kilobytes());
    fflush(result);
    start = now();
  }
};

// Stops the child as the driver stops: on any error or warning (the
// benchmark's models must draw no message at all).
void stop_on_messages() {
  if (KAV_ERRORS() > 0 || KAV_WARNINGS() > 0) _exit(kInvalidModel);
}

int run_child(const char* model, const char* result_path) {
  FILE* result = fopen(result_path, "w");
  if (result == nullptr) return 1;
  // The driver makes standard output unbuffered; messages would go there.
  setbuf(stdout, nullptr);
  hs_bell = false;
  fprintf(result, "start\t0\t%ld\n", peak_kilobytes());
  std::string path = model;
  std::string base = path.substr(path.rfind('/') + 1);
  base.resize(base.size() - strlen(".vesk"));
  PhaseClock clock{result};
  FILE* input = fopen(path.c_str(), "r");
  if (input == nullptr) return 1;
  kav_read_model(input, path.c_str(), base.c_str());
  fclose(input);
  kav_close_model();
  if (kav_parse_incomplete() || kav_parse_failed() || kav_parse_warned()) _exit(kInvalidModel);
  clock.lap(kPhases[0]);
  KAV_SET_OUTPUT(stdout);
  kav_expand_root();
  stop_on_messages();
  clock.lap(kPhases[1]);
  kav_bind_variables();
  stop_on_messages();
  clock.lap(kPhases[2]);
  kav_bind_entities(base.c_str(), "", kav_imported_modules());
  stop_on_messages();
  clock.lap(kPhases[3]);
  kav_bind_instances(0, 0);
  stop_on_messages();
  clock.lap(kPhases[4]);
  kav_bind_constants();
  stop_on_messages();
  clock.lap(kPhases[5]);
  kav_build_types();
  stop_on_messages();
  clock.lap(kPhases[6]);
  const std::string plom = base + ".plom";
  FILE* file = kav_open_output(plom.c_str());
  kav_generate_code(KAV_TOOL_NAME, KAV_TOOL_VERSION, kav_imported_modules(), 0, 0, 0, 0, "");
  clock.lap(kPhases[7]);
  kav_close_output(file, plom.c_str());
  clock.lap(kPhases[8]);
  fclose(result);
  return 0;
}

// ---- parent: models, child runs, reference programs, table ----

struct Options {
  std::vector<double> sizes = {1, 10, 50};
  double doubling = 50;  // the top of the doublings, in MB
  int runs = 3;
  size_t flat = 1000000;
  std::string peers = "/tmp/vesk-peer";
  std::string translator;  // default: driver/vesk2plom of this build
  std::string dir;
  long max_memory_mb = 4000;
  long max_seconds = 600;
};

struct Run {
  bool ok = false;
  std::string failure;
  std::vector<double> seconds;  // per phase
  std::vector<long> peak_kb;    // per phase, high-water mark since the start
  long start_kb = 0;
};

struct Measure {
  std::string label;
  size_t bytes = 0;
  bench_model::ModelCounts counts;
  Run median;
  std::map<std::string, double> peer_seconds;
  std::map<std::string, long> peer_kb;
  std::vector<double> command_seconds;  // the vesk2plom command, whole
  long command_kb = 0;
};

std::string self_path;

void limit_child(const Options& options) {
  rlimit memory{};
  memory.rlim_cur = memory.rlim_max = static_cast<rlim_t>(options.max_memory_mb) << 20;
  setrlimit(RLIMIT_AS, &memory);
  rlimit cpu{};
  cpu.rlim_cur = cpu.rlim_max = static_cast<rlim_t>(options.max_seconds);
  setrlimit(RLIMIT_CPU, &cpu);
}

// Runs `argv` in `dir` with standard output and error into `log` (or
// /dev/null); returns the exit status (128 + signal) and the wall time.
int spawn(const std::vector<std::string>& argv, const std::string& dir, const std::string& log,
          const Options& options, double* seconds, long* peak_kb) {
  const double start = now();
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int out = open(log.empty() ? "/dev/null" : log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) _exit(127);
    dup2(out, 1);
    dup2(out, 2);
    close(out);
    limit_child(options);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  if (seconds != nullptr) *seconds = now() - start;
  if (peak_kb != nullptr) *peak_kb = usage.ru_maxrss;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

std::string read_file(const std::string& path) {
  std::string text;
  FILE* f = fopen(path.c_str(), "r");
  if (f == nullptr) return text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  fclose(f);
  return text;
}

Run translate_once(const std::string& dir, const std::string& model, const Options& options) {
  Run run;
  const std::string result = dir + "/phases.txt";
  const std::string log = dir + "/messages.txt";
  unlink(result.c_str());
  const int status =
      spawn({self_path, "--child", model, result}, dir, log, options, nullptr, nullptr);
  const std::string messages = read_file(log);
  if (status == kInvalidModel || (status == 0 && !messages.empty())) {
    run.failure = "the model drew messages";
    fprintf(stderr, "%.2000s\n", messages.c_str());
  } else if (status == 128 + SIGXCPU || status == 128 + SIGKILL) {
    run.failure = "stopped at the time limit of " + std::to_string(options.max_seconds) + " s";
  } else if (messages.find("bad_alloc") != std::string::npos ||
             messages.find("memory") != std::string::npos) {
    run.failure = "stopped at the memory limit of " + std::to_string(options.max_memory_mb) + " MB";
  } else if (status != 0) {
    run.failure = "exit status " + std::to_string(status);
    fprintf(stderr, "%.2000s\n", messages.c_str());
  }
  FILE* f = fopen(result.c_str(), "r");
  if (f != nullptr) {
    char name[64];
    double seconds;
    long kb;
    while (fscanf(f, "%63[^\t]\t%lf\t%ld\n", name, &seconds, &kb) == 3) {
      if (strcmp(name, "start") == 0) {
        run.start_kb = kb;
      } else {
        run.seconds.push_back(seconds);
        run.peak_kb.push_back(kb);
      }
    }
    fclose(f);
  }
  if (!run.failure.empty() && run.seconds.size() < kPhaseCount) {
    run.failure += std::string(" in the phase \"") + kPhases[run.seconds.size()] + "\"";
  }
  run.ok = run.failure.empty() && run.seconds.size() == kPhaseCount;
  unlink(result.c_str());
  unlink(log.c_str());
  return run;
}

template <typename T>
T median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Medians per phase over the successful runs, or, when every run failed, over
// the phases that every run reached (a failure stops at the same phase).
Run median_run(const std::vector<Run>& runs) {
  Run out;
  if (runs.empty()) {
    out.failure = "not run";
    return out;
  }
  std::vector<Run> used;
  for (const Run& r : runs) {
    if (r.ok) used.push_back(r);
  }
  out.ok = !used.empty();
  if (!out.ok) {
    used = runs;
    out.failure = runs.front().failure;
  }
  size_t reached = kPhaseCount;
  for (const Run& r : used) reached = std::min(reached, r.seconds.size());
  out.start_kb = used.front().start_kb;
  for (size_t p = 0; p < reached; ++p) {
    std::vector<double> s;
    std::vector<long> k;
    for (const Run& r : used) {
      s.push_back(r.seconds[p]);
      k.push_back(r.peak_kb[p]);
    }
    out.seconds.push_back(median(s));
    out.peak_kb.push_back(median(k));
  }
  return out;
}

struct Peer {
  const char* name;
  const char* program;
};
const Peer kPeers[] = {
    {"floor", "floor"}, {"recognizer", "recognizer"}, {"tokenizer", "tokenizer"}};

bool executable(const std::string& path) {
  return access(path.c_str(), X_OK) == 0;
}

void remove_outputs(const std::string& dir, const std::string& name) {
  for (const char* extension : {".vesk", ".plom", ".cxq", ".ren"}) {
    unlink((dir + "/" + name + extension).c_str());
  }
}

bool write_text(const std::string& path, const std::string& text) {
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
  return fclose(f) == 0 && ok;
}

// Translates one model `runs` times, alternating with the reference programs.
Measure measure(const std::string& label, std::string text, const bench_model::ModelCounts& counts,
                const std::string& name, const Options& options) {
  Measure m;
  m.label = label;
  m.counts = counts;
  m.bytes = text.size();
  const std::string model = options.dir + "/" + name + ".vesk";
  if (!write_text(model, text)) {
    m.median.failure = "model cannot be written";
    return m;
  }
  text.clear();
  text.shrink_to_fit();
  std::vector<Run> runs;
  std::map<std::string, std::vector<double>> peer_times;
  for (int k = 0; k < options.runs; ++k) {
    runs.push_back(translate_once(options.dir, model, options));
    unlink((options.dir + "/" + name + ".plom").c_str());
    // The whole command as a user runs it, for the translation's own figure.
    if (runs.back().ok && executable(options.translator)) {
      double seconds = 0;
      long kb = 0;
      if (spawn({options.translator, "-silent", "-force", name}, options.dir, "", options, &seconds,
                &kb) == 0) {
        m.command_seconds.push_back(seconds);
        m.command_kb = kb;
      }
      unlink((options.dir + "/" + name + ".plom").c_str());
    }
    for (const Peer& peer : kPeers) {
      const std::string program = options.peers + "/" + peer.program;
      if (!executable(program)) continue;
      double seconds = 0;
      long kb = 0;
      if (spawn({program, model}, options.dir, "", options, &seconds, &kb) == 0) {
        peer_times[peer.name].push_back(seconds);
        m.peer_kb[peer.name] = kb;
      }
    }
    // A model that draws messages draws them again.
    if (!runs.back().ok && runs.back().failure.find("messages") != std::string::npos) break;
  }
  for (auto& [peer, times] : peer_times) m.peer_seconds[peer] = median(times);
  m.median = median_run(runs);
  remove_outputs(options.dir, name);
  return m;
}

double total_seconds(const Run& run) {
  double total = 0;
  for (double s : run.seconds) total += s;
  return total;
}

void print_measure(const Measure& m) {
  const double mb = static_cast<double>(m.bytes) / kBytesPerMegabyte;
  printf("\n%s: %.2f MB, %zu groups, %zu definitions, %zu instances, %zu statements\n",
         m.label.c_str(), mb, m.counts.groups, m.counts.definitions, m.counts.instances,
         m.counts.statements);
  if (!m.median.failure.empty()) printf("  FAILED: %s\n", m.median.failure.c_str());
  printf("  %-12s %10s %10s %12s %10s %10s\n", "phase", "seconds", "MB/s", "peak MB", "peak/input",
         "+MB");
  double before = static_cast<double>(m.median.start_kb) / kKilobytesPerMegabyte;
  for (size_t p = 0; p < m.median.seconds.size(); ++p) {
    const double s = m.median.seconds[p];
    const double peak = static_cast<double>(m.median.peak_kb[p]) / kKilobytesPerMegabyte;
    // A rate of a phase shorter than the clock's grain would mean nothing.
    char rate[32] = "-";
    if (s >= kShortestRated) snprintf(rate, sizeof rate, "%.1f", mb / s);
    printf("  %-12s %10.3f %10s %12.1f %10.1f %10.1f\n", kPhases[p], s, rate, peak, peak / mb,
           peak - before);
    before = peak;
  }
  if (m.median.ok) {
    const double total = total_seconds(m.median);
    printf("  %-12s %10.3f %10.1f\n", "total", total, mb / total);
  }
  if (!m.command_seconds.empty()) {
    const double s = median(m.command_seconds);
    printf("  %-12s %10.3f %10.1f %12.1f %10.1f   (the command, -silent -force)\n", "vesk2plom", s,
           mb / s, static_cast<double>(m.command_kb) / kKilobytesPerMegabyte,
           static_cast<double>(m.command_kb) / kKilobytesPerMegabyte / mb);
  }
  for (const auto& [peer, seconds] : m.peer_seconds) {
    printf("  %-12s %10.3f %10.1f %12.1f   (reference program", peer.c_str(), seconds, mb / seconds,
           static_cast<double>(m.peer_kb.at(peer)) / kKilobytesPerMegabyte);
    if (m.median.ok && seconds > 0) {
      printf("; front end %.1fx, whole translation %.1fx its time", m.median.seconds[0] / seconds,
             total_seconds(m.median) / seconds);
    }
    printf(")\n");
  }
}

void print_scaling(const std::vector<Measure>& chain) {
  printf("\nscaling time(2N)/time(N), models of");
  for (const Measure& m : chain) printf(" %.3g", static_cast<double>(m.bytes) / kBytesPerMegabyte);
  printf(" MB\n  %-12s", "phase");
  for (size_t k = 1; k < chain.size(); ++k) {
    char step[32];
    snprintf(step, sizeof step, "%.3g->%.3g",
             static_cast<double>(chain[k - 1].bytes) / kBytesPerMegabyte,
             static_cast<double>(chain[k].bytes) / kBytesPerMegabyte);
    printf(" %14s", step);
  }
  printf("\n");
  for (size_t p = 0; p <= kPhaseCount; ++p) {
    printf("  %-12s", p < kPhaseCount ? kPhases[p] : "total");
    for (size_t k = 1; k < chain.size(); ++k) {
      const Run& small = chain[k - 1].median;
      const Run& large = chain[k].median;
      // A phase counts when both runs reached its end; the total when both ended.
      const bool both = p < kPhaseCount ? p < small.seconds.size() && p < large.seconds.size()
                                        : small.ok && large.ok;
      if (!both) {
        printf(" %14s", "-");
        continue;
      }
      const double a = p < kPhaseCount ? small.seconds[p] : total_seconds(small);
      const double b = p < kPhaseCount ? large.seconds[p] : total_seconds(large);
      printf(" %14.2f", a > 0 ? b / a : 0.0);
    }
    printf("\n");
  }
}

std::vector<double> parse_sizes(const char* text) {
  std::vector<double> sizes;
  for (const char* p = text; *p != '\0';) {
    char* end = nullptr;
    sizes.push_back(strtod(p, &end));
    if (end == p) break;
    p = *end == ',' ? end + 1 : end;
  }
  return sizes;
}

int usage() {
  fprintf(stderr,
          "usage: vesk_translation_bench [--sizes 1,10,50] [--doubling TOP_MB] [--runs N]\n"
          "       [--flat STATEMENTS] [--peers DIR] [--translator PATH] [--dir DIR]\n"
          "       [--max-memory-mb MB] [--max-seconds S]\n");
  return 2;
}

// The groups of a model of about `megabytes` MB, a multiple of 4 so that the
// doublings below a measured size divide evenly.
size_t groups_of(double megabytes) {
  constexpr size_t kDoublings = 4;
  const size_t groups = bench_model::groups_for_bytes(megabytes * kBytesPerMegabyte, kSeed);
  return groups >= kDoublings ? groups / kDoublings * kDoublings : groups;
}

Measure measure_mixed(size_t groups, const char* label, const Options& options) {
  bench_model::ModelCounts counts;
  std::string text = bench_model::mixed_model(kModelName, groups, kSeed, &counts);
  Measure m = measure(label, std::move(text), counts, kModelName, options);
  print_measure(m);
  fflush(stdout);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  self_path = argv[0];
  if (argc == 4 && strcmp(argv[1], "--child") == 0) return run_child(argv[2], argv[3]);
  Options options;
  for (int k = 1; k < argc; k += 2) {
    if (k + 1 >= argc) return usage();
    const std::string option = argv[k];
    const char* value = argv[k + 1];
    if (option == "--sizes") {
      options.sizes = parse_sizes(value);
    } else if (option == "--doubling") {
      options.doubling = strtod(value, nullptr);
    } else if (option == "--runs") {
      options.runs = std::max(1, atoi(value));
    } else if (option == "--flat") {
      options.flat = strtoull(value, nullptr, 10);
    } else if (option == "--peers") {
      options.peers = value;
    } else if (option == "--translator") {
      options.translator = value;
    } else if (option == "--dir") {
      options.dir = value;
    } else if (option == "--max-memory-mb") {
      options.max_memory_mb = atol(value);
    } else if (option == "--max-seconds") {
      options.max_seconds = atol(value);
    } else {
      return usage();
    }
  }
  char real[PATH_MAX];
  if (realpath(self_path.c_str(), real) != nullptr) self_path = real;
  if (options.translator.empty()) {
    // This program lies in tools/bench_model/ of the build, the translator in driver/.
    std::string build = self_path.substr(0, self_path.rfind('/'));
    build = build.substr(0, build.rfind('/'));
    build = build.substr(0, build.rfind('/'));
    options.translator = build + "/driver/vesk2plom";
  }
  bool made_dir = false;
  if (options.dir.empty()) {
    char temp[] = "/tmp/vesk_bench_XXXXXX";
    if (mkdtemp(temp) == nullptr) return 1;
    options.dir = temp;
    made_dir = true;
  } else if (mkdir(options.dir.c_str(), 0755) == 0) {
    made_dir = true;  // a directory named but missing is made, and removed at the end
  } else if (errno != EEXIST) {
    fprintf(stderr, "%s: cannot make the work directory %s: %s\n", argv[0], options.dir.c_str(),
            strerror(errno));
    return 1;
  }
  // The translations run inside the directory and are given paths into it.
  if (realpath(options.dir.c_str(), real) != nullptr) options.dir = real;
  printf("vesk2plom %s end-to-end benchmark: median of %d runs, seed %llu, work files in %s\n",
         KAV_TOOL_VERSION, options.runs, static_cast<unsigned long long>(kSeed),
         options.dir.c_str());
  bool peers = false;
  for (const Peer& peer : kPeers) {
    const std::string program = options.peers + "/" + peer.program;
    if (executable(program)) {
      printf("reference program %s: %s\n", peer.name, program.c_str());
      peers = true;
    }
  }
  if (!peers) printf("no reference programs in %s (see README.md)\n", options.peers.c_str());

  // Measures by group count, so that the doublings reuse the sizes measured.
  std::map<size_t, Measure> done;
  for (double size : options.sizes) {
    const size_t groups = groups_of(size);
    char label[64];
    snprintf(label, sizeof label, "mixed %g MB", size);
    done.emplace(groups, measure_mixed(groups, label, options));
  }
  if (options.doubling > 0) {
    // Exact doublings of the content: N/4, N/2 and N groups, N of the top size.
    const size_t top = groups_of(options.doubling);
    std::vector<Measure> chain;
    for (size_t groups : {top / 4, top / 2, top}) {
      auto found = done.find(groups);
      if (found == done.end()) {
        char label[64];
        snprintf(label, sizeof label, "mixed, %zu groups", groups);
        found = done.emplace(groups, measure_mixed(groups, label, options)).first;
      }
      chain.push_back(found->second);
    }
    print_scaling(chain);
  }
  if (options.flat > 0) {
    bench_model::ModelCounts counts;
    std::string text = bench_model::flat_model(kFlatName, options.flat, &counts);
    char label[64];
    snprintf(label, sizeof label, "flat %zu statements", options.flat);
    print_measure(measure(label, std::move(text), counts, kFlatName, options));
  }
  if (made_dir) rmdir(options.dir.c_str());
  return 0;
}
