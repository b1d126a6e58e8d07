// Text forms of tree nodes without recursion: a sink that writes to a stream,
// counts, or fills a string, and the walk that writes a node's opening text and
// queues the texts of its fields on a work stack.
#pragma once

#include <cstdint>
#include <cstdio>

#include "runtime/kelvon_predefined.h"
#include "tree/work_stack.h"

/// Where a text goes: a stream (through a buffer of its own), nowhere but a
/// count of its characters, or a room known to be large enough.
class TextSink {
 public:
  static TextSink to_stream(FILE* stream) { return TextSink(stream, nullptr); }
  static TextSink counter() { return TextSink(nullptr, nullptr); }
  static TextSink to_room(char* room) { return TextSink(nullptr, room); }

  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;
  ~TextSink() { flush(); }

  void write(const char* text);
  void write_nat(ADT_NAT value);
  void write_int(ADT_INT value);

  /// Hands the buffered text to the stream.
  void flush();
  /// Characters written so far.
  size_t length() const { return length_; }

 private:
  TextSink(FILE* stream, char* room) : stream_(stream), room_(room) {}
  void write(const char* text, size_t length);

  FILE* stream_;
  char* room_;
  size_t length_ = 0;
  size_t buffered_ = 0;
  char buffer_[4096];
};

/// One piece of text still to write.
struct PendingText {
  enum class What : unsigned char { kNode, kText, kClose, kString, kNat, kInt };
  What what;
  unsigned number;      // node kind, nat or int value, or count of ")"
  const void* pointer;  // node, text or string
};

/// The texts that the walk has still to write, the next one on top.
class PrintQueue {
 public:
  PrintQueue(WorkStack<PendingText>& stack, const WalkOrigin& origin, size_t floor)
      : stack_(stack), origin_(origin), floor_(floor) {}

  /// The fields of one node, added in declaration order; `end` queues them, in
  /// writing order, with the separators and the closing parenthesis.
  class Fields {
   public:
    explicit Fields(PrintQueue& queue);
    void node(unsigned kind, const void* value) { add({PendingText::What::kNode, kind, value}); }
    /// A fixed text; null stands for no text at all.
    void text(const char* text) { add({PendingText::What::kText, 0, text != nullptr ? text : ""}); }
    void string(ADT_STRING value) { add({PendingText::What::kString, 0, value}); }
    void nat(ADT_NAT value) { add({PendingText::What::kNat, value, nullptr}); }
    void integer(ADT_INT value) {
      add({PendingText::What::kInt, static_cast<unsigned>(value), nullptr});
    }
    void boolean(unsigned value) { text(value == 1 ? "TRUE" : "FALSE"); }
    void end();

   private:
    void add(const PendingText& item);
    PrintQueue& queue_;
    size_t first_;
  };

 private:
  friend class Fields;
  void push(const PendingText& item) { stack_.push(item, origin_); }

  WorkStack<PendingText>& stack_;
  const WalkOrigin& origin_;
  size_t floor_;
};

/// Writes the text of a value of type `kind` that comes before its fields (its
/// whole text when it has none; "?" for the absent node) and queues the rest.
using PrintNode = void (*)(unsigned kind, const void* value, TextSink& out, PrintQueue& later);

/// Writes the text of `value` to `out`.
void print_value(unsigned kind, const void* value, PrintNode print_node, TextSink& out,
                 const WalkOrigin& origin);

/// Writes the text of `value` to `stream`.
void print_to_stream(FILE* stream, unsigned kind, const void* value, PrintNode print_node,
                     const WalkOrigin& origin);

/// The text of `value` as a new string.
ADT_STRING print_to_string(unsigned kind, const void* value, PrintNode print_node,
                           const WalkOrigin& origin);
