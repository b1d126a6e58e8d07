// Process utilities of the storage library: signal handlers with the alternate
// stack, the bounded string copy, word size, temporary file names and compressed
// files read or written through the toolbox's compression command.
#include "storage/drusel_utilities.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "storage/drusel_area_1.h"
#include "storage/drusel_hash.h"
#include "storage/drusel_plug.h"
#include "storage/drusel_stack_1.h"
#include "storage/drusel_table_1.h"

namespace {

// One value answers both DRUSEL_WORD_SIZE and DRUSEL_WORD_ALIGNMENT.
constexpr uint64_t word_size = 8;
constexpr size_t alternate_stack_size = 8192;

// The signals that DRUSEL_INSTALL_SIGNALS handles, in their order.
constexpr int handled_signals[] = {SIGHUP, SIGINT,  SIGQUIT, SIGILL,  SIGABRT, SIGFPE,
                                   SIGBUS, SIGSEGV, SIGSYS,  SIGTERM, SIGPIPE};
// Derived from the array (11 signals give 11), so a signal added there also gets its slot in
// kept_handlers and is covered by both loops.
constexpr size_t handled_signal_count = sizeof handled_signals / sizeof handled_signals[0];
// Slot i belongs to handled_signals[i]. The slots are null until DRUSEL_INSTALL_SIGNALS fills
// them.
drusel_signal_handler kept_handlers[handled_signal_count];

// Only SIGSEGV goes through the sigaction path with the alternate stack; the other signals take
// plain std::signal. Either way the handler that was replaced ends up in `*previous`.
void install(int signal, drusel_signal_handler handler, drusel_signal_handler* previous) {
  if (signal == SIGSEGV)
    *previous = DRUSEL_SET_SEGV_HANDLER(handler);
  else
    *previous = std::signal(signal, handler);
}

constexpr const char* default_temporary_directory = "/tmp";
constexpr const char* temporary_directory_variable = "VORN_TMP";
constexpr const char* temporary_prefix = "drusel_";
constexpr int temporary_attempts = 200;
// The process umask still applies: under 022 a file made with 0666 ends up as 0644.
constexpr mode_t temporary_permissions = 0666;
// Room for the two numbers of a temporary name, the "/", the "_" and the NUL.
constexpr size_t temporary_number_room = 2 * 20 + 3;

constexpr const char* toolbox_variable = "VORN";
constexpr const char* compression_command = "/src/com/vorn_zip";
// The blanks around each option separate it from the command path before it and the file name
// after it.
constexpr const char* option_is_compressed = " -i ";
constexpr const char* option_decompress = " -d ";
constexpr const char* option_compress = " -c ";

// `text` between single quotes for the shell, each quote in it written as '\''.
std::string shell_quoted(const char* text) {
  // For example, it's becomes 'it'\''s': the quoted text is closed, an escaped quote follows, and
  // the quoted text is opened again. The shell joins the three pieces into one word.
  std::string quoted(1, '\'');
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\'')
      quoted.append("'\\''");
    else
      quoted.push_back(*p);
  }
  quoted.push_back('\'');
  return quoted;
}

// Runs the compression command with `option` on `name` through the shell.
// Returns false when the command text cannot be made.
bool command_for(const char* toolbox, const char* option, const char* name, std::string& command) {
  // Only the text is made here; the caller hands it to std::system or popen.
  try {
    // Built by appending only: g++ 12 at -O3 warns falsely on string + string.
    command.clear();
    // The quoted toolbox stands directly against the command path, which the shell reads as one
    // word. Toolbox /opt/t and file a b give '/opt/t'/src/com/vorn_zip -d 'a b'.
    command.append(shell_quoted(toolbox)).append(compression_command).append(option);
    command.append(shell_quoted(name));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

drusel_signal_handler DRUSEL_SET_SEGV_HANDLER(drusel_signal_handler handler) {
  // The alternate stack lets the handler run even when the fault was a stack
  // overflow; it is made once and kept for the whole process.
  static bool stack_ready = false;
  alignas(16) static char alternate_stack[alternate_stack_size];
  // The stack must be registered before the handler is set, because SA_ONSTACK has an effect only
  // once an alternate stack exists.
  if (!stack_ready) {
    stack_t stack = {};
    stack.ss_sp = alternate_stack;
    stack.ss_size = alternate_stack_size;
    stack.ss_flags = 0;
    sigaltstack(&stack, nullptr);
    stack_ready = true;
  }
  struct sigaction action = {};
  // Zeroed, so the result is a null handler if sigaction fails and writes nothing here.
  struct sigaction previous = {};
  action.sa_handler = handler;
  action.sa_flags = SA_ONSTACK;
  sigfillset(&action.sa_mask);
  sigaction(SIGSEGV, &action, &previous);
  return previous.sa_handler;
}

// Pair each call with DRUSEL_RESTORE_SIGNALS: a second install before the restore overwrites the
// kept handlers with the ones that the first install set.
void DRUSEL_INSTALL_SIGNALS(drusel_signal_handler handler) {
  for (size_t i = 0; i < handled_signal_count; ++i)
    install(handled_signals[i], handler, &kept_handlers[i]);
}

void DRUSEL_RESTORE_SIGNALS() {
  for (size_t i = 0; i < handled_signal_count; ++i) {
    // install needs somewhere to put the handler it replaces; during a restore that value is
    // dropped.
    drusel_signal_handler ignored;
    install(handled_signals[i], kept_handlers[i], &ignored);
    kept_handlers[i] = nullptr;
  }
}

uint64_t DRUSEL_COPY_STRING(char* destination, const char* source, uint64_t size) {
  // The whole source is measured, even when little of it is copied, so it must end in a NUL
  // however small `size` is.
  const uint64_t length = std::strlen(source);
  // Must come before the next line: with size 0 the unsigned size - 1 would wrap to the largest
  // value and the copy would not be bounded.
  if (size == 0) return length;
  // With "hello" and size 5, the smaller of 5 and 4 is taken: "hell" and a NUL are written and 5
  // is returned. With size 10 all 5 characters fit.
  const uint64_t copied = length < size - 1 ? length : size - 1;
  std::memcpy(destination, source, copied);
  destination[copied] = '\0';
  return length;
}

uint64_t DRUSEL_WORD_SIZE() {
  return word_size;
}

uint64_t DRUSEL_WORD_ALIGNMENT() {
  return word_size;
}

// The caller must copy the name if it is to outlive the next call, and `suffix` must not point
// into an earlier result, which is freed before the suffix is read.
const char* DRUSEL_TEMPORARY_FILE(const char* suffix) {
  static char* name = nullptr;
  // Kept across calls and raised on each attempt, so a later call goes on from the last number
  // tried instead of starting over.
  static unsigned long counter = 0;
  std::free(name);
  const char* directory = std::getenv(temporary_directory_variable);
  if (directory == nullptr) directory = default_temporary_directory;
  // A 64-bit number has at most 20 decimal digits, so the room suffices for whatever process id
  // and counter are printed.
  const size_t room = std::strlen(directory) + std::strlen(temporary_prefix) + std::strlen(suffix) +
                      temporary_number_room;
  name = static_cast<char*>(std::malloc(room));
  if (name == nullptr) return nullptr;
  for (int attempt = 0; attempt < temporary_attempts; ++attempt) {
    ++counter;
    std::snprintf(name, room, "%s/%s%u_%lu%s", directory, temporary_prefix,
                  static_cast<unsigned>(getpid()), counter, suffix);
    struct stat status;
    if (stat(name, &status) == 0) continue;
    // O_EXCL decides who owns the name: if another process creates the file after the stat above,
    // open fails and the next number is tried.
    const int descriptor = open(name, O_WRONLY | O_CREAT | O_EXCL, temporary_permissions);
    // Other failures count as attempts too, so a missing or unwritable directory also ends in null
    // after 200 rounds.
    if (descriptor < 0) continue;
    // The empty file stays behind to reserve the name; the caller opens it again by name.
    close(descriptor);
    return name;
  }
  std::free(name);
  // Cleared because the next call frees `name` again at its start.
  name = nullptr;
  return nullptr;
}

void DRUSEL_OPEN_COMPRESSED(FILE** stream, const char* name, const char* mode) {
  *stream = nullptr;
  // Without a toolbox there is no compression command: the file is opened as it is.
  const char* toolbox = std::getenv(toolbox_variable);
  std::string command;
  bool compressed = false;
  if (toolbox != nullptr) {
    if (!command_for(toolbox, option_is_compressed, name, command)) return;
    const int status = std::system(command.c_str());
    // Only a normal exit with 0 means compressed. A command that the shell cannot find exits with
    // 127, so the file is then opened directly.
    compressed = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // The command is asked before the file is opened, for writing as well, so what the file holds
  // beforehand decides whether new data is compressed.
  if (!compressed) {
    *stream = std::fopen(name, mode);
    return;
  }
  // A pipe takes only "r" or "w", whatever else the mode asks.
  if (mode[0] == 'r') {
    // `toolbox` cannot be null here, since `compressed` becomes true only when it is set.
    if (!command_for(toolbox, option_decompress, name, command)) return;
    *stream = popen(command.c_str(), "r");
  } else if (mode[0] == 'w') {
    // Other modes, such as "a", match neither branch and leave the stream null for a compressed
    // file.
    if (!command_for(toolbox, option_compress, name, command)) return;
    *stream = popen(command.c_str(), "w");
  }
}

int DRUSEL_CLOSE_COMPRESSED(FILE** stream) {
  struct stat status;
  // The stream does not tell how it was opened, so its descriptor is examined: popen yields a
  // FIFO. `*stream` must be an open stream, not null.
  const bool is_pipe = fstat(fileno(*stream), &status) == 0 && S_ISFIFO(status.st_mode);
  // pclose also waits for the command and returns its wait status, while fclose returns 0 or EOF.
  const int result = is_pipe ? pclose(*stream) : std::fclose(*stream);
  *stream = nullptr;
  return result;
}

const char* DRUSEL_FUNCTION_NAME(drusel_procedure procedure) {
  // Pairs an address, converted to the common procedure type, with its printed name.
  struct named_procedure {
    drusel_procedure procedure;
    const char* name;
  };
// The # operator turns the argument into text, so the printed name cannot drift from the procedure
// listed.
#define DRUSEL_NAMED(procedure) \
  { drusel_as_procedure(procedure), #procedure "()" }
  static const named_procedure standard_procedures[] = {
      DRUSEL_NAMED(DRUSEL_COMPARE_STATE),
      DRUSEL_NAMED(DRUSEL_HASH_STATE),
      DRUSEL_NAMED(DRUSEL_PRINT_STATE),
      DRUSEL_NAMED(DRUSEL_COMPARE_LABEL),
      DRUSEL_NAMED(DRUSEL_HASH_LABEL),
      DRUSEL_NAMED(DRUSEL_PRINT_LABEL),
      DRUSEL_NAMED(DRUSEL_STRING_LABEL),
      DRUSEL_NAMED(DRUSEL_0_HASH),
      DRUSEL_NAMED(DRUSEL_1_HASH),
      DRUSEL_NAMED(DRUSEL_2_HASH),
      DRUSEL_NAMED(DRUSEL_3_HASH),
      DRUSEL_NAMED(DRUSEL_4_HASH),
      DRUSEL_NAMED(DRUSEL_5_HASH),
      DRUSEL_NAMED(DRUSEL_6_HASH),
      DRUSEL_NAMED(DRUSEL_7_HASH),
      DRUSEL_NAMED(DRUSEL_STATE_0_HASH),
      DRUSEL_NAMED(DRUSEL_STATE_1_HASH),
      DRUSEL_NAMED(DRUSEL_STATE_2_HASH),
      DRUSEL_NAMED(DRUSEL_STATE_3_HASH),
      DRUSEL_NAMED(DRUSEL_STATE_4_HASH),
      DRUSEL_NAMED(DRUSEL_STATE_5_HASH),
      DRUSEL_NAMED(DRUSEL_STATE_6_HASH),
      DRUSEL_NAMED(DRUSEL_STATE_7_HASH),
      DRUSEL_NAMED(DRUSEL_LABEL_0_HASH),
      DRUSEL_NAMED(DRUSEL_LABEL_1_HASH),
      DRUSEL_NAMED(DRUSEL_LABEL_2_HASH),
      DRUSEL_NAMED(DRUSEL_LABEL_3_HASH),
      DRUSEL_NAMED(DRUSEL_LABEL_4_HASH),
      DRUSEL_NAMED(DRUSEL_LABEL_5_HASH),
      DRUSEL_NAMED(DRUSEL_LABEL_6_HASH),
      DRUSEL_NAMED(DRUSEL_LABEL_7_HASH),
      DRUSEL_NAMED(DRUSEL_STRING_0_HASH),
      DRUSEL_NAMED(DRUSEL_COMPARE_EMPTY_AREA_1),
      DRUSEL_NAMED(DRUSEL_HASH_EMPTY_AREA_1),
      DRUSEL_NAMED(DRUSEL_CONVERT_EMPTY_AREA_1),
      DRUSEL_NAMED(DRUSEL_PRINT_EMPTY_AREA_1),
      DRUSEL_NAMED(DRUSEL_COMPARE_STRING_AREA_1),
      DRUSEL_NAMED(DRUSEL_HASH_STRING_AREA_1),
      DRUSEL_NAMED(DRUSEL_CONVERT_STRING_AREA_1),
      DRUSEL_NAMED(DRUSEL_PRINT_STRING_AREA_1),
      DRUSEL_NAMED(DRUSEL_CONVERT_BINARY_AREA_1),
      DRUSEL_NAMED(DRUSEL_PRINT_BINARY_AREA_1),
      DRUSEL_NAMED(DRUSEL_OVERFLOW_SIGNAL_STACK_1),
      DRUSEL_NAMED(DRUSEL_OVERFLOW_ABORT_STACK_1),
      DRUSEL_NAMED(DRUSEL_OVERFLOW_IGNORE_STACK_1),
      DRUSEL_NAMED(DRUSEL_OVERFLOW_SIGNAL_TABLE_1),
      DRUSEL_NAMED(DRUSEL_OVERFLOW_ABORT_TABLE_1),
      DRUSEL_NAMED(DRUSEL_OVERFLOW_IGNORE_TABLE_1),
  };
#undef DRUSEL_NAMED
  // Answered before the search, so null is never compared with the table or printed as an address.
  if (procedure == nullptr) return "(nil)";
  for (const named_procedure& known : standard_procedures)
    if (known.procedure == procedure) return known.name;
  // Room for "0x" and 16 hexadecimal digits.
  static char address_text[2 + 16 + 1];
  std::snprintf(address_text, sizeof address_text, "0x%lx",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(procedure)));
  return address_text;
}
