// Reading of the node-type description: a line-oriented parser, the checks of
// every name and shape, and the derivation of accessors and assignments.
#include "tools/tree_gen/tree_description.h"

#include <iostream>
#include <set>
#include <sstream>

#include "tools/support/text_file.h"

namespace tree_gen {

namespace {

// Turns a line-based description into a Description in two passes. Reader splits lines into words
// and follows a small state machine, appending enumerations, wrappers and node types whose field
// types are still bare names. Checker then works on the same Description: per type it resolves
// field kinds, tests the shape and derives tag width, accessors and assignment indexes, in that
// order. Both passes print a fault and go on, so one run can report several, but the checks start
// only after a read without faults. The counts at the end use the derived accessors, so they need
// a checked description.
const std::string kPrefix = "KAV_";

// Compares at most the length of the prefix, so a shorter name simply differs and comes back
// whole; KAV_FOO becomes FOO.
std::string without_prefix(const std::string& name) {
  return name.compare(0, kPrefix.size(), kPrefix) == 0 ? name.substr(kPrefix.size()) : name;
}

std::string default_function(const std::string& constructor) {
  return "KAV_ADT_" + without_prefix(constructor);
}

// Bits needed to hold the values 0 to count - 1 (at least one).
int bits_for(size_t count) {
  // Starting at one gives 1 bit for counts up to 2; count 5 passes 2 and 4 and stops at 8, which
  // gives 3 bits.
  int bits = 1;
  while ((size_t{1} << bits) < count) ++bits;
  return bits;
}

// Makes one pass over the file. The state says whether a line stands at top level or inside a
// definition; the open definition is the last element of the enumerations or of the types.
class Reader {
 public:
  Reader(const std::string& path, Description& description)
      : path_(path), description_(description) {}

  bool read() {
    std::string content;
    if (!gen_support::read_file(path_, content)) {
      std::cerr << path_ << ": cannot be read\n";
      return false;
    }
    std::istringstream in(content);
    std::string text;
    while (std::getline(in, text)) {
      // Counted before the split, so blank and comment lines keep the numbers in messages right.
      ++line_;
      std::vector<std::string> words = split(text);
      if (!words.empty()) parse_line(words);
    }
    // Reported with the number of the last line read, not that of the open definition.
    if (state_ != State::kTop) fault("the last definition has no `end`");
    return ok_;
  }

 private:
  enum class State { kTop, kEnumeration, kType };

  static std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> words;
    // A # starts a comment even inside a word; without one, find gives npos and the whole line is
    // kept. Extraction also drops a carriage return before the newline.
    std::istringstream in(text.substr(0, text.find('#')));
    for (std::string word; in >> word;) words.push_back(word);
    return words;
  }

  // Does not stop the parse: ok_ never returns to true, so read fails at the end while later lines
  // are still looked at.
  void fault(const std::string& message) {
    std::cerr << path_ << ":" << line_ << ": " << message << "\n";
    ok_ = false;
  }

  // Reads `key VALUE` pairs from words[first...] into `options`; false on a stray word.
  bool read_options(const std::vector<std::string>& words, size_t first,
                    const std::set<std::string>& keys,
                    std::map<std::string, std::string>& options) {
    for (size_t i = first; i < words.size(); i += 2) {
      // Refuses an unknown key, a key without a value and a key given twice. In `nil A cons`, nil
      // takes A and cons is the fault; the bounds test also guards words[i + 1] below.
      if (keys.count(words[i]) == 0 || i + 1 >= words.size() || options.count(words[i]) != 0) {
        fault("unexpected `" + words[i] + "`");
        return false;
      }
      options[words[i]] = words[i + 1];
    }
    return true;
  }

  void parse_line(const std::vector<std::string>& words) {
    const std::string& key = words[0];
    switch (state_) {
      case State::kTop:
        parse_top(words);
        return;
      case State::kEnumeration:
        if (key == "end" && words.size() == 1) {
          state_ = State::kTop;
        } else if (key == "member" &&
                   (words.size() == 2 || (words.size() == 4 && words[2] == "prints"))) {
          // This state is entered only after parse_top has pushed an enumeration, so back()
          // exists.
          Enumeration& e = description_.enumerations.back();
          e.members.push_back({words[1], words.size() == 4 ? words[3] : words[1]});
        } else {
          fault("expected `member NAME [prints TEXT]` or `end`");
        }
        return;
      case State::kType:
        parse_type_line(words);
        return;
    }
  }

  void parse_top(const std::vector<std::string>& words) {
    const std::string& key = words[0];
    if (key == "enumeration" && words.size() == 2) {
      // The width stays 0 until Checker derives it from the number of members.
      description_.enumerations.push_back({words[1], {}, 0});
      state_ = State::kEnumeration;
    } else if (key == "wrapper" && words.size() == 4 && words[2] == "of") {
      description_.wrappers.push_back({words[1], words[3]});
    } else if (key == "record" && words.size() >= 2) {
      std::map<std::string, std::string> options;
      // Options are read before the type is begun, so a faulty header adds no type; the state
      // stays at top level, and body lines that follow are reported as well.
      if (!read_options(words, 2, {"function"}, options)) return;
      NodeType& type = begin_type(TypeKind::kRecord, words[1]);
      // An absent option reads as an empty string here, which add_constructor replaces by the
      // default function name.
      add_constructor(type, words[1], options["function"]);
      state_ = State::kType;
    } else if (key == "list" && words.size() >= 4 && words[2] == "of") {
      // The one-line form builds the whole list and stays at top level, so it takes no `end`.
      // `list KAV_L of nat` makes KAV_NIL_L without fields and KAV_L with head and tail.
      std::map<std::string, std::string> options;
      if (!read_options(words, 4, {"nil", "cons", "function"}, options)) return;
      const std::string& name = words[1];
      NodeType& type = begin_type(TypeKind::kList, name);
      std::string nil = options.count("nil") ? options["nil"] : "KAV_NIL_" + without_prefix(name);
      std::string cons = options.count("cons") ? options["cons"] : name;
      add_constructor(type, nil, "");
      // Taken after the nil is added, because adding a constructor can move the vector and end
      // earlier references.
      Constructor& c = add_constructor(type, cons, options["function"]);
      // kNat only fills the slot; resolve_fields sets the kind from the type name once all
      // definitions are read.
      c.fields.push_back({"head", words[3], FieldKind::kNat, false, "", line_});
      c.fields.push_back({"tail", name, FieldKind::kNode, false, "", line_});
    } else if ((key == "list" || key == "option" || key == "variant") && words.size() == 2) {
      TypeKind kind = key == "list"     ? TypeKind::kList
                      : key == "option" ? TypeKind::kOption
                                        : TypeKind::kVariant;
      begin_type(kind, words[1]);
      state_ = State::kType;
    } else {
      fault("expected enumeration, wrapper, record, list, option or variant");
    }
  }

  void parse_type_line(const std::vector<std::string>& words) {
    NodeType& type = description_.types.back();
    const std::string& key = words[0];
    if (key == "end" && words.size() == 1) {
      state_ = State::kTop;
    } else if (key == "constructor" && words.size() >= 2 && type.tagged()) {
      // A record never gets here: its single constructor was added with the header line.
      std::map<std::string, std::string> options;
      if (!read_options(words, 2, {"function"}, options)) return;
      add_constructor(type, words[1], options["function"]);
    } else if (key == "field" && (words.size() == 3 || ((words.size() == 4 || words.size() == 5) &&
                                                        words[3] == "shared"))) {
      if (type.constructors.empty()) {
        fault("a field before the first constructor");
        return;
      }
      // `field pos nat shared POS` has five words and sets the label POS; with four the label
      // stays empty and derive_accessors picks the suffix.
      Field field{
          words[1], words[2], FieldKind::kNat, words.size() >= 4, words.size() == 5 ? words[4] : "",
          line_};
      if (field.shared && !type.tagged()) fault("a record field cannot be shared");
      type.constructors.back().fields.push_back(field);
    } else if (key == "assign" && words.size() == 2) {
      // Kept as a name, since the accessors it is matched against do not exist yet.
      type.assignments.push_back(words[1]);
    } else if (key == "place" && words.size() == 3 && !type.constructors.empty()) {
      Constructor& c = type.constructors.back();
      // Only the names are stored, so the hint may come before the fields it names; a second hint
      // for the same constructor replaces the first.
      c.place_names[0] = words[1];
      c.place_names[1] = words[2];
      c.place_at = line_;
    } else {
      fault("expected constructor, field, place, assign or end");
    }
  }

  // The reference points into the types of the description and lasts only until the next type is
  // pushed.
  NodeType& begin_type(TypeKind kind, const std::string& name) {
    NodeType type;
    type.kind = kind;
    type.name = name;
    type.line = line_;
    description_.types.push_back(type);
    return description_.types.back();
  }

  Constructor& add_constructor(NodeType& type, const std::string& name,
                               const std::string& function) {
    Constructor c;
    c.name = name;
    c.function = function.empty() ? default_function(name) : function;
    c.member = without_prefix(name);
    // The size is taken before the push, so tags count from 0 in order of declaration: in a
    // one-line list the nil gets 0 and the cons 1.
    c.tag = static_cast<int>(type.constructors.size());
    c.line = line_;
    type.constructors.push_back(c);
    return type.constructors.back();
  }

  std::string path_;
  Description& description_;
  State state_ = State::kTop;
  int line_ = 0;
  bool ok_ = true;
};

class Checker {
 public:
  Checker(const std::string& path, Description& description)
      : path_(path), description_(description) {}

  bool check() {
    check_names();
    for (Enumeration& e : description_.enumerations) {
      if (e.members.empty()) fault(0, e.name + " has no member");
      e.bits = bits_for(e.members.size());
    }
    for (const Wrapper& w : description_.wrappers) {
      const NodeType* wrapped = description_.find_type(w.wrapped);
      if (wrapped == nullptr) fault(0, w.name + " wraps an unknown node type " + w.wrapped);
    }
    for (NodeType& type : description_.types) {
      // The order matters: accessors copy the field kinds set here, and assignments are searched
      // among the accessors.
      resolve_fields(type);
      check_shape(type);
      type.tag_bits = type.tagged() ? bits_for(type.constructors.size()) : 0;
      derive_accessors(type);
      resolve_assignments(type);
    }
    // Compares setters across types, so it has to wait until each type has its accessors.
    check_accessor_names();
    return ok_;
  }

 private:
  void fault(int line, const std::string& message) {
    std::cerr << path_ << ":" << line << ": " << message << "\n";
    ok_ = false;
  }

  void check_names() {
    // Enumeration members share a set with constructors, so neither can take a name of the other.
    // Functions need their own set because defaults can meet: KAV_A and A both give KAV_ADT_A.
    std::set<std::string> types, constructors, functions;
    auto unique = [this](std::set<std::string>& seen, const std::string& name, int line,
                         const char* what) {
      if (!seen.insert(name).second)
        fault(line, std::string(what) + " " + name + " is defined twice");
    };
    for (const Enumeration& e : description_.enumerations) {
      unique(types, e.name, 0, "type");
      for (const Member& m : e.members) unique(constructors, m.name, 0, "member");
    }
    for (const Wrapper& w : description_.wrappers) unique(types, w.name, 0, "type");
    for (const NodeType& t : description_.types) {
      unique(types, t.name, t.line, "type");
      for (const Constructor& c : t.constructors) {
        unique(constructors, c.name, c.line, "constructor");
        unique(functions, c.function, c.line, "function");
      }
    }
  }

  void resolve_fields(NodeType& type) {
    for (Constructor& c : type.constructors) {
      std::set<std::string> names;
      for (Field& f : c.fields) {
        if (!names.insert(f.name).second) fault(f.line, c.name + " declares " + f.name + " twice");
        // Built-in names are tried first and so win over declared ones. A field may name a type
        // defined further down, or its own type.
        if (f.type == "nat") {
          f.kind = FieldKind::kNat;
        } else if (f.type == "int") {
          f.kind = FieldKind::kInt;
        } else if (f.type == "bool") {
          f.kind = FieldKind::kBool;
        } else if (f.type == "string") {
          f.kind = FieldKind::kString;
        } else if (description_.find_enumeration(f.type) != nullptr) {
          f.kind = FieldKind::kEnumeration;
        } else if (description_.find_wrapper(f.type) != nullptr) {
          f.kind = FieldKind::kWrapper;
        } else if (description_.find_type(f.type) != nullptr) {
          f.kind = FieldKind::kNode;
        } else {
          fault(f.line, "unknown field type " + f.type);
        }
      }
      // Comes after the loop because the test of a place needs the kinds of the fields.
      resolve_place(c);
    }
  }

  // The fields that a `place` hint names: a string and a nat of the constructor.
  void resolve_place(Constructor& c) {
    if (c.place_names[0].empty()) return;
    for (size_t i = 0; i < c.fields.size(); ++i) {
      if (c.fields[i].name == c.place_names[0]) c.place_file = static_cast<int>(i);
      if (c.fields[i].name == c.place_names[1]) c.place_line = static_cast<int>(i);
    }
    // The tests for -1 come first, so a name that matched no field is never used as an index.
    if (c.place_file < 0 || c.place_line < 0 || c.fields[c.place_file].kind != FieldKind::kString ||
        c.fields[c.place_line].kind != FieldKind::kNat) {
      fault(c.place_at, c.name + ": a place is a string field and a nat field");
      c.place_file = c.place_line = -1;
    }
  }

  void check_shape(const NodeType& type) {
    const std::vector<Constructor>& cs = type.constructors;
    auto fieldless = [&cs]() {
      int n = 0;
      for (const Constructor& c : cs) n += c.fields.empty() ? 1 : 0;
      return n;
    };
    switch (type.kind) {
      case TypeKind::kRecord:
        if (cs.size() != 1 || cs[0].fields.empty())
          fault(type.line, type.name + ": a record has fields");
        break;
      case TypeKind::kList:
        // Position counts: the nil comes first, and the cons has at least one field before the
        // tail. The size test guards the indexing after it.
        if (cs.size() != 2 || !cs[0].fields.empty() || cs[1].fields.size() < 2 ||
            cs[1].fields.back().type != type.name) {
          fault(type.line, type.name + ": a list is a nil and a cons whose last field is the list");
        }
        break;
      case TypeKind::kOption:
        if (cs.size() != 2 || fieldless() != 1) {
          fault(type.line, type.name + ": an option is one empty and one filled constructor");
        }
        break;
      case TypeKind::kVariant:
        if (cs.size() < 2) fault(type.line, type.name + ": a variant has two constructors or more");
        break;
    }
  }

  // A field that is not shared gets its own accessor, owned by the constructor and numbered from
  // 1: the second field of KAV_A gives KAV_A_SET_2. Shared fields of one name gather in a single
  // accessor owned by the type. Accessors stand in the order in which their fields first appear.
  void derive_accessors(NodeType& type) {
    std::map<std::string, int> shared;  // field name -> accessor index
    for (int ci = 0; ci < static_cast<int>(type.constructors.size()); ++ci) {
      const Constructor& c = type.constructors[ci];
      for (int fi = 0; fi < static_cast<int>(c.fields.size()); ++fi) {
        const Field& f = c.fields[fi];
        if (!f.shared) {
          Accessor a;
          a.suffix = std::to_string(fi + 1);
          a.owner = c.name;
          a.type = f.type;
          a.kind = f.kind;
          a.places.push_back({ci, fi});
          type.accessors.push_back(a);
          continue;
        }
        auto found = shared.find(f.name);
        if (found == shared.end()) {
          Accessor a;
          a.owner = type.name;
          a.type = f.type;
          a.kind = f.kind;
          // An index and not a pointer, since later pushes can move the accessors.
          shared[f.name] = static_cast<int>(type.accessors.size());
          type.accessors.push_back(a);
          found = shared.find(f.name);
        }
        Accessor& a = type.accessors[found->second];
        if (a.type != f.type) fault(f.line, "shared field " + f.name + " changes its type");
        if (!f.label.empty()) {
          // The label may stand on any one of the declarations; repeating it is fine, a different
          // one is a fault.
          if (!a.suffix.empty() && a.suffix != f.label) {
            fault(f.line, "shared field " + f.name + " has two labels");
          }
          a.suffix = f.label;
        }
        a.places.push_back({ci, fi});
      }
    }
    for (auto& [name, index] : shared) {
      Accessor& a = type.accessors[index];
      // Without a label the common position becomes the suffix: index 1 in each declaring
      // constructor gives 2, while indexes 0 and 1 are a fault.
      if (a.suffix.empty()) {
        int place = a.places[0].field;
        for (const Accessor::Place& p : a.places) {
          if (p.field != place) {
            fault(type.line, type.name + ": shared field " + name +
                                 " lies at different places and needs a label");
          }
        }
        a.suffix = std::to_string(place + 1);
      }
      if (a.places.size() < 2)
        fault(type.line, type.name + ": field " + name + " is shared by one");
    }
    for (Accessor& a : type.accessors) {
      // A set counts each constructor once, so the comparison below asks whether every constructor
      // of the type is reached.
      std::set<int> owners;
      for (const Accessor::Place& p : a.places) owners.insert(p.constructor);
      a.every_constructor = owners.size() == type.constructors.size();
    }
  }

  // A name must equal the assignment name of an accessor of this type, such as KAV_A_ASSIGN_2.
  // Indexes are pushed in step with the names; a name without a match pushes -1 and fails the
  // check.
  void resolve_assignments(NodeType& type) {
    for (const std::string& name : type.assignments) {
      int found = -1;
      for (int i = 0; i < static_cast<int>(type.accessors.size()); ++i) {
        if (type.accessors[i].assignment() == name) found = i;
      }
      if (found < 0) fault(type.line, name + " matches no setter of " + type.name);
      type.assigned.push_back(found);
    }
  }

  // A clash can arise where a constructor bears its type's name and a label equals one of its
  // field positions, as both accessors then have the same owner and suffix.
  void check_accessor_names() {
    std::set<std::string> seen;
    for (const NodeType& type : description_.types) {
      for (const Accessor& a : type.accessors) {
        if (!seen.insert(a.setter()).second) fault(type.line, a.setter() + " is made twice");
      }
    }
  }

  std::string path_;
  Description& description_;
  bool ok_ = true;
};

}  // namespace

// Null means not found, which resolve_fields uses to try the next kind of type. The pointer leads
// into the vector and lasts until that vector changes.
const Enumeration* Description::find_enumeration(const std::string& name) const {
  for (const Enumeration& e : enumerations) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

const Wrapper* Description::find_wrapper(const std::string& name) const {
  for (const Wrapper& w : wrappers) {
    if (w.name == name) return &w;
  }
  return nullptr;
}

const NodeType* Description::find_type(const std::string& name) const {
  for (const NodeType& t : types) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

bool read_description(const std::string& path, Description& description) {
  Reader reader(path, description);
  // The description may be partly filled on failure, so callers should use it only after a true
  // result.
  if (!reader.read()) return false;
  Checker checker(path, description);
  return checker.check();
}

Counts count(const Description& description) {
  Counts n;
  n.enumerations = static_cast<int>(description.enumerations.size());
  n.wrappers = static_cast<int>(description.wrappers.size());
  for (const NodeType& type : description.types) {
    switch (type.kind) {
      case TypeKind::kRecord:
        ++n.records;
        break;
      case TypeKind::kList:
        ++n.lists;
        break;
      case TypeKind::kOption:
        ++n.options;
        break;
      case TypeKind::kVariant:
        ++n.variants;
        break;
    }
    for (const Constructor& c : type.constructors) {
      ++n.constructors;
      // Compared by result, so a function option that spells out the default name does not count
      // as renamed.
      if (c.function != default_function(c.name)) ++n.renamed;
      if (c.fields.empty()) ++n.shared_nodes;
    }
    int accessors = static_cast<int>(type.accessors.size());
    n.setters += accessors;
    // Each accessor counts as a setter, but a record has no tag and adds no selectors.
    if (type.tagged()) n.selectors += accessors;
    n.assignments += static_cast<int>(type.assignments.size());
  }
  return n;
}

// Equalities count node types only, printers enumerations and wrappers too: 2 records, 1
// enumeration and 1 wrapper give 2 equalities and 4 printers.
std::string summary(const Counts& n) {
  std::ostringstream out;
  out << "kav_compile_t: " << n.types() << " types (" << n.records << " records, " << n.lists
      << " lists, " << n.options << " options, " << n.variants << " variants, " << n.enumerations
      << " enumerations, " << n.wrappers << " wrappers); " << n.constructors << " constructors ("
      << n.renamed << " renamed, " << n.shared_nodes << " shared nodes); " << n.selectors
      << " selectors; " << n.setters << " setters; " << n.assignments << " assignments; "
      << n.node_types() << " equalities; " << n.types() << " printers";
  return out.str();
}

}  // namespace tree_gen
