// The phase driver: opens, runs and closes the scanner, the parser and the
// grammar-bound entries in a fixed order; plus the tables check, the trap and
// the exit routine.
#include "frontend/hestor.h"

#include <cstdlib>

#include "frontend/hserr_mngr.h"
#include "frontend/hsparser_tables.h"
#include "frontend/hsscanner_tables.h"
#include "frontend/hssrc_mngr.h"
#include "frontend/hsstr_mngr.h"

FILE* hs_err_stream = nullptr;
FILE* hs_out_stream = nullptr;
FILE* hs_tty_stream = nullptr;
bool hs_bell = false;

namespace {

HsExitHandler exit_handler = nullptr;
// The tables of the read in progress (null between reads).
const HsGrammarTables* reading = nullptr;
// Messages name the file without its extension and the line: "[m:3] ".
constexpr long kMessageFormat = 1;

// The four grammar-bound calls of one phase, in opening order; the scanner
// actions are called only when the grammar has them, the hook only when present.
void call_scanner_actions(long code, const HsGrammarTables* tables) {
  const HsScannerTables* scanner = tables->scanner_tables;
  if (scanner->actions_flag == 1 && scanner->actions_entry != nullptr)
    scanner->actions_entry(code, 0);
}

void call_hook(long code, const HsGrammarTables* tables) {
  if (tables->parser_tables->hook != nullptr) tables->parser_tables->hook(code, 0);
}

void call_semantic_actions(long code, const HsGrammarTables* tables) {
  if (tables->parser_tables->semantic_actions != nullptr)
    tables->parser_tables->semantic_actions(code, 0);
}

void open_in_order(long code, const HsGrammarTables* tables) {
  tables->scanner(code, tables);
  tables->parser(code, tables);
  call_scanner_actions(code, tables);
  call_hook(code, tables);
  call_semantic_actions(code, tables);
}

void close_in_order(long code, const HsGrammarTables* tables) {
  call_semantic_actions(code, tables);
  call_hook(code, tables);
  call_scanner_actions(code, tables);
  tables->parser(code, tables);
  tables->scanner(code, tables);
}

}  // namespace

void hestor(long code, const HsGrammarTables* tables) {
  switch (code) {
    case HS_PHASE_OPEN:
      open_in_order(HS_PHASE_OPEN, tables);
      return;
    case HS_PHASE_ACTION:
      open_in_order(HS_PHASE_INIT, tables);
      // The result is not examined: errors are known from the message counts
      // and from the semantic actions' own flags.
      tables->parser(HS_PHASE_ACTION, tables);
      close_in_order(HS_PHASE_FINAL, tables);
      call_semantic_actions(HS_PHASE_SEMANTIC_PASS, tables);
      return;
    case HS_PHASE_CLOSE:
      close_in_order(HS_PHASE_CLOSE, tables);
      return;
    default:
      hs_out_of_date("hestor");
  }
}

void hs_read_source(const HsGrammarTables* tables, FILE* source, const char* path,
                    const char* name) {
  if (hs_tty_stream == nullptr) hsopentty();
  reading = tables;
  hserr_mngr(HS_MESSAGE_RESET_COUNTS);
  hsstr_mngr(HS_PHASE_BEGIN);
  tables->parser(HS_PHASE_BEGIN, tables);
  hestor(HS_PHASE_OPEN, tables);
  hssrc_mngr(HS_PHASE_INIT, source, path);
  hs_source.position.file = name;
  hserr_mngr(HS_PHASE_BEGIN);
  hserr_mngr(HS_MESSAGE_FORMAT, kMessageFormat);
  hestor(HS_PHASE_ACTION, tables);
  hssrc_mngr(HS_PHASE_FINAL);
  hserr_mngr(HS_PHASE_END);
  hestor(HS_PHASE_CLOSE, tables);
  tables->parser(HS_PHASE_END, tables);
  reading = nullptr;
}

void hs_abandon_source() {
  const HsGrammarTables* tables = reading;
  if (tables == nullptr) return;
  reading = nullptr;
  close_in_order(HS_PHASE_FINAL, tables);
  hssrc_mngr(HS_PHASE_FINAL);
  hserr_mngr(HS_PHASE_END);
  hestor(HS_PHASE_CLOSE, tables);
  tables->parser(HS_PHASE_END, tables);
}

void hscheckmagic(long found, long expected, const char* component) {
  if (found == expected) return;
  std::fprintf(hs_error_stream(), "\n%s: Tables garbled, code %ld.\n", component, found);
  hsexit(3);
}

void hstrap(const char* component, const char* activity) {
  std::fprintf(hs_error_stream(), "\nInternal system ERROR in \"%s\" during \"%s\".%c\n", component,
               activity, hs_bell_char());
  hsexit(3);
}

void hsexit(int status) {
  if (exit_handler != nullptr) exit_handler(status);
  std::exit(status);
}

HsExitHandler hs_set_exit_handler(HsExitHandler handler) {
  HsExitHandler previous = exit_handler;
  exit_handler = handler;
  return previous;
}

void hs_out_of_date(const char* name) {
  std::fprintf(hs_error_stream(),
               "The function \"%s\" is out of date with respect to its specification.\n", name);
  hsexit(1);
}
