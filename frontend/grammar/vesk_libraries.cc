// Library inclusion: the scanner actions that read the library list after a
// module's name. A Vesk library is read in place (once per run), a Plom library
// joins the imports text and a C file the C-include text.
#include "frontend/grammar/vesk_libraries.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/hsgrammar_tables.h"
#include "frontend/hsincl_mngr.h"
#include "frontend/hsscanner.h"
#include "frontend/hssrc_mngr.h"
#include "runtime/drusel_standard.h"

namespace {

// Every name, path and text is refused beyond this size (terminating NUL included).
constexpr size_t kTextLimit = 1024;
// Library references of a run, repeats included.
constexpr int kReferenceLimit = 127;
// The user action run at the end of every word.
constexpr long kWordEnd = 3;

struct Level {
  int name_index;      // name-table entry of the file read at this level
  long saved_counter;  // counter 3 of the level that named the library
  bool read;           // this level really reads a Vesk file
};

// Entry 0 stands for the input file and holds the empty text; entries 1 to
// 127 hold the file names of library references in the order met.
std::vector<std::string> names;
int references = 0;
std::vector<Level> levels;  // levels[0] is the input file
std::string imports;
std::string c_includes;

long counter(int number) {
  return hs_scanner_counter(number);
}
void set_counter(int number, long value) {
  hs_scanner_set_counter(number, value);
}

// Counter 2 is set exactly while the last word read is the second one since the
// start of the file or the last library name: only there may a list open.
void after_word() {
  set_counter(2, counter(1) == 2 ? 1 : 0);
}

// A directory is no library: the probe goes on to the next extension.
bool file_exists(const std::string& path) {
  FILE* file = hs_open_source(path.c_str());
  if (file == nullptr) return false;
  fclose(file);
  return true;
}

void append(std::string& text, const std::string& piece, const char* what) {
  if (text.size() + piece.size() + 1 > kTextLimit) {
    DRUSEL_FATAL_ERROR("too many %s: their list exceeds %zu characters", what, kTextLimit - 1);
  }
  text += piece;
}

const char* current_file() {
  return names[levels.back().name_index].c_str();
}

void library_name_complete() {
  if (++references > kReferenceLimit) DRUSEL_FATAL_ERROR("too many files to include");
  const char* text = hs_scanner_text();
  int line = static_cast<int>(hs_scanner_token().position.line);
  const char* open = strchr(text, '|');
  if (open == nullptr) {
    DRUSEL_FATAL_ERROR("fatal inclusion error #1 in file %s (line %d)", current_file(), line);
  }
  const char* close = strchr(open + 1, '|');
  if (close == nullptr) {
    DRUSEL_FATAL_ERROR("fatal inclusion error #2 in file %s (line %d)", current_file(), line);
  }
  std::string name(open + 1, close);
  if (name.size() + strlen(".vesk") + 1 > kTextLimit) {
    DRUSEL_FATAL_ERROR("library name %s is too long", name.c_str());
  }

  bool read = false;
  std::string path;
  enum { kVesk, kPlom, kC } kind;
  if (file_exists(path = name + ".vesk")) {
    kind = kVesk;
    read = true;
  } else if (file_exists(path = name + ".plom")) {
    kind = kPlom;
  } else if (file_exists(path = name + ".c")) {
    kind = kC;
  } else {
    DRUSEL_FATAL_ERROR("library %s not found", name.c_str());
  }

  // A library met before is neither read nor imported nor included again.
  bool seen = false;
  for (int i = 0; i < references && !seen; ++i) seen = names[i] == path;
  if (seen) {
    read = false;
  } else if (kind == kPlom) {
    append(imports, ", " + name, "Plom libraries");
  } else if (kind == kC) {
    append(c_includes, "#include \"" + name + ".c\"\n", "C libraries");
  }
  names.push_back(path);

  levels.push_back(Level{references, counter(3), read});
  set_counter(3, 0);
  if (read) {
    if (hs_include_push(path.c_str(), 1) == 1) return;
    DRUSEL_FATAL_ERROR("cyclic inclusion of file %s",
                       names[levels[levels.size() - 2].name_index].c_str());
  }
  set_counter(3, levels.back().saved_counter);
  levels.pop_back();
  after_word();
}

void library_level_end() {
  if (levels.size() == 1) {
    after_word();
    return;
  }
  Level level = levels.back();
  set_counter(3, level.saved_counter);
  levels.pop_back();
  if (!level.read) {
    after_word();
    return;
  }
  if (hs_include_pop() == 1) return;
  DRUSEL_FATAL_ERROR("fatal inclusion error #3 in file %s (line %d)",
                     names[level.name_index].c_str(),
                     static_cast<int>(hs_scanner_token().position.line));
}

}  // namespace

const char* kav_imported_modules_text() {
  return imports.c_str();
}
const char* kav_c_include_text() {
  return c_includes.c_str();
}

namespace {

// The phases and the actions other than the end of a word. Kept out of line:
// the frame that library inclusion needs is then not set up for every word.
[[gnu::noinline]] long scan_action(long code, long number) {
  switch (code) {
    case HS_PHASE_OPEN:
    case HS_PHASE_FINAL:
    case HS_PHASE_CLOSE:
      hsincl_mngr(code);
      break;
    case HS_PHASE_INIT:
      hsincl_mngr(code);
      references = 0;
      names.assign(1, std::string());
      levels.assign(1, Level{0, 0, false});
      imports.clear();
      c_includes.clear();
      break;
    case HS_PHASE_ACTION:
      switch (number) {
        case 1:  // a library name between its two bars is complete
          library_name_complete();
          break;
        case 2:  // the end of a library level
          library_level_end();
          break;
        case 4:  // the end of a library name
          set_counter(1, 0);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace

long hs_scan_action(long code, long number) {
  // The end of a word follows every word: it is taken first.
  if (code == HS_PHASE_ACTION && number == kWordEnd) {
    after_word();
    return 0;
  }
  return scan_action(code, number);
}
