// Test support for the Plom module and system processes: the worked system
// "Top" (block instances P and Q of "Inc" chained by gates u, v, w) as the
// analysis leaves it, and systems built from instance tables. Header only.
#pragma once

#include <initializer_list>

#include "model/kav_tree_testing.h"

#include "generation/kav_gen_blocks_testing.h"
#include "plom/kav_plom_testing.h"
#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

namespace kav_gen_system_testing {

using kav_plom_testing::actual;
using kav_plom_testing::arg_flags;
using kav_plom_testing::args;
using kav_plom_testing::formal;
using kav_plom_testing::in_arg;
using kav_plom_testing::out_arg;
using kav_plom_testing::params;
using kav_plom_testing::types;

inline KAV_TYPE nat32() {
  return KAV_ADT_BASIC_TYPE_NAT32();
}

/// A block instance `name` of the definition `definition`.
inline KAV_TYPE_INST block_instance(ADT_STRING name, ADT_STRING definition,
                                    KAV_ACTUAL_PARAM_LIST connections,
                                    KAV_CST_LIST constants = KAV_ADT_NIL_CST_LIST(),
                                    KAV_MEM_LIST memories = KAV_ADT_NIL_MEM_LIST()) {
  constexpr ADT_NAT kInstanceNumber = 3;
  constexpr ADT_NAT kDefinitionNumber = 5;
  return KAV_ADT_INST(name, definition, 1, kInstanceNumber, kDefinitionNumber, memories, constants,
                      connections);
}

/// An environment or medium instance.
inline KAV_TYPE_INST other_instance(ADT_STRING name, ADT_STRING definition,
                                    KAV_ACTUAL_PARAM_LIST connections) {
  constexpr ADT_NAT kInstanceNumber = 6;
  constexpr ADT_NAT kDefinitionNumber = 8;
  return KAV_ADT_INST(name, definition, 0, kInstanceNumber, kDefinitionNumber,
                      KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(), connections);
}

inline KAV_INST_LIST instance_list(std::initializer_list<KAV_TYPE_INST> items) {
  return kav_tree_testing::list_of(items, KAV_ADT_INST_LIST, KAV_ADT_NIL_INST_LIST());
}

/// A system without constant parameters; only the fields that the generation
/// reads are filled.
inline KAV_SYSTEM system(ADT_STRING name, KAV_INST_LIST instances,
                         std::initializer_list<ADT_STRING> inactive, bool all_inactive = false) {
  constexpr ADT_NAT kSystemNumber = 2;
  return KAV_ADT_SYSTEM(kav_tree_testing::id(name), KAV_ADT_NIL_CONST_PARAMETERS(), nullptr,
                        nullptr, kSystemNumber, instances, kav_tree_testing::strings(inactive),
                        all_inactive ? 1 : 0);
}

/// A nat32 input or output connection on the gate text `text`.
inline KAV_TYPE_ACTUAL_PARAM nat_input(ADT_STRING text, ADT_STRING actual_name,
                                       ADT_STRING formal_name, bool visible) {
  arg_flags flags;
  flags.system_param = visible;
  return actual(KAV_CHANNEL_KIND_INPUT, text, "_nat32", types({nat32()}),
                args({in_arg(actual_name, formal(formal_name, nat32()), flags)}), visible);
}
inline KAV_TYPE_ACTUAL_PARAM nat_output(ADT_STRING text, ADT_STRING actual_name,
                                        ADT_STRING formal_name, bool visible) {
  arg_flags flags;
  flags.system_param = visible;
  return actual(KAV_CHANNEL_KIND_OUTPUT, text, "_nat32", types({nat32()}),
                args({out_arg(actual_name, formal(formal_name, nat32()), flags)}), visible);
}

/// The system Top: P reads u (a parameter of Top) and writes v; Q reads v and
/// writes w (a parameter of Top); both are inactive.
inline KAV_SYSTEM top_system(bool all_inactive = false, bool with_inactive = true) {
  KAV_TYPE_INST p = block_instance(
      "P", "Inc", params({nat_input("_u", "u", "x", true), nat_output("_v", "v", "y", false)}));
  KAV_TYPE_INST q = block_instance(
      "Q", "Inc", params({nat_input("_v", "v", "x", false), nat_output("_w", "w", "y", true)}));
  if (with_inactive) return system("Top", instance_list({p, q}), {"P", "Q"}, all_inactive);
  return system("Top", instance_list({p, q}), {}, all_inactive);
}

inline KAV_CHANNEL_LIST channel_list(std::initializer_list<KAV_TYPE_CHANNEL> items) {
  return kav_tree_testing::list_of(items, KAV_ADT_CHANNEL_LIST, KAV_ADT_NIL_CHANNEL_LIST());
}

inline KAV_TYPE_CHANNEL nat_channel(bool merged) {
  return KAV_ADT_CHANNEL("_nat32", "", types({nat32()}), merged ? 1 : 0);
}

inline KAV_DEFINITION_LIST definition_list(std::initializer_list<KAV_DEFINITION> items) {
  return kav_tree_testing::list_of(items, KAV_ADT_DEFINITION_LIST, KAV_ADT_DEFINITION_NIL_LIST());
}

/// A program with its channels, block instances and root name; the other
/// tables empty.
inline KAV_PROGRAM program(ADT_STRING name, KAV_DEFINITION_LIST definitions,
                           KAV_CHANNEL_LIST channels,
                           std::initializer_list<ADT_STRING> block_instances, ADT_STRING root,
                           KAV_PROGRAM_LIST imported = KAV_ADT_NIL_PROGRAM_LIST()) {
  return KAV_ADT_PROGRAM(kav_tree_testing::id(name), imported, definitions, channels,
                         KAV_ADT_NIL_PARAM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
                         KAV_ADT_NIL_CALL_LIST(), KAV_ADT_NIL_TYPE_LIST(), KAV_ADT_NIL_MEM_LIST(),
                         KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
                         KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
                         kav_tree_testing::strings(block_instances), root);
}

/// An environment E writing a (shared with block B) and an unconnected gate,
/// activating B; B has a constant, a memory and an unconnected output.
inline KAV_SYSTEM environment_system() {
  arg_flags unconnected;
  unconnected.connected = false;
  KAV_TYPE_VAR w = formal("w", KAV_ADT_BASIC_TYPE_BOOL());
  KAV_TYPE_VAR y = formal("y", nat32());
  KAV_TYPE_VAR activation = formal("act", KAV_ADT_BASIC_TYPE_BOOL());
  KAV_TYPE_INST e = other_instance(
      "E", "Env",
      params({nat_output("_a", "a", "z", false),
              actual(KAV_CHANNEL_KIND_OUTPUT, "_DUMMY_OUT_E_w", "_bool",
                     types({KAV_ADT_BASIC_TYPE_BOOL()}),
                     args({kav_plom_testing::arg(
                         KAV_ADT_OUT_ARGUMENT(
                             KAV_ADT_VARIABLE(KAV_ADT_IDENTIFIER("DUMMY_OUT_E_w", "", 0), 0), w),
                         w, unconnected)})),
              actual(KAV_CHANNEL_KIND_ACTIVATION, "_B", "_bool", types({KAV_ADT_BASIC_TYPE_BOOL()}),
                     args({in_arg("B", activation)}))}));
  KAV_TYPE_INST b = block_instance(
      "B", "Blk",
      params({nat_input("_a", "a", "x", false),
              actual(KAV_CHANNEL_KIND_OUTPUT, "", "_nat32", types({nat32()}),
                     args({kav_plom_testing::arg(
                         KAV_ADT_OUT_ARGUMENT(
                             KAV_ADT_VARIABLE(KAV_ADT_IDENTIFIER("DUMMY_OUT_B_y", "", 0), 0), y),
                         y, unconnected)}))}),
      kav_gen_blocks_testing::constants({kav_gen_blocks_testing::constant("B_VESK_K", nat32())}),
      kav_gen_blocks_testing::memories({"B_VESK_m"}, KAV_ADT_BASIC_TYPE_BOOL()));
  return system("Sys", instance_list({e, b}), {});
}

/// The block Inc (in x : nat32, out y : nat32) whose body is y := x + 1.
inline KAV_DEFINITION inc_block() {
  using namespace kav_gen_blocks_testing;
  KAV_BLOCK_INOUT_PARAMETERS_LIST groups = KAV_ADT_BLOCK_INOUT_PARAMETERS_LIST(
      KAV_ADT_INOUT_INPUT_PARAMETERS(declaration_list({declaration({"x"}, nat32())})),
      KAV_ADT_BLOCK_INOUT_PARAMETERS_LIST(
          KAV_ADT_INOUT_OUTPUT_PARAMETERS(declarations({"y"}, nat32())),
          KAV_ADT_NIL_BLOCK_INOUT_PARAMETERS_LIST()));
  KAV_BLOCK_BODY body = KAV_ADT_BLOCK_BODY(
      contents(single(assign("y", binary("x", KAV_BINARY_OPERATOR_ADD, number("1"))))));
  return KAV_ADT_BLOCK_DEFINITION(KAV_ADT_BLOCK(
      id("Inc"), KAV_ADT_NIL_CONST_PARAMETERS(), KAV_ADT_BLOCK_INOUT_PARAMETERS(groups),
      KAV_ADT_BLOCK_NIL_COM_PARAMETERS(), body, 0, KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(),
      KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_STRING_LIST(), KAV_ADT_NIL_STRING_LIST()));
}

}  // namespace kav_gen_system_testing
