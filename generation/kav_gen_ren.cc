// The renaming file: the walk to the root system, the gate rules of its
// visible and hidden gates, the merged rules of its block instances and the
// fixed lock and release rules.
#include "generation/kav_gen_ren.h"

#include <cstring>
#include <string>

#include "model/kav_config.h"
#include "model/kav_list_walk.h"
#include "model/kav_naming.h"
#include "plom/kav_plom_data.h"
#include "plom/kav_plom_gates.h"
#include "runtime/kav_output.h"
#include "runtime/ostrel_except.h"

namespace {

constexpr char kHeader[] = "rename";
constexpr char kQuote[] = "\"";
constexpr char kArrow[] = "\" -> \"";
constexpr char kBlank[] = " ";
constexpr char kListSeparator[] = ", ";
constexpr char kEquals[] = " = ";
constexpr char kBackslash[] = "\\";
// One offered value: a "!" and everything up to the next "!".
constexpr char kFirstValue[] = "!\\([^!]*\\)";
constexpr char kNextValue[] = " !\\([^!]*\\)";
// The release offer of a block instance: its reserved name, then its merged
// gate between two arbitrary characters.
constexpr char kReleaseName[] = " !VESK_\\([^!]*\\)";
constexpr char kMergedOpen[] = "!.";
constexpr char kMergedClose[] = ". ";
// The release of an instance that offers no values, and the first group.
constexpr char kAnyTwo[] = " !..";
constexpr char kFirstGroup[] = "\\1";
constexpr char kFirstGroupThen[] = "\\1 ";

constexpr ADT_NAT kRuleLevel = 1;
constexpr ADT_NAT kGateFirstGroup = 1;
constexpr ADT_NAT kMergedFirstGroup = 2;

constexpr ADT_BOOL kPlainMode = 1;
constexpr ADT_BOOL kNoQuestion = 0;
constexpr ADT_BOOL kPatternSide = 0;
constexpr ADT_BOOL kReplacementSide = 1;
constexpr ADT_BOOL kPerParameter = 1;
constexpr ADT_BOOL kPerBlockInstance = 0;
constexpr ADT_BOOL kVisible = 1;
constexpr ADT_BOOL kHidden = 0;
// The merged gate's suffix: every gate text, as written, from the first.
constexpr ADT_BOOL kFirstCell = 1;
constexpr ADT_BOOL kNamesMode = 1;
constexpr ADT_BOOL kAllParameters = 0;
constexpr ADT_BOOL kAsWritten = 0;
// The gate filter of the rules: first occurrences of every gate.
constexpr ADT_BOOL kDeclare = 1;
constexpr ADT_BOOL kEveryGate = 0;

/// The gate labels have upper-cased names.
void write_upper(const std::string& text) {
  ostrel_frame frame(__func__);
  KAV_WRITE_UPPER_STRING(text.c_str());
}

/// A new line, the indentation and the opening quote of a pattern.
void open_rule() {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  KAV_COMPILE_KAV_PRINT_INDENT(kRuleLevel);
  KAV_WRITE_STRING(kQuote);
}

/// "RELEASE !VESK_\(...\)": the release gate with the instance's name.
void write_release_label() {
  ostrel_frame frame(__func__);
  write_upper(KAV_COMPILE_KAV_GET_RELEASE_GATE());
  KAV_WRITE_STRING(kReleaseName);
}

/// The value patterns or, with `replacement`, the named groups of the arguments.
void KAV_COMPILE_KAV_PRINT_LABELS_ARG_LIST(ADT_BOOL replacement, ADT_NAT& group, ADT_BOOL& first,
                                           KAV_ARG_LIST args) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(args); args = args->ARG_LIST.tail) {
    if (replacement == 1) {
      if (first == 0) KAV_WRITE_STRING(kListSeparator);
      KAV_COMPILE_KAV_GENERATE_ARGUMENT(args->ARG_LIST.head->Arg, kPlainMode, kNoQuestion);
      KAV_WRITE_STRING(kEquals);
      KAV_WRITE_STRING(kBackslash);
      KAV_WRITE_STRING(ADT_TO_STRING_NAT(group));
    } else {
      KAV_WRITE_STRING(first == 1 ? kFirstValue : kNextValue);
    }
    first = 0;
    ++group;
  }
}

/// One side of a merged rule: the arguments of the parameters whose System_Arg
/// equals `visible`, in order.
void KAV_COMPILE_KAV_PRINT_LABELS_IO_GATE(KAV_ACTUAL_PARAM_LIST params, ADT_BOOL replacement,
                                          ADT_NAT group, ADT_BOOL visible, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(params); params = params->ACTUAL_PARAM_LIST.tail) {
    KAV_TYPE_ACTUAL_PARAM param = params->ACTUAL_PARAM_LIST.head;
    if (param->System_Arg != visible) continue;
    KAV_COMPILE_KAV_PRINT_LABELS_ARG_LIST(replacement, group, first, param->Variables);
  }
}

bool is_signal_kind(KAV_CHANNEL_KIND kind) {
  ostrel_frame frame(__func__);
  return kind == KAV_CHANNEL_KIND_INPUT || kind == KAV_CHANNEL_KIND_OUTPUT ||
         kind == KAV_CHANNEL_KIND_COM_INPUT || kind == KAV_CHANNEL_KIND_COM_OUTPUT;
}

/// One gate rule: «GATE_U !\(...\) ...» -> «u = \1, ...».
void print_gate_rule(KAV_TYPE_ACTUAL_PARAM param) {
  ostrel_frame frame(__func__);
  open_rule();
  write_upper(std::string(KAV_COMPILE_KAV_GET_GATE_PREFIX()) + param->Channel->text);
  KAV_WRITE_STRING(kBlank);
  ADT_NAT group = kGateFirstGroup;
  ADT_BOOL first = kFirstCell;
  KAV_COMPILE_KAV_PRINT_LABELS_ARG_LIST(kPatternSide, group, first, param->Variables);
  KAV_WRITE_STRING(kArrow);
  group = kGateFirstGroup;
  first = 1;
  KAV_COMPILE_KAV_PRINT_LABELS_ARG_LIST(kReplacementSide, group, first, param->Variables);
  KAV_WRITE_STRING(kQuote);
}

/// One merged rule: the release of the block instance with the values it offers.
void print_merged_rule(KAV_ACTUAL_PARAM_LIST params, ADT_BOOL visible) {
  ostrel_frame frame(__func__);
  open_rule();
  write_release_label();
  KAV_WRITE_STRING(kMergedOpen);
  KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_MERGED_GATE_PREFIX());
  KAV_COMPILE_KAV_PRINT_GATE_NAME(params, kFirstCell, kNamesMode, kAllParameters, kAsWritten);
  KAV_WRITE_STRING(kMergedClose);
  ADT_BOOL first = 1;
  KAV_COMPILE_KAV_PRINT_LABELS_IO_GATE(params, kPatternSide, kMergedFirstGroup, visible, first);
  KAV_WRITE_STRING(kArrow);
  KAV_WRITE_STRING(kFirstGroupThen);
  first = 1;
  KAV_COMPILE_KAV_PRINT_LABELS_IO_GATE(params, kReplacementSide, kMergedFirstGroup, visible, first);
  KAV_WRITE_STRING(kQuote);
}

/// Gate rules (`per_parameter`): every gate once, in the order met, of the
/// parameters whose System_Arg equals `visible`. Merged rules: one per block
/// instance.
void KAV_COMPILE_KAV_PRINT_LABELS_SYSTEM_GATES(ADT_BOOL per_parameter, ADT_BOOL visible,
                                               KAV_INST_LIST instances) {
  ostrel_frame frame(__func__);
  kav_gate_list gates;
  for (; KAV_LIST_IS_CONS(instances); instances = instances->INST_LIST.tail) {
    KAV_TYPE_INST instance = instances->INST_LIST.head;
    KAV_ACTUAL_PARAM_LIST params = instance->Params;
    if (per_parameter == 0) {
      if (instance->is_block == 1) print_merged_rule(params, visible);
      continue;
    }
    KAV_COMPILE_KAV_REMOVE_SYSTEM_GATES(kDeclare, kEveryGate, gates, params);
    for (; KAV_LIST_IS_CONS(params); params = params->ACTUAL_PARAM_LIST.tail) {
      KAV_TYPE_ACTUAL_PARAM param = params->ACTUAL_PARAM_LIST.head;
      if (!is_signal_kind(static_cast<KAV_CHANNEL_KIND>(param->IO_Type))) continue;
      if (param->System_Arg != visible || param->Channel->text[0] == '\0') continue;
      print_gate_rule(param);
    }
  }
}

/// The rules of the root system in the selected mode.
void KAV_COMPILE_KAV_GENERATE_REN_SYSTEM(KAV_SYSTEM system, ADT_BOOL merge, ADT_BOOL sync,
                                         ADT_BOOL show_all) {
  ostrel_frame frame(__func__);
  if (sync == 1 || merge == 1) {
    KAV_COMPILE_KAV_PRINT_LABELS_SYSTEM_GATES(kPerBlockInstance, kVisible, system->instances);
    if (sync == 1) return;
    open_rule();
    write_upper(KAV_COMPILE_KAV_GET_RELEASE_GATE());
    KAV_WRITE_STRING(kReleaseName);
    KAV_WRITE_STRING(kAnyTwo);
    KAV_WRITE_STRING(kArrow);
    KAV_WRITE_STRING(kFirstGroup);
    KAV_WRITE_STRING(kQuote);
    return;
  }
  KAV_COMPILE_KAV_PRINT_LABELS_SYSTEM_GATES(kPerParameter, kVisible, system->instances);
  if (show_all != 1) return;
  KAV_COMPILE_KAV_PRINT_LABELS_SYSTEM_GATES(kPerParameter, kHidden, system->instances);
  open_rule();
  write_upper(KAV_COMPILE_KAV_GET_LOCK_GATE());
  KAV_WRITE_STRING(kReleaseName);
  KAV_WRITE_STRING(kArrow);
  KAV_WRITE_STRING(kFirstGroup);
  KAV_WRITE_STRING(kQuote);
}

struct ren_options {
  ADT_BOOL merge;
  ADT_BOOL sync;
  ADT_BOOL show_all;
  ADT_STRING root_name;
};

void KAV_COMPILE_KAV_GENERATE_REN_DEFINITION(KAV_DEFINITION definition,
                                             const ren_options& options) {
  ostrel_frame frame(__func__);
  if (definition->tag != KAV_SYSTEM_DEFINITION_TAG) return;
  KAV_SYSTEM system = definition->SYSTEM_DEFINITION.system;
  if (strcmp(system->name->lexeme, options.root_name) != 0) return;
  KAV_COMPILE_KAV_GENERATE_REN_SYSTEM(system, options.merge, options.sync, options.show_all);
}

void KAV_COMPILE_KAV_GENERATE_REN_DEFINITION_LIST(KAV_DEFINITION_LIST definitions,
                                                  const ren_options& options) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(definitions); definitions = definitions->DEFINITION_LIST.tail) {
    KAV_COMPILE_KAV_GENERATE_REN_DEFINITION(definitions->DEFINITION_LIST.head, options);
  }
}

void KAV_COMPILE_KAV_GENERATE_REN_PROGRAM_REC(KAV_PROGRAM program, const ren_options& options);

/// Imported programs nest only as deep as libraries name libraries.
void KAV_COMPILE_KAV_GENERATE_REN_PROGRAM_LIST(KAV_PROGRAM_LIST programs,
                                               const ren_options& options) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(programs); programs = programs->PROGRAM_LIST.tail) {
    KAV_COMPILE_KAV_GENERATE_REN_PROGRAM_REC(programs->PROGRAM_LIST.head, options);
  }
}

void KAV_COMPILE_KAV_GENERATE_REN_PROGRAM_REC(KAV_PROGRAM program, const ren_options& options) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_GENERATE_REN_PROGRAM_LIST(program->imported_programs, options);
  KAV_COMPILE_KAV_GENERATE_REN_DEFINITION_LIST(program->definitions, options);
}

}  // namespace

void KAV_COMPILE_KAV_GENERATE_REN_PROGRAM(KAV_PROGRAM program, ADT_BOOL merge, ADT_BOOL sync,
                                          ADT_BOOL show_all) {
  ostrel_frame frame(__func__);
  KAV_WRITE_STRING(kHeader);
  const ADT_STRING root = program->root_name == nullptr ? "" : program->root_name;
  KAV_COMPILE_KAV_GENERATE_REN_PROGRAM_REC(program, {merge, sync, show_all, root});
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
}
