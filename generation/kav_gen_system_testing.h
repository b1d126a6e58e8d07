// Test support for the Plom module and system processes: the worked system
// "Top" (block instances P and Q of "Inc" chained by gates u, v, w) as the
// analysis leaves it, and systems built from instance tables. Header only.
#pragma once

#include <initializer_list>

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

}  // namespace kav_gen_system_testing
