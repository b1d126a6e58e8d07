// Test support for instances binding: the hand-built parameter groups,
// channel arguments, definitions and programs.
#include "analysis/kav_bind_instance_testing.h"

#include "model/kav_bind_helpers.h"
#include "model/kav_tree_testing.h"

namespace kav_bind_instance_testing {

using kav_tree_testing::id;
using kav_tree_testing::list_of;

namespace {

// Builds by hand the syntax trees that tests of instance binding start from. Small pieces are made
// first and handed upwards: basic arguments go into channel groups, groups into instances,
// instances into a system, and definitions with their formal parameter groups into a program.
// Nothing is shared between the functions except constant values; definitions, declarations and
// formal groups are tied together only by the numbers the caller passes, and these are not checked
// here. Lists are linked from the back, because each list node is built in front of an existing
// tail.
KAV_TYPE_VAR placeholder() {
  return kav_tree_testing::var("", KAV_ADT_BASIC_TYPE_BOOL());
}

// The common body of block(), environment() and medium(): no instances, no local variables and a
// single statement that does nothing.
KAV_BLOCK_MEDIUM_ENV_CONTENTS empty_contents() {
  return KAV_ADT_BLOCK_MEDIUM_ENV_CONTENTS(
      KAV_ADT_NIL_INSTANCE_LIST(), KAV_ADT_NIL_LOCAL_VARIABLES_LIST(),
      KAV_ADT_BASIC_STATEMENT(KAV_ADT_BASIC_NIL_STATEMENT(), 0), KAV_ADT_NIL_VAR_LIST());
}

}  // namespace

// The channel is made from the same variable list that goes into the parameter, so the two cannot
// disagree. The definition number is what links the group to its block, environment or medium, so
// it must equal the number given there.
KAV_TYPE_PARAM formal_group(ADT_NAT definition_no, KAV_CHANNEL_KIND kind,
                            std::initializer_list<ADT_STRING> variables) {
  std::vector<KAV_TYPE_VAR> vars;
  for (ADT_STRING name : variables)
    vars.push_back(kav_tree_testing::var(name, KAV_ADT_BASIC_TYPE_NAT()));
  KAV_VAR_LIST list = KAV_ADT_NIL_VAR_LIST();
  // For the names a and b the list is first (b), then (a, b), so the written order is kept.
  for (auto it = vars.rbegin(); it != vars.rend(); ++it) list = KAV_ADT_VAR_LIST(*it, list);
  KAV_TYPE_CHANNEL channel = nullptr;
  ADT_STRING names = nullptr;
  // Fills both channel and names; only the channel is needed for the parameter.
  KAV_COMPILE_KAV_BUILD_CHANNEL(list, 0, channel, names);
  return KAV_ADT_PARAM(channel, kind, list, definition_no, KAV_ADT_NIL_STRING_LIST());
}

KAV_PARAM_LIST formal_groups(std::initializer_list<KAV_TYPE_PARAM> groups) {
  return list_of(groups, KAV_ADT_PARAM_LIST, KAV_ADT_NIL_PARAM_LIST());
}

// Each variable made here has the same number, 4, so two arguments differ by name alone. A test
// that needs variables told apart by number cannot use this helper as it is.
KAV_BASIC_ARGUMENT variable_argument(ADT_STRING name) {
  return KAV_ADT_VAR_ARGUMENT(kav_tree_testing::variable(name, kVariableNumber), placeholder());
}

// Holds no variable at all, only the formal slot that the other basic arguments have too.
KAV_BASIC_ARGUMENT unconnected_argument() {
  return KAV_ADT_NIL_ARGUMENT(placeholder());
}

KAV_BASIC_ARGUMENT any_argument() {
  return KAV_ADT_ANY_TYPE_ARGUMENT(KAV_ADT_BASIC_TYPE_NAT(), placeholder());
}

// Walks the groups from last to first, as the tree has separate nodes for the last group and for
// one followed by others. For a group <a, b> in and then a single c out, the first step makes the
// closing single-out node with c, and the second puts the in node with (a, b) in front of it. The
// nil list set at the start is returned only when no group is written.
KAV_SYS_ARGUMENT_LIST groups(std::initializer_list<group> written) {
  std::vector<group> items(written);
  KAV_SYS_ARGUMENT_LIST result = KAV_ADT_NIL_SYS_ARGUMENT_LIST();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    // The walk is backwards, so its first step is the last written group. That group needs a
    // closing node, which holds the arguments itself and takes no tail.
    const bool last = it == items.rbegin();
    KAV_BASIC_ARGUMENT_LIST arguments = KAV_ADT_NIL_BASIC_ARGUMENT_LIST();
    for (auto arg = it->arguments.rbegin(); arg != it->arguments.rend(); ++arg)
      arguments = KAV_ADT_BASIC_ARGUMENT_LIST(*arg, arguments);
    if (it->single) {
      // A single group must hold at least one argument, since front() of an empty vector is
      // undefined. Arguments after the first are ignored.
      KAV_BASIC_ARGUMENT one = it->arguments.front();
      if (last) {
        result = it->in ? KAV_ADT_NIL_SINGLE_IN_SYS_ARGUMENT_LIST(one)
                        : KAV_ADT_NIL_SINGLE_OUT_SYS_ARGUMENT_LIST(one);
      } else {
        result = it->in ? KAV_ADT_SINGLE_IN_SYS_ARGUMENT_LIST(one, result)
                        : KAV_ADT_SINGLE_OUT_SYS_ARGUMENT_LIST(one, result);
      }
    } else if (last) {
      // Unlike a single group, this one may be empty; its node then holds the nil argument list.
      result = it->in ? KAV_ADT_NIL_IN_SYS_ARGUMENT_LIST(arguments)
                      : KAV_ADT_NIL_OUT_SYS_ARGUMENT_LIST(arguments);
    } else {
      result = it->in ? KAV_ADT_IN_SYS_ARGUMENT_LIST(arguments, result)
                      : KAV_ADT_OUT_SYS_ARGUMENT_LIST(arguments, result);
    }
  }
  return result;
}

// One declaration may name several instances of the same definition. The number is stored once on
// the declaration, not on each name, and must be the number of the definition meant.
KAV_INSTANCE_DECLARATION declaration(ADT_STRING definition, ADT_NAT definition_no,
                                     std::initializer_list<ADT_STRING> instances) {
  std::vector<KAV_INSTANCE_IDENTIFIER> names;
  for (ADT_STRING name : instances)
    names.push_back(KAV_ADT_INSTANCE_IDENTIFIER(id(name), 0, 0, 0, 0));
  KAV_INSTANCE_IDENTIFIER_LIST list = KAV_ADT_NIL_INSTANCE_IDENTIFIER_LIST();
  for (auto it = names.rbegin(); it != names.rend(); ++it)
    list = KAV_ADT_INSTANCE_IDENTIFIER_LIST(*it, list);
  return KAV_ADT_INSTANCE_DECLARATION(id(definition), KAV_ADT_NIL_CONST_ARGUMENTS(), list,
                                      definition_no, 0);
}

// With no items this is still a list node around a nil list, which is not the same node as the nil
// instance list used by empty_contents().
KAV_INSTANCE_LIST declarations(std::initializer_list<KAV_INSTANCE_DECLARATION> items) {
  return KAV_ADT_INSTANCE_LIST(
      list_of(items, KAV_ADT_INSTANCE_DECLARATION_LIST, KAV_ADT_NIL_INSTANCE_DECLARATION_LIST()));
}

// The expanded name comes first in the node and the written name last. Passing two different names
// gives an instance renamed by expansion; passing the same name twice gives an ordinary one.
KAV_COM_BLOCK_INSTANCE inout_instance(ADT_STRING instance, ADT_STRING written,
                                      KAV_SYS_ARGUMENT_LIST arguments) {
  return KAV_ADT_INOUT_BLOCK_INSTANCE(id(instance), KAV_ADT_NIL_CONST_ARGUMENTS(), arguments, 0, 0,
                                      id(written));
}

// Takes one name for both places, so an environment made here is never a renamed instance;
// medium_instance() does the same.
KAV_ENV_INSTANCE environment_instance(ADT_STRING instance, KAV_SYS_ARGUMENT_LIST arguments) {
  return KAV_ADT_ENV_INSTANCE(id(instance), KAV_ADT_NIL_CONST_ARGUMENTS(), arguments, 0, 0,
                              id(instance));
}

KAV_MEDIUM_INSTANCE medium_instance(ADT_STRING instance, KAV_SYS_ARGUMENT_LIST arguments) {
  return KAV_ADT_MEDIUM_INSTANCE(id(instance), KAV_ADT_NIL_CONST_ARGUMENTS(), arguments, 0, 0,
                                 id(instance));
}

KAV_SYSTEM system(ADT_STRING name, ADT_NAT no, KAV_INSTANCE_LIST instances,
                  std::initializer_list<KAV_COM_BLOCK_INSTANCE> network,
                  std::initializer_list<KAV_ENV_INSTANCE> environments,
                  std::initializer_list<KAV_MEDIUM_INSTANCE> media, KAV_STRING_LIST inactive,
                  KAV_VAR_LIST parameters) {
  // The absence of environments has its own node, so an empty list must not be wrapped in an
  // ordinary specification. The media below follow the same rule, while the network is always a
  // plain list, empty or not.
  KAV_ENV_SPEC env_spec = environments.size() == 0
                              ? KAV_ADT_NIL_ENV_SPEC()
                              : KAV_ADT_ENV_SPEC(list_of(environments, KAV_ADT_ENV_INSTANCE_LIST,
                                                         KAV_ADT_NIL_ENV_INSTANCE_LIST()));
  KAV_MEDIUM_SPEC medium_spec =
      media.size() == 0 ? KAV_ADT_NIL_MEDIUM_SPEC()
                        : KAV_ADT_MEDIUM_SPEC(list_of(media, KAV_ADT_MEDIUM_INSTANCE_LIST,
                                                      KAV_ADT_NIL_MEDIUM_INSTANCE_LIST()));
  KAV_SYSTEM_CONTENTS contents = KAV_ADT_SYSTEM_CONTENTS(
      instances, KAV_ADT_SYSTEM_TEMP_NIL_VARIABLES(),
      list_of(network, KAV_ADT_COM_BLOCK_INSTANCE_LIST, KAV_ADT_NIL_COM_BLOCK_INSTANCE_LIST()),
      env_spec, medium_spec);
  // A system without parameters also has its own node, chosen by the tag of the list. Otherwise
  // the variables go in beside a nil declaration list: only the collected variables are given, not
  // the declarations they were written in.
  KAV_SYSTEM_INOUT_PARAMETERS inout =
      parameters->tag == KAV_VAR_LIST_TAG
          ? KAV_ADT_SYSTEM_INOUT_PARAMETERS(KAV_ADT_SYSTEM_INOUT_PARAMETERS_LIST(
                KAV_ADT_NIL_VARIABLE_DECLARATION_LIST_NON_INIT(), parameters))
          : KAV_ADT_SYSTEM_NIL_INOUT_PARAMETERS();
  // The instance table of the system starts out nil, while the inactive names are stored just as
  // the caller gives them.
  return KAV_ADT_SYSTEM(id(name), KAV_ADT_NIL_CONST_PARAMETERS(), inout, contents, no,
                        KAV_ADT_NIL_INST_LIST(), inactive, 0);
}

// The block itself has no parameters. Its channels are given to a program as formal groups that
// carry the same number.
KAV_BLOCK block(ADT_STRING name, ADT_NAT no) {
  return KAV_ADT_BLOCK(id(name), KAV_ADT_NIL_CONST_PARAMETERS(),
                       KAV_ADT_BLOCK_NIL_INOUT_PARAMETERS(), KAV_ADT_BLOCK_NIL_COM_PARAMETERS(),
                       KAV_ADT_BLOCK_BODY(empty_contents()), no, KAV_ADT_NIL_INST_LIST(),
                       KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_STRING_LIST(),
                       KAV_ADT_NIL_STRING_LIST());
}

KAV_ENVIRONMENT environment(ADT_STRING name, ADT_NAT no) {
  return KAV_ADT_ENVIRONMENT(id(name), KAV_ADT_NIL_CONST_PARAMETERS(), KAV_ADT_NIL_ENV_PARAMETERS(),
                             empty_contents(), no, KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(),
                             KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_STRING_LIST());
}

// Differs from an environment in that the common body is wrapped once more, together with a nil
// list of short media.
KAV_MEDIUM medium(ADT_STRING name, ADT_NAT no) {
  return KAV_ADT_MEDIUM(id(name), KAV_ADT_NIL_CONST_PARAMETERS(),
                        KAV_ADT_MEDIUM_NIL_COM_PARAMETERS(),
                        KAV_ADT_MEDIUM_CONTENTS(empty_contents(), KAV_ADT_NIL_SHORT_MEDIUM_LIST()),
                        no, KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
                        KAV_ADT_NIL_STRING_LIST());
}

// Only the definitions, the formal parameters and the calls come from the caller; the other tables
// are nil. Six of the nil memory lists stand in a row and have the same type, so the compiler
// cannot tell if a list later put among them is in the wrong position.
KAV_PROGRAM program(std::initializer_list<KAV_DEFINITION> definitions, KAV_PARAM_LIST parameters,
                    std::initializer_list<KAV_TYPE_CALL> calls) {
  return KAV_ADT_PROGRAM(
      id("m"), KAV_ADT_NIL_PROGRAM_LIST(),
      list_of(definitions, KAV_ADT_DEFINITION_LIST, KAV_ADT_DEFINITION_NIL_LIST()),
      KAV_ADT_NIL_CHANNEL_LIST(), parameters, KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
      list_of(calls, KAV_ADT_CALL_LIST, KAV_ADT_NIL_CALL_LIST()), KAV_ADT_NIL_TYPE_LIST(),
      KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
      KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
      KAV_ADT_NIL_STRING_LIST(), "");
}

}  // namespace kav_bind_instance_testing
