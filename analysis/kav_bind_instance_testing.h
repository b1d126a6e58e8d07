// Test support for instances binding: hand-built formal parameter groups,
// channel arguments of system instances, systems, blocks and programs, as the
// passes before instances binding leave them.
#pragma once

#include <initializer_list>
#include <vector>

#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

namespace kav_bind_instance_testing {

/// A variable binding number (1 modulo 3), as the variable pass gives them.
inline constexpr ADT_NAT kVariableNumber = 4;

/// A formal parameter group of the definition `definition_no`: the variables
/// named, all of type nat, with the channel the entity pass makes for them.
KAV_TYPE_PARAM formal_group(ADT_NAT definition_no, KAV_CHANNEL_KIND kind,
                            std::initializer_list<ADT_STRING> variables);
KAV_PARAM_LIST formal_groups(std::initializer_list<KAV_TYPE_PARAM> groups);

/// Basic arguments: a variable, "_" and "any nat".
KAV_BASIC_ARGUMENT variable_argument(ADT_STRING name);
KAV_BASIC_ARGUMENT unconnected_argument();
KAV_BASIC_ARGUMENT any_argument();

/// One written channel group: its direction, its arguments, and whether it was
/// written as a single argument (no "<" ">").
struct group {
  bool in;
  std::vector<KAV_BASIC_ARGUMENT> arguments;
  bool single = false;
};
/// The channel arguments of an instance from its groups in written order.
KAV_SYS_ARGUMENT_LIST groups(std::initializer_list<group> written);

/// One declaration `definition` (numbered `definition_no`) naming `instances`.
KAV_INSTANCE_DECLARATION declaration(ADT_STRING definition, ADT_NAT definition_no,
                                     std::initializer_list<ADT_STRING> instances);
KAV_INSTANCE_LIST declarations(std::initializer_list<KAV_INSTANCE_DECLARATION> items);

/// A network entry with in/out arguments (written "name (...)"); `written` is
/// the name as written, `instance` the name expansion gave it.
KAV_COM_BLOCK_INSTANCE inout_instance(ADT_STRING instance, ADT_STRING written,
                                      KAV_SYS_ARGUMENT_LIST arguments);
KAV_ENV_INSTANCE environment_instance(ADT_STRING instance, KAV_SYS_ARGUMENT_LIST arguments);
KAV_MEDIUM_INSTANCE medium_instance(ADT_STRING instance, KAV_SYS_ARGUMENT_LIST arguments);

/// A system numbered `no` with its declared instances, its network and its
/// in/out parameters as the entity pass stores them.
KAV_SYSTEM system(ADT_STRING name, ADT_NAT no, KAV_INSTANCE_LIST instances,
                  std::initializer_list<KAV_COM_BLOCK_INSTANCE> network,
                  std::initializer_list<KAV_ENV_INSTANCE> environments = {},
                  std::initializer_list<KAV_MEDIUM_INSTANCE> media = {},
                  KAV_STRING_LIST inactive = KAV_ADT_NIL_STRING_LIST(),
                  KAV_VAR_LIST parameters = KAV_ADT_NIL_VAR_LIST());
/// A block numbered `no` whose body does nothing.
KAV_BLOCK block(ADT_STRING name, ADT_NAT no);
/// An environment / a medium numbered `no` whose body does nothing.
KAV_ENVIRONMENT environment(ADT_STRING name, ADT_NAT no);
KAV_MEDIUM medium(ADT_STRING name, ADT_NAT no);

/// A root program with the definitions and the tables the entity pass fills.
KAV_PROGRAM program(std::initializer_list<KAV_DEFINITION> definitions, KAV_PARAM_LIST parameters,
                    std::initializer_list<KAV_TYPE_CALL> calls);

}  // namespace kav_bind_instance_testing
