// Writing of the module kav_compile_t: layouts and declarations into the header,
// operations into the source, in the order of the description.
#include "tools/tree_gen/tree_emitter.h"

#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "tools/support/c_text.h"

namespace tree_gen {

namespace {

using gen_support::c_string;

// Text made of lines, with the number of the next line.
class Lines {
 public:
  void add(const std::string& text = "") {
    text_ += text;
    text_ += '\n';
    ++count_;
  }
  // A blank line, a rule and the title of what follows.
  void section(const std::string& title) {
    add();
    add("// ---------------------------------------------------------------------------");
    add("// " + title);
  }
  int next_line() const { return count_ + 1; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  int count_ = 0;
};

// The node family (tree/node_arena.h) of each type that is not of the spine
// (definitions, statements, declarations and their lists), by type name. Each
// family is carved from blocks of its own, so that a pass finds the nodes it
// reads packed together instead of spread among those it skips.
const std::map<std::string, std::string>& node_families() {
  static const std::map<std::string, std::string> families = [] {
    const std::pair<const char*, std::vector<const char*>> groups[] = {
        // Expressions with the identifiers and variables they name: walked by
        // the variable, entity and type binding and by the generation, not by
        // the expansion, the instance and the constant binding, which look
        // at definitions and statements only.
        {"kExpressionNodes",
         {"KAV_BINARY_EXPRESSION", "KAV_UNARY_EXPRESSION", "KAV_BASIC_EXPRESSION",
          "KAV_EXPRESSION_LIST", "KAV_LITERAL_CONSTANT", "KAV_IDENTIFIER", "KAV_VARIABLE"}},
        // The tables the analysis builds (and rebuilds) and its later phases
        // read: apart from them, the nodes the passes add to the tree lie
        // together.
        {"kTableNodes",
         {"KAV_BINDING_LIST",      "KAV_TYPE_TUPLE_ID_NO",  "KAV_NAT_LIST",     "KAV_STRING_LIST",
          "KAV_TYPE_CALL",         "KAV_CALL_LIST",         "KAV_TYPE_CHANNEL", "KAV_CHANNEL_LIST",
          "KAV_TYPE_PARAM",        "KAV_PARAM_LIST",        "KAV_TYPE_INST",    "KAV_INST_LIST",
          "KAV_TYPE_ACTUAL_PARAM", "KAV_ACTUAL_PARAM_LIST", "KAV_TYPE_ARG",     "KAV_ARG_LIST",
          "KAV_TYPE_SYNCHRO",      "KAV_SYNCHRO_LIST",      "KAV_TYPE_VAR",     "KAV_VAR_LIST",
          "KAV_TYPE_MEM",          "KAV_MEM_LIST",          "KAV_TYPE_CST",     "KAV_CST_LIST"}},
    };
    std::map<std::string, std::string> of_type;
    for (const auto& [family, types] : groups) {
      for (const char* type : types) of_type[type] = family;
    }
    return of_type;
  }();
  return families;
}

const std::set<std::string>& cpp_keywords() {
  static const std::set<std::string> words = {"alignas",       "alignof",     "and",
                                              "and_eq",        "asm",         "auto",
                                              "bitand",        "bitor",       "bool",
                                              "break",         "case",        "catch",
                                              "char",          "char8_t",     "char16_t",
                                              "char32_t",      "class",       "compl",
                                              "concept",       "const",       "consteval",
                                              "constexpr",     "constinit",   "const_cast",
                                              "continue",      "co_await",    "co_return",
                                              "co_yield",      "decltype",    "default",
                                              "delete",        "do",          "double",
                                              "dynamic_cast",  "else",        "enum",
                                              "explicit",      "export",      "extern",
                                              "false",         "float",       "for",
                                              "friend",        "goto",        "if",
                                              "inline",        "int",         "long",
                                              "mutable",       "namespace",   "new",
                                              "noexcept",      "not",         "not_eq",
                                              "nullptr",       "operator",    "or",
                                              "or_eq",         "private",     "protected",
                                              "public",        "register",    "reinterpret_cast",
                                              "requires",      "return",      "short",
                                              "signed",        "sizeof",      "static",
                                              "static_assert", "static_cast", "struct",
                                              "switch",        "template",    "this",
                                              "thread_local",  "throw",       "true",
                                              "try",           "typedef",     "typeid",
                                              "typename",      "union",       "unsigned",
                                              "using",         "virtual",     "void",
                                              "volatile",      "wchar_t",     "while",
                                              "xor",           "xor_eq"};
  return words;
}

// A field's name in C++: the description's name, with "_" after a keyword.
std::string cpp(const std::string& name) {
  return cpp_keywords().count(name) != 0 ? name + "_" : name;
}

std::string without_prefix(const std::string& name) {
  return name.compare(0, 4, "KAV_") == 0 ? name.substr(4) : name;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

std::string kind_of(const std::string& type) {
  return "KIND_" + without_prefix(type);
}

std::string tag_of(const Constructor& c) {
  return c.name + "_TAG";
}

std::string slot_of(const Constructor& c) {
  return "shared_" + lower(c.member);
}

std::string name_function(const Enumeration& e) {
  return lower(without_prefix(e.name)) + "_name";
}

// The callbacks of the comparison and printing walks, declared before the
// operations that pass them and defined after them.
const char kCompareFields[] =
    "bool compare_fields(unsigned kind, const void* a, const void* b, ComparisonQueue& pending)";
const char kPrintNode[] =
    "void print_node(unsigned kind, const void* value, TextSink& out, PrintQueue& later)";

// The test entry that forgets every shared node.
const char kForgetShared[] = "KAV_FORGET_SHARED_NODES";

const char* kind_word(TypeKind kind) {
  switch (kind) {
    case TypeKind::kRecord:
      return "record";
    case TypeKind::kList:
      return "list";
    case TypeKind::kOption:
      return "option";
    case TypeKind::kVariant:
      return "variant";
  }
  return "";
}

class Emitter {
 public:
  Emitter(const Description& d, const std::string& header_path) : d_(d), path_(header_path) {}

  Module run() {
    check_local_names();
    check_families();
    write_header();
    write_source();
    return {header_.text(), source_.text()};
  }

 private:
  // ---------------------------------------------------------------- C++ forms

  // Type of a parameter or result holding the field.
  std::string value_type(const std::string& type, FieldKind kind) const {
    switch (kind) {
      case FieldKind::kNat:
        return "ADT_NAT";
      case FieldKind::kInt:
        return "ADT_INT";
      case FieldKind::kBool:
        return "ADT_BOOL";
      case FieldKind::kString:
        return "ADT_STRING";
      default:
        return type;
    }
  }

  std::string member_declaration(const Field& f) const {
    switch (f.kind) {
      case FieldKind::kBool:
        return "unsigned " + cpp(f.name) + " : 1;";
      case FieldKind::kEnumeration:
        return "unsigned " + cpp(f.name) + " : " +
               std::to_string(d_.find_enumeration(f.type)->bits) + ";";
      case FieldKind::kNode:
      case FieldKind::kWrapper:
        return "node_ref<" + f.type + "> " + cpp(f.name) + ";";
      case FieldKind::kString:
        return "text_ref " + cpp(f.name) + ";";
      default:
        return value_type(f.type, f.kind) + " " + cpp(f.name) + ";";
    }
  }

  // `stored` read back as a value of the field's type.
  std::string read(const Field& f, const std::string& stored) const {
    return f.kind == FieldKind::kEnumeration ? "static_cast<" + f.type + ">(" + stored + ")"
                                             : stored;
  }

  // The kind under which the walks compare a node field: a wrapper by its field.
  std::string compared_kind(const Field& f) const {
    return kind_of(f.kind == FieldKind::kWrapper ? d_.find_wrapper(f.type)->wrapped : f.type);
  }

  std::string parameters(const Constructor& c) const {
    std::string text;
    for (const Field& f : c.fields) {
      if (!text.empty()) text += ", ";
      text += value_type(f.type, f.kind) + " " + cpp(f.name);
    }
    return text;
  }

  // Where a constructor's fields lie in a node reached through `pointer`.
  std::string place(const NodeType& t, const Constructor& c, const std::string& pointer) const {
    return t.tagged() ? pointer + "->" + c.member + "." : pointer + "->";
  }

  std::string constructor_declaration(const NodeType& t, const Constructor& c) const {
    return t.name + " " + c.function + "(" + parameters(c) + ")";
  }

  std::string selector_declaration(const NodeType& t, const Accessor& a) const {
    return value_type(a.type, a.kind) + " " + a.getter() + "(" + t.name +
           " node, handler_record* handler)";
  }

  std::string setter_declaration(const NodeType& t, const Accessor& a, bool uses_handler) const {
    return t.name + " " + a.setter() + "(" + t.name + " node, " + value_type(a.type, a.kind) +
           " value, handler_record*" + (uses_handler ? " handler" : " /*handler*/") + ")";
  }

  std::string assignment_declaration(const NodeType& t, const Accessor& a) const {
    return "void " + a.assignment() + "(" + t.name + " node, " + value_type(a.type, a.kind) +
           " value)";
  }

  // `suffix` is "_EQUAL" or "_DIFFERENT".
  static std::string comparison_declaration(const std::string& type, const std::string& suffix) {
    return "ADT_BOOL " + type + suffix + "(" + type + " a, " + type + " b)";
  }

  static std::string print_declaration(const std::string& type) {
    return "void " + type + "_PRINT(FILE* stream, " + type + " value)";
  }

  static std::string to_string_declaration(const std::string& type) {
    return "ADT_STRING " + type + "_TO_STRING(" + type + " value)";
  }

  // A type named in the families' table that the description lacks is a
  // fault of the table.
  void check_families() const {
    for (const auto& [type, family] : node_families()) {
      if (d_.find_type(type) == nullptr) {
        std::cerr << "tree_gen: the node family of " << type << " names no node type\n";
        std::exit(1);
      }
    }
  }

  void check_local_names() const {
    for (const NodeType& t : d_.types) {
      for (const Constructor& c : t.constructors) {
        for (const Field& f : c.fields) {
          if (f.name == "result") {
            std::cerr << "tree_gen: field name `result` is taken by the constructors\n";
            std::exit(1);
          }
        }
      }
    }
  }

  // ------------------------------------------------------------------- header

  void declare(const std::string& declaration, const std::string& function) {
    lines_[function] = header_.next_line();
    header_.add(declaration + ";");
  }

  void declare_printers(const std::string& type) {
    declare(print_declaration(type), type + "_PRINT");
    declare(to_string_declaration(type), type + "_TO_STRING");
  }

  void write_header() {
    Lines& h = header_;
    h.add("// Node types of the model tree and of the translator's tables: node layouts,");
    h.add("// constructor tags and every operation (constructors, selectors, setters,");
    h.add("// in-place assignments, equality, inequality, stream printers and to-string).");
    h.add("// Generated by tools/tree_gen from tree/kav_compile_t.desc; do not edit.");
    h.add("#pragma once");
    h.add();
    // No blank line after the system header, so that the header lines named
    // by the messages stay put.
    h.add("#include <cstdio>");
    h.add("#include \"runtime/kelvon_predefined.h\"");
    h.add("#include \"runtime/ostrel_except.h\"");
    h.add("#include \"tree/node_ref.h\"");
    h.add("#include \"tree/packed_nat.h\"");
    h.add("#include \"tree/source_place.h\"");
    h.add("#include \"tree/text_ref.h\"");
    h.add();
    // Two lines, so that the header lines named by the messages stay put.
    h.add("// Enumerations: bit-fields of the nodes, compared as integers. Their text is");
    h.add("// the member's name; a value outside prints nothing and converts to \"?\".");
    for (const Enumeration& e : d_.enumerations) {
      h.add();
      h.add("enum " + e.name + " : unsigned char {");
      for (size_t i = 0; i < e.members.size(); ++i) {
        h.add("  " + e.members[i].name + " = " + std::to_string(i) + ",");
      }
      h.add("};");
      declare_printers(e.name);
    }
    h.add();
    h.add("// Node types: a value is a pointer to its node, null the absent node; node");
    h.add("// fields are 32-bit references. A tagged node keeps its tag in the low bits of");
    h.add("// its first word and takes the room of its own constructor's fields: the");
    h.add("// bit-fields, one node reference or one nat (behind the tag), then the others.");
    h.add();
    for (const NodeType& t : d_.types) {
      h.add("struct " + t.name + "_node;");
      h.add("using " + t.name + " = " + t.name + "_node*;");
    }
    h.add();
    h.add("// Field wrappers: no node of their own; a value is the value of the one field.");
    h.add("// Only their text shows the wrapper, around the text of the field.");
    h.add();
    for (const Wrapper& w : d_.wrappers) {
      h.add("using " + w.name + " = " + w.wrapped + ";");
      declare_printers(w.name);
    }
    for (const NodeType& t : d_.types) write_type_header(t);
    // Last, so that the header lines the messages name stay where they are.
    h.section("Shared nodes");
    h.add();
    h.add("/// Test entry for runs of the whole translation in one process: forgets the");
    h.add("/// shared nodes of the field-less constructors, so that once every node has");
    h.add("/// been released the next use of each makes it anew.");
    h.add("void " + std::string(kForgetShared) + "();");
    // The constructors with fields are defined here, inline, so that the tree
    // builders make a node without a call; their declarations above keep the
    // lines the messages name.
    h.section("Constructors");
    h.add();
    h.add("#include \"tree/node_arena.h\"");
    h.add();
    h.add("namespace kav_compile_t_place {");
    h.add("// The position that memory-shortage messages name, with a line of the header.");
    h.add("inline constexpr char kHeader[] = " + c_string(path_) + ";");
    h.add("}  // namespace kav_compile_t_place");
    for (const NodeType& t : d_.types) {
      for (const Constructor& c : t.constructors) {
        if (!c.fields.empty()) write_constructor(header_, t, c, "kav_compile_t_place::kHeader");
      }
    }
  }

  static bool bit_field(const Field& f) {
    return f.kind == FieldKind::kBool || f.kind == FieldKind::kEnumeration;
  }

  // The bits that a constructor's bit-fields take, with the tag's.
  int small_bits(const NodeType& t, const Constructor& c) const {
    int bits = t.tag_bits;
    for (const Field& f : c.fields) {
      if (f.kind == FieldKind::kBool) bits += 1;
      if (f.kind == FieldKind::kEnumeration) bits += d_.find_enumeration(f.type)->bits;
    }
    return bits;
  }

  // The field that shares the first word with the tag and the bit-fields, or
  // -1: the constructor's first node field, when those bits leave room for a
  // node reference (kReferenceBits of tree/node_ref.h).
  int field_behind_bits(const NodeType& t, const Constructor& c) const {
    constexpr int kReferenceBits = 31;
    if (small_bits(t, c) + kReferenceBits > 32) return -1;
    // add_members overlays the reference on one flag of an untagged record
    // only: several bit-fields, or bit-fields behind a tag, would overlap.
    if (small_bits(t, c) > t.tag_bits && (t.tagged() || small_bits(t, c) != 1)) return -1;
    for (size_t i = 0; i < c.fields.size(); ++i) {
      const FieldKind kind = c.fields[i].kind;
      if (kind == FieldKind::kNode || kind == FieldKind::kWrapper) return static_cast<int>(i);
    }
    return -1;
  }

  // The nat field that shares the first word with the tag, or -1: in a tagged
  // constructor without bit-fields of its own whose first word holds no node
  // reference, its first nat, when the tag leaves room for most values
  // (kNatBits; tree/packed_nat.h keeps the others apart).
  int nat_behind_tag(const NodeType& t, const Constructor& c) const {
    // The room a nat needs beside the tag, its spill flag included: values
    // below 2^(31 - tag bits) stay in the word (tree/packed_nat.h).
    constexpr int kNatBits = 28;
    if (!t.tagged() || t.tag_bits + kNatBits > 32 || small_bits(t, c) != t.tag_bits ||
        field_behind_bits(t, c) >= 0) {
      return -1;
    }
    for (size_t i = 0; i < c.fields.size(); ++i) {
      if (c.fields[i].kind == FieldKind::kNat && static_cast<int>(i) != c.place_line) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  // A constructor's members: behind a tagged type's tag bits, the bit-fields
  // (in a record, from the node's first byte), with the node field that
  // shares their word if there is one; then the 32-bit numbers, node
  // references and text references, each group in declaration order. Fields
  // are reached by name only, so their place in the node is free.
  void add_members(const NodeType& t, const Constructor& c, const std::string& indent) {
    const int behind = field_behind_bits(t, c);
    const int nat = nat_behind_tag(t, c);
    std::string inner = indent;
    if (behind >= 0 && small_bits(t, c) > t.tag_bits) {
      // A record's bit-fields and the reference behind them overlay one word.
      header_.add(indent + "union {");
      inner += "  ";
    } else if (nat >= 0) {
      header_.add(indent + "nat_behind_bits<" + std::to_string(t.tag_bits) + "> " +
                  cpp(c.fields[nat].name) + ";");
    } else if (behind < 0 && t.tagged()) {
      header_.add(indent + "unsigned : " + std::to_string(t.tag_bits) + ";");
    }
    for (bool bits : {true, false}) {
      for (size_t i = 0; i < c.fields.size(); ++i) {
        const Field& f = c.fields[i];
        const int at = static_cast<int>(i);
        if (at == behind || at == nat || at == c.place_line || bit_field(f) != bits) continue;
        if (at == c.place_file) {
          // Both halves of the place read and set the one word.
          header_.add(indent + "union {");
          header_.add(indent + "  place_file " + cpp(f.name) + ";");
          header_.add(indent + "  place_line " + cpp(c.fields[c.place_line].name) + ";");
          header_.add(indent + "};");
        } else {
          header_.add(inner + member_declaration(f));
        }
      }
      if (bits && behind >= 0) {
        const Field& f = c.fields[behind];
        header_.add(inner + "node_ref_behind_bits<" + f.type + ", " +
                    std::to_string(small_bits(t, c)) + "> " + cpp(f.name) + ";");
        if (inner != indent) header_.add(indent + "};");
        inner = indent;
      }
    }
  }

  // A record whose node the setters copy as bytes: one whose halves of a word
  // are assigned one by one (a source place, a reference behind a bit-field).
  bool copied_as_bytes(const NodeType& t, const Constructor& c) const {
    return c.place_file >= 0 || (!t.tagged() && field_behind_bits(t, c) >= 0);
  }

  void write_type_header(const NodeType& t) {
    Lines& h = header_;
    h.section(t.name + " (" + kind_word(t.kind) + ")");
    h.add();
    if (t.tagged()) {
      h.add("enum " + t.name + "_tag : unsigned char {");
      for (const Constructor& c : t.constructors) {
        h.add("  " + tag_of(c) + " = " + std::to_string(c.tag) + ",");
      }
      h.add("};");
      h.add();
      // The tag holds the low bits of the first word; each constructor's
      // members start behind those bits, in the same word, where the bits
      // left hold a node reference or the constructor's bit-fields.
      h.add("struct " + t.name + "_node {");
      h.add("  union {");
      h.add("    unsigned tag : " + std::to_string(t.tag_bits) + ";");
      for (const Constructor& c : t.constructors) {
        if (c.fields.empty()) continue;
        h.add("    struct {");
        add_members(t, c, "      ");
        h.add("    } " + c.member + ";");
      }
      h.add("  };");
      h.add("};");
    } else {
      h.add("struct " + t.name + "_node {");
      add_members(t, t.constructors[0], "  ");
      h.add("};");
    }
    h.add();
    for (const Constructor& c : t.constructors) declare(constructor_declaration(t, c), c.function);
    if (t.tagged()) {
      for (const Accessor& a : t.accessors) declare(selector_declaration(t, a), a.getter());
    }
    for (const Accessor& a : t.accessors) {
      declare(setter_declaration(t, a, true), a.setter());
    }
    for (int index : t.assigned) {
      declare(assignment_declaration(t, t.accessors[index]), t.accessors[index].assignment());
    }
    for (const char* suffix : {"_EQUAL", "_DIFFERENT"})
      declare(comparison_declaration(t.name, suffix), t.name + suffix);
    declare_printers(t.name);
  }

  // ------------------------------------------------------------------- source

  std::string line_of(const std::string& function) const {
    return std::to_string(lines_.at(function));
  }

  // The position given to a walk, for its memory-shortage message.
  std::string origin(const std::string& function) const {
    return "{" + c_string(function) + ", kHeader, " + line_of(function) + "}";
  }

  // A blank line and the first line of a function's definition.
  void open_function(const std::string& declaration) {
    source_.add();
    source_.add(declaration + " {");
  }

  void write_source() {
    Lines& s = source_;
    s.add("// Operations of the node types of the model tree and of the translator's tables.");
    s.add("// Generated by tools/tree_gen from tree/kav_compile_t.desc; do not edit.");
    s.add("#include \"tree/kav_compile_t.h\"");
    s.add();
    s.add("#include <cstring>");
    s.add();
    s.add("#include \"tree/node_arena.h\"");
    s.add("#include \"tree/node_compare.h\"");
    s.add("#include \"tree/node_text.h\"");
    s.add();
    s.add("namespace {");
    s.add();
    s.add("// The position that memory-shortage messages name, with a line of the header.");
    s.add("constexpr char kHeader[] = " + c_string(path_) + ";");
    s.add();
    s.add("// A selector or setter met the absent node or a constructor without its field.");
    s.add("[[noreturn]] void raise_missing_field(handler_record* handler) {");
    s.add("  raise_common(handler, predefined_exception, \"file\", 1, 1);");
    s.add("}");
    s.add();
    s.add("// The node types and wrappers as the comparison and printing walks number them.");
    s.add("enum Kind : unsigned {");
    for (const NodeType& t : d_.types) s.add("  " + kind_of(t.name) + ",");
    for (const Wrapper& w : d_.wrappers) s.add("  " + kind_of(w.name) + ",");
    s.add("};");
    for (const Enumeration& e : d_.enumerations) {
      s.add();
      s.add("// The name of a member of " + e.name + "; null outside the enumeration.");
      s.add("const char* " + name_function(e) + "(unsigned value) {");
      s.add("  static const char* const names[] = {");
      for (const Member& m : e.members) s.add("      " + c_string(m.printed) + ",");
      s.add("  };");
      s.add("  return value < sizeof names / sizeof names[0] ? names[value] : nullptr;");
      s.add("}");
    }
    s.add();
    s.add("// The shared nodes of the field-less constructors, each made on first use.");
    for (const NodeType& t : d_.types) {
      for (const Constructor& c : t.constructors) {
        if (c.fields.empty()) s.add(t.name + " " + slot_of(c) + " = nullptr;");
      }
    }
    s.add();
    s.add(std::string(kCompareFields) + ";");
    s.add(std::string(kPrintNode) + ";");
    s.add();
    s.add("}  // namespace");
    for (const Enumeration& e : d_.enumerations) write_enumeration(e);
    for (const Wrapper& w : d_.wrappers) write_printers(w.name);
    for (const NodeType& t : d_.types) write_type_source(t);
    write_compare_fields();
    write_print_node();
    write_forget_shared();
  }

  void write_forget_shared() {
    Lines& s = source_;
    s.add();
    s.add("void " + std::string(kForgetShared) + "() {");
    for (const NodeType& t : d_.types) {
      for (const Constructor& c : t.constructors) {
        if (c.fields.empty()) s.add("  " + slot_of(c) + " = nullptr;");
      }
    }
    s.add("}");
  }

  void write_enumeration(const Enumeration& e) {
    Lines& s = source_;
    open_function(print_declaration(e.name));
    s.add("  const char* name = " + name_function(e) + "(value);");
    s.add("  if (name != nullptr) std::fputs(name, stream);");
    s.add("}");
    open_function(to_string_declaration(e.name));
    s.add("  const char* name = " + name_function(e) + "(value);");
    s.add("  return ADT_STRING_NEW(name != nullptr ? name : \"?\");");
    s.add("}");
  }

  void write_printers(const std::string& type) {
    Lines& s = source_;
    open_function(print_declaration(type));
    s.add("  print_to_stream(stream, " + kind_of(type) + ", value, print_node, " +
          origin(type + "_PRINT") + ");");
    s.add("}");
    open_function(to_string_declaration(type));
    s.add("  return print_to_string(" + kind_of(type) + ", value, print_node, " +
          origin(type + "_TO_STRING") + ");");
    s.add("}");
  }

  void write_type_source(const NodeType& t) {
    source_.section(t.name);
    for (const Constructor& c : t.constructors) {
      if (c.fields.empty()) write_constructor(source_, t, c);
    }
    if (t.tagged()) {
      for (const Accessor& a : t.accessors) write_selector(t, a);
      for (const Accessor& a : t.accessors) write_tagged_setter(t, a);
    } else {
      for (const Accessor& a : t.accessors) write_record_setter(t, a);
    }
    for (int index : t.assigned) write_assignment(t, t.accessors[index]);
    write_comparison(t.name, "_EQUAL", "1 : 0");
    write_comparison(t.name, "_DIFFERENT", "0 : 1");
    write_printers(t.name);
  }

  // `results` are the values for equal nodes and for different ones.
  void write_comparison(const std::string& type, const std::string& suffix, const char* results) {
    open_function(comparison_declaration(type, suffix));
    source_.add("  return compare_nodes(" + kind_of(type) + ", a, b, compare_fields, " +
                origin(type + suffix) + ") ? " + results + ";");
    source_.add("}");
  }

  // A new node for constructor `c`: a node with fields of a tagged type takes
  // only the room of that constructor's fields (their struct in the union).
  // Nothing overwrites a node with another constructor: an in-place assignment
  // stores the one field. A type of another family than the spine's names it.
  std::string new_node(const NodeType& t, const Constructor& c, const std::string& function,
                       const std::string& header = "kHeader") {
    std::string size;
    if (t.tagged() && !c.fields.empty()) size = "sizeof(" + t.name + "_node::" + c.member + "), ";
    const auto family = node_families().find(t.name);
    const std::string in_family = family == node_families().end() ? "" : ", " + family->second;
    return "new_node<" + t.name + "_node" + in_family + ">(" + size +
           c_string("KAV_COMPILE_" + c.name) + ", " + c_string(c.function) + ", " + header + ", " +
           line_of(function) + ")";
  }

  // A constructor's definition: in the source for the field-less ones (their
  // shared node lives there), inline in the header for the others.
  void write_constructor(Lines& s, const NodeType& t, const Constructor& c,
                         const std::string& header = "kHeader") {
    s.add();
    s.add((c.fields.empty() ? "" : "inline ") + constructor_declaration(t, c) + " {");
    if (c.fields.empty()) {
      s.add("  if (" + slot_of(c) + " == nullptr) {");
      s.add("    " + t.name + " result = " + new_node(t, c, c.function) + ";");
      s.add("    result->tag = " + tag_of(c) + ";");
      s.add("    " + slot_of(c) + " = result;");
      s.add("  }");
      s.add("  return " + slot_of(c) + ";");
    } else {
      s.add("  " + t.name + " result = " + new_node(t, c, c.function, header) + ";");
      if (t.tagged()) s.add("  result->tag = " + tag_of(c) + ";");
      for (size_t i = 0; i < c.fields.size(); ++i) {
        const Field& f = c.fields[i];
        const int at = static_cast<int>(i);
        if (at == c.place_line) continue;
        if (at == c.place_file) {
          s.add("  " + place(t, c, "result") + cpp(f.name) + ".set(" + cpp(f.name) + ", " +
                cpp(c.fields[c.place_line].name) + ");");
        } else {
          s.add("  " + place(t, c, "result") + cpp(f.name) + " = " + cpp(f.name) + ";");
        }
      }
      s.add("  return result;");
    }
    s.add("}");
  }

  // In a tagged node's operation: a case for each constructor that holds the
  // accessor's field, where `reach` writes what is done with the field there.
  template <typename Reach>
  void write_field_cases(const NodeType& t, const Accessor& a, Reach reach) {
    Lines& s = source_;
    s.add("  if (node != nullptr) {");
    s.add("    switch (node->tag) {");
    for (const Accessor::Place& p : a.places) {
      const Constructor& c = t.constructors[p.constructor];
      s.add("      case " + tag_of(c) + ":");
      reach(place(t, c, "node"), c.fields[p.field]);
    }
    s.add("    }");
    s.add("  }");
  }

  void write_selector(const NodeType& t, const Accessor& a) {
    Lines& s = source_;
    open_function(selector_declaration(t, a));
    write_field_cases(t, a, [&](const std::string& at, const Field& f) {
      s.add("        return " + read(f, at + cpp(f.name)) + ";");
    });
    s.add("  raise_missing_field(handler);");
    s.add("}");
  }

  // A tagged node's setter rebuilds the node with its own constructor.
  void write_tagged_setter(const NodeType& t, const Accessor& a) {
    Lines& s = source_;
    open_function(setter_declaration(t, a, true));
    s.add("  if (node == nullptr) return nullptr;");
    s.add("  switch (node->tag) {");
    for (const Accessor::Place& p : a.places) {
      const Constructor& c = t.constructors[p.constructor];
      std::string arguments;
      for (size_t i = 0; i < c.fields.size(); ++i) {
        const Field& f = c.fields[i];
        if (!arguments.empty()) arguments += ", ";
        arguments += static_cast<int>(i) == p.field ? "value" : read(f, "f." + cpp(f.name));
      }
      s.add("    case " + tag_of(c) + ": {");
      if (c.fields.size() > 1) s.add("      const auto& f = node->" + c.member + ";");
      s.add("      return " + c.function + "(" + arguments + ");");
      s.add("    }");
    }
    s.add("  }");
    s.add("  raise_missing_field(handler);");
    s.add("}");
  }

  // A record's setter copies the node and replaces the field in the copy.
  void write_record_setter(const NodeType& t, const Accessor& a) {
    Lines& s = source_;
    const Constructor& c = t.constructors[0];
    const Field& f = c.fields[a.places[0].field];
    open_function(setter_declaration(t, a, false));
    s.add("  if (node == nullptr) return nullptr;");
    s.add("  " + t.name + " result = " + new_node(t, c, a.setter()) + ";");
    if (copied_as_bytes(t, c)) {
      s.add("  std::memcpy(static_cast<void*>(result), node, sizeof *result);");
    } else {
      s.add("  *result = *node;");
    }
    s.add("  result->" + cpp(f.name) + " = value;");
    s.add("  return result;");
    s.add("}");
  }

  // An in-place assignment stores the new value into the node itself: the
  // result is the node that the field's setter would build, copied over the
  // node (same constructor, same other fields, same zero fill), without making
  // that copy. Every holder of the node sees the new value. The absent node and
  // a constructor without the field stop the program.
  void write_assignment(const NodeType& t, const Accessor& a) {
    Lines& s = source_;
    open_function(assignment_declaration(t, a));
    s.add("  if (node == nullptr) unexpected_code_reached();");
    if (t.tagged()) {
      s.add("  switch (node->tag) {");
      for (const Accessor::Place& p : a.places) {
        const Constructor& c = t.constructors[p.constructor];
        s.add("    case " + tag_of(c) + ":");
        s.add("      " + place(t, c, "node") + cpp(c.fields[p.field].name) + " = value;");
        s.add("      return;");
      }
      s.add("    default:");
      s.add("      unexpected_code_reached();");
      s.add("  }");
    } else {
      const Constructor& c = t.constructors[0];
      s.add("  node->" + cpp(c.fields[a.places[0].field].name) + " = value;");
    }
    s.add("}");
  }

  // ------------------------------------------------------------------- walks

  static bool has_fieldless(const NodeType& t) {
    for (const Constructor& c : t.constructors) {
      if (c.fields.empty()) return true;
    }
    return false;
  }

  // Compares one constructor's fields held in `p` and `q`: scalars and strings
  // here, node fields queued so that the first is compared first.
  void write_field_comparison(const Constructor& c, const std::string& indent) {
    Lines& s = source_;
    std::vector<const Field*> nodes;
    for (const Field& f : c.fields) {
      std::string name = cpp(f.name);
      switch (f.kind) {
        case FieldKind::kString:
          s.add(indent + "if (!same_string(p." + name + ", q." + name + ")) return false;");
          break;
        case FieldKind::kNode:
        case FieldKind::kWrapper:
          nodes.push_back(&f);
          break;
        default:
          s.add(indent + "if (p." + name + " != q." + name + ") return false;");
          break;
      }
    }
    for (auto f = nodes.rbegin(); f != nodes.rend(); ++f) {
      std::string name = cpp((*f)->name);
      s.add(indent + "pending.push(" + compared_kind(**f) + ", p." + name + ", q." + name + ");");
    }
    s.add(indent + "return true;");
  }

  // A walk's callback, in a section and a namespace of its own, up to the
  // opening line of its body.
  void open_walk(const std::string& title, const char* signature) {
    Lines& s = source_;
    s.section(title);
    s.add();
    s.add("namespace {");
    open_function(signature);
  }

  // The end of a walk's callback: the switch over the kinds closes, and
  // nothing else is reached.
  void close_walk() {
    Lines& s = source_;
    s.add("  }");
    s.add("  unexpected_code_reached();");
    s.add("}");
    s.add();
    s.add("}  // namespace");
  }

  void write_compare_fields() {
    Lines& s = source_;
    open_walk("What the comparison walk looks at in each node type.", kCompareFields);
    s.add("  switch (kind) {");
    for (const NodeType& t : d_.types) {
      s.add("    case " + kind_of(t.name) + ": {");
      if (!t.tagged()) {
        s.add("      const auto& p = *static_cast<const " + t.name + "_node*>(a);");
        s.add("      const auto& q = *static_cast<const " + t.name + "_node*>(b);");
        write_field_comparison(t.constructors[0], "      ");
      } else {
        s.add("      auto x = static_cast<const " + t.name + "_node*>(a);");
        s.add("      auto y = static_cast<const " + t.name + "_node*>(b);");
        s.add("      if (x->tag != y->tag) return false;");
        s.add("      switch (x->tag) {");
        for (const Constructor& c : t.constructors) {
          if (c.fields.empty()) continue;
          s.add("        case " + tag_of(c) + ": {");
          s.add("          const auto& p = x->" + c.member + ";");
          s.add("          const auto& q = y->" + c.member + ";");
          write_field_comparison(c, "          ");
          s.add("        }");
        }
        s.add("      }");
        if (has_fieldless(t)) {
          s.add("      return true;  // a field-less constructor: nothing more to compare");
        } else {
          s.add("      break;");
        }
      }
      s.add("    }");
    }
    close_walk();
  }

  // The text of a node with fields: its name, then the fields in parentheses
  // as the printing walk takes them from the queue.
  void open_fields(const std::string& name, const std::string& indent) {
    source_.add(indent + "out.write(" + c_string(name + " (") + ");");
    source_.add(indent + "PrintQueue::Fields fields(later);");
  }

  void close_fields(const std::string& indent) {
    source_.add(indent + "fields.end();");
    source_.add(indent + "return;");
  }

  // Writes a constructor's name and queues the texts of its fields held in `p`.
  void write_field_texts(const Constructor& c, const std::string& indent) {
    Lines& s = source_;
    if (c.fields.empty()) {
      s.add(indent + "out.write(" + c_string(c.name) + ");");
      s.add(indent + "return;");
      return;
    }
    open_fields(c.name, indent);
    for (const Field& f : c.fields) {
      std::string value = "p." + cpp(f.name);
      switch (f.kind) {
        case FieldKind::kNat:
          s.add(indent + "fields.nat(" + value + ");");
          break;
        case FieldKind::kInt:
          s.add(indent + "fields.integer(" + value + ");");
          break;
        case FieldKind::kBool:
          s.add(indent + "fields.boolean(" + value + ");");
          break;
        case FieldKind::kString:
          s.add(indent + "fields.string(" + value + ");");
          break;
        case FieldKind::kEnumeration:
          s.add(indent + "fields.text(" + name_function(*d_.find_enumeration(f.type)) + "(" +
                value + "));");
          break;
        case FieldKind::kNode:
        case FieldKind::kWrapper:
          s.add(indent + "fields.node(" + kind_of(f.type) + ", " + value + ");");
          break;
      }
    }
    close_fields(indent);
  }

  void write_print_node() {
    Lines& s = source_;
    open_walk("What the printing walk writes for each node type.", kPrintNode);
    s.add("  switch (kind) {");
    s.add("    // A wrapper has no node: even for an absent value its name shows.");
    for (const Wrapper& w : d_.wrappers) {
      s.add("    case " + kind_of(w.name) + ": {");
      open_fields(w.name, "      ");
      s.add("      fields.node(" + kind_of(w.wrapped) + ", value);");
      close_fields("      ");
      s.add("    }");
    }
    s.add("  }");
    s.add("  if (value == nullptr) {");
    s.add("    out.write(\"?\");");
    s.add("    return;");
    s.add("  }");
    s.add("  switch (kind) {");
    for (const NodeType& t : d_.types) {
      s.add("    case " + kind_of(t.name) + ": {");
      if (!t.tagged()) {
        s.add("      const auto& p = *static_cast<const " + t.name + "_node*>(value);");
        write_field_texts(t.constructors[0], "      ");
      } else {
        s.add("      auto n = static_cast<const " + t.name + "_node*>(value);");
        s.add("      switch (n->tag) {");
        for (const Constructor& c : t.constructors) {
          s.add("        case " + tag_of(c) + ": {");
          if (!c.fields.empty()) s.add("          const auto& p = n->" + c.member + ";");
          write_field_texts(c, "          ");
          s.add("        }");
        }
        s.add("      }");
        s.add("      break;");
      }
      s.add("    }");
    }
    close_walk();
  }

  const Description& d_;
  std::string path_;
  Lines header_;
  Lines source_;
  std::map<std::string, int> lines_;  // header line of each declared function
};

}  // namespace

Module emit_module(const Description& description, const std::string& header_path) {
  return Emitter(description, header_path).run();
}

}  // namespace tree_gen
