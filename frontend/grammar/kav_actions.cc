// Semantic actions of the Vesk grammar: one value per parse-stack element, and
// for each reduction the tree node of the rule's left-hand side, built from the
// values of its right-hand side. Rule 1 leaves each finished module in kav_root.
#include "frontend/grammar/kav_actions.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "frontend/hserr_mngr.h"
#include "frontend/hsmem_mngr.h"
#include "frontend/hsparser.h"
#include "frontend/hsstr_mngr.h"
#include "frontend/hstoken_mngr.h"
#include "runtime/kelvon_predefined.h"
#include "runtime/ostrel_except.h"
#include "tree/kav_compile_t.h"

KAV_PROGRAM kav_root = nullptr;
unsigned char kav_stop_building = 0;
unsigned char kav_parse_warnings = 0;
unsigned char kav_tree_incomplete = 0;
unsigned char* kav_stop_building_flag = nullptr;

namespace {

// One value stack serves every nonterminal: each parse-stack element holds
// exactly one symbol, so one slot per element is enough: slot i belongs to
// parse-stack element i. A reduction's value goes only to the slot of its
// left-hand side; no rule reads below a parse's bottom, so slot 0 stays unused.
union Value {
  void* node;
  const char* text;
  unsigned char code;  // operator of a binary_operator or unary_operator
};

constexpr long kSeverityWarning = 1;
constexpr long kSeverityError = 2;

Value* values = nullptr;
long capacity = 0;  // parse-stack capacity the stack was sized for

// The value stack enlarged to the parse stack's capacity.
[[gnu::noinline]] void grow_values(long wanted) {
  size_t old_size = values == nullptr ? 0 : sizeof(Value) * (capacity + 2);
  values =
      static_cast<Value*>(hs_mem_resize_zeroed(values, old_size, sizeof(Value) * (wanted + 2)));
  capacity = wanted;
}

inline void size_values() {
  long wanted = hs_parse_stack_size();
  if (wanted > capacity) grow_values(wanted);  // capacity is 0 while there is no stack
}

// A value that converts to whichever node type the constructor's field has.
struct Slot {
  void* node;
  template <class T>
  operator T*() const {
    return static_cast<T*>(node);
  }
};

// The reduction under way: `first` is the slot of the rule's first symbol.
long first = 0;

Slot S(int k) {
  return Slot{values[first + k - 1].node};
}
const char* T(int k) {
  return values[first + k - 1].text;
}
unsigned char O(int k) {
  return values[first + k - 1].code;
}

// Texts stored in the tree are fresh copies.
ADT_STRING copy(const char* text) {
  size_t length = strlen(text);
  char* result = ADT_ALLOC_STRING(length, "kav_actions", 0);
  memcpy(result, text, length + 1);
  return result;
}

const char* token_text(const HsStackedToken& token) {
  return token.string_id > 0 ? hs_string_text(token.string_id) : "";
}
const char* token_file(const HsStackedToken& token) {
  return token.position.file != nullptr ? token.position.file : "";
}

// Copies of token texts and file names made for the tree, one per distinct
// text id and per source name: tree strings are never changed nor freed, so
// tokens of one text can share its copy (a model repeats its names and its file
// name in every token; one copy each keeps the tree small). Emptied when the
// actions open and close, as string ids start again with a new parse.
std::vector<ADT_STRING> text_copies;                          // by string id; null until made
std::vector<std::pair<const char*, ADT_STRING>> file_copies;  // source name, copy

// The slow path of text_copy below: the first copy of text `id`.
[[gnu::noinline]] ADT_STRING make_text_copy(long id) {
  if (id <= 0) return copy("");
  const auto index = static_cast<size_t>(id);
  if (index >= text_copies.size()) text_copies.resize(std::max(index + 1, 2 * text_copies.size()));
  if (text_copies[index] == nullptr) text_copies[index] = copy(hs_string_text(id));
  return text_copies[index];
}

inline ADT_STRING text_copy(const HsStackedToken& token) {
  const auto index = static_cast<size_t>(token.string_id);
  if (token.string_id > 0 && index < text_copies.size() && text_copies[index] != nullptr)
    return text_copies[index];
  return make_text_copy(token.string_id);
}

// The source name of the last token asked for and its copy: runs of tokens
// come from one source.
std::pair<const char*, ADT_STRING> last_file_copy = {nullptr, nullptr};

// The slow path of file_copy below: the copy made for the source of `file`.
[[gnu::noinline]] ADT_STRING find_file_copy(const char* file) {
  // The sources of one parse are few (the model and its libraries): a short
  // list searched from the most recent.
  for (auto it = file_copies.rbegin(); it != file_copies.rend(); ++it) {
    if (it->first == file) {
      last_file_copy = *it;
      return it->second;
    }
  }
  file_copies.emplace_back(file, copy(file));
  last_file_copy = file_copies.back();
  return last_file_copy.second;
}

inline ADT_STRING file_copy(const HsStackedToken& token) {
  const char* file = token_file(token);
  if (file == last_file_copy.first) return last_file_copy.second;
  return find_file_copy(file);
}

void forget_copies() {
  text_copies.clear();
  file_copies.clear();
  last_file_copy = {nullptr, nullptr};
}
ADT_NAT token_line(const HsStackedToken& token) {
  return static_cast<ADT_NAT>(token.position.line);
}

// A fresh placeholder for an argument's formal variable, filled by instance binding.
KAV_TYPE_VAR blank() {
  return KAV_ADT_VAR(copy(""), KAV_ADT_BASIC_TYPE_BOOL(), KAV_ADT_NIL_OPT_INITIALIZATION());
}

// The node of one rule; always inlined into the builder of its rule below,
// where the switch folds to its one case.
[[gnu::always_inline]] inline void* build(long rule, const HsStackedToken& last) {
  switch (rule) {
    // Modules and definitions.
    case 1: {
      KAV_PROGRAM program =
          KAV_ADT_PROGRAM(S(2), S(3), S(5), KAV_ADT_NIL_CHANNEL_LIST(), KAV_ADT_NIL_PARAM_LIST(),
                          KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_CALL_LIST(),
                          KAV_ADT_NIL_TYPE_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
                          KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
                          KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_STRING_LIST(), copy(""));
      kav_root = program;
      return program;
    }
    case 2:
      return KAV_ADT_NIL_PROGRAM_LIST();
    case 3:
      return KAV_ADT_PROGRAM_LIST(S(1), S(2));
    case 4:
      return KAV_ADT_DEFINITION_NIL_LIST();
    case 5:
      return KAV_ADT_DEFINITION_LIST(S(1), S(2));
    case 6:
      return KAV_ADT_SYSTEM_DEFINITION(S(1));
    case 7:
      return KAV_ADT_BLOCK_DEFINITION(S(1));
    case 8:
      return KAV_ADT_ENVIRONMENT_DEFINITION(S(1));
    case 9:
      return KAV_ADT_MEDIUM_DEFINITION(S(1));
    case 10:
      return KAV_ADT_CONSTANT_DEFINITION(S(1));
    case 11:
      return KAV_ADT_DEF_TYPE_DEFINITION(S(1));

    // Systems.
    case 12:
      return KAV_ADT_SYSTEM(S(2), S(3), S(4), S(6), 0, KAV_ADT_NIL_INST_LIST(),
                            KAV_ADT_NIL_STRING_LIST(), 0);
    case 13:
      return KAV_ADT_SYSTEM_NIL_INOUT_PARAMETERS();
    case 14:
      return KAV_ADT_SYSTEM_INOUT_PARAMETERS(S(2));
    case 15:
      return KAV_ADT_SYSTEM_INOUT_PARAMETERS_LIST(S(1), KAV_ADT_NIL_VAR_LIST());
    case 16:
      return KAV_ADT_SYSTEM_CONTENTS(S(1), S(2), S(3), S(4), S(5));
    case 17:
      return KAV_ADT_SYSTEM_TEMP_NIL_VARIABLES();
    case 18:
      return KAV_ADT_SYSTEM_TEMP_VARIABLES(S(2));
    case 19:
      return S(3);
    case 20:
      return KAV_ADT_COM_BLOCK_INSTANCE_LIST(S(1), KAV_ADT_NIL_COM_BLOCK_INSTANCE_LIST());
    case 21:
      return KAV_ADT_COM_BLOCK_INSTANCE_LIST(S(1), S(3));
    case 22:
      return KAV_ADT_INOUT_BLOCK_INSTANCE(S(1), S(2), S(4), 0, 0, S(1));
    case 23:
      return KAV_ADT_COM_BLOCK_INSTANCE(S(1), S(2), S(4), 0, 0, S(1));
    case 24:
      return KAV_ADT_COM_INOUT_BLOCK_INSTANCE(S(1), S(2), S(4), S(7), 0, 0, S(1));
    case 25:
      return KAV_ADT_NIL_ENV_SPEC();
    case 26:
      return KAV_ADT_ENV_SPEC(S(3));
    case 27:
      return KAV_ADT_ENV_INSTANCE_LIST(S(1), KAV_ADT_NIL_ENV_INSTANCE_LIST());
    case 28:
      return KAV_ADT_ENV_INSTANCE_LIST(S(1), S(3));
    case 29:
      return KAV_ADT_ENV_INSTANCE(S(1), S(2), S(4), 0, 0, S(1));
    case 30:
      return KAV_ADT_NIL_MEDIUM_SPEC();
    case 31:
      return KAV_ADT_MEDIUM_SPEC(S(3));
    case 32:
      return KAV_ADT_MEDIUM_INSTANCE_LIST(S(1), KAV_ADT_NIL_MEDIUM_INSTANCE_LIST());
    case 33:
      return KAV_ADT_MEDIUM_INSTANCE_LIST(S(1), S(3));
    case 34:
      return KAV_ADT_MEDIUM_INSTANCE(S(1), S(2), S(4), 0, 0, S(1));

    // Blocks.
    case 35:
      return KAV_ADT_BLOCK(S(2), S(3), S(4), S(5), S(7), 0, KAV_ADT_NIL_INST_LIST(),
                           KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
                           KAV_ADT_NIL_STRING_LIST(), KAV_ADT_NIL_STRING_LIST());
    case 36:
      return KAV_ADT_BLOCK_BODY(S(1));
    case 37:
      return KAV_ADT_BLOCK_BODY_EXTERNAL(S(1));
    case 38:
      return KAV_ADT_C_EXTERNAL_PRAGMA(T(2), 0);
    case 39:
      return KAV_ADT_PLOM_EXTERNAL_PRAGMA(T(2), KAV_ADT_NIL_PARAM_LIST(), KAV_ADT_NIL_PARAM_LIST());
    case 40:
      return KAV_ADT_BLOCK_NIL_INOUT_PARAMETERS();
    case 41:
      return KAV_ADT_BLOCK_INOUT_PARAMETERS(S(2));
    case 42:
      return KAV_ADT_BLOCK_NIL_COM_PARAMETERS();
    case 43:
      return KAV_ADT_BLOCK_COM_PARAMETERS(S(2));
    case 44:
      return KAV_ADT_FLAT_BLOCK_INOUT_PARAMETERS_LIST(S(2), S(4), KAV_PARAMETER_MODE_IN);
    case 45:
      return KAV_ADT_FLAT_BLOCK_INOUT_PARAMETERS_LIST(S(2), S(4), KAV_PARAMETER_MODE_OUT);
    case 46:
      return KAV_ADT_FLAT_BLOCK_INOUT_PARAMETERS_LIST(S(1), S(3), KAV_PARAMETER_MODE_NONE);
    case 47:
      return KAV_ADT_FLAT_BLOCK_INOUT_PARAMETERS_LIST(
          S(2), KAV_ADT_NIL_BLOCK_INOUT_PARAMETERS_LIST(), KAV_PARAMETER_MODE_IN);
    case 48:
      return KAV_ADT_FLAT_BLOCK_INOUT_PARAMETERS_LIST(
          S(2), KAV_ADT_NIL_BLOCK_INOUT_PARAMETERS_LIST(), KAV_PARAMETER_MODE_OUT);
    case 49:
      return KAV_ADT_FLAT_BLOCK_INOUT_PARAMETERS_LIST(
          S(1), KAV_ADT_NIL_BLOCK_INOUT_PARAMETERS_LIST(), KAV_PARAMETER_MODE_NONE);
    case 50:
      return KAV_ADT_FLAT_BLOCK_COM_PARAMETERS_LIST(S(2), S(4), KAV_PARAMETER_MODE_RECEIVE);
    case 51:
      return KAV_ADT_FLAT_BLOCK_COM_PARAMETERS_LIST(S(2), S(4), KAV_PARAMETER_MODE_SEND);
    case 52:
      return KAV_ADT_FLAT_BLOCK_COM_PARAMETERS_LIST(S(1), S(3), KAV_PARAMETER_MODE_NONE);
    case 53:
      return KAV_ADT_FLAT_BLOCK_COM_PARAMETERS_LIST(S(2), KAV_ADT_NIL_BLOCK_COM_PARAMETERS_LIST(),
                                                    KAV_PARAMETER_MODE_RECEIVE);
    case 54:
      return KAV_ADT_FLAT_BLOCK_COM_PARAMETERS_LIST(S(2), KAV_ADT_NIL_BLOCK_COM_PARAMETERS_LIST(),
                                                    KAV_PARAMETER_MODE_SEND);
    case 55:
      return KAV_ADT_FLAT_BLOCK_COM_PARAMETERS_LIST(S(1), KAV_ADT_NIL_BLOCK_COM_PARAMETERS_LIST(),
                                                    KAV_PARAMETER_MODE_NONE);

    // Instance declarations and shared contents.
    case 56:
      return KAV_ADT_NIL_INSTANCE_LIST();
    case 57:
      return KAV_ADT_INSTANCE_LIST(S(2));
    case 58:
      return KAV_ADT_INSTANCE_DECLARATION_LIST(S(1), KAV_ADT_NIL_INSTANCE_DECLARATION_LIST());
    case 59:
      return KAV_ADT_INSTANCE_DECLARATION_LIST(S(1), S(3));
    case 60:
      return KAV_ADT_INSTANCE_DECLARATION(S(1), S(2), S(4), 0, 0);
    case 61:
      return KAV_ADT_BLOCK_MEDIUM_ENV_CONTENTS(S(1), S(2), S(3), KAV_ADT_NIL_VAR_LIST());
    case 62:
      return S(1);

    // Environments.
    case 63:
      return KAV_ADT_ENVIRONMENT(S(2), S(3), S(4), S(6), 0, KAV_ADT_NIL_INST_LIST(),
                                 KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
                                 KAV_ADT_NIL_STRING_LIST());
    case 64:
      return KAV_ADT_NIL_ENV_PARAMETERS();
    case 65:
      return KAV_ADT_ENV_PARAMETERS(S(2));
    case 66:
      return KAV_ADT_FLAT_ENV_PARAMETERS_LIST(S(2), S(3), KAV_PARAMETER_MODE_IN);
    case 67:
      return KAV_ADT_FLAT_ENV_PARAMETERS_LIST(S(2), S(3), KAV_PARAMETER_MODE_OUT);
    case 68:
      return KAV_ADT_FLAT_ENV_PARAMETERS_LIST(S(2), S(3), KAV_PARAMETER_MODE_ACTIVE);
    case 69:
      return KAV_ADT_FLAT_ENV_PARAMETERS_LIST(S(2), KAV_ADT_NIL_ENV_PARAMETERS_LIST(),
                                              KAV_PARAMETER_MODE_ACTIVE);
    case 70:
      return KAV_ADT_FLAT_ENV_PARAMETERS_LIST(S(3), S(4), KAV_PARAMETER_MODE_IN);
    case 71:
      return KAV_ADT_FLAT_ENV_PARAMETERS_LIST(S(3), S(4), KAV_PARAMETER_MODE_OUT);
    case 72:
      return KAV_ADT_FLAT_ENV_PARAMETERS_LIST(S(3), S(4), KAV_PARAMETER_MODE_ACTIVE);
    case 73:
      return KAV_ADT_FLAT_ENV_PARAMETERS_LIST(S(3), KAV_ADT_NIL_ENV_PARAMETERS_LIST(),
                                              KAV_PARAMETER_MODE_ACTIVE);
    case 74:
      return KAV_ADT_FLAT_ENV_PARAMETERS_LIST(S(2), S(3), KAV_PARAMETER_MODE_NONE);
    case 75:
      return KAV_ADT_FLAT_ENV_PARAMETERS_LIST(S(2), KAV_ADT_NIL_ENV_PARAMETERS_LIST(),
                                              KAV_PARAMETER_MODE_NONE);
    case 76:
      return KAV_ADT_FLAT_ENV_TYPE_PARAMETERS_LIST(S(2), S(3));
    case 77:
      return KAV_ADT_FLAT_ENV_TYPE_PARAMETERS_LIST(S(2), KAV_ADT_NIL_ENV_PARAMETERS_LIST());

    // Media.
    case 78:
      return KAV_ADT_MEDIUM(S(2), S(3), S(4), S(6), 0, KAV_ADT_NIL_INST_LIST(),
                            KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
                            KAV_ADT_NIL_STRING_LIST());
    case 79:
      return KAV_ADT_MEDIUM_CONTENTS(S(1), KAV_ADT_NIL_SHORT_MEDIUM_LIST());
    case 80:
      // A medium given as transfers gets empty contents whose statement is "null".
      return KAV_ADT_MEDIUM_CONTENTS(
          KAV_ADT_BLOCK_MEDIUM_ENV_CONTENTS(
              KAV_ADT_NIL_INSTANCE_LIST(), KAV_ADT_NIL_LOCAL_VARIABLES_LIST(),
              KAV_ADT_BASIC_STATEMENT(KAV_ADT_BASIC_NIL_STATEMENT(), 0), KAV_ADT_NIL_VAR_LIST()),
          S(1));
    case 81:
      return KAV_ADT_SHORT_MEDIUM_LIST(S(1), KAV_ADT_NIL_SHORT_MEDIUM_LIST());
    case 82:
      return KAV_ADT_SHORT_MEDIUM_LIST(S(1), S(2));
    case 83:
      return KAV_ADT_MEDIUM_NIL_COM_PARAMETERS();
    case 84:
      return KAV_ADT_MEDIUM_COM_PARAMETERS(S(2));
    case 85:
      return KAV_ADT_FLAT_MEDIUM_COM_PARAMETERS_LIST(S(2), S(4), KAV_PARAMETER_MODE_RECEIVE);
    case 86:
      return KAV_ADT_FLAT_MEDIUM_COM_PARAMETERS_LIST(S(2), S(4), KAV_PARAMETER_MODE_SEND);
    case 87:
      return KAV_ADT_FLAT_MEDIUM_COM_PARAMETERS_LIST(S(1), S(3), KAV_PARAMETER_MODE_NONE);
    case 88:
      return KAV_ADT_FLAT_MEDIUM_COM_PARAMETERS_LIST(S(2), KAV_ADT_NIL_MEDIUM_COM_PARAMETERS_LIST(),
                                                     KAV_PARAMETER_MODE_RECEIVE);
    case 89:
      return KAV_ADT_FLAT_MEDIUM_COM_PARAMETERS_LIST(S(2), KAV_ADT_NIL_MEDIUM_COM_PARAMETERS_LIST(),
                                                     KAV_PARAMETER_MODE_SEND);
    case 90:
      return KAV_ADT_FLAT_MEDIUM_COM_PARAMETERS_LIST(S(1), KAV_ADT_NIL_MEDIUM_COM_PARAMETERS_LIST(),
                                                     KAV_PARAMETER_MODE_NONE);
    case 91:
      return KAV_ADT_SHORT_MEDIUM(S(2), S(4));

    // Parameters, local variables and declarations.
    case 92:
      return KAV_ADT_NIL_CONST_PARAMETERS();
    case 93:
      return KAV_ADT_CONST_PARAMETERS(S(2));
    case 94:
      return KAV_ADT_NIL_LOCAL_VARIABLES_LIST();
    case 95:
      return S(1);
    case 96:
      return KAV_ADT_CONS_LOCAL_VARIABLES_LIST(S(1), KAV_ADT_NIL_LOCAL_VARIABLES_LIST());
    case 97:
      return KAV_ADT_CONS_LOCAL_VARIABLES_LIST(S(1), S(2));
    case 98:
      return KAV_ADT_LOCAL_PERM_VARIABLES(S(3));
    case 99:
      return KAV_ADT_LOCAL_TEMP_VARIABLES(S(2));
    case 100:
      return KAV_ADT_CONS_VARIABLE_DECLARATION_LIST(S(1), KAV_ADT_NIL_VARIABLE_DECLARATION_LIST());
    case 101:
      return KAV_ADT_CONS_VARIABLE_DECLARATION_LIST(S(1), S(3));
    case 102:
      return KAV_ADT_VARIABLE_DECLARATION(S(1), S(3), S(4));
    case 103:
      return KAV_ADT_NIL_OPT_INITIALIZATION();
    case 104:
      return KAV_ADT_OPT_INITIALIZATION(S(2));
    case 105:
      return KAV_ADT_VARIABLE_DECLARATION_LIST_NON_INIT(
          S(1), KAV_ADT_NIL_VARIABLE_DECLARATION_LIST_NON_INIT());
    case 106:
      return KAV_ADT_VARIABLE_DECLARATION_LIST_NON_INIT(S(1), S(3));
    case 107:
      return KAV_ADT_VARIABLE_DECLARATION_NON_INIT(S(1), S(3));
    case 108:
      return KAV_ADT_VARIABLE_LIST(S(1), KAV_ADT_NIL_VARIABLE_LIST());
    case 109:
      return KAV_ADT_VARIABLE_LIST(S(1), S(3));
    case 110:
      return KAV_ADT_VARIABLE(S(1), 0);

    // Arguments.
    case 111:
      return KAV_ADT_NIL_CONST_ARGUMENTS();
    case 112:
      return KAV_ADT_CONST_ARGUMENTS(S(2));
    case 113:
      return KAV_ADT_ARGUMENT_LIST(S(1), KAV_ADT_NIL_ARGUMENT_LIST());
    case 114:
      return KAV_ADT_ARGUMENT_LIST(S(1), S(3));
    case 115:
      return KAV_ADT_IN_ARGUMENT(S(1), blank());
    case 116:
      return KAV_ADT_OUT_ARGUMENT(S(2), blank());
    case 117:
      return KAV_ADT_NIL_IN_ARGUMENT(blank());
    case 118:
      return KAV_ADT_NIL_OUT_ARGUMENT(blank());
    case 119:
      return KAV_ADT_ANY_ARGUMENT(S(2), blank());
    case 120:
      return KAV_ADT_NIL_IN_SYS_ARGUMENT_LIST(S(2));
    case 121:
      return KAV_ADT_NIL_OUT_SYS_ARGUMENT_LIST(S(3));
    case 122:
      return KAV_ADT_NIL_SINGLE_IN_SYS_ARGUMENT_LIST(S(1));
    case 123:
      return KAV_ADT_NIL_SINGLE_OUT_SYS_ARGUMENT_LIST(S(2));
    case 124:
      return KAV_ADT_IN_SYS_ARGUMENT_LIST(S(2), S(5));
    case 125:
      return KAV_ADT_OUT_SYS_ARGUMENT_LIST(S(3), S(6));
    case 126:
      return KAV_ADT_SINGLE_IN_SYS_ARGUMENT_LIST(S(1), S(3));
    case 127:
      return KAV_ADT_SINGLE_OUT_SYS_ARGUMENT_LIST(S(2), S(4));
    case 128:
      return KAV_ADT_BASIC_ARGUMENT_LIST(S(1), KAV_ADT_NIL_BASIC_ARGUMENT_LIST());
    case 129:
      return KAV_ADT_BASIC_ARGUMENT_LIST(S(1), S(3));
    case 130:
      return KAV_ADT_VAR_ARGUMENT(S(1), blank());
    case 131:
      return KAV_ADT_NIL_ARGUMENT(blank());
    case 132:
      return KAV_ADT_ANY_TYPE_ARGUMENT(S(2), blank());

    // Constants.
    case 133:
      return S(2);

    // Statements.
    case 134:
      return KAV_ADT_BASIC_STATEMENT(S(1), 0);
    case 135:
      return KAV_ADT_SEQUENCE_STATEMENT(S(1), S(3), 0);
    case 136:
      return KAV_ADT_SIGNAL_STATEMENT(S(2), S(4), 0, copy(""), 0);
    case 137:
      return KAV_ADT_ACT_SIGNAL_STATEMENT(S(2));
    case 138:
      return KAV_ADT_BASIC_NIL_STATEMENT();
    case 139:
      return KAV_ADT_BASIC_ASSIGN_STATEMENT(S(1), S(3));
    case 140:
      return KAV_ADT_BASIC_IF_STATEMENT(S(2), S(4), S(5), S(6), 0);
    case 141:
      return KAV_ADT_ELSIF_STATEMENT_NIL_LIST();
    case 142:
      return KAV_ADT_ELSIF_STATEMENT_LIST(S(2), S(4), S(5));
    case 143:
      return KAV_ADT_ELSE_NIL_STATEMENT();
    case 144:
      return KAV_ADT_ELSE_STATEMENT(S(2));
    case 145:
      return KAV_ADT_BASIC_WHILE_STATEMENT(S(2), S(4));
    case 146:
      return KAV_ADT_BASIC_FOR_STATEMENT(S(2), S(4), S(6), S(8));
    case 147:
      return KAV_ADT_BASIC_FIELD_STATEMENT(S(1), S(3), S(5));
    case 148:
      return KAV_ADT_BASIC_ARRAY_STATEMENT(S(1), S(3), S(6), 0);
    case 149:
      return KAV_ADT_BASIC_CASE_STATEMENT(S(2), S(4), KAV_ADT_NIL_TYPE_LIST(), 0);
    case 150:
      return KAV_ADT_CASE_ITEM_LIST(S(1), KAV_ADT_NIL_CASE_ITEM_LIST());
    case 151:
      return KAV_ADT_CASE_ITEM_LIST(S(1), S(3));
    case 152:
      return KAV_ADT_CASE_ITEM(S(1), S(3));
    case 153:
      return KAV_ADT_BASIC_SELECT_STATEMENT(S(2), 0);
    case 154:
      return KAV_ADT_SELECT_ITEM_LIST(S(1), KAV_ADT_NIL_SELECT_ITEM_LIST());
    case 155:
      return KAV_ADT_SELECT_ITEM_LIST(S(1), S(3));
    case 156:
      return KAV_ADT_BASIC_ANY_STATEMENT(S(1), S(2));
    case 157:
      return KAV_ADT_NONDETERMINISTIC_ASSIGN(S(1), S(4));
    case 158:
      return KAV_ADT_NIL_OPT_CLAUSE();
    case 159:
      return KAV_ADT_OPT_CLAUSE(S(2));
    case 160:
      return KAV_ADT_BASIC_CALL_STATEMENT(S(1), S(2), S(4), KAV_ADT_NIL_MEM_LIST(),
                                          KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_ACTUAL_PARAM_LIST(),
                                          S(1));
    case 161:
      return KAV_ADT_INSTANCE_IDENTIFIER_LIST(S(1), KAV_ADT_NIL_INSTANCE_IDENTIFIER_LIST());
    case 162:
      return KAV_ADT_INSTANCE_IDENTIFIER_LIST(S(1), S(3));
    case 163:
      return KAV_ADT_INSTANCE_IDENTIFIER(S(1), 0, 0, 0, 0);
    case 164:
      return KAV_ADT_SINGLE_SEND_COM_VARIABLE_LIST(S(1));
    case 165:
      return KAV_ADT_SINGLE_RECEIVE_COM_VARIABLE_LIST(S(2));
    case 166:
      return KAV_ADT_SEND_COM_VARIABLE_LIST(S(2));
    case 167:
      return KAV_ADT_RECEIVE_COM_VARIABLE_LIST(S(3));

    // Expressions.
    case 168:
      return S(1);
    case 169:
      return KAV_ADT_NIL_BINARY_EXPRESSION(S(1));
    case 170:
      return KAV_ADT_BINARY_EXPRESSION(S(1), static_cast<KAV_BINARY_OPERATOR>(O(2)), S(3));
    case 171:
      return KAV_ADT_UNARY_BASIC_EXPRESSION(S(1));
    case 172:
      return KAV_ADT_UNARY_EXPRESSION(static_cast<KAV_UNARY_OPERATOR>(O(1)), S(2));
    case 173:
      return KAV_ADT_BASIC_EXPRESSION_ARRAY(S(1), S(3), 0, 0);
    case 174:
      return KAV_ADT_BASIC_EXPRESSION_FIELD(S(1), S(3), 0);
    case 175:
      return KAV_ADT_BASIC_EXPRESSION(S(1), KAV_ADT_BASIC_TYPE_BOOL(), 0);
    case 176:
      return KAV_ADT_BASIC_EXPRESSION_CALL(S(1), S(3), 0, 0, 0);
    case 177:
      return KAV_ADT_BASIC_EXPRESSION_CONST(S(1), KAV_ADT_BASIC_TYPE_BOOL());
    case 178:
      return KAV_ADT_BASIC_EXPRESSION_TYPED_CONST(S(1), S(3));
    case 179:
      return KAV_ADT_BASIC_EXPRESSION_TYPED_CONST_ID(S(1), S(3));
    case 180:
      return KAV_ADT_BASIC_EXPRESSION_EXPRESSION(S(2));
    case 181:
      return KAV_ADT_EXPRESSION_LIST(S(1), KAV_ADT_NIL_EXPRESSION_LIST());
    case 182:
      return KAV_ADT_EXPRESSION_LIST(S(1), S(3));
    case 183:
      return KAV_ADT_PATTERN_LIST(S(1), KAV_ADT_NIL_PATTERN_LIST());
    case 184:
      return KAV_ADT_PATTERN_LIST(S(1), S(3));
    case 185:
      return KAV_ADT_PATTERN(S(1));
    case 186:
      return KAV_ADT_ANY_PATTERN();

    // Types.
    case 187:
      return KAV_ADT_BASIC_TYPE_BOOL();
    case 188:
      return KAV_ADT_BASIC_TYPE_NAT();
    case 189:
      return KAV_ADT_BASIC_TYPE_NAT16();
    case 190:
      return KAV_ADT_BASIC_TYPE_NAT32();
    case 191:
      return KAV_ADT_BASIC_TYPE_INT();
    case 192:
      return KAV_ADT_BASIC_TYPE_INT16();
    case 193:
      return KAV_ADT_BASIC_TYPE_INT32();
    case 194:
      return KAV_ADT_BASIC_TYPE_CHARACTER();
    case 195:
      return KAV_ADT_BASIC_TYPE_STRING();
    case 196:
      return KAV_ADT_TYPE(S(1), 0);
    case 197:
      return KAV_ADT_TYPE_DEF(S(2), S(4), 0);
    case 198:
      return KAV_ADT_TYPE_EXPRESSION_ARRAY(S(3), S(5), S(8));
    case 199:
      return KAV_ADT_TYPE_EXPRESSION_RANGE(S(2), S(4), KAV_ADT_BASIC_TYPE_BOOL());
    case 200:
      return KAV_ADT_TYPE_EXPRESSION_ENUM(S(2));
    case 201:
      return KAV_ADT_ENUM_LIST(S(1), KAV_ADT_NIL_ENUM_LIST());
    case 202:
      return KAV_ADT_ENUM_LIST(S(1), S(3));
    case 203:
      return KAV_ADT_ENUM_IDENTIFIER(S(1), 0);
    case 204:
      return KAV_ADT_TYPE_EXPRESSION_RECORD(S(2));
    case 205:
      return KAV_ADT_RECORD_LIST(S(1), KAV_ADT_NIL_RECORD_LIST());
    case 206:
      return KAV_ADT_RECORD_LIST(S(1), S(3));
    case 207:
      return KAV_ADT_RECORD_VARIABLE(S(1), S(3));

    // Token carriers.
    case 235:
      return KAV_ADT_IDENTIFIER(text_copy(last), file_copy(last), token_line(last));
    case 236:
      return KAV_ADT_INTEGER_LITERAL_CONSTANT(text_copy(last), file_copy(last), token_line(last));
    case 237:
      return KAV_ADT_CHARACTER_LITERAL_CONSTANT(text_copy(last), file_copy(last), token_line(last));
    case 238:
      return KAV_ADT_STRING_LITERAL_CONSTANT(text_copy(last), file_copy(last), token_line(last));
    case 239:
      return KAV_ADT_BOOL_TRUE_LITERAL_CONSTANT(copy("true"), file_copy(last), token_line(last));
    case 240:
      return KAV_ADT_BOOL_FALSE_LITERAL_CONSTANT(copy("false"), file_copy(last), token_line(last));
    default:
      return nullptr;
  }
}

// The rules of binary_operator and unary_operator, in the order of
// vesk.grammar, with the operator each one makes: the rules follow the order
// of the terminals, the operators that of the tree's enumeration, so "<=" and
// ">=" cross.
constexpr long kFirstBinaryOperatorRule = 208;
constexpr KAV_BINARY_OPERATOR kBinaryOperatorOfRule[] = {
    KAV_BINARY_OPERATOR_ADD,     KAV_BINARY_OPERATOR_SUBS,  KAV_BINARY_OPERATOR_MULT,
    KAV_BINARY_OPERATOR_DIV,     KAV_BINARY_OPERATOR_MOD,   KAV_BINARY_OPERATOR_EXP,
    KAV_BINARY_OPERATOR_LESS,    KAV_BINARY_OPERATOR_GREAT, KAV_BINARY_OPERATOR_LESSEQ,
    KAV_BINARY_OPERATOR_GREATEQ, KAV_BINARY_OPERATOR_EQUAL, KAV_BINARY_OPERATOR_NOTEQUAL,
    KAV_BINARY_OPERATOR_OR,      KAV_BINARY_OPERATOR_AND,   KAV_BINARY_OPERATOR_IMPL,
    KAV_BINARY_OPERATOR_EQU,     KAV_BINARY_OPERATOR_XOR,
};
constexpr long kFirstUnaryOperatorRule = 225;
constexpr KAV_UNARY_OPERATOR kUnaryOperatorOfRule[] = {
    KAV_UNARY_OPERATOR_PLUS,  KAV_UNARY_OPERATOR_MINES, KAV_UNARY_OPERATOR_NOT,
    KAV_UNARY_OPERATOR_ABS,   KAV_UNARY_OPERATOR_NAT,   KAV_UNARY_OPERATOR_NAT16,
    KAV_UNARY_OPERATOR_NAT32, KAV_UNARY_OPERATOR_INT,   KAV_UNARY_OPERATOR_INT16,
    KAV_UNARY_OPERATOR_INT32,
};
// The rules that build tree nodes, and the one that keeps a pragma's text.
constexpr long kFirstNodeRule = 1;
constexpr long kLastNodeRule = 240;
constexpr long kPragmaStringRule = 241;

// The value of one rule: an operator rule's code, a pragma's text, or the
// node of the rule (none for the accept rule and any other number).
template <long rule>
Value value_of_rule(const HsStackedToken& last) {
  Value result{};
  constexpr long kBinaryCount = static_cast<long>(std::size(kBinaryOperatorOfRule));
  constexpr long kUnaryCount = static_cast<long>(std::size(kUnaryOperatorOfRule));
  if constexpr (rule >= kFirstBinaryOperatorRule &&
                rule < kFirstBinaryOperatorRule + kBinaryCount) {
    result.code = kBinaryOperatorOfRule[rule - kFirstBinaryOperatorRule];
  } else if constexpr (rule >= kFirstUnaryOperatorRule &&
                       rule < kFirstUnaryOperatorRule + kUnaryCount) {
    result.code = kUnaryOperatorOfRule[rule - kFirstUnaryOperatorRule];
  } else if constexpr (rule == kPragmaStringRule) {
    result.text = copy(token_text(last));
  } else if constexpr (rule >= kFirstNodeRule && rule <= kLastNodeRule) {
    result.node = build(rule, last);
  }
  return result;
}

// The reduction of one rule: its value goes to the slot of the left-hand side.
// It returns the result of kav_actions, so that a reduction ends in a jump to
// it, without a frame of its own in kav_actions.
template <long rule>
long reduce_rule(const HsStackedToken& last) {
  const Value result = value_of_rule<rule>(last);
  values[first] = result;
  return 0;
}

// One small function per rule, found by the rule number: a reduction calls
// the one of its rule, which saves only the registers its value needs.
using Builder = long (*)(const HsStackedToken& last);
template <size_t... rules>
constexpr std::array<Builder, sizeof...(rules)> builders(std::index_sequence<rules...>) {
  return {&reduce_rule<static_cast<long>(rules)>...};
}
constexpr auto kBuilders = builders(std::make_index_sequence<kPragmaStringRule + 1>{});

inline long reduce(long rule);

// The slow path of reduce below: the value stack enlarged first.
[[gnu::noinline]] long grow_and_reduce(long rule) {
  grow_values(hs_parse_stack_size());
  return reduce(rule);
}

// Every call at the end is a jump, so that a reduction takes no frame here.
inline long reduce(long rule) {
  if (kav_stop_building == 1) return 0;
  if (hs_parse_stack_size() > capacity) return grow_and_reduce(rule);
  long top = hs_parse_top;
  first = top - hs_parse_popped;
  if (static_cast<unsigned long>(rule) < kBuilders.size())
    return kBuilders[static_cast<size_t>(rule)](hs_parse_stack[top].token);
  values[first] = Value{};
  return 0;
}

}  // namespace

namespace {

// The phases other than a reduction.
[[gnu::noinline]] long change_phase(long code) {
  switch (code) {
    case HS_PHASE_OPEN:
      forget_copies();
      size_values();
      kav_stop_building_flag = &kav_stop_building;
      OSTREL_INIT();
      break;
    case HS_PHASE_INIT:
      kav_stop_building = 0;
      kav_tree_incomplete = 0;
      kav_parse_warnings = 0;
      kav_root = nullptr;
      break;
    case HS_PHASE_ERROR:  // global recovery: the tree stays as it is
      kav_stop_building = 1;
      kav_tree_incomplete = 1;
      break;
    case HS_PHASE_CLOSE:
      hs_mem_release(values);
      values = nullptr;
      capacity = 0;
      forget_copies();
      if (hs_message_count(kSeverityWarning) > 0) kav_parse_warnings = 1;
      if (hs_message_count(kSeverityError) > 0) kav_stop_building = 1;
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace

long kav_actions(long code, long rule) {
  // One call per reduction: the reduction first, the other phases apart, so
  // that a reduction saves no more registers than it needs.
  if (code == HS_PHASE_ACTION) return reduce(rule);
  return change_phase(code);
}
