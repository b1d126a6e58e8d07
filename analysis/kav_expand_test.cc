// Tests of the expansion on hand-built trees: regrouping of each flat list with
// its messages, instance names and completed instance lists, the bodies of
// short media, and the walk orders (statements, imported programs).
#include "analysis/kav_expand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/kav_config.h"
#include "model/kav_tree_testing.h"
#include "runtime/kav_output.h"
#include "runtime/ostrel_except.h"

namespace {

using kav_tree_testing::output_capture;

// Identifiers of the main file: messages carry no file name.
constexpr ADT_STRING kMain = "m";

KAV_IDENTIFIER name(ADT_STRING lexeme, ADT_NAT line = 1) {
  return KAV_ADT_IDENTIFIER(lexeme, kMain, line);
}

KAV_VARIABLE var(ADT_STRING lexeme, ADT_NAT line = 1) {
  return KAV_ADT_VARIABLE(name(lexeme, line), 0);
}

// All names of one list share one line. The list is consed from the back, so {"a", "b"} gives a
// list that starts with a.
KAV_VARIABLE_LIST vars(std::initializer_list<ADT_STRING> lexemes, ADT_NAT line = 1) {
  std::vector<KAV_VARIABLE> items;
  for (ADT_STRING lexeme : lexemes) items.push_back(var(lexeme, line));
  KAV_VARIABLE_LIST list = KAV_ADT_NIL_VARIABLE_LIST();
  for (auto it = items.rbegin(); it != items.rend(); ++it) list = KAV_ADT_VARIABLE_LIST(*it, list);
  return list;
}

// Wraps the constant in a basic, a unary and a binary level. The declaration renderer and
// buffers_of walk down these same levels without testing the tags on the way, so the nesting here
// and the paths there have to change together.
KAV_EXPRESSION integer(ADT_STRING text) {
  return KAV_ADT_NIL_BINARY_EXPRESSION(
      KAV_ADT_UNARY_BASIC_EXPRESSION(KAV_ADT_BASIC_EXPRESSION_CONST(
          KAV_ADT_INTEGER_LITERAL_CONSTANT(text, kMain, 1), KAV_ADT_BASIC_TYPE_BOOL())));
}

// A null `initial` gives the nil initialization, which the renderer shows by leaving out "=init";
// any other text becomes an integer constant. The line goes to the variables, and that is where
// the messages about a missing mode take it from.
KAV_VARIABLE_DECLARATION decl(std::initializer_list<ADT_STRING> names, KAV_TYPE type,
                              ADT_STRING initial = nullptr, ADT_NAT line = 1) {
  return KAV_ADT_VARIABLE_DECLARATION(vars(names, line), type,
                                      initial == nullptr
                                          ? KAV_ADT_NIL_OPT_INITIALIZATION()
                                          : KAV_ADT_OPT_INITIALIZATION(integer(initial)));
}

KAV_VARIABLE_DECLARATION_NON_INIT plain(std::initializer_list<ADT_STRING> names, KAV_TYPE type,
                                        ADT_NAT line = 1) {
  return KAV_ADT_VARIABLE_DECLARATION_NON_INIT(vars(names, line), type);
}

// ---------------------------------------------------------------- rendering
// Grouped lists as short texts: groups " | ", declarations "; ", a
// declaration "a,b:type" with "=init" when it has one.

std::string text_of(KAV_VARIABLE_LIST list) {
  // The comma is written when the text is already non-empty, so this relies on names that are not
  // empty.
  std::string text;
  for (; list->tag == KAV_VARIABLE_LIST_TAG; list = list->VARIABLE_LIST.tail) {
    if (!text.empty()) text += ",";
    text += list->VARIABLE_LIST.head->identifier->lexeme;
  }
  return text;
}

std::string text_of(KAV_VARIABLE_DECLARATION_LIST list) {
  std::string text;
  for (; list->tag == KAV_CONS_VARIABLE_DECLARATION_LIST_TAG;
       list = list->CONS_VARIABLE_DECLARATION_LIST.tail) {
    KAV_VARIABLE_DECLARATION d = list->CONS_VARIABLE_DECLARATION_LIST.head;
    if (!text.empty()) text += "; ";
    text += text_of(d->variables) + ":" + KAV_COMPILE_KAV_GET_TYPE_NAME(d->type);
    // Only a declaration with an initial value gets the "=" part, which is how the tests see that
    // an output lost its value: "a:int=1" goes in and "a:int" comes out. The path below assumes
    // the expression shape that `integer` builds.
    if (d->initialization->tag == KAV_OPT_INITIALIZATION_TAG) {
      text += "=";
      text += d->initialization->OPT_INITIALIZATION.expression->NIL_BINARY_EXPRESSION.right
                  ->UNARY_BASIC_EXPRESSION.basic->BASIC_EXPRESSION_CONST.constant->INTEGER.text;
    }
  }
  return text;
}

std::string text_of(KAV_VARIABLE_DECLARATION_LIST_NON_INIT list) {
  std::string text;
  for (; list->tag == KAV_VARIABLE_DECLARATION_LIST_NON_INIT_TAG;
       list = list->VARIABLE_DECLARATION_LIST_NON_INIT.tail) {
    KAV_VARIABLE_DECLARATION_NON_INIT d = list->VARIABLE_DECLARATION_LIST_NON_INIT.head;
    if (!text.empty()) text += "; ";
    text += text_of(d->variables) + ":" + KAV_COMPILE_KAV_GET_TYPE_NAME(d->type);
  }
  return text;
}

// Relies on every group text being non-empty. The callers ensure that with a prefix such as "in "
// or "send ", so even a group without declarations still shows up in the result.
void add_group(std::string& text, const std::string& group) {
  if (!text.empty()) text += " | ";
  text += group;
}

// Two kinds of group are told apart by one test: whatever is not a receive group is read as a send
// group.
std::string text_of(KAV_COM_PARAMETERS group) {
  if (group->tag == KAV_COM_RECEIVE_PARAMETERS_TAG) {
    return "receive " + text_of(group->COM_RECEIVE_PARAMETERS.receive->declarations);
  }
  return "send " + text_of(group->COM_SEND_PARAMETERS.send->declarations);
}

std::string text_of(KAV_BLOCK_INOUT_PARAMETERS_LIST list) {
  std::string text;
  for (; list->tag == KAV_BLOCK_INOUT_PARAMETERS_LIST_TAG;
       list = list->BLOCK_INOUT_PARAMETERS_LIST.rest) {
    KAV_INOUT_PARAMETERS group = list->BLOCK_INOUT_PARAMETERS_LIST.group;
    add_group(text, group->tag == KAV_INOUT_INPUT_PARAMETERS_TAG
                        ? "in " + text_of(group->INOUT_INPUT_PARAMETERS.declarations)
                        : "out " + text_of(group->INOUT_OUTPUT_PARAMETERS.declarations));
  }
  // The loop stops at the first node that is not a group. A flat item left in the list would stop
  // it early and merely shorten the text, so the end has to be checked to be the real nil.
  EXPECT_EQ(list->tag, KAV_NIL_BLOCK_INOUT_PARAMETERS_LIST_TAG);
  return text;
}

std::string text_of(KAV_BLOCK_COM_PARAMETERS_LIST list) {
  std::string text;
  for (; list->tag == KAV_BLOCK_COM_PARAMETERS_LIST_TAG;
       list = list->BLOCK_COM_PARAMETERS_LIST.rest) {
    add_group(text, text_of(list->BLOCK_COM_PARAMETERS_LIST.group));
  }
  EXPECT_EQ(list->tag, KAV_NIL_BLOCK_COM_PARAMETERS_LIST_TAG);
  return text;
}

std::string text_of(KAV_MEDIUM_COM_PARAMETERS_LIST list) {
  std::string text;
  for (; list->tag == KAV_MEDIUM_COM_PARAMETERS_LIST_TAG;
       list = list->MEDIUM_COM_PARAMETERS_LIST.rest) {
    EXPECT_STREQ(list->MEDIUM_COM_PARAMETERS_LIST.gate_declaration, "");
    add_group(text, text_of(list->MEDIUM_COM_PARAMETERS_LIST.group));
  }
  EXPECT_EQ(list->tag, KAV_NIL_MEDIUM_COM_PARAMETERS_LIST_TAG);
  return text;
}

std::string text_of(KAV_ENV_PARAMETERS_LIST list) {
  std::string text;
  // An environment list mixes two kinds of node, each with its own `rest` field, so the step to
  // the next node depends on the tag. The loop ends at the first node of neither kind, and the
  // check after it demands that this is the nil.
  for (;;) {
    if (list->tag == KAV_ENV_INOUT_PARAMETERS_LIST_TAG) {
      KAV_INOUT_PARAMETERS_NON_INIT group = list->ENV_INOUT_PARAMETERS_LIST.group;
      add_group(text, (group->tag == KAV_INOUT_INPUT_PARAMETERS_NON_INIT_TAG ? "in " : "out ") +
                          text_of(group->INOUT_INPUT_PARAMETERS_NON_INIT.declarations));
      list = list->ENV_INOUT_PARAMETERS_LIST.rest;
    } else if (list->tag == KAV_ENV_ACTIVE_PARAMETERS_LIST_TAG) {
      add_group(text, "block " + text_of(list->ENV_ACTIVE_PARAMETERS_LIST.group->variables));
      list = list->ENV_ACTIVE_PARAMETERS_LIST.rest;
    } else {
      break;
    }
  }
  EXPECT_EQ(list->tag, KAV_NIL_ENV_PARAMETERS_LIST_TAG);
  return text;
}

// An instance list: declarations ", "; "+" marks a computed one, "{}" one
// with constant arguments, "*" a name marked used.
std::string text_of(KAV_INSTANCE_LIST list) {
  // Told apart from a list that is present but has no declarations, which would render as an empty
  // text.
  if (list->tag == KAV_NIL_INSTANCE_LIST_TAG) return "absent";
  std::string text;
  for (KAV_INSTANCE_DECLARATION_LIST it = list->INSTANCE_LIST.declarations;
       it->tag == KAV_INSTANCE_DECLARATION_LIST_TAG; it = it->INSTANCE_DECLARATION_LIST.tail) {
    KAV_INSTANCE_DECLARATION d = it->INSTANCE_DECLARATION_LIST.head;
    if (!text.empty()) text += ", ";
    if (d->flag == 1) text += "+";
    text += d->name->lexeme;
    if (d->const_arguments->tag == KAV_CONST_ARGUMENTS_TAG) text += "{}";
    text += " as ";
    // The text already holds the definition name here, so testing it for emptiness, as the other
    // renderers do, could not tell the first name from the later ones.
    bool first = true;
    for (KAV_INSTANCE_IDENTIFIER_LIST names = d->instance_names;
         names->tag == KAV_INSTANCE_IDENTIFIER_LIST_TAG;
         names = names->INSTANCE_IDENTIFIER_LIST.tail) {
      if (!first) text += ";";
      first = false;
      text += names->INSTANCE_IDENTIFIER_LIST.head->name->lexeme;
      if (names->INSTANCE_IDENTIFIER_LIST.head->used == 1) text += "*";
    }
  }
  return text;
}

// ------------------------------------------------------------------ builders

KAV_BLOCK_INOUT_PARAMETERS_LIST inout_list(
    std::initializer_list<std::pair<KAV_PARAMETER_MODE, KAV_VARIABLE_DECLARATION>> items) {
  // Builds the flat form that comes before regrouping: one node per declaration, each with its own
  // mode, and mode NONE where the source continues the group before it. The items are consed from
  // the back, so they stay in the order written.
  KAV_BLOCK_INOUT_PARAMETERS_LIST list = KAV_ADT_NIL_BLOCK_INOUT_PARAMETERS_LIST();
  for (auto it = std::rbegin(items); it != std::rend(items); ++it) {
    list = KAV_ADT_FLAT_BLOCK_INOUT_PARAMETERS_LIST(it->second, list, it->first);
  }
  return list;
}

// Takes the same pairs as medium_list, so one table of items can be run through both the block and
// the medium regrouping and the two results compared with the same text.
KAV_BLOCK_COM_PARAMETERS_LIST com_list(
    std::initializer_list<std::pair<KAV_PARAMETER_MODE, KAV_VARIABLE_DECLARATION_NON_INIT>> items) {
  KAV_BLOCK_COM_PARAMETERS_LIST list = KAV_ADT_NIL_BLOCK_COM_PARAMETERS_LIST();
  for (auto it = std::rbegin(items); it != std::rend(items); ++it) {
    list = KAV_ADT_FLAT_BLOCK_COM_PARAMETERS_LIST(it->second, list, it->first);
  }
  return list;
}

KAV_MEDIUM_COM_PARAMETERS_LIST medium_list(
    std::initializer_list<std::pair<KAV_PARAMETER_MODE, KAV_VARIABLE_DECLARATION_NON_INIT>> items) {
  KAV_MEDIUM_COM_PARAMETERS_LIST list = KAV_ADT_NIL_MEDIUM_COM_PARAMETERS_LIST();
  for (auto it = std::rbegin(items); it != std::rend(items); ++it) {
    list = KAV_ADT_FLAT_MEDIUM_COM_PARAMETERS_LIST(it->second, list, it->first);
  }
  return list;
}

// An environment item: a variable with its mode, or a type (variable null).
struct env_item {
  // Decides the kind of item: env_list builds a type node when this is null and a variable node
  // otherwise. `type` is read only in the first case and `mode` only in the second.
  ADT_STRING variable;
  KAV_PARAMETER_MODE mode;
  KAV_TYPE type;
};
env_item env_var(ADT_STRING variable, KAV_PARAMETER_MODE mode) {
  return {variable, mode, nullptr};
}
// The mode is there only to complete the item; env_list does not pass it on for a type.
env_item env_type(KAV_TYPE type) {
  return {nullptr, KAV_PARAMETER_MODE_NONE, type};
}

// Variables and types alternate in one flat list, because an environment gives a type after the
// variables it applies to. The order of the items is therefore part of the input: moving a type
// changes which variables it covers.
KAV_ENV_PARAMETERS_LIST env_list(std::initializer_list<env_item> items) {
  KAV_ENV_PARAMETERS_LIST list = KAV_ADT_NIL_ENV_PARAMETERS_LIST();
  for (auto it = std::rbegin(items); it != std::rend(items); ++it) {
    list = it->variable == nullptr
               ? KAV_ADT_FLAT_ENV_TYPE_PARAMETERS_LIST(it->type, list)
               : KAV_ADT_FLAT_ENV_PARAMETERS_LIST(var(it->variable), list, it->mode);
  }
  return list;
}

KAV_TYPE_VAR blank() {
  return KAV_ADT_VAR("", KAV_ADT_BASIC_TYPE_BOOL(), KAV_ADT_NIL_OPT_INITIALIZATION());
}

KAV_CONST_ARGUMENTS no_arguments() {
  return KAV_ADT_NIL_CONST_ARGUMENTS();
}
// One constant argument, the integer 2. The instance renderer looks only at whether arguments
// exist and shows them as "{}", so the value itself plays no part in the expected texts.
KAV_CONST_ARGUMENTS some_arguments() {
  return KAV_ADT_CONST_ARGUMENTS(KAV_ADT_ARGUMENT_LIST(KAV_ADT_IN_ARGUMENT(integer("2"), blank()),
                                                       KAV_ADT_NIL_ARGUMENT_LIST()));
}

// A declaration as written in the source: its computed flag is 0, so it renders without "+", and
// every name starts unmarked, so a "*" in a result was set by the expansion. Null `arguments`
// means none.
KAV_INSTANCE_DECLARATION alias(ADT_STRING definition, std::initializer_list<ADT_STRING> names,
                               KAV_CONST_ARGUMENTS arguments = nullptr) {
  KAV_INSTANCE_IDENTIFIER_LIST list = KAV_ADT_NIL_INSTANCE_IDENTIFIER_LIST();
  std::vector<ADT_STRING> order(names);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    list =
        KAV_ADT_INSTANCE_IDENTIFIER_LIST(KAV_ADT_INSTANCE_IDENTIFIER(name(*it), 0, 0, 0, 0), list);
  }
  return KAV_ADT_INSTANCE_DECLARATION(
      name(definition), arguments == nullptr ? no_arguments() : arguments, list, 0, 0);
}

// No declarations gives the nil instance list, not an instance list with nothing in it; that is
// the input a scope without aliases has, and it renders as "absent" when nothing is added.
KAV_INSTANCE_LIST aliases(std::initializer_list<KAV_INSTANCE_DECLARATION> declarations) {
  if (declarations.size() == 0) return KAV_ADT_NIL_INSTANCE_LIST();
  return KAV_ADT_INSTANCE_LIST(kav_tree_testing::list_of(
      declarations, KAV_ADT_INSTANCE_DECLARATION_LIST, KAV_ADT_NIL_INSTANCE_DECLARATION_LIST()));
}

struct reference {
  ADT_STRING lexeme;
  ADT_NAT line;
  bool with_arguments = false;
};

// The same identifier node is stored as the final name and as the written one. Expansion replaces
// the first and leaves the second, so comparing the two pointers afterwards shows whether the
// reference was renamed.
KAV_COM_BLOCK_INSTANCE block_instance(const reference& r) {
  KAV_IDENTIFIER written = name(r.lexeme, r.line);
  return KAV_ADT_INOUT_BLOCK_INSTANCE(
      written, r.with_arguments ? some_arguments() : no_arguments(),
      KAV_ADT_NIL_SINGLE_IN_SYS_ARGUMENT_LIST(KAV_ADT_NIL_ARGUMENT(blank())), 0, 0, written);
}

// Builds system contents from references in source order. `with_arguments` counts only for blocks;
// environments and media get no constant arguments whatever it says. An empty environment or media
// list gives the nil spec instead of a spec without instances.
KAV_SYSTEM_CONTENTS system_contents(KAV_INSTANCE_LIST instances,
                                    std::initializer_list<reference> blocks,
                                    std::initializer_list<reference> environments = {},
                                    std::initializer_list<reference> media = {}) {
  std::vector<KAV_COM_BLOCK_INSTANCE> network;
  for (const reference& r : blocks) network.push_back(block_instance(r));
  KAV_COM_BLOCK_INSTANCE_LIST list = KAV_ADT_NIL_COM_BLOCK_INSTANCE_LIST();
  for (auto it = network.rbegin(); it != network.rend(); ++it)
    list = KAV_ADT_COM_BLOCK_INSTANCE_LIST(*it, list);
  KAV_ENV_SPEC env = KAV_ADT_NIL_ENV_SPEC();
  if (environments.size() != 0) {
    KAV_ENV_INSTANCE_LIST items = KAV_ADT_NIL_ENV_INSTANCE_LIST();
    for (auto it = std::rbegin(environments); it != std::rend(environments); ++it) {
      KAV_IDENTIFIER written = name(it->lexeme, it->line);
      items = KAV_ADT_ENV_INSTANCE_LIST(
          KAV_ADT_ENV_INSTANCE(
              written, no_arguments(),
              KAV_ADT_NIL_SINGLE_IN_SYS_ARGUMENT_LIST(KAV_ADT_NIL_ARGUMENT(blank())), 0, 0,
              written),
          items);
    }
    env = KAV_ADT_ENV_SPEC(items);
  }
  KAV_MEDIUM_SPEC med = KAV_ADT_NIL_MEDIUM_SPEC();
  if (media.size() != 0) {
    KAV_MEDIUM_INSTANCE_LIST items = KAV_ADT_NIL_MEDIUM_INSTANCE_LIST();
    for (auto it = std::rbegin(media); it != std::rend(media); ++it) {
      KAV_IDENTIFIER written = name(it->lexeme, it->line);
      items = KAV_ADT_MEDIUM_INSTANCE_LIST(
          KAV_ADT_MEDIUM_INSTANCE(
              written, no_arguments(),
              KAV_ADT_NIL_SINGLE_IN_SYS_ARGUMENT_LIST(KAV_ADT_NIL_ARGUMENT(blank())), 0, 0,
              written),
          items);
    }
    med = KAV_ADT_MEDIUM_SPEC(items);
  }
  return KAV_ADT_SYSTEM_CONTENTS(instances, KAV_ADT_SYSTEM_TEMP_NIL_VARIABLES(), list, env, med);
}

KAV_SYSTEM system_of(KAV_SYSTEM_CONTENTS contents) {
  return KAV_ADT_SYSTEM(name("S"), KAV_ADT_NIL_CONST_PARAMETERS(),
                        KAV_ADT_SYSTEM_NIL_INOUT_PARAMETERS(), contents, 0, KAV_ADT_NIL_INST_LIST(),
                        KAV_ADT_NIL_STRING_LIST(), 0);
}

// Final names of the network, environment and medium instances, in order,
// each with the name as written after "/" when it differs.
std::vector<std::string> instance_names(KAV_SYSTEM_CONTENTS contents) {
  std::vector<std::string> names;
  // Compares nodes and not texts, so any replaced name is shown with its written form, such as
  // "f1120/f1", while a reference that kept its declared name shows just "f1".
  auto add = [&names](KAV_IDENTIFIER final_name, KAV_IDENTIFIER written) {
    std::string text = final_name->lexeme.get();
    if (final_name != written) text += std::string("/") + written->lexeme;
    names.push_back(text);
  };
  for (KAV_COM_BLOCK_INSTANCE_LIST it = contents->network;
       it->tag == KAV_COM_BLOCK_INSTANCE_LIST_TAG; it = it->COM_BLOCK_INSTANCE_LIST.tail) {
    KAV_COM_BLOCK_INSTANCE i = it->COM_BLOCK_INSTANCE_LIST.head;
    // Reads the in/out form without testing the tag, so this helper suits only networks made by
    // block_instance; the test of the other block forms reads their fields itself.
    add(i->INOUT_BLOCK_INSTANCE.instance, i->INOUT_BLOCK_INSTANCE.reference);
  }
  if (contents->environments->tag == KAV_ENV_SPEC_TAG) {
    for (auto it = contents->environments->ENV_SPEC.instances; it->tag == KAV_ENV_INSTANCE_LIST_TAG;
         it = it->ENV_INSTANCE_LIST.tail) {
      add(it->ENV_INSTANCE_LIST.head->instance, it->ENV_INSTANCE_LIST.head->reference);
    }
  }
  if (contents->media->tag == KAV_MEDIUM_SPEC_TAG) {
    for (auto it = contents->media->MEDIUM_SPEC.instances; it->tag == KAV_MEDIUM_INSTANCE_LIST_TAG;
         it = it->MEDIUM_INSTANCE_LIST.tail) {
      add(it->MEDIUM_INSTANCE_LIST.head->instance, it->MEDIUM_INSTANCE_LIST.head->reference);
    }
  }
  return names;
}

// The exact layout of a message with a position: the text goes on its own line after eight spaces,
// and a blank line ends it. Expected outputs are plain concatenations of these, so they fix the
// order of the messages as well as their wording.
std::string error_at(ADT_NAT line, const std::string& text) {
  return "** error at line " + std::to_string(line) + "\n        " + text + "\n\n";
}

// Internal errors carry no line, only a number. The number is different for each list and case, so
// it tells which regrouping raised it.
std::string internal_error(ADT_NAT number) {
  return "** error \n        internal error #" + std::to_string(number) + "\n\n";
}

// Shared set-up for the tests. The error counter is not assumed to start at zero: its value is
// noted before each test, and errors() returns the difference, so a test counts only the errors
// raised since its own set-up.
class Expansion : public ::testing::Test {
 protected:
  void SetUp() override {
    OSTREL_INIT();
    errors_before_ = KAV_ERRORS();
  }
  int errors_before_ = 0;
  int errors() const { return KAV_ERRORS() - errors_before_; }
};

// ------------------------------------------------------------------ regrouping

TEST_F(Expansion, BlockInoutGroupsInSourceOrderWithTheirFollowers) {
  // A declaration without a mode joins the group opened before it: b and c follow a into "in", e
  // follows d into "out". A declaration with a mode opens a new group even when the mode repeats,
  // so f and g stay in two "in" groups. The initial value 1 survives because its group is an
  // input.
  output_capture out;
  KAV_TYPE int_type = KAV_ADT_BASIC_TYPE_INT();
  KAV_BLOCK_INOUT_PARAMETERS_LIST grouped =
      KAV_COMPILE_KAV_EXPAND_BLOCK_INOUT_PARAMETERS_LIST(inout_list({
          {KAV_PARAMETER_MODE_IN, decl({"a"}, int_type)},
          {KAV_PARAMETER_MODE_NONE, decl({"b", "c"}, KAV_ADT_BASIC_TYPE_BOOL(), "1")},
          {KAV_PARAMETER_MODE_OUT, decl({"d"}, int_type)},
          {KAV_PARAMETER_MODE_NONE, decl({"e"}, KAV_ADT_BASIC_TYPE_NAT())},
          {KAV_PARAMETER_MODE_IN, decl({"f"}, int_type)},
          {KAV_PARAMETER_MODE_IN, decl({"g"}, int_type)},
      }));
  EXPECT_EQ(text_of(grouped), "in a:int; b,c:bool=1 | out d:int; e:nat | in f:int | in g:int");
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(errors(), 0);
}

// Both a and b lose their values, b because it inherits the output mode from a. Each loss is
// reported on its own, so there are two internal errors 52, and these count as errors too. The
// input c keeps its 3.
TEST_F(Expansion, OutputDeclarationsLoseTheirInitialValueLaterGroupsFirst) {
  output_capture out;
  KAV_TYPE int_type = KAV_ADT_BASIC_TYPE_INT();
  KAV_BLOCK_INOUT_PARAMETERS_LIST grouped =
      KAV_COMPILE_KAV_EXPAND_BLOCK_INOUT_PARAMETERS_LIST(inout_list({
          {KAV_PARAMETER_MODE_OUT, decl({"a"}, int_type, "1")},
          {KAV_PARAMETER_MODE_NONE, decl({"b"}, int_type, "2")},
          {KAV_PARAMETER_MODE_IN, decl({"c"}, int_type, "3")},
      }));
  EXPECT_EQ(text_of(grouped), "out a:int; b:int | in c:int=3");
  EXPECT_EQ(out.text(), internal_error(52) + internal_error(52));
  EXPECT_EQ(errors(), 2);
}

TEST_F(Expansion, LeadingDeclarationsWithoutModeAreReportedAndDropped) {
  output_capture out;
  KAV_TYPE nat = KAV_ADT_BASIC_TYPE_NAT();
  KAV_BLOCK_INOUT_PARAMETERS_LIST inout =
      KAV_COMPILE_KAV_EXPAND_BLOCK_INOUT_PARAMETERS_LIST(inout_list({
          {KAV_PARAMETER_MODE_NONE, decl({"x", "y"}, nat, nullptr, 3)},
          {KAV_PARAMETER_MODE_NONE, decl({"z"}, nat, nullptr, 4)},
          {KAV_PARAMETER_MODE_IN, decl({"w"}, nat, nullptr, 5)},
      }));
  KAV_BLOCK_COM_PARAMETERS_LIST com = KAV_COMPILE_KAV_EXPAND_BLOCK_COM_PARAMETERS_LIST(
      com_list({{KAV_PARAMETER_MODE_NONE, plain({"r"}, nat, 6)},
                {KAV_PARAMETER_MODE_SEND, plain({"s"}, nat, 7)}}));
  KAV_MEDIUM_COM_PARAMETERS_LIST medium = KAV_COMPILE_KAV_EXPAND_MEDIUM_COM_PARAMETERS_LIST_PARAM(
      medium_list({{KAV_PARAMETER_MODE_NONE, plain({"q"}, nat, 8)}}));
  EXPECT_EQ(text_of(inout), "in w:nat");
  EXPECT_EQ(text_of(com), "send s:nat");
  EXPECT_EQ(text_of(medium), "");
  EXPECT_EQ(out.text(), error_at(3, "missing mode for parameter x") +
                            error_at(3, "missing mode for parameter y") +
                            error_at(4, "missing mode for parameter z") +
                            error_at(6, "missing mode for parameter r") +
                            error_at(8, "missing mode for parameter q"));
  EXPECT_EQ(errors(), 5);
}

TEST_F(Expansion, CommunicationGroupsOfBlocksAndMedia) {
  output_capture out;
  KAV_TYPE int_type = KAV_ADT_BASIC_TYPE_INT();
  // One set of pairs serves both kinds of list, so blocks and media are held to the same grouping.
  // The two sends in a row stay apart, and f joins the second one because that is the nearest mode
  // before it.
  auto items = {
      std::pair{KAV_PARAMETER_MODE_RECEIVE, plain({"a", "b"}, int_type)},
      std::pair{KAV_PARAMETER_MODE_NONE, plain({"c"}, KAV_ADT_BASIC_TYPE_CHARACTER())},
      std::pair{KAV_PARAMETER_MODE_SEND, plain({"d"}, int_type)},
      std::pair{KAV_PARAMETER_MODE_SEND, plain({"e"}, int_type)},
      std::pair{KAV_PARAMETER_MODE_NONE, plain({"f"}, int_type)},
  };
  EXPECT_EQ(text_of(KAV_COMPILE_KAV_EXPAND_BLOCK_COM_PARAMETERS_LIST(com_list(items))),
            "receive a,b:int; c:char | send d:int | send e:int; f:int");
  EXPECT_EQ(text_of(KAV_COMPILE_KAV_EXPAND_MEDIUM_COM_PARAMETERS_LIST_PARAM(medium_list(items))),
            "receive a,b:int; c:char | send d:int | send e:int; f:int");
  EXPECT_EQ(out.text(), "");
}

TEST_F(Expansion, ModesAListNeverHoldsAreInternalErrorsAndSkipped) {
  KAV_TYPE t = KAV_ADT_BASIC_TYPE_INT();
  struct row {
    // The other columns hold the internal error expected from each kind of list for this mode; 0
    // means that the list accepts the mode, so that check is skipped.
    KAV_PARAMETER_MODE mode;
    ADT_NAT inout, com, medium, env;
  };
  const row rows[] = {
      {KAV_PARAMETER_MODE_IN, 0, 34, 48, 0},      {KAV_PARAMETER_MODE_OUT, 0, 36, 49, 0},
      {KAV_PARAMETER_MODE_RECEIVE, 22, 0, 0, 40}, {KAV_PARAMETER_MODE_SEND, 23, 0, 0, 41},
      {KAV_PARAMETER_MODE_ACTIVE, 24, 37, 50, 0},
  };
  for (const row& r : rows) {
    // Adds the mode to any failure below, since all rows run through the same checks.
    SCOPED_TRACE(r.mode);
    if (r.inout != 0) {
      output_capture out;
      KAV_BLOCK_INOUT_PARAMETERS_LIST grouped = KAV_COMPILE_KAV_EXPAND_BLOCK_INOUT_PARAMETERS_LIST(
          inout_list({{r.mode, decl({"a"}, t)}, {KAV_PARAMETER_MODE_IN, decl({"b"}, t)}}));
      EXPECT_EQ(text_of(grouped), "in b:int");
      EXPECT_EQ(out.text(), internal_error(r.inout));
    }
    // `com` and `medium` are zero in the same rows, so one test covers both. The block list is
    // expanded first, which puts its number first in the output: mode IN gives 34 and then 48.
    if (r.com != 0) {
      output_capture out;
      EXPECT_EQ(text_of(KAV_COMPILE_KAV_EXPAND_BLOCK_COM_PARAMETERS_LIST(com_list(
                    {{r.mode, plain({"a"}, t)}, {KAV_PARAMETER_MODE_SEND, plain({"b"}, t)}}))),
                "send b:int");
      EXPECT_EQ(text_of(KAV_COMPILE_KAV_EXPAND_MEDIUM_COM_PARAMETERS_LIST_PARAM(medium_list(
                    {{r.mode, plain({"a"}, t)}, {KAV_PARAMETER_MODE_SEND, plain({"b"}, t)}}))),
                "send b:int");
      EXPECT_EQ(out.text(), internal_error(r.com) + internal_error(r.medium));
    }
    // The type at the end reaches b alone: a is skipped because of its mode, and the rest of the
    // list is still regrouped, giving "in b:int" with a single message.
    if (r.env != 0) {
      output_capture out;
      KAV_ENV_PARAMETERS_LIST grouped = KAV_COMPILE_KAV_EXPAND_ENV_PARAMETERS_LIST(
          env_list({env_var("a", r.mode), env_var("b", KAV_PARAMETER_MODE_IN), env_type(t)}),
          name("E"));
      EXPECT_EQ(text_of(grouped), "in b:int");
      EXPECT_EQ(out.text(), internal_error(r.env));
    }
  }
}

// Regrouping expects flat items, so a node that is already a group is reported and dropped while
// the flat items after it are still handled: behind the first group, a comes out as "in a:int".
// Each kind of group in each list has its own number.
TEST_F(Expansion, ListsAlreadyGroupedAreInternalErrors) {
  output_capture out;
  KAV_TYPE t = KAV_ADT_BASIC_TYPE_INT();
  KAV_BLOCK_INOUT_PARAMETERS_LIST inout = KAV_ADT_BLOCK_INOUT_PARAMETERS_LIST(
      KAV_ADT_INOUT_INPUT_PARAMETERS(KAV_ADT_NIL_VARIABLE_DECLARATION_LIST()),
      inout_list({{KAV_PARAMETER_MODE_IN, decl({"a"}, t)}}));
  EXPECT_EQ(text_of(KAV_COMPILE_KAV_EXPAND_BLOCK_INOUT_PARAMETERS_LIST(inout)), "in a:int");
  KAV_COM_PARAMETERS send = KAV_ADT_COM_SEND_PARAMETERS(
      KAV_ADT_SEND_PARAMETERS(KAV_ADT_NIL_VARIABLE_DECLARATION_LIST_NON_INIT(), 0));
  KAV_COMPILE_KAV_EXPAND_BLOCK_COM_PARAMETERS_LIST(
      KAV_ADT_BLOCK_COM_PARAMETERS_LIST(send, KAV_ADT_NIL_BLOCK_COM_PARAMETERS_LIST()));
  KAV_COMPILE_KAV_EXPAND_MEDIUM_COM_PARAMETERS_LIST_PARAM(
      KAV_ADT_MEDIUM_COM_PARAMETERS_LIST(send, KAV_ADT_NIL_MEDIUM_COM_PARAMETERS_LIST(), ""));
  KAV_COMPILE_KAV_EXPAND_ENV_PARAMETERS_LIST(
      KAV_ADT_ENV_INOUT_PARAMETERS_LIST(
          KAV_ADT_INOUT_INPUT_PARAMETERS_NON_INIT(KAV_ADT_NIL_VARIABLE_DECLARATION_LIST_NON_INIT(),
                                                  0),
          KAV_ADT_ENV_ACTIVE_PARAMETERS_LIST(KAV_ADT_ACTIVE_PARAMETERS(vars({"k"}), 0),
                                             KAV_ADT_NIL_ENV_PARAMETERS_LIST(), ""),
          ""),
      name("E"));
  // The environment list is taken from its last item.
  EXPECT_EQ(out.text(), internal_error(21) + internal_error(25) + internal_error(47) +
                            internal_error(39) + internal_error(38));
}

// A type covers the variables between it and the type before it: T1 covers a and b, T2 covers c
// alone. Since c has no mode, it stays in the "in" group next to a and b in spite of its other
// type. Block parameters take no type, and each gets a group of its own: l inherits the mode from
// k but is not merged with it.
TEST_F(Expansion, EnvironmentTypesApplyToTheVariablesBeforeThem) {
  output_capture out;
  KAV_TYPE t1 = KAV_ADT_TYPE(name("T1"), 0);
  KAV_TYPE t2 = KAV_ADT_TYPE(name("T2"), 0);
  KAV_ENV_PARAMETERS_LIST grouped = KAV_COMPILE_KAV_EXPAND_ENV_PARAMETERS_LIST(
      env_list({env_var("a", KAV_PARAMETER_MODE_IN), env_var("b", KAV_PARAMETER_MODE_NONE),
                env_type(t1), env_var("c", KAV_PARAMETER_MODE_NONE), env_type(t2),
                env_var("d", KAV_PARAMETER_MODE_OUT), env_type(KAV_ADT_BASIC_TYPE_NAT()),
                env_var("k", KAV_PARAMETER_MODE_ACTIVE), env_var("l", KAV_PARAMETER_MODE_NONE),
                env_var("m", KAV_PARAMETER_MODE_ACTIVE)}),
      name("E"));
  EXPECT_EQ(text_of(grouped), "in a,b:T1; c:T2 | out d:nat | block k | block l | block m");
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(errors(), 0);
}

// Three mistakes in three groups, reported from the last group to the first. The type after k and
// l is refused, because block parameters have none. Of the two types after c, the first, nat, is
// kept and named in a message without a line. a and b meet the mode of c before any type, so they
// are reported together and become bool.
TEST_F(Expansion, EnvironmentTypeMessagesLaterGroupsFirst) {
  output_capture out;
  KAV_TYPE nat = KAV_ADT_BASIC_TYPE_NAT();
  KAV_TYPE int_type = KAV_ADT_BASIC_TYPE_INT();
  KAV_ENV_PARAMETERS_LIST grouped = KAV_COMPILE_KAV_EXPAND_ENV_PARAMETERS_LIST(
      env_list(
          {env_var("a", KAV_PARAMETER_MODE_IN), env_var("b", KAV_PARAMETER_MODE_NONE),  // no type
           env_var("c", KAV_PARAMETER_MODE_OUT), env_type(nat), env_type(int_type),     // twice
           env_var("k", KAV_PARAMETER_MODE_ACTIVE), env_var("l", KAV_PARAMETER_MODE_NONE),  // typed
           env_type(nat)}),
      name("E"));
  EXPECT_EQ(text_of(grouped), "in a,b:bool | out c:nat | block k | block l");
  EXPECT_EQ(out.text(),
            error_at(1, "unexpected type for parameter(s) k, l of environment E") +
                "** error \n        type nat declared twice for parameters of environment E\n\n" +
                error_at(1, "missing type for parameter(s) a, b of environment E"));
  EXPECT_EQ(errors(), 3);
}

// Being untyped is decided for a run of variables and not for a whole group: a has its type nat,
// while b and c follow the last type and are reported in one message. They stay in the group with
// type bool, so later steps still find a type on them.
TEST_F(Expansion, EnvironmentVariablesAfterTheLastTypeAreReportedUntyped) {
  output_capture out;
  KAV_ENV_PARAMETERS_LIST grouped = KAV_COMPILE_KAV_EXPAND_ENV_PARAMETERS_LIST(
      env_list({env_var("a", KAV_PARAMETER_MODE_IN), env_type(KAV_ADT_BASIC_TYPE_NAT()),
                env_var("b", KAV_PARAMETER_MODE_NONE), env_var("c", KAV_PARAMETER_MODE_NONE)}),
      name("E"));
  EXPECT_EQ(text_of(grouped), "in a:nat; b,c:bool");
  EXPECT_EQ(out.text(), error_at(1, "missing type for parameter(s) b, c of environment E"));
  EXPECT_EQ(errors(), 1);
}

// p and q come before any mode, so both are dropped together with their types. Only the missing
// mode is reported, and nat and int do not spill over to a, which keeps its own int.
TEST_F(Expansion, EnvironmentVariablesBeforeAnyModeAreReported) {
  output_capture out;
  KAV_ENV_PARAMETERS_LIST grouped = KAV_COMPILE_KAV_EXPAND_ENV_PARAMETERS_LIST(
      env_list({env_var("p", KAV_PARAMETER_MODE_NONE), env_type(KAV_ADT_BASIC_TYPE_NAT()),
                env_var("q", KAV_PARAMETER_MODE_NONE), env_type(KAV_ADT_BASIC_TYPE_INT()),
                env_var("a", KAV_PARAMETER_MODE_IN), env_type(KAV_ADT_BASIC_TYPE_INT())}),
      name("E"));
  EXPECT_EQ(text_of(grouped), "in a:int");
  EXPECT_EQ(out.text(), error_at(1, "missing mode for parameter p") +
                            error_at(1, "missing mode for parameter q"));
}

// ------------------------------------------------------------- instance names

TEST_F(Expansion, SystemReferencesTakeDeclaredNamesOnceThenFreshOnes) {
  output_capture out;
  KAV_SYSTEM_CONTENTS contents = system_contents(
      aliases({alias("Filter", {"f1", "f2"}, some_arguments()), alias("Mix", {"mx"})}),
      {{"f1", 12}, {"f1", 12}, {"Filter", 12}, {"mx", 13}, {"F1", 14}}, {{"Src", 20}},
      {{"Wire", 12}});
  KAV_COMPILE_KAV_EXPAND_SYSTEM(system_of(contents));
  // A fresh name is the written name, the line and a counter shared by the whole system. The first
  // f1 takes the declared name, the second becomes f1, 12, 0. Filter names the definition itself,
  // so it gets 12 and 1. mx is declared and uses up no number. F1 differs in case from f1, so it
  // counts as another name, with 14 and 2. The environment follows with 3 and the medium with 4.
  EXPECT_EQ(instance_names(contents),
            (std::vector<std::string>{"f1", "f1120/f1", "Filter121/Filter", "mx", "F1142/F1",
                                      "Src203/Src", "Wire124/Wire"}));
  // The second f1 takes the declaration's definition and constant arguments;
  // the rebuild marks every declared name, f2 too.
  EXPECT_EQ(
      text_of(contents->instances),
      "+Wire as Wire124, +Src as Src203, +F1 as F1142, +Filter as Filter121, +Filter{} as f1120, "
      "Filter{} as f1*;f2*, Mix as mx*");
  EXPECT_EQ(out.text(), "");
}

// An alias already has its arguments from its declaration, so giving more is an error at each use.
// Expansion goes on regardless: the first f takes the declared name, the second becomes f40. The
// arguments refused there are not kept, so the computed Filter for f40 has no "{}". A direct use
// of Filter may have arguments and keeps them.
TEST_F(Expansion, ConstantArgumentsOnADeclaredNameAreAnError) {
  output_capture out;
  KAV_SYSTEM_CONTENTS contents = system_contents(
      aliases({alias("Filter", {"f"})}), {{"f", 3, true}, {"f", 4, true}, {"Filter", 5, true}});
  KAV_COMPILE_KAV_EXPAND_SYSTEM(system_of(contents));
  EXPECT_EQ(instance_names(contents), (std::vector<std::string>{"f", "f40/f", "Filter51/Filter"}));
  EXPECT_EQ(out.text(), error_at(3, "constant arguments are not allowed for alias f") +
                            error_at(4, "constant arguments are not allowed for alias f"));
  EXPECT_EQ(text_of(contents->instances), "+Filter{} as Filter51, +Filter as f40, Filter as f*");
  EXPECT_EQ(errors(), 2);
}

// Computed declarations are put in front one by one, so the last reference comes first: B22, then
// A11, then A10. With neither aliases nor references the instance list stays nil and is not
// replaced by an empty one. In the last case the name x is declared twice, and only its first
// entry is marked.
TEST_F(Expansion, WithoutAliasesTheListIsTheComputedOnesOrAbsent) {
  KAV_SYSTEM_CONTENTS some = system_contents(aliases({}), {{"A", 1}, {"A", 1}, {"B", 2}});
  KAV_COMPILE_KAV_EXPAND_SYSTEM(system_of(some));
  EXPECT_EQ(text_of(some->instances), "+B as B22, +A as A11, +A as A10");

  KAV_SYSTEM_CONTENTS none = system_contents(aliases({}), {});
  KAV_COMPILE_KAV_EXPAND_SYSTEM(system_of(none));
  EXPECT_EQ(text_of(none->instances), "absent");

  // Aliases without references stay, every first name marked by the rebuild.
  KAV_SYSTEM_CONTENTS unused = system_contents(aliases({alias("A", {"x", "x", "y"})}), {});
  KAV_COMPILE_KAV_EXPAND_SYSTEM(system_of(unused));
  EXPECT_EQ(text_of(unused->instances), "A as x*;x;y*");
}

TEST_F(Expansion, AFreshNameEqualToADeclaredOneLosesItsDeclaration) {
  KAV_SYSTEM_CONTENTS contents = system_contents(aliases({alias("A", {"B10"})}), {{"B", 1}});
  KAV_COMPILE_KAV_EXPAND_SYSTEM(system_of(contents));
  EXPECT_EQ(instance_names(contents), (std::vector<std::string>{"B10/B"}));
  EXPECT_EQ(text_of(contents->instances), "A as B10*");
}

// Statements of a body, built from nested descriptions.
KAV_BASIC_STATEMENT call(ADT_STRING instance, ADT_NAT line) {
  // The numbers 3, 5 and 7 are all different, so a test can tell whether each one was carried over
  // to its own field of the renamed identifier. As in block_instance, one node is both the final
  // and the written name until expansion.
  KAV_INSTANCE_IDENTIFIER written = KAV_ADT_INSTANCE_IDENTIFIER(name(instance, line), 3, 5, 7, 0);
  return KAV_ADT_BASIC_CALL_STATEMENT(written, no_arguments(), KAV_ADT_NIL_ARGUMENT_LIST(),
                                      KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
                                      KAV_ADT_NIL_ACTUAL_PARAM_LIST(), written);
}

KAV_STATEMENT one(KAV_BASIC_STATEMENT basic) {
  return KAV_ADT_BASIC_STATEMENT(basic, 0);
}

// Needs at least one item, since the last one becomes the innermost statement. The loop tests i
// before lowering it: with three items i starts at 2 and the body runs for 1 and then 0, and with
// one item it does not run at all.
KAV_STATEMENT sequence(std::initializer_list<KAV_BASIC_STATEMENT> items) {
  std::vector<KAV_BASIC_STATEMENT> order(items);
  KAV_STATEMENT statement = one(order.back());
  for (size_t i = order.size() - 1; i-- > 0;)
    statement = KAV_ADT_SEQUENCE_STATEMENT(order[i], statement, 0);
  return statement;
}

KAV_BLOCK_MEDIUM_ENV_CONTENTS contents_of(KAV_INSTANCE_LIST instances, KAV_STATEMENT body) {
  return KAV_ADT_BLOCK_MEDIUM_ENV_CONTENTS(instances, KAV_ADT_NIL_LOCAL_VARIABLES_LIST(), body,
                                           KAV_ADT_NIL_VAR_LIST());
}

// The final names of the calls in the order the walk met them: every call
// statement of the test has a distinct line, so the counters tell the order.
std::string call_name(KAV_BASIC_STATEMENT statement) {
  // Reads the call fields without testing the tag, so it may be given only call statements.
  KAV_INSTANCE_IDENTIFIER final_name = statement->BASIC_CALL_STATEMENT.instance;
  return final_name->name->lexeme.get();
}

// Call i stands at line i + 1, so if the calls are met in source order the counter is always one
// less than the line: B10, B21, up to B98. A branch visited too early or too late would break that
// pattern. The alias b is never used, because the calls write B, the definition.
TEST_F(Expansion, CallsAreNamedInSourceOrderThroughEveryStatement) {
  KAV_BASIC_STATEMENT c[9];
  for (ADT_NAT i = 0; i < 9; ++i) c[i] = call("B", i + 1);
  KAV_EXPRESSION condition = integer("1");
  KAV_BASIC_STATEMENT if_statement = KAV_ADT_BASIC_IF_STATEMENT(
      condition, one(c[1]),
      KAV_ADT_ELSIF_STATEMENT_LIST(condition, one(c[2]), KAV_ADT_ELSIF_STATEMENT_NIL_LIST()),
      KAV_ADT_ELSE_STATEMENT(one(c[3])), 0);
  // Fixes the order inside a loop: the initial statement c[4], then the step c[5], then the body,
  // whose call sits inside a signal statement and so also checks that signals are walked.
  KAV_BASIC_STATEMENT for_statement = KAV_ADT_BASIC_FOR_STATEMENT(
      one(c[4]), condition, one(c[5]),
      KAV_ADT_SIGNAL_STATEMENT(KAV_ADT_SINGLE_SEND_COM_VARIABLE_LIST(var("s")), one(c[6]), 0, "",
                               0));
  KAV_BASIC_STATEMENT case_statement = KAV_ADT_BASIC_CASE_STATEMENT(
      KAV_ADT_NIL_EXPRESSION_LIST(),
      KAV_ADT_CASE_ITEM_LIST(KAV_ADT_CASE_ITEM(KAV_ADT_NIL_PATTERN_LIST(), one(c[7])),
                             KAV_ADT_NIL_CASE_ITEM_LIST()),
      KAV_ADT_NIL_TYPE_LIST(), 0);
  // The last call is two levels down, in a while loop that is itself a select item. It still gets
  // the next number, 8, so the counter runs on through nested statements.
  KAV_BASIC_STATEMENT select = KAV_ADT_BASIC_SELECT_STATEMENT(
      KAV_ADT_SELECT_ITEM_LIST(one(KAV_ADT_BASIC_WHILE_STATEMENT(condition, one(c[8]))),
                               KAV_ADT_NIL_SELECT_ITEM_LIST()),
      0);
  KAV_BLOCK_MEDIUM_ENV_CONTENTS contents = contents_of(
      aliases({alias("B", {"b"})}), sequence({c[0], if_statement, KAV_ADT_BASIC_NIL_STATEMENT(),
                                              for_statement, case_statement, select}));
  KAV_COMPILE_KAV_EXPAND_BLOCK_MEDIUM_ENV_CONTENTS(contents);
  std::vector<std::string> names;
  for (KAV_BASIC_STATEMENT s : c) names.push_back(call_name(s));
  EXPECT_EQ(names, (std::vector<std::string>{"B10", "B21", "B32", "B43", "B54", "B65", "B76", "B87",
                                             "B98"}));
  // The new instance identifier keeps the numbers, clears the mark; the
  // written one stays as the reference.
  KAV_INSTANCE_IDENTIFIER renamed = c[0]->BASIC_CALL_STATEMENT.instance;
  KAV_INSTANCE_IDENTIFIER written = c[0]->BASIC_CALL_STATEMENT.reference;
  EXPECT_NE(renamed, written);
  EXPECT_STREQ(written->name->lexeme, "B");
  EXPECT_EQ(renamed->No, 3u);
  EXPECT_EQ(renamed->Def_No, 5u);
  EXPECT_EQ(renamed->var_no, 7u);
  EXPECT_EQ(renamed->used, 0u);
  // Newest first, as for systems. The unused alias comes last and is marked all the same, because
  // the rebuild marks declared names whether or not a call took them.
  EXPECT_EQ(text_of(contents->instances),
            "+B as B98, +B as B87, +B as B76, +B as B65, +B as B54, +B as B43, +B as B32, +B as "
            "B21, +B as B10, "
            "B as b*");
}

TEST_F(Expansion, EachScopeHasItsOwnCounter) {
  KAV_BASIC_STATEMENT first = call("b", 4);
  KAV_BASIC_STATEMENT second = call("b", 4);
  KAV_BLOCK_MEDIUM_ENV_CONTENTS body =
      contents_of(aliases({alias("B", {"b"})}), sequence({first, second}));
  KAV_COMPILE_KAV_EXPAND_BLOCK_MEDIUM_ENV_CONTENTS(body);
  KAV_BASIC_STATEMENT other = call("C", 4);
  KAV_COMPILE_KAV_EXPAND_BLOCK_MEDIUM_ENV_CONTENTS(contents_of(aliases({}), one(other)));
  EXPECT_EQ(call_name(first), "b");
  EXPECT_EQ(call_name(second), "b40");
  EXPECT_EQ(call_name(other), "C40");
  EXPECT_EQ(text_of(body->instances), "+B as b40, B as b*");
}

// The statements are nested 200000 deep through the tail of each sequence. A walk that called
// itself for every tail would need that many stack frames, so sequences have to be walked in a
// loop, and so does the instance list built from them.
TEST_F(Expansion, LongStatementSequencesNeedNoDeepStack) {
  constexpr size_t kLength = 200000;
  KAV_STATEMENT body = one(call("B", 1));
  for (size_t i = 1; i < kLength; ++i) body = KAV_ADT_SEQUENCE_STATEMENT(call("B", 1), body, 0);
  KAV_BLOCK_MEDIUM_ENV_CONTENTS contents = contents_of(aliases({}), body);
  KAV_COMPILE_KAV_EXPAND_BLOCK_MEDIUM_ENV_CONTENTS(contents);
  EXPECT_STREQ(body->SEQUENCE_STATEMENT.basic->BASIC_CALL_STATEMENT.instance->name->lexeme, "B10");
  size_t count = 0;
  for (auto it = contents->instances->INSTANCE_LIST.declarations;
       it->tag == KAV_INSTANCE_DECLARATION_LIST_TAG; it = it->INSTANCE_DECLARATION_LIST.tail) {
    ++count;
  }
  EXPECT_EQ(count, kLength);
}

// ---------------------------------------------------------------- short media

// A statement as text: "select(A || B || C)", "when ?x -> S", "a:=b; c:=d; null".
std::string text_of(KAV_STATEMENT statement);

// Keeps the four forms apart in the text: "?" marks a receive, and angle brackets mark the list
// form even when the single form would name the same variable.
std::string com_text(KAV_COM_VARIABLE_LIST part) {
  switch (part->tag) {
    case KAV_SINGLE_SEND_COM_VARIABLE_LIST_TAG:
      return part->SINGLE_SEND_COM_VARIABLE_LIST.com_variable->identifier->lexeme.get();
    case KAV_SINGLE_RECEIVE_COM_VARIABLE_LIST_TAG:
      return std::string("?") +
             part->SINGLE_RECEIVE_COM_VARIABLE_LIST.com_variable->identifier->lexeme;
    case KAV_SEND_COM_VARIABLE_LIST_TAG:
      return "<" + text_of(part->SEND_COM_VARIABLE_LIST.com_variables) + ">";
    default:
      return "?<" + text_of(part->RECEIVE_COM_VARIABLE_LIST.com_variables) + ">";
  }
}

std::string basic_text(KAV_BASIC_STATEMENT basic) {
  switch (basic->tag) {
    case KAV_BASIC_NIL_STATEMENT_TAG:
      return "null";
    case KAV_BASIC_ASSIGN_STATEMENT_TAG: {
      KAV_IDENTIFIER target = basic->BASIC_ASSIGN_STATEMENT.variable->identifier;
      // Takes the source of an assignment to be a plain variable name, which is what the copies
      // between parameters and buffers are. The line is printed after each name, so the tests can
      // see which part of a transfer an assignment took its position from.
      KAV_BASIC_EXPRESSION source = basic->BASIC_ASSIGN_STATEMENT.expression->NIL_BINARY_EXPRESSION
                                        .right->UNARY_BASIC_EXPRESSION.basic;
      KAV_IDENTIFIER source_name = source->BASIC_EXPRESSION.identifier;
      return std::string(target->lexeme) + "@" + target->file + std::to_string(target->line) +
             ":=" + source_name->lexeme + "@" + source_name->file +
             std::to_string(source_name->line);
    }
    case KAV_BASIC_SELECT_STATEMENT_TAG: {
      std::string text = "select(";
      bool first = true;
      for (auto it = basic->BASIC_SELECT_STATEMENT.select_items;
           it->tag == KAV_SELECT_ITEM_LIST_TAG; it = it->SELECT_ITEM_LIST.tail) {
        if (!first) text += " || ";
        first = false;
        text += text_of(it->SELECT_ITEM_LIST.head);
      }
      return text + ")";
    }
    // Statements of any other kind show as "?", so one that turned up in an expected body would
    // make the comparison fail and not go unnoticed.
    default:
      return "?";
  }
}

std::string text_of(KAV_STATEMENT statement) {
  switch (statement->tag) {
    case KAV_BASIC_STATEMENT_TAG:
      return basic_text(statement->BASIC_STATEMENT.basic);
    case KAV_SEQUENCE_STATEMENT_TAG:
      return basic_text(statement->SEQUENCE_STATEMENT.basic) + "; " +
             text_of(statement->SEQUENCE_STATEMENT.statement);
    default:
      // The flag is printed beside the variables because the two can disagree: a transfer may have
      // a send form in its first part, and "when[r] b" shows a signal in the receive place without
      // the "?".
      return std::string("when") + (statement->SIGNAL_STATEMENT.flag == 1 ? "[r] " : "[s] ") +
             com_text(statement->SIGNAL_STATEMENT.com_variables) + " -> " +
             text_of(statement->SIGNAL_STATEMENT.statement);
  }
}

// One name gives the single form and several give the list form, two different nodes that the
// expansion has to handle alike. The names of one part share a line, so the tests can give the two
// sides of a transfer different lines.
KAV_COM_VARIABLE_LIST receive_of(std::initializer_list<ADT_STRING> names, ADT_NAT line) {
  if (names.size() == 1) return KAV_ADT_SINGLE_RECEIVE_COM_VARIABLE_LIST(var(*names.begin(), line));
  return KAV_ADT_RECEIVE_COM_VARIABLE_LIST(vars(names, line));
}

KAV_COM_VARIABLE_LIST send_of(std::initializer_list<ADT_STRING> names, ADT_NAT line) {
  if (names.size() == 1) return KAV_ADT_SINGLE_SEND_COM_VARIABLE_LIST(var(*names.begin(), line));
  return KAV_ADT_SEND_COM_VARIABLE_LIST(vars(names, line));
}

// A medium in its short form: the transfers are filled in, while the body is only a nil statement
// without variables or instances. The body and the buffers the tests look at afterwards therefore
// come from the expansion.
KAV_MEDIUM short_medium(KAV_MEDIUM_COM_PARAMETERS_LIST parameters,
                        std::initializer_list<KAV_SHORT_MEDIUM> transfers) {
  KAV_MEDIUM_CONTENTS contents = KAV_ADT_MEDIUM_CONTENTS(
      contents_of(KAV_ADT_NIL_INSTANCE_LIST(), one(KAV_ADT_BASIC_NIL_STATEMENT())),
      kav_tree_testing::list_of(transfers, KAV_ADT_SHORT_MEDIUM_LIST,
                                KAV_ADT_NIL_SHORT_MEDIUM_LIST()));
  return KAV_ADT_MEDIUM(name("M"), KAV_ADT_NIL_CONST_PARAMETERS(),
                        KAV_ADT_MEDIUM_COM_PARAMETERS(parameters), contents, 0,
                        KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
                        KAV_ADT_NIL_STRING_LIST());
}

// The buffers of a medium's body as "name@file line:type=default".
std::string buffers_of(KAV_MEDIUM medium) {
  // Demands exactly one group of local variables, a permanent one, and in it one variable for each
  // declaration. A parameter list such as "a, b" therefore has to be split into separate buffers,
  // each with its own default value.
  KAV_LOCAL_VARIABLES_LIST locals = medium->contents->contents->locals;
  EXPECT_EQ(locals->tag, KAV_LOCAL_VARIABLES_LIST_TAG);
  KAV_LOCAL_VARIABLES group = locals->LOCAL_VARIABLES_LIST.head;
  EXPECT_EQ(group->tag, KAV_LOCAL_PERM_VARIABLES_TAG);
  EXPECT_EQ(locals->LOCAL_VARIABLES_LIST.tail->tag, KAV_NIL_LOCAL_VARIABLES_LIST_TAG);
  std::string text;
  for (auto it = group->LOCAL_PERM_VARIABLES.declarations;
       it->tag == KAV_CONS_VARIABLE_DECLARATION_LIST_TAG;
       it = it->CONS_VARIABLE_DECLARATION_LIST.tail) {
    KAV_VARIABLE_DECLARATION d = it->CONS_VARIABLE_DECLARATION_LIST.head;
    KAV_IDENTIFIER buffer = d->variables->VARIABLE_LIST.head->identifier;
    EXPECT_EQ(d->variables->VARIABLE_LIST.tail->tag, KAV_NIL_VARIABLE_LIST_TAG);
    KAV_BASIC_EXPRESSION initial = d->initialization->OPT_INITIALIZATION.expression
                                       ->NIL_BINARY_EXPRESSION.right->UNARY_BASIC_EXPRESSION.basic;
    EXPECT_EQ(initial->tag, KAV_BASIC_EXPRESSION_CONST_TAG);
    // The same type node has to be in the constant and in the declaration, which is stricter than
    // asking for two types of the same name.
    EXPECT_EQ(initial->BASIC_EXPRESSION_CONST.type, d->type);
    if (!text.empty()) text += ", ";
    text += std::string(buffer->lexeme) + "@" + buffer->file + std::to_string(buffer->line) + ":" +
            KAV_COMPILE_KAV_GET_TYPE_NAME(d->type) + "=" +
            initial->BASIC_EXPRESSION_CONST.constant->INTEGER.text;
  }
  return text;
}

// x and y are received into buffers and z is sent from one. The two sides are paired by position,
// so z takes BUFFER_x, and y is stored but has no partner to go to. The received copies come out
// in reverse, y before x. Buffers carry the lines of their parameters, 2 and 3, while assignments
// carry the line of their part of the transfer, 7 or 8.
TEST_F(Expansion, ShortMediumWithOnePair) {
  output_capture out;
  KAV_SHORT_MEDIUM transfer = KAV_ADT_SHORT_MEDIUM(receive_of({"x", "y"}, 7), send_of({"z"}, 8));
  KAV_MEDIUM medium = short_medium(
      medium_list({{KAV_PARAMETER_MODE_RECEIVE, plain({"x"}, KAV_ADT_BASIC_TYPE_INT(), 2)},
                   {KAV_PARAMETER_MODE_NONE, plain({"y"}, KAV_ADT_BASIC_TYPE_BOOL(), 3)},
                   {KAV_PARAMETER_MODE_SEND, plain({"z"}, KAV_ADT_BASIC_TYPE_INT(), 4)}}),
      {transfer});
  KAV_SHORT_MEDIUM_LIST short_form = medium->contents->short_form;
  KAV_COMPILE_KAV_EXPAND_MEDIUM(medium);
  EXPECT_EQ(text_of(medium->com_parameters->MEDIUM_COM_PARAMETERS.parameters),
            "receive x:int; y:bool | send z:int");
  EXPECT_EQ(buffers_of(medium), "BUFFER_x@2:int=0, BUFFER_y@3:bool=false");
  EXPECT_EQ(text_of(medium->contents->contents->body),
            "select(when[r] ?<x,y> -> BUFFER_y@7:=y@7; BUFFER_x@7:=x@7; null || "
            "when[s] z -> z@8:=BUFFER_x@8; null)");
  // The transfers stay beside the body; the signals are the transfers' own parts.
  EXPECT_EQ(medium->contents->short_form, short_form);
  KAV_SELECT_ITEM_LIST items =
      medium->contents->contents->body->BASIC_STATEMENT.basic->BASIC_SELECT_STATEMENT.select_items;
  EXPECT_EQ(items->SELECT_ITEM_LIST.head->SIGNAL_STATEMENT.com_variables, transfer->from);
  EXPECT_EQ(medium->contents->contents->instances->tag, KAV_NIL_INSTANCE_LIST_TAG);
  EXPECT_EQ(out.text(), "");
}

// Every select but the last has three items: receive, send and the select for the remaining
// transfers. In the first transfer only c gets a value, since a is the only partner on the other
// side. The second starts with a send form and gives no copies at all. In the third the target c
// is written as a receive, yet it is still assigned from BUFFER_b.
TEST_F(Expansion, ShortMediumWithThreePairsNestsEachSelectAsTheThirdItem) {
  output_capture out;
  KAV_MEDIUM medium = short_medium(
      medium_list(
          {{KAV_PARAMETER_MODE_RECEIVE, plain({"a", "b"}, KAV_ADT_BASIC_TYPE_CHARACTER(), 2)},
           {KAV_PARAMETER_MODE_SEND, plain({"c", "d"}, KAV_ADT_BASIC_TYPE_CHARACTER(), 3)}}),
      {KAV_ADT_SHORT_MEDIUM(receive_of({"a"}, 5), send_of({"c", "d"}, 5)),
       KAV_ADT_SHORT_MEDIUM(send_of({"b"}, 6), send_of({"d"}, 6)),
       KAV_ADT_SHORT_MEDIUM(receive_of({"b"}, 7), receive_of({"c"}, 7))});
  KAV_COMPILE_KAV_EXPAND_MEDIUM(medium);
  // The declaration "a, b" is split into two buffers at the same line. Only received parameters
  // have one, so c and d are absent. The doubled backslash stands for a single one in the
  // generated text.
  EXPECT_EQ(buffers_of(medium), "BUFFER_a@2:char='\\000', BUFFER_b@2:char='\\000'");
  // A receive part in the send form gives no assignment in either branch.
  EXPECT_EQ(
      text_of(medium->contents->contents->body),
      "select(when[r] ?a -> BUFFER_a@5:=a@5; null || when[s] <c,d> -> c@5:=BUFFER_a@5; null || "
      "select(when[r] b -> null || when[s] d -> null || "
      "select(when[r] ?b -> BUFFER_b@7:=b@7; null || when[s] ?c -> c@7:=BUFFER_b@7; null)))");
  EXPECT_EQ(out.text(), "");
}

TEST_F(Expansion, BufferOfANamedTypeReportsItsDefaultValue) {
  output_capture out;
  KAV_MEDIUM medium = short_medium(
      medium_list({{KAV_PARAMETER_MODE_RECEIVE, plain({"x"}, KAV_ADT_TYPE(name("T", 2), 0), 2)}}),
      {KAV_ADT_SHORT_MEDIUM(receive_of({"x"}, 3), send_of({"x"}, 3))});
  KAV_COMPILE_KAV_EXPAND_MEDIUM(medium);
  EXPECT_EQ(out.text(),
            error_at(2, "cannot compute default value for type T. Predefined type should be used"));
  EXPECT_EQ(errors(), 1);
}

TEST_F(Expansion, MediumWithABodyKeepsItAndNamesItsCalls) {
  KAV_BASIC_STATEMENT c = call("B", 9);
  KAV_MEDIUM_CONTENTS contents =
      KAV_ADT_MEDIUM_CONTENTS(contents_of(aliases({}), one(c)), KAV_ADT_NIL_SHORT_MEDIUM_LIST());
  KAV_MEDIUM medium =
      KAV_ADT_MEDIUM(name("M"), KAV_ADT_NIL_CONST_PARAMETERS(), KAV_ADT_MEDIUM_NIL_COM_PARAMETERS(),
                     contents, 0, KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(),
                     KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_STRING_LIST());
  KAV_COMPILE_KAV_EXPAND_MEDIUM(medium);
  EXPECT_EQ(medium->contents, contents);
  EXPECT_EQ(medium->com_parameters->tag, KAV_MEDIUM_NIL_COM_PARAMETERS_TAG);
  EXPECT_EQ(call_name(c), "B90");
}

// ------------------------------------------------------------------- programs

KAV_PROGRAM program_of(ADT_STRING module, std::initializer_list<KAV_PROGRAM> imports,
                       std::initializer_list<KAV_DEFINITION> definitions) {
  // Only the module name, the imports and the definitions vary; the other lists of a program start
  // empty.
  return KAV_ADT_PROGRAM(
      name(module),
      kav_tree_testing::list_of(imports, KAV_ADT_PROGRAM_LIST, KAV_ADT_NIL_PROGRAM_LIST()),
      kav_tree_testing::list_of(definitions, KAV_ADT_DEFINITION_LIST,
                                KAV_ADT_DEFINITION_NIL_LIST()),
      KAV_ADT_NIL_CHANNEL_LIST(), KAV_ADT_NIL_PARAM_LIST(), KAV_ADT_NIL_MEM_LIST(),
      KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_CALL_LIST(), KAV_ADT_NIL_TYPE_LIST(),
      KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
      KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
      KAV_ADT_NIL_STRING_LIST(), "");
}

// A block whose only parameter has no mode: its message names the block's line.
KAV_DEFINITION block_reporting(ADT_NAT line) {
  // The expansion of a block leaves no other trace in the output than this one message, so its
  // line serves as a mark of when the block was visited.
  KAV_BLOCK block = KAV_ADT_BLOCK(
      name("B", line), KAV_ADT_NIL_CONST_PARAMETERS(),
      KAV_ADT_BLOCK_INOUT_PARAMETERS(inout_list(
          {{KAV_PARAMETER_MODE_NONE, decl({"p"}, KAV_ADT_BASIC_TYPE_INT(), nullptr, line)}})),
      KAV_ADT_BLOCK_NIL_COM_PARAMETERS(),
      KAV_ADT_BLOCK_BODY(contents_of(aliases({}), one(KAV_ADT_BASIC_NIL_STATEMENT()))), 0,
      KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
      KAV_ADT_NIL_STRING_LIST(), KAV_ADT_NIL_STRING_LIST());
  return KAV_ADT_BLOCK_DEFINITION(block);
}

// The lines are numbered in the order the blocks should be visited: C first as the import of A,
// then A itself, then B, and the two definitions of the root last. Expecting the messages from 1
// to 5 thus checks that imports are finished, depth first, before the program that names them.
TEST_F(Expansion, ImportsComeBeforeTheirProgramInListOrder) {
  output_capture out;
  KAV_PROGRAM inner = program_of("C", {}, {block_reporting(1)});
  KAV_PROGRAM first = program_of("A", {inner}, {block_reporting(2)});
  KAV_PROGRAM second = program_of("B", {}, {block_reporting(3)});
  KAV_PROGRAM root = program_of("m", {first, second}, {block_reporting(4), block_reporting(5)});
  KAV_COMPILE_KAV_EXPAND_PROGRAM(root);
  std::string expected;
  for (ADT_NAT line = 1; line <= 5; ++line)
    expected += error_at(line, "missing mode for parameter p");
  EXPECT_EQ(out.text(), expected);
}

TEST_F(Expansion, BlockBodyMessagesComeBeforeItsParameters) {
  output_capture out;
  KAV_BASIC_STATEMENT c = call("b", 9);
  c->BASIC_CALL_STATEMENT.const_arguments = some_arguments();
  KAV_BLOCK block = KAV_ADT_BLOCK(
      name("B", 1), KAV_ADT_NIL_CONST_PARAMETERS(),
      KAV_ADT_BLOCK_INOUT_PARAMETERS(inout_list(
          {{KAV_PARAMETER_MODE_NONE, decl({"p"}, KAV_ADT_BASIC_TYPE_INT(), nullptr, 2)}})),
      KAV_ADT_BLOCK_COM_PARAMETERS(
          com_list({{KAV_PARAMETER_MODE_NONE, plain({"q"}, KAV_ADT_BASIC_TYPE_INT(), 3)}})),
      KAV_ADT_BLOCK_BODY(contents_of(aliases({alias("C", {"b"})}), one(c))), 0,
      KAV_ADT_NIL_INST_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
      KAV_ADT_NIL_STRING_LIST(), KAV_ADT_NIL_STRING_LIST());
  KAV_COMPILE_KAV_EXPAND_BLOCK(block);
  EXPECT_EQ(out.text(), error_at(9, "constant arguments are not allowed for alias b") +
                            error_at(2, "missing mode for parameter p") +
                            error_at(3, "missing mode for parameter q"));
  EXPECT_EQ(block->inout_parameters->BLOCK_INOUT_PARAMETERS.parameters->tag,
            KAV_NIL_BLOCK_INOUT_PARAMETERS_LIST_TAG);
  EXPECT_EQ(block->com_parameters->BLOCK_COM_PARAMETERS.parameters->tag,
            KAV_NIL_BLOCK_COM_PARAMETERS_LIST_TAG);
}

}  // namespace

namespace {

TEST_F(Expansion, BlockInstancesOfEveryFormAreNamed) {
  KAV_IDENTIFIER com_name = name("B", 3);
  KAV_IDENTIFIER both_name = name("B", 3);
  KAV_SYS_ARGUMENT_LIST arguments =
      KAV_ADT_NIL_SINGLE_IN_SYS_ARGUMENT_LIST(KAV_ADT_NIL_ARGUMENT(blank()));
  KAV_COM_BLOCK_INSTANCE com =
      KAV_ADT_COM_BLOCK_INSTANCE(com_name, no_arguments(), arguments, 0, 0, com_name);
  KAV_COM_BLOCK_INSTANCE both = KAV_ADT_COM_INOUT_BLOCK_INSTANCE(
      both_name, no_arguments(), arguments, arguments, 0, 0, both_name);
  KAV_SYSTEM_CONTENTS contents = KAV_ADT_SYSTEM_CONTENTS(
      KAV_ADT_NIL_INSTANCE_LIST(), KAV_ADT_SYSTEM_TEMP_NIL_VARIABLES(),
      KAV_ADT_COM_BLOCK_INSTANCE_LIST(
          com, KAV_ADT_COM_BLOCK_INSTANCE_LIST(both, KAV_ADT_NIL_COM_BLOCK_INSTANCE_LIST())),
      KAV_ADT_NIL_ENV_SPEC(), KAV_ADT_NIL_MEDIUM_SPEC());
  KAV_COMPILE_KAV_EXPAND_SYSTEM(system_of(contents));
  EXPECT_STREQ(com->COM_BLOCK_INSTANCE.instance->lexeme, "B30");
  EXPECT_EQ(com->COM_BLOCK_INSTANCE.reference, com_name);
  EXPECT_STREQ(both->COM_INOUT_BLOCK_INSTANCE.instance->lexeme, "B31");
  EXPECT_EQ(both->COM_INOUT_BLOCK_INSTANCE.reference, both_name);
  EXPECT_EQ(text_of(contents->instances), "+B as B31, +B as B30");
}

TEST_F(Expansion, ShortMediumWithoutParametersHasAnEmptyBufferGroup) {
  output_capture out;
  KAV_MEDIUM medium = short_medium(KAV_ADT_NIL_MEDIUM_COM_PARAMETERS_LIST(),
                                   {KAV_ADT_SHORT_MEDIUM(receive_of({"x"}, 3), send_of({"y"}, 3))});
  // Replaces the parameters after the medium is built, because short_medium always wraps its list.
  // The medium still gets its permanent group of buffers, now without declarations; buffers_of
  // would fail if the group itself were left out.
  medium->com_parameters = KAV_ADT_MEDIUM_NIL_COM_PARAMETERS();
  KAV_COMPILE_KAV_EXPAND_MEDIUM(medium);
  EXPECT_EQ(buffers_of(medium), "");
  EXPECT_EQ(medium->com_parameters->tag, KAV_MEDIUM_NIL_COM_PARAMETERS_TAG);
  EXPECT_EQ(out.text(), "");
}

// Calls the buffer step directly on a list that was not regrouped. Within a medium the
// communication parameters are regrouped first, and this step relies on that: it reports internal
// error 51 for each flat item, whether receive or send, and returns an empty list of buffers.
TEST_F(Expansion, BuffersOfAListStillFlatAreInternalErrors) {
  output_capture out;
  KAV_VARIABLE_DECLARATION_LIST buffers =
      KAV_COMPILE_KAV_EXPAND_MEDIUM_COM_PARAMETERS(KAV_ADT_MEDIUM_COM_PARAMETERS(
          medium_list({{KAV_PARAMETER_MODE_RECEIVE, plain({"x"}, KAV_ADT_BASIC_TYPE_INT())},
                       {KAV_PARAMETER_MODE_SEND, plain({"y"}, KAV_ADT_BASIC_TYPE_INT())}})));
  EXPECT_EQ(buffers->tag, KAV_NIL_VARIABLE_DECLARATION_LIST_TAG);
  EXPECT_EQ(out.text(), internal_error(51) + internal_error(51));
}

}  // namespace
