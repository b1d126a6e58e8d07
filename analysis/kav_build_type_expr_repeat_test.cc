// Randomised comparison of expression typing with a plain typer that types
// every sub-expression again each time its context asks for it: the messages,
// the results and the fields written into the tree must be the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "analysis/kav_build_type_expr.h"
#include "model/kav_config.h"
#include "model/kav_errors.h"
#include "model/kav_tree_testing.h"
#include "model/kav_types.h"
#include "runtime/kav_output.h"
#include "runtime/ostrel_except.h"

namespace {

using namespace kav_tree_testing;

// Line number given to the position and to each token built here, so messages from both typers
// carry the same line.
constexpr ADT_NAT kLine = 3;
constexpr ADT_NAT kColor = 8;
// Variables p (bool), n (nat), c (char), k (Color); literals a and b of Color
// with their indexes; an undeclared name u.
constexpr ADT_NAT kP = 4;
constexpr ADT_NAT kN = 7;
constexpr ADT_NAT kC = 10;
constexpr ADT_NAT kK = 11;
constexpr ADT_NAT kLiteralA = 2;
constexpr ADT_NAT kLiteralB = 5;
// Must equal the text "23" that SetUp gives b in the enumeration table, since that number is what
// typing b writes into its node. None of the variables of SetUp has it.
constexpr ADT_NAT kIndexB = 23;
constexpr ADT_NAT kUndeclared = 40;
constexpr int kCases = 100;
constexpr int kMaxOperands = 10;
constexpr int kMaxDepth = 2;

using Result = std::pair<KAV_TYPE, bool>;

// ChainMaker draws only + out of these six operators, so the random chains reach the arithmetic
// branch of chain_rules through + alone.
bool is_arithmetic(KAV_BINARY_OPERATOR op) {
  return op == KAV_BINARY_OPERATOR_ADD || op == KAV_BINARY_OPERATOR_SUBS ||
         op == KAV_BINARY_OPERATOR_MULT || op == KAV_BINARY_OPERATOR_DIV ||
         op == KAV_BINARY_OPERATOR_EXP || op == KAV_BINARY_OPERATOR_MOD;
}

// A character or truth literal written alone as a chain.
KAV_TYPE own_type(KAV_UNARY_EXPRESSION operand) {
  // Only a bare literal has a type here. A parenthesised one such as ('c') has another tag and
  // gives null, and so does an integer, which takes its type from the context or from the int32
  // default.
  if (operand->tag != KAV_UNARY_BASIC_EXPRESSION_TAG) return nullptr;
  KAV_BASIC_EXPRESSION basic = operand->UNARY_BASIC_EXPRESSION.basic;
  if (basic->tag != KAV_BASIC_EXPRESSION_CONST_TAG) return nullptr;
  switch (basic->BASIC_EXPRESSION_CONST.constant->tag) {
    case KAV_CHARACTER_TAG:
      return KAV_ADT_BASIC_TYPE_CHARACTER();
    case KAV_BOOL_TRUE_TAG:
    case KAV_BOOL_FALSE_TAG:
      return KAV_ADT_BASIC_TYPE_BOOL();
    default:
      return nullptr;
  }
}
KAV_TYPE own_type(KAV_BINARY_EXPRESSION chain) {
  // A chain of two or more operands gives null, and chain_rules then imposes the type of the
  // context on it.
  if (chain->tag != KAV_NIL_BINARY_EXPRESSION_TAG) return nullptr;
  return own_type(chain->NIL_BINARY_EXPRESSION.right);
}

// The typing rules applied literally, by recursion (the expressions here are
// small), for operands that are literals, names and parenthesised chains. A
// sub-expression typed again in a context it was typed in before gives no
// messages again; it is typed again in full, or, with `replayed`, it gives its
// first result and its first typing's writes are made again in their order.
class PlainTyper {
 public:
  // The tables are held by reference and must outlive the typer. A typer remembers its typings for
  // its whole life, so each tree and context to compare needs a new one.
  PlainTyper(const KAV_TYPE_TABLES& t, KAV_IDENTIFIER position, bool replayed)
      : t_(t), position_(position), replayed_(replayed), silent_(std::fopen("/dev/null", "w")) {}
  ~PlainTyper() { std::fclose(silent_); }
  // The typer owns the open file silent_; a copy would close it a second time.
  PlainTyper(const PlainTyper&) = delete;
  PlainTyper& operator=(const PlainTyper&) = delete;

  Result chain(KAV_BINARY_EXPRESSION node, KAV_TYPE e, bool imposed, bool int32_default) {
    return once(node, e, imposed, int32_default,
                [&] { return chain_rules(node, e, imposed, int32_default); });
  }

 private:
  struct Write {
    KAV_BASIC_EXPRESSION node;
    KAV_TYPE type;  // or the number when null
    ADT_NAT number;
  };
  using Key = std::tuple<const void*, unsigned, ADT_NAT, std::string, bool, bool>;
  struct Typed {
    Result result;
    std::vector<Write> writes;
  };

  // Makes a write and records it in the innermost typing under way. Each change to the tree must
  // pass through here, or a replay would leave it out.
  void make(const Write& w) {
    if (w.type != nullptr)
      KAV_BASIC_EXPRESSION_ASSIGN_2(w.node, w.type);
    else
      KAV_BASIC_EXPRESSION_ASSIGN_3(w.node, w.number);
    if (!open_.empty()) open_.back().push_back(w);
  }
  void set_type(KAV_BASIC_EXPRESSION node, KAV_TYPE type) { make({node, type, 0}); }
  void set_number(KAV_BASIC_EXPRESSION node, ADT_NAT number) { make({node, nullptr, number}); }

  template <class Typing>
  Result once(const void* node, KAV_TYPE e, bool imposed, bool int32_default, Typing typing) {
    // A context is compared by value, not by the address of its type: basic types by their tag,
    // named ones also by number and name. Two separately built types Color with number 8 are thus
    // one context, while the same node with another type, or with either flag changed, is typed
    // afresh and may give its messages again.
    const bool named = e->tag == KAV_TYPE_TAG;
    const Key key{node,
                  static_cast<unsigned>(e->tag),
                  named ? e->TYPE.No : 0,
                  std::string(named ? e->TYPE.name->lexeme : ""),
                  imposed,
                  int32_default};
    auto it = typed_.find(key);
    if (it == typed_.end()) {
      // The list opened here collects the writes until typing() returns. Nested typings push and
      // pop their own lists above it, so the back of open_ is this list again afterwards.
      open_.emplace_back();
      const Result r = typing();
      std::vector<Write> writes = std::move(open_.back());
      open_.pop_back();
      // The enclosing typing takes over the writes of the nested one, in order. For (b), the
      // writes made by b pass to the inner chain and then to the outer operand, so replaying the
      // outer one repeats them all.
      if (!open_.empty()) open_.back().insert(open_.back().end(), writes.begin(), writes.end());
      typed_.emplace(key, Typed{r, std::move(writes)});
      return r;
    }
    if (replayed_) {
      const Typed earlier = it->second;
      // Going through make also records the replayed writes in the typing under way, so a later
      // replay of that one includes them.
      for (const Write& w : earlier.writes) make(w);
      return earlier.result;
    }
    // The tree is written again but the messages go to silent_. The output found on entry is put
    // back, which may be silent_ itself when repeats are nested, so an inner repeat does not turn
    // the messages on again.
    FILE* output = KAV_CURRENT_OUTPUT();
    KAV_SET_OUTPUT(silent_);
    const Result r = typing();
    KAV_SET_OUTPUT(output);
    return r;
  }

  // In each branch the type returned is that of the side typed last. For a comparison it therefore
  // comes from the operands and need not be the bool that the context expects.
  Result chain_rules(KAV_BINARY_EXPRESSION node, KAV_TYPE e, bool imposed, bool int32_default) {
    if (node->tag == KAV_NIL_BINARY_EXPRESSION_TAG)
      return operand(node->NIL_BINARY_EXPRESSION.right, e, imposed, int32_default);
    const auto op = static_cast<KAV_BINARY_OPERATOR>(node->BINARY_EXPRESSION.operator_);
    KAV_BINARY_EXPRESSION left = node->BINARY_EXPRESSION.left;
    KAV_UNARY_EXPRESSION right = node->BINARY_EXPRESSION.right;
    KAV_TYPE u = nullptr;
    ADT_BOOL q = 0;
    Result r{};
    bool warned = false;
    rule(op, KAV_RULE_DIRECTION::top_down, false, e, u, q);
    if (q == 1) {
      // Both sides are typed before their outcomes are combined, so the messages of the right side
      // appear even when the left has failed.
      const Result l = chain(left, e, true, false);
      r = operand(right, e, true, false);
      r.second = l.second && r.second;
    } else if (Result l = chain(left, e, false, false); l.second) {
      // The context was only a hint to the left side. In n < 1 under bool, n gives nat without
      // being checked against bool, and the type drawn from nat is then imposed on the literal.
      rule(op, KAV_RULE_DIRECTION::bottom_up, false, l.first, u, q);
      r = operand(right, u, true, false);
    } else if (Result h = operand(right, e, false, false); h.second) {
      // Reached when the left side alone settles nothing, as in 1 < n: a literal that is not
      // imposed is not counted as found, so n gives the type and the left side is typed from it.
      rule(op, KAV_RULE_DIRECTION::bottom_up, false, h.first, u, q);
      r = chain(left, u, true, false);
    } else {
      // What this call sets in u and q is not used afterwards. It counts only for the messages it
      // may print, which are compared too.
      rule(op, KAV_RULE_DIRECTION::top_down, true, e, u, q);
      if (is_arithmetic(op)) {
        const Result both = chain(left, e, true, false);
        r = operand(right, e, true, false);
        r.second = both.second && r.second;
      } else {
        // Neither side has given a type. In 'c' < 'c' under bool the left literal is typed as
        // char, its own type, instead of being refused as a bool. In 1 < 1 it has none, and the
        // int32 default makes it int32, from which the right side is then typed.
        KAV_TYPE own = own_type(left);
        const Result c = chain(left, own != nullptr ? own : e, true, true);
        if (c.second) {
          rule(op, KAV_RULE_DIRECTION::bottom_up, false, c.first, u, q);
          r = operand(right, u, true, false);
        } else {
          own = own_type(right);
          const Result d = operand(right, own != nullptr ? own : e, true, true);
          if (!d.second) {
            // Both sides failed, as in (1) < (1) under bool, where each literal is refused as a
            // bool. One warning is printed here and the result counts as found, so this failure
            // does not by itself make an enclosing chain warn.
            r = {d.first, true};
            warned = true;
            KAV_COMPILE_KAV_PRINT_WARNING_TYPE_NOT_FOUND(position_);
          } else {
            rule(op, KAV_RULE_DIRECTION::bottom_up, false, d.first, u, q);
            r = chain(left, e, true, false);
          }
        }
      }
    }
    // Warnings are given per operator, at the position of the whole expression, so a failure
    // passed up through several operators can be reported several times.
    if (!r.second && !warned) KAV_COMPILE_KAV_PRINT_WARNING_TYPE_NOT_FOUND(position_);
    return r;
  }

  void rule(KAV_BINARY_OPERATOR op, KAV_RULE_DIRECTION direction, bool test, KAV_TYPE type,
            KAV_TYPE& u, ADT_BOOL& q) {
    KAV_COMPILE_KAV_BUILD_TYPE_BINARY_OPERATOR(op, direction, test ? 1 : 0, type, position_, t_, u,
                                               q);
  }
  bool check(KAV_TYPE type, KAV_TYPE expected) {
    return KAV_COMPILE_KAV_CHECK_ONE_TYPE(type, expected, t_.types, position_, t_.extern_types) ==
           1;
  }

  Result operand(KAV_UNARY_EXPRESSION node, KAV_TYPE e, bool imposed, bool int32_default) {
    return once(node, e, imposed, int32_default,
                [&] { return operand_rules(node, e, imposed, int32_default); });
  }
  // The operand must be a basic expression without a unary operator, since its tag is not tested,
  // and whatever is neither a name nor parenthesised is read as a literal. A new operand form in
  // ChainMaker needs its own case here.
  Result operand_rules(KAV_UNARY_EXPRESSION node, KAV_TYPE e, bool imposed, bool int32_default) {
    KAV_BASIC_EXPRESSION basic = node->UNARY_BASIC_EXPRESSION.basic;
    switch (basic->tag) {
      case KAV_BASIC_EXPRESSION_EXPRESSION_TAG:
        // The int32 default stops at a parenthesis: in (1) < 1 under bool the first literal is
        // tried as a bool, not as int32.
        return chain(basic->BASIC_EXPRESSION_EXPRESSION.expression, e, imposed, false);
      case KAV_BASIC_EXPRESSION_TAG:
        return name(basic, e, imposed);
      default:
        return literal(basic, e, imposed, int32_default);
    }
  }

  Result name(KAV_BASIC_EXPRESSION node, KAV_TYPE e, bool imposed) {
    KAV_IDENTIFIER x = node->BASIC_EXPRESSION.identifier;
    const ADT_NAT g = node->BASIC_EXPRESSION.No;
    ADT_BOOL is_variable = 0;
    KAV_TYPE variable_type = nullptr;
    KAV_COMPILE_KAV_FIND_VARIABLE_TYPE_BY_NO(g, t_, is_variable, variable_type);
    ADT_BOOL is_literal = 0;
    KAV_TYPE enum_type = nullptr;
    ADT_NAT number = 0;
    ADT_NAT index = 0;
    // The enumeration is narrowed only when the context is a named type; otherwise 0 is passed,
    // and the literal found supplies the type.
    KAV_COMPILE_KAV_FIND_TYPE_BY_NAME(x->lexeme, e->tag == KAV_TYPE_TAG ? e->TYPE.No : 0, t_.enums,
                                      is_literal, enum_type, number, index);
    KAV_TYPE type = nullptr;
    // A variable wins over a literal of the same name. For a literal the node's number is replaced
    // by its index, so b goes from 5 to 23, and the next typing of that node looks for a variable
    // numbered 23.
    if (is_literal == 1 && is_variable != 1) {
      type = enum_type;
      set_number(node, index);
      set_type(node, type);
    } else if (is_variable == 1) {
      type = variable_type;
      // The node gets bool whatever the variable's type is; the real type goes only into the
      // result.
      set_type(node, KAV_ADT_BASIC_TYPE_BOOL());
    } else {
      if (g != 0) KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_TYPE(x);
      set_type(node, KAV_ADT_BASIC_TYPE_BOOL());
      // An unknown name counts as a found bool when the context is a hint, and as a failure when
      // it is imposed.
      return {KAV_ADT_BASIC_TYPE_BOOL(), !imposed};
    }
    return {type, imposed ? check(type, e) : true};
  }

  Result literal(KAV_BASIC_EXPRESSION node, KAV_TYPE e, bool imposed, bool int32_default) {
    KAV_LITERAL_CONSTANT constant = node->BASIC_EXPRESSION_CONST.constant;
    if (constant->tag == KAV_INTEGER_TAG) {
      if (int32_default) {
        if (!imposed) return {KAV_ADT_BASIC_TYPE_INT32(), false};
        set_type(node, KAV_ADT_BASIC_TYPE_INT32());
        return {KAV_ADT_BASIC_TYPE_INT32(), true};
      }
      // Without an imposed type a literal writes nothing and reports not found, which leaves the
      // choice of type to the other operand.
      if (!imposed) return {e, false};
      const bool ok = KAV_COMPILE_KAV_IS_TYPE_IN_LIST(integers(), e) == 1;
      if (!ok) KAV_COMPILE_KAV_PRINT_ERROR_LITERAL_CST(constant, e);
      // The type is written even when the literal has just been refused, and the comparison of the
      // trees covers such nodes too.
      set_type(node, e);
      return {e, ok};
    }
    KAV_TYPE own = constant->tag == KAV_CHARACTER_TAG ? KAV_ADT_BASIC_TYPE_CHARACTER()
                                                      : KAV_ADT_BASIC_TYPE_BOOL();
    if (!imposed) return {own, false};
    const bool ok = KAV_COMPILE_KAV_COMPARE_TYPES(own, e) == 1;
    if (!ok) KAV_COMPILE_KAV_PRINT_ERROR_LITERAL_CST(constant, e);
    set_type(node, own);
    return {own, ok};
  }

  static KAV_TYPE_LIST integers() {
    return list_of(
        {KAV_ADT_BASIC_TYPE_NAT(), KAV_ADT_BASIC_TYPE_NAT16(), KAV_ADT_BASIC_TYPE_NAT32(),
         KAV_ADT_BASIC_TYPE_INT(), KAV_ADT_BASIC_TYPE_INT16(), KAV_ADT_BASIC_TYPE_INT32()},
        KAV_ADT_TYPE_LIST, KAV_ADT_NIL_TYPE_LIST());
  }

  const KAV_TYPE_TABLES& t_;
  KAV_IDENTIFIER position_;
  bool replayed_;
  FILE* silent_;
  std::map<Key, Typed> typed_;
  // The innermost typing is at the back; the stack is empty between calls from outside.
  std::vector<std::vector<Write>> open_;  // the writes of the typings under way
};

// Random chains of literals, names and parenthesised chains joined by +, <,
// == and and; the same seed builds the same chain again.
class ChainMaker {
 public:
  explicit ChainMaker(unsigned seed) : random_(seed) {}

  KAV_EXPRESSION chain(int depth) {
    const int operands = pick(1, depth == 0 ? kMaxOperands : kMaxOperands / 2);
    KAV_EXPRESSION e = KAV_ADT_NIL_BINARY_EXPRESSION(operand(depth));
    static const KAV_BINARY_OPERATOR ops[] = {KAV_BINARY_OPERATOR_ADD, KAV_BINARY_OPERATOR_LESS,
                                              KAV_BINARY_OPERATOR_EQUAL, KAV_BINARY_OPERATOR_AND};
    // The language does not fix whether the operator or the operand is drawn first, nor how the
    // distribution maps random values. A seed gives equal chains within one build, but a failing
    // seed may stand for another chain with another compiler or library.
    for (int i = 1; i < operands; ++i)
      e = KAV_ADT_BINARY_EXPRESSION(e, ops[pick(0, 3)], operand(depth));
    return e;
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  static KAV_BASIC_EXPRESSION named(ADT_STRING lexeme, ADT_NAT no) {
    return KAV_ADT_BASIC_EXPRESSION(KAV_ADT_IDENTIFIER(lexeme, "", kLine),
                                    KAV_ADT_BASIC_TYPE_BOOL(), no);
  }
  static KAV_BASIC_EXPRESSION constant(KAV_LITERAL_CONSTANT literal) {
    return KAV_ADT_BASIC_EXPRESSION_CONST(literal, KAV_ADT_BASIC_TYPE_BOOL());
  }
  KAV_UNARY_EXPRESSION operand(int depth) {
    constexpr int kForms = 10;
    switch (pick(0, depth < kMaxDepth ? kForms : kForms - 1)) {
      case 0:
        return unary(constant(KAV_ADT_INTEGER_LITERAL_CONSTANT("1", "", kLine)));
      case 1:
        return unary(constant(KAV_ADT_CHARACTER_LITERAL_CONSTANT("'c'", "", kLine)));
      case 2:
        return unary(constant(KAV_ADT_BOOL_TRUE_LITERAL_CONSTANT("true", "", kLine)));
      case 3:
        return unary(named("p", kP));
      case 4:
        return unary(named("n", kN));
      case 5:
        return unary(named("c", kC));
      case 6:
        return unary(named("k", kK));
      case 7:
        return unary(named("a", kLiteralA));
      case 8:
        return unary(pick(0, 1) == 0 ? named("b", kLiteralB) : named("u", kUndeclared));
      default:
        return unary(KAV_ADT_BASIC_EXPRESSION_EXPRESSION(chain(depth + 1)));
    }
  }
  std::mt19937 random_;
};

class TypingRepeats : public ::testing::Test {
 protected:
  void SetUp() override {
    OSTREL_INIT();
    KAV_TYPE color = named_type("Color", kColor);
    tables.types = list_of({color}, KAV_ADT_TYPE_LIST, KAV_ADT_NIL_TYPE_LIST());
    tables.arrays = tables.ranges = tables.records = tables.extern_types = KAV_ADT_NIL_MEM_LIST();
    // For a literal the number is that of its type, 8 for Color, and the text holds its index; for
    // the variables below, the number is their own.
    tables.enums = mems({{"b", color, kColor, "23"}, {"a", color, kColor, "20"}});
    tables.variables = mems({{"p", KAV_ADT_BASIC_TYPE_BOOL(), kP, ""},
                             {"n", KAV_ADT_BASIC_TYPE_NAT(), kN, ""},
                             {"c", KAV_ADT_BASIC_TYPE_CHARACTER(), kC, ""},
                             {"k", color, kK, ""}});
  }
  struct Mem {
    ADT_STRING name;
    KAV_TYPE type;
    ADT_NAT no;
    ADT_STRING text;
  };
  static KAV_MEM_LIST mems(std::initializer_list<Mem> items) {
    KAV_MEM_LIST list = KAV_ADT_NIL_MEM_LIST();
    // Built from the last item back, so the list keeps the written order with the first item at
    // its head.
    for (auto it = std::rbegin(items); it != std::rend(items); ++it)
      list = KAV_ADT_MEM_LIST(KAV_ADT_MEM(var(it->name, it->type), it->no, it->text), list);
    return list;
  }

  // Types the chain of `seed` both ways in each context; any difference fails.
  void compare(unsigned seed, bool replayed) {
    // Three contexts impose their type; the last offers nat only as a hint, so names are not
    // checked against it.
    const std::pair<KAV_TYPE, bool> contexts[] = {
        {KAV_ADT_BASIC_TYPE_NAT(), true},
        {KAV_ADT_BASIC_TYPE_BOOL(), true},
        {named_type("Color", kColor), true},
        {KAV_ADT_BASIC_TYPE_NAT(), false},
    };
    KAV_IDENTIFIER position = KAV_ADT_IDENTIFIER("w", "", kLine);
    for (const auto& [expected, imposed] : contexts) {
      // Typing writes into the nodes, so each typer gets its own tree, built from the same seed.
      KAV_EXPRESSION memoised = ChainMaker(seed).chain(0);
      KAV_EXPRESSION plain = ChainMaker(seed).chain(0);
      KAV_TYPE type = nullptr;
      ADT_BOOL found = 0;
      std::string messages;
      {
        output_capture capture;
        KAV_COMPILE_KAV_BUILD_TYPE_EXPRESSION(memoised, expected, imposed ? 1 : 0, position, tables,
                                              type, found);
        messages = capture.text();
      }
      output_capture capture;
      const Result r =
          PlainTyper(tables, position, replayed).chain(plain, expected, imposed, false);
      const std::string plain_messages = capture.text();
      SCOPED_TRACE(std::string("seed ") + std::to_string(seed) + ": " +
                   KAV_EXPRESSION_TO_STRING(plain));
      // A failed assertion leaves only this function: the other contexts of the seed are skipped,
      // but the calling loop goes on to the next seed.
      ASSERT_EQ(messages, plain_messages);
      ASSERT_EQ(std::string(KAV_EXPRESSION_TO_STRING(memoised)),
                std::string(KAV_EXPRESSION_TO_STRING(plain)));
      ASSERT_EQ(KAV_COMPILE_KAV_COMPARE_TYPES(type, r.first), 1);
      ASSERT_EQ(found == 1, r.second);
    }
  }

  KAV_TYPE_TABLES tables{};
};

TEST_F(TypingRepeats, RandomChainsMatchThePlainTyping) {
  // No variable is numbered 20 or 23 here, so a literal whose number was replaced by its index is
  // still taken as a literal, and typing it again in full agrees with the first time.
  for (unsigned seed = 1; seed <= kCases; ++seed) compare(seed, false);
}

// A variable numbered as literal b's index: a later typing of b can take it
// for that variable, so the tree follows the writes from then on; a repeated
// typing then gives its first result and writes.
TEST_F(TypingRepeats, ALiteralIndexThatIsAVariableNumber) {
  // With v in the table, b is first typed as Color and its node numbered 23; typed again, that
  // node is found as v, a nat. Typing in full would then depend on how often a node is visited,
  // hence the replaying typer.
  tables.variables = KAV_ADT_MEM_LIST(KAV_ADT_MEM(var("v", KAV_ADT_BASIC_TYPE_NAT()), kIndexB, ""),
                                      tables.variables);
  for (unsigned seed = 1; seed <= kCases; ++seed) compare(seed, true);
}

}  // namespace
