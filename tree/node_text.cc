// Text forms of tree nodes: the sink, the queue of pending texts and the walk
// that writes a value to a stream or into a new string.
#include "tree/node_text.h"

#include <cstring>

namespace {

// Shared by every printer; a walk uses the part above the size it found.
WorkStack<PendingText> pending_texts;

// The decimal digits of `magnitude` end at `end`; returns where they start.
char* decimal(char* end, uint32_t magnitude) {
  do {
    *--end = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  return end;
}

}  // namespace

void TextSink::write(const char* text) {
  write(text, std::strlen(text));
}

void TextSink::write(const char* text, size_t length) {
  if (room_ != nullptr) {
    std::memcpy(room_ + length_, text, length);
  } else if (stream_ != nullptr) {
    if (buffered_ + length > sizeof buffer_) flush();
    if (length > sizeof buffer_) {
      std::fwrite(text, 1, length, stream_);
    } else {
      std::memcpy(buffer_ + buffered_, text, length);
      buffered_ += length;
    }
  }
  length_ += length;
}

void TextSink::write_nat(ADT_NAT value) {
  char digits[16];
  char* end = digits + sizeof digits;
  char* start = decimal(end, value);
  write(start, static_cast<size_t>(end - start));
}

void TextSink::write_int(ADT_INT value) {
  char digits[16];
  char* end = digits + sizeof digits;
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  char* start = decimal(end, magnitude);
  if (value < 0) *--start = '-';
  write(start, static_cast<size_t>(end - start));
}

void TextSink::flush() {
  if (stream_ != nullptr && buffered_ != 0) std::fwrite(buffer_, 1, buffered_, stream_);
  buffered_ = 0;
}

PrintQueue::Fields::Fields(PrintQueue& queue) : queue_(queue) {
  // The closing parenthesis is written after every field. When the text on top
  // is already a closing one (the node is the last field of its parent, as the
  // tail of a list is), the two join, so a long list keeps the stack short.
  WorkStack<PendingText>& stack = queue_.stack_;
  if (stack.size() > queue_.floor_ && stack.top().what == PendingText::What::kClose) {
    ++stack.top().number;
  } else {
    queue_.push({PendingText::What::kClose, 1, nullptr});
  }
  first_ = stack.size();
}

void PrintQueue::Fields::add(const PendingText& item) {
  if (queue_.stack_.size() > first_) queue_.push({PendingText::What::kText, 0, ", "});
  queue_.push(item);
}

void PrintQueue::Fields::end() {
  queue_.stack_.reverse_from(first_);
}

void print_value(unsigned kind, const void* value, PrintNode print_node, TextSink& out,
                 const WalkOrigin& origin) {
  const size_t floor = pending_texts.size();
  PrintQueue later(pending_texts, origin, floor);
  print_node(kind, value, out, later);
  while (pending_texts.size() > floor) {
    PendingText item = pending_texts.pop();
    switch (item.what) {
      case PendingText::What::kNode:
        print_node(item.number, item.pointer, out, later);
        break;
      case PendingText::What::kText:
        out.write(static_cast<const char*>(item.pointer));
        break;
      case PendingText::What::kClose:
        for (unsigned i = 0; i < item.number; ++i) out.write(")");
        break;
      case PendingText::What::kString:
        out.write(item.pointer != nullptr ? static_cast<const char*>(item.pointer) : "null");
        break;
      case PendingText::What::kNat:
        out.write_nat(item.number);
        break;
      case PendingText::What::kInt:
        out.write_int(static_cast<ADT_INT>(item.number));
        break;
    }
  }
}

void print_to_stream(FILE* stream, unsigned kind, const void* value, PrintNode print_node,
                     const WalkOrigin& origin) {
  TextSink out = TextSink::to_stream(stream);
  print_value(kind, value, print_node, out, origin);
}

ADT_STRING print_to_string(unsigned kind, const void* value, PrintNode print_node,
                           const WalkOrigin& origin) {
  // Two walks: the first measures the text, the second writes it into a string of
  // exactly that length.
  TextSink counter = TextSink::counter();
  print_value(kind, value, print_node, counter, origin);
  char* text = ADT_ALLOC_STRING(counter.length(), origin.function, origin.line, origin.file);
  TextSink filler = TextSink::to_room(text);
  print_value(kind, value, print_node, filler, origin);
  text[filler.length()] = '\0';
  return text;
}
