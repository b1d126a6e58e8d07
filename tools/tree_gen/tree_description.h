// The description of the tree's node types as tree_gen reads it: enumerations,
// field wrappers, records, lists, options and variants, with the accessors
// (selectors and setters) and in-place assignments derived from their fields.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tree_gen {

enum class FieldKind { kNat, kInt, kBool, kString, kEnumeration, kWrapper, kNode };

struct Field {
  std::string name;  // as the description writes it
  std::string type;  // "nat", "int", "bool", "string" or a type name
  FieldKind kind = FieldKind::kNat;
  bool shared = false;
  std::string label;  // accessor suffix of a shared field, empty for its common place
  int line = 0;       // in the description, for messages
};

struct Constructor {
  std::string name;      // KAV_..., also the printed name
  std::string function;  // KAV_ADT_...
  std::string member;    // the union member that holds its fields (name less KAV_)
  int tag = 0;
  std::vector<Field> fields;
  int line = 0;
  // A layout hint: a string field and a nat field (a file and a line) held
  // together in one word as a source place; -1 when there are none.
  int place_file = -1;
  int place_line = -1;
  std::string place_names[2];  // as the description writes them
  int place_at = 0;            // the hint's line
};

enum class TypeKind { kRecord, kList, kOption, kVariant };

// One selector (tagged types) and one setter: the field it reaches in each
// constructor that declares it.
struct Accessor {
  std::string suffix;  // KAV_<owner>_GET_<suffix>
  std::string owner;   // a constructor name or, for shared fields, the type name
  std::string type;    // the field's type
  FieldKind kind = FieldKind::kNat;
  struct Place {
    int constructor;  // index in the type
    int field;        // index in that constructor
  };
  std::vector<Place> places;
  bool every_constructor = false;  // declared by all constructors: no tag test

  std::string getter() const { return owner + "_GET_" + suffix; }
  std::string setter() const { return owner + "_SET_" + suffix; }
  std::string assignment() const { return owner + "_ASSIGN_" + suffix; }
};

struct NodeType {
  TypeKind kind = TypeKind::kRecord;
  std::string name;
  std::vector<Constructor> constructors;
  std::vector<Accessor> accessors;
  std::vector<std::string> assignments;  // names as the description gives them
  std::vector<int> assigned;             // the accessor of each assignment
  int tag_bits = 0;                      // 0 for records
  int line = 0;

  bool tagged() const { return kind != TypeKind::kRecord; }
};

struct Member {
  std::string name;
  std::string printed;
};

struct Enumeration {
  std::string name;
  std::vector<Member> members;
  int bits = 0;
};

struct Wrapper {
  std::string name;
  std::string wrapped;
};

struct Description {
  std::vector<Enumeration> enumerations;
  std::vector<Wrapper> wrappers;
  std::vector<NodeType> types;  // in description order

  const Enumeration* find_enumeration(const std::string& name) const;
  const Wrapper* find_wrapper(const std::string& name) const;
  const NodeType* find_type(const std::string& name) const;
};

struct Counts {
  int records = 0, lists = 0, options = 0, variants = 0, enumerations = 0, wrappers = 0;
  int constructors = 0, renamed = 0, shared_nodes = 0;
  int selectors = 0, setters = 0, assignments = 0;
  int types() const { return records + lists + options + variants + enumerations + wrappers; }
  int node_types() const { return records + lists + options + variants; }
};

// Reads and checks a description; on a fault writes "file:line: message" to
// standard error and returns false.
bool read_description(const std::string& path, Description& description);

Counts count(const Description& description);
std::string summary(const Counts& counts);

}  // namespace tree_gen
