// Tests of the node reference that shares a word with a constructor tag: it
// reads back the node it was set from, keeps the tag's bits whatever it is set
// to, and takes only the node (not the tag) of another such field.
#include "tree/node_ref.h"

#include <gtest/gtest.h>

#include "tree/node_arena.h"

namespace {

struct Leaf {
  uint32_t value;
};

// A one-bit tag and a reference in one word, as the generated nodes lay out a
// constructor without bit-fields.
struct Tagged {
  union {
    unsigned tag : 1;
    struct {
      node_ref_behind_bits<Leaf*, 1> leaf;
    } with_leaf;
  };
};

Leaf* new_leaf() {
  return new_node<Leaf>("LEAF", "new_leaf", __FILE__, __LINE__);
}

Tagged* new_tagged(unsigned tag) {
  Tagged* node = new_node<Tagged>("TAGGED", "new_tagged", __FILE__, __LINE__);
  node->tag = tag;
  return node;
}

TEST(NodeRefBehindTag, TakesOneWordAndZeroIsTheAbsentNode) {
  EXPECT_EQ(sizeof(Tagged), sizeof(uint32_t));
  Tagged* node = new_tagged(0);
  EXPECT_EQ(static_cast<Leaf*>(node->with_leaf.leaf), nullptr);
  EXPECT_FALSE(node->with_leaf.leaf);
  EXPECT_TRUE(node->with_leaf.leaf == nullptr);
}

TEST(NodeRefBehindTag, ReadsBackItsNodeAndKeepsTheTag) {
  Leaf* leaf = new_leaf();
  leaf->value = 7;
  for (unsigned tag : {0u, 1u}) {
    SCOPED_TRACE(tag);
    Tagged* node = new_tagged(tag);
    node->with_leaf.leaf = leaf;
    EXPECT_EQ(node->tag, tag);
    EXPECT_EQ(static_cast<Leaf*>(node->with_leaf.leaf), leaf);
    EXPECT_EQ(node->with_leaf.leaf->value, 7u);
    EXPECT_TRUE(node->with_leaf.leaf);
    node->tag = 1 - tag;  // the tag changes alone
    EXPECT_EQ(static_cast<Leaf*>(node->with_leaf.leaf), leaf);
    node->with_leaf.leaf = nullptr;
    EXPECT_EQ(node->tag, 1 - tag);
    EXPECT_EQ(static_cast<Leaf*>(node->with_leaf.leaf), nullptr);
  }
}

TEST(NodeRefBehindTag, TakesTheNodeButNotTheTagOfAnotherField) {
  Leaf* leaf = new_leaf();
  Tagged* from = new_tagged(1);
  from->with_leaf.leaf = leaf;
  Tagged* to = new_tagged(0);
  to->with_leaf.leaf = from->with_leaf.leaf;
  EXPECT_EQ(to->tag, 0u);
  EXPECT_EQ(static_cast<Leaf*>(to->with_leaf.leaf), leaf);
  EXPECT_TRUE(to->with_leaf.leaf == from->with_leaf.leaf);
  // A copy held aside compares by its node too.
  node_ref_behind_bits<Leaf*, 1> copy = from->with_leaf.leaf;
  EXPECT_TRUE(copy == to->with_leaf.leaf);
}

}  // namespace
