// Texts of the benchmark models: a group template filled per group with its
// number and with seeded, type-correct expressions, and the flat model.
#include "tools/bench_model/model_text.h"

#include <cmath>
#include <cstdlib>

namespace bench_model {

namespace {

// Counts of one group of the mixed model: 3 types, 2 constant definitions,
// 3 blocks, 1 environment, 2 media, 1 system; instances: the called step in
// Ctl, and ctl, Sink, Env, Chan, Fifo in the system, Step and Feed in Main.
constexpr size_t kGroupDefinitions = 12;
constexpr size_t kGroupInstances = 8;
constexpr size_t kGroupStatements = 40;
// The two shared range types, the environment Feed and the system Main.
constexpr size_t kSharedDefinitions = 4;
// Groups of the sample that sizes a model, and the sizing passes.
constexpr size_t kSampleGroups = 200;
constexpr int kSizingPasses = 2;

// Deterministic generator (splitmix64): the same seed gives the same model on
// every machine, whatever the standard library's distributions do.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  int range(int low, int high) { return low + static_cast<int>(next() % (high - low + 1)); }
  bool chance(int percent) { return range(0, 99) < percent; }
  template <size_t N>
  const char* pick(const char* const (&items)[N]) {
    return items[next() % N];
  }

 private:
  uint64_t state_;
};

// Type-directed expressions over the variables of the block Ctl of group g:
// int x, t, acc; nat n, i, K; bool ok, hit, go; Mode m; char ch; string s;
// Level lv; and the group's constants.
class Expressions {
 public:
  Expressions(Random& random, const std::string& group) : r_(random), g_(group) {}

  std::string int_atom() {
    static const char* const kForms[] = {"x",     "t",           "acc",           "@Gain",
                                         "#",     "int n",       "(- t)",         "(+ x)",
                                         "abs x", "int (n % 7)", "int buf[i % 8]"};
    return fill(r_.pick(kForms), 999);
  }
  // A typed atom: a variable, never a bare literal.
  std::string int_variable() {
    static const char* const kForms[] = {"x", "t", "acc", "int n", "abs x"};
    return r_.pick(kForms);
  }
  // A chain starts with a typed atom when its context gives no type (the
  // left side of a comparison): literals take their type from the chain.
  std::string int_expr(int depth, bool typed_left = false) {
    if (depth == 0 || r_.chance(30)) return typed_left ? int_variable() : int_atom();
    static const char* const kOps[] = {"+", "-", "*", "+", "-"};
    std::string e = int_expr(depth - 1, typed_left) + " " + r_.pick(kOps) + " " + int_atom();
    return r_.chance(30) ? "(" + e + ")" : e;
  }
  std::string nat_atom() {
    static const char* const kForms[] = {"n", "i",         "K",           "@Size", "buf[i % 8]",
                                         "#", "nat abs x", "(n % @Size)", "0x0A",  "@Perm"};
    return fill(r_.pick(kForms), 99);
  }
  std::string nat_expr(int depth) {
    if (depth == 0 || r_.chance(30)) return nat_atom();
    static const char* const kOps[] = {"+", "*", "%", "+"};
    std::string op = r_.pick(kOps);
    // A constant right operand keeps "%" away from zero.
    std::string right = op == "%" ? std::to_string(r_.range(2, 9)) : nat_atom();
    return nat_expr(depth - 1) + " " + op + " " + right;
  }
  std::string comparison() {
    static const char* const kIntOps[] = {"<", ">", "<=", ">="};
    static const char* const kNatOps[] = {"==", "!=", "<", ">="};
    static const char* const kEqOps[] = {"==", "!="};
    static const char* const kModes[] = {"Idle", "Run", "Stop"};
    static const char* const kWords[] = {"on", "off", "idle"};
    switch (r_.range(0, 5)) {
      case 0:
        return int_expr(1, true) + " " + r_.pick(kIntOps) + " " + int_atom();
      case 1: {
        static const char* const kNatVariables[] = {"n", "i", "K", "(n % @Size)"};
        return fill(r_.pick(kNatVariables), 0) + " " + r_.pick(kNatOps) + " " + nat_atom();
      }
      case 2:
        return std::string("m ") + r_.pick(kEqOps) + " " + r_.pick(kModes) + g_ + " of Mode" + g_;
      case 3:
        return std::string("ch ") + r_.pick(kEqOps) + " 'z'";
      case 4:
        return std::string("s != \"") + r_.pick(kWords) + "\"";
      default:
        return std::string("lv > ") + std::to_string(r_.range(0, 50)) + " of Level";
    }
  }
  std::string bool_atom() {
    switch (r_.range(0, 7)) {
      case 0:
        return "ok";
      case 1:
        return "hit";
      case 2:
        return "go";
      case 3:
        return r_.chance(50) ? "true" : "false";
      case 4:
        return "(not ok)";
      case 5:
        return "On" + g_;
      default:
        return std::string("(") + comparison() + ")";
    }
  }
  std::string bool_expr(int depth) {
    if (depth == 0 || r_.chance(25)) return bool_atom();
    static const char* const kOps[] = {"or", "and", "implies", "equ", "xor", "and", "or"};
    return bool_expr(depth - 1) + " " + r_.pick(kOps) + " " + bool_atom();
  }

 private:
  // "@Name" is the group's constant Name; "#" a literal from 0 to `top`.
  std::string fill(const std::string& form, int top) {
    std::string out;
    for (size_t k = 0; k < form.size(); ++k) {
      if (form[k] == '@') {
        size_t end = k + 1;
        while (end < form.size() && isalpha(static_cast<unsigned char>(form[end]))) ++end;
        out += form.substr(k + 1, end - k - 1) + g_;
        k = end - 1;
      } else if (form[k] == '#') {
        out += std::to_string(r_.range(0, top));
      } else {
        out += form[k];
      }
    }
    return out;
  }

  Random& r_;
  std::string g_;
};

// The range types that every group uses. The generation writes conversion
// functions between every two range types, so their number stays fixed and
// the output grows linearly with the model.
const char kShared[] = R"(
   type Level is range 0 ... 200 end type
   type Offset is range 0 ... 30 end type
)";

// One group. In the template "#" is the group number and "$...$" a slot:
// $iD$, $nD$, $bD$ an int, nat or bool expression of depth D, $c$ a
// comparison, $rA,B$ a number from A to B, $m$ a letter, $o$ true or false.
const char kGroup[] = R"(
   -- group #: types, constants, blocks, environment, media and a system
   type Mode# is enum Idle#, Run#, Stop# end type
   const Size# : nat := 8, Gain# : int := $r1,9$, On# : bool := $o$
   type Buf# is array [0 ... 7] of nat end type
   type Rec# is record lvl : Level, mode : Mode#, count : nat, ok : bool, off : Offset end type
   const Tag# : string := "unit #\t", Mark# : char := '$m$', Nl# : char := '\n',
         Mask# : nat32 := 0xFF, Bits# : nat16 := 0b1010, Perm# : nat := 0o17, Wide# : int32 := -$r1,99$

   (* a helper block called from the main block and instantiated in Main *)
   block Step# {Lim : nat := 4} (in a : nat, out b : bool) is
      b := a > Lim
   end block

   block Sink# (in k : nat) [receive c : nat, send back : Level] is
      static var total : nat := 0
      if k > $r1,9$ then total := (total + k) % 1000 end if;
      total := (total + c) % 100;
      back := Level (total)
   end block

   block Ctl# {K : nat := 2} (in x : int, go : bool, out y : int, st : Rec#)
         [receive req : Level, send rep : nat] is
      alias Step# {$r1,9$} as step
      static var buf : Buf# := Buf# (0, 1, 2, 3, 4, 5, 6, 7), n : nat := 0,
                 m : Mode# := Idle# of Mode#, acc : int := 0
      var i : nat, t : int, ok, hit : bool, lv : Level, ch : char, s : string,
          w16 : nat16, w32 : nat32, j16 : int16, j32 : int32
      t := $i3$;
      ok := $b3$;
      i := 0;
      while i < Size# loop
         buf[i] := (n + i) % Size#;
         i := i + 1
      end loop;
      for i := 0; t := 0 while i < Size# by i := i + 1 loop
         t := t + int buf[i]
      end loop;
      step (n, ?hit);
      lv := req;
      ch := Mark#; s := "tick\n";
      if hit and go then
         acc := acc + $i2$
      elsif ($c$) or ($c$) then
         acc := acc - 1
      else
         acc := 0
      end if;
      case m is
         Idle# -> m := Run# of Mode#
       | Run# -> if n > $r10,90$ then m := Stop# of Mode# end if
       | any -> m := Idle# of Mode#
      end case;
      case t, ok is
         -1, true -> null
       | 0, any -> acc := acc * 2
       | any, any -> acc := acc / 2
      end case;
      w16 := nat16 n; w32 := nat32 (n * 2); j16 := int16 - t; j32 := int32 abs x;
      w32 := Mask# - nat32 n; w16 := Bits# + nat16 Perm#; j32 := Wide# + int32 j16;
      if ch == Nl# then s := Tag# elsif On# then acc := acc + Gain# end if;
      ok := (x <= t) xor (w16 >= 3) equ (not hit) implies ok;
      n := (n + K) % Size# + 2 ^ 2 - 4;
      st := Rec# (lv, m, n, ok, 0 of Offset);
      st.count := $n2$;
      y := acc;
      rep := n + nat w32 % 3
   end block

   environment Env# (in y : int, st : Rec#, out x : int, go : bool, out k : nat) is
      var hot : bool, seen : nat
      select
         when ?<y, st> -> hot := y > $r50,500$; seen := st.count
      []
         when <x, go> -> x := any int where (x > -100) and (x < 100); go := any bool
      []
         when k -> k := any nat where k < $r5,50$
      end select
   end environment

   medium Chan# [receive a : nat, send b : nat] is
      from ?a to b
   end medium

   medium Fifo# [receive a : Level, send b : Level] is
      static var held : Level := 0, full : bool := false
      select
         when ?a -> held := a; full := true
      []
         if full then
            when b -> b := held; full := false
         end if
      end select
   end medium

   system Sys# is
      alias Ctl# {$r1,5$} as ctl
      var x, y : int, go : bool, st : Rec#, req, back : Level, rep, got, k : nat
      block list
         ctl (<x, go>, ?<y, st>) [req, ?rep],
         Sink# (k) [got, ?back]
      environment list
         Env# (<y, st>, ?<x, go>, ?k)
      medium list
         Chan# [rep, ?got],
         Fifo# [back, ?req]
   end system
)";

void append_group(std::string& out, size_t g, Random& random) {
  const std::string number = std::to_string(g);
  Expressions e(random, number);
  const char* p = kGroup;
  while (*p != '\0') {
    if (*p == '#') {
      out += number;
      ++p;
      continue;
    }
    if (*p != '$') {
      out += *p++;
      continue;
    }
    const char* end = p + 1;
    while (*end != '$') ++end;
    const std::string slot(p + 1, end);
    p = end + 1;
    const char kind = slot[0];
    const int depth = slot.size() > 1 ? atoi(slot.c_str() + 1) : 0;
    switch (kind) {
      case 'i':
        out += e.int_expr(depth);
        break;
      case 'n':
        out += e.nat_expr(depth);
        break;
      case 'b':
        out += e.bool_expr(depth);
        break;
      case 'c':
        out += e.comparison();
        break;
      case 'r': {
        const size_t comma = slot.find(',');
        out += std::to_string(random.range(atoi(slot.c_str() + 1), atoi(slot.c_str() + comma + 1)));
        break;
      }
      case 'm':
        out += static_cast<char>('a' + random.range(0, 25));
        break;
      default:
        out += random.chance(50) ? "true" : "false";
        break;
    }
  }
}

// The root system: per group one instance of the group's Step block, fed by
// one instance of the shared environment Feed.
void append_main(std::string& out, size_t groups) {
  out += R"(
   environment Feed (in b : bool, out a : nat) is
      var seen : bool
      select
         when ?b -> seen := b
      []
         when a -> a := any nat where a < 50
      end select
   end environment

   system Main is
      var )";
  for (size_t g = 0; g < groups; ++g) {
    if (g > 0) out += g % 8 == 0 ? ",\n          " : ", ";
    out += std::string("a") + std::to_string(g) + " : nat, b" + std::to_string(g) + " : bool";
  }
  out += "\n      block list\n         ";
  for (size_t g = 0; g < groups; ++g) {
    if (g > 0) out += ",\n         ";
    const std::string n = std::to_string(g);
    out += "Step" + n + " {" + std::to_string(g % 7 + 1) + "} (a" + n + ", ?b" + n + ")";
  }
  out += "\n      environment list\n         ";
  for (size_t g = 0; g < groups; ++g) {
    if (g > 0) out += ",\n         ";
    const std::string n = std::to_string(g);
    out += "Feed (b" + n + ", ?a" + n + ")";
  }
  out += "\n   end system\n";
}

}  // namespace

std::string mixed_model(const std::string& name, size_t groups, uint64_t seed,
                        ModelCounts* counts) {
  if (groups == 0) groups = 1;
  std::string out = std::string("-- generated benchmark model: mixed, ") + std::to_string(groups) +
                    " groups\nmodule " + name + " is\n" + kShared;
  Random random(seed);
  for (size_t g = 0; g < groups; ++g) append_group(out, g, random);
  append_main(out, groups);
  out += "\nend module\n";
  if (counts != nullptr) {
    counts->groups = groups;
    counts->definitions = groups * kGroupDefinitions + kSharedDefinitions;
    counts->instances = groups * kGroupInstances;
    counts->statements = groups * kGroupStatements;
  }
  return out;
}

size_t groups_for_bytes(double bytes, uint64_t seed) {
  // Groups grow slowly with their number (longer names), so a sample's mean
  // size is corrected once against the model it gives.
  double per_group = static_cast<double>(mixed_model("Probe", kSampleGroups, seed).size()) /
                     static_cast<double>(kSampleGroups);
  size_t groups = 1;
  for (int pass = 0; pass < kSizingPasses; ++pass) {
    groups = static_cast<size_t>(std::max(1.0, std::round(bytes / per_group)));
    if (pass + 1 < kSizingPasses) {
      per_group = static_cast<double>(mixed_model("Probe", groups, seed).size()) /
                  static_cast<double>(groups);
    }
  }
  return groups;
}

std::string flat_model(const std::string& name, size_t statements, ModelCounts* counts) {
  if (statements == 0) statements = 1;
  std::string out = std::string("-- generated benchmark model: flat, one list of ") +
                    std::to_string(statements) + " statements\nmodule " + name + " is\n";
  out += R"(
   type Level is range 0 ... 100 end type
   block Work (in x : int, go : bool, out y : int) is
      static var n : nat := 0, acc : int := 0, m : Level := 0
      var t : int, ok : bool
)";
  static const char* const kForms[] = {"t := x + #",
                                       "ok := (t > #) or go",
                                       "acc := acc - t * #",
                                       "n := (n + #) % 97",
                                       "m := Level (n % 100)",
                                       "y := acc / (# + 1)",
                                       "ok := not ok and (n != #)"};
  constexpr size_t kForms_count = sizeof kForms / sizeof kForms[0];
  constexpr size_t kLiteralCycle = 1000;
  for (size_t k = 0; k < statements; ++k) {
    out += "      ";
    for (const char* p = kForms[k % kForms_count]; *p != '\0'; ++p) {
      if (*p == '#') {
        out += std::to_string(k % kLiteralCycle);
      } else {
        out += *p;
      }
    }
    out += k + 1 < statements ? ";\n" : "\n";
  }
  out += R"(   end block

   environment Feed (in y : int, out x : int, go : bool) is
      var seen : int
      select
         when ?y -> seen := y
      []
         when <x, go> -> x := any int where (x > -100) and (x < 100); go := any bool
      end select
   end environment

   system Main is
      var x, y : int, go : bool
      block list
         Work (<x, go>, ?y)
      environment list
         Feed (y, ?<x, go>)
   end system

end module
)";
  if (counts != nullptr) {
    counts->groups = 1;
    counts->definitions = 4;
    counts->instances = 2;
    counts->statements = statements;
  }
  return out;
}

bool is_module_name(const std::string& name) {
  if (name.empty() || !isalpha(static_cast<unsigned char>(name[0]))) return false;
  if (name.back() == '_') return false;
  for (char c : name) {
    if (!isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

}  // namespace bench_model
