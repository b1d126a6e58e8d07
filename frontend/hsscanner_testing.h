// Test harness for the scanner: runs it over a text written to a file of a
// temporary folder with a given scanner block and collects its tokens (code,
// text, position, comment) and what it wrote on the error stream.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/hestor.h"
#include "frontend/hserr_mngr.h"
#include "frontend/hsincl_mngr.h"
#include "frontend/hsscanner.h"
#include "frontend/hsscanner_tables.h"
#include "frontend/hssrc_mngr.h"
#include "frontend/hsstr_mngr.h"
#include "frontend/hstoken_mngr.h"

namespace hs_scan_test {

struct Token {
  long code;
  std::string text;
  unsigned long line;
  unsigned long column;
  bool has_comment;
  std::string comment;
  long string_id;
};

// The severity titles of the Vesk tables record: severity byte, then the text.
inline const char* const kSeverityTitles[] = {"", "\001Warning:\t", "\002Error:\t"};

class Harness {
 public:
  Harness(const std::string& source, const HsScannerTables* block) : eof_(block->eof_terminal) {
    char dir[] = "/tmp/vesk_scan_XXXXXX";
    folder_ = mkdtemp(dir) != nullptr ? dir : "/tmp";
    path_ = folder_ + "/t.vesk";
    Write("t.vesk", source);
    record_ = HsGrammarTables{HS_TABLES_MAGIC, hsscanner,       nullptr, block,
                              nullptr,         kSeverityTitles, nullptr};
    errors_ = std::tmpfile();
    hs_err_stream = errors_;
    hsstr_mngr(HS_PHASE_BEGIN);
    hserr_mngr(HS_PHASE_BEGIN);
    hserr_mngr(HS_MESSAGE_FORMAT, 1);
    hserr_mngr(HS_MESSAGE_RESET_COUNTS);
    hstoken_mngr(HS_PHASE_OPEN, 2);
    hstoken_mngr(HS_PHASE_INIT);
    hs_token_set_scanner(hs_scan_token, eof_);
    hsincl_mngr(HS_PHASE_OPEN);
    hsincl_mngr(HS_PHASE_INIT);
    input_ = std::fopen(path_.c_str(), "r");
    hssrc_mngr(HS_PHASE_INIT, input_, path_.c_str());
    hsscanner(HS_PHASE_OPEN, &record_);
    hsscanner(HS_PHASE_INIT, &record_);
  }

  ~Harness() {
    hsscanner(HS_PHASE_FINAL, &record_);
    hsscanner(HS_PHASE_CLOSE, &record_);
    hsincl_mngr(HS_PHASE_FINAL);
    hsincl_mngr(HS_PHASE_CLOSE);
    hssrc_mngr(HS_PHASE_FINAL);
    hstoken_mngr(HS_PHASE_FINAL);
    hstoken_mngr(HS_PHASE_CLOSE);
    hserr_mngr(HS_PHASE_END);
    hsstr_mngr(HS_PHASE_END);
    hs_err_stream = nullptr;
    if (input_ != nullptr) std::fclose(input_);
    std::fclose(errors_);
    for (const std::string& f : files_) std::remove(f.c_str());
    rmdir(folder_.c_str());
  }

  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // Writes a further file into the folder; returns its path.
  std::string Write(const std::string& name, const std::string& text) {
    std::string file = folder_ + "/" + name;
    std::ofstream(file, std::ios::binary) << text;
    files_.push_back(file);
    return file;
  }

  // Scans one more token and returns it.
  Token Next() {
    long before = hs_last_token;
    while (hs_last_token == before) hs_scan_token();
    return Get(hs_last_token);
  }

  // Scans up to and including the first End Of File token.
  std::vector<Token> All() {
    std::vector<Token> out;
    for (int i = 0; i < 10000; ++i) {
      out.push_back(Next());
      if (out.back().code == eof_) break;
    }
    return out;
  }

  // Everything written on the error stream so far.
  std::string Messages() {
    std::fflush(errors_);
    std::rewind(errors_);
    std::string out;
    for (int c = std::fgetc(errors_); c != EOF; c = std::fgetc(errors_))
      out += static_cast<char>(c);
    return out;
  }

  // The lines of the error stream that carry a message ("[file:line] ...").
  std::vector<std::string> MessageLines() {
    std::vector<std::string> lines;
    std::istringstream in(Messages());
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("[", 0) == 0) lines.push_back(line.substr(line.find("] ") + 2));
    return lines;
  }

  // The position prefix of messages about the main file.
  std::string Prefix(unsigned long line) const {
    return "[" + folder_ + "/t:" + std::to_string(line) + "] ";
  }

  const std::string& folder() const { return folder_; }

 private:
  static Token Get(long n) {
    const HsToken* t = hs_token_get(n);
    Token out{t->code,
              std::string(hs_string_text(t->string_id),
                          static_cast<size_t>(hs_string_length(t->string_id))),
              t->position.line,
              t->position.column,
              t->comment != nullptr,
              t->comment != nullptr ? t->comment : "",
              t->string_id};
    return out;
  }

  long eof_;
  std::string folder_, path_;
  std::vector<std::string> files_;
  HsGrammarTables record_{};
  FILE* errors_ = nullptr;
  FILE* input_ = nullptr;
};

}  // namespace hs_scan_test
