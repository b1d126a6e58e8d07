// Test support for the Plom vocabulary: builders of the instance tables that
// instances binding leaves (instances, actual parameters, arguments, formal
// variables) and a capture of the current output stream. Header only.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "runtime/kav_output.h"
#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

namespace kav_plom_testing {

/// The file and line of identifiers written in a model (line 0 would mark an
/// identifier made by the translator, which generation writes plain).
inline constexpr ADT_STRING kModelFile = "m.vesk";
inline constexpr ADT_NAT kModelLine = 1;
/// A variable binding number (1 modulo 3).
inline constexpr ADT_NAT kVariableNumber = 4;

/// Collects what is written to the current output stream while it lives.
class output_capture {
 public:
  output_capture() : stream_(open_memstream(&buffer_, &size_)) { KAV_SET_OUTPUT(stream_); }
  ~output_capture() {
    KAV_SET_OUTPUT(nullptr);
    std::fclose(stream_);
    std::free(buffer_);
  }
  output_capture(const output_capture&) = delete;
  output_capture& operator=(const output_capture&) = delete;

  /// Everything written so far; the capture goes on.
  std::string text() {
    std::fflush(stream_);
    return std::string(buffer_, size_);
  }

 private:
  char* buffer_ = nullptr;
  size_t size_ = 0;
  FILE* stream_;
};

inline KAV_IDENTIFIER identifier(ADT_STRING lexeme) {
  return KAV_ADT_IDENTIFIER(lexeme, kModelFile, kModelLine);
}

inline KAV_TYPE named_type(ADT_STRING name, ADT_NAT number) {
  return KAV_ADT_TYPE(identifier(name), number);
}

/// An expression made of one bool-typed name that denotes a variable.
inline KAV_EXPRESSION name_expression(ADT_STRING name) {
  return KAV_ADT_NIL_BINARY_EXPRESSION(KAV_ADT_UNARY_BASIC_EXPRESSION(
      KAV_ADT_BASIC_EXPRESSION(identifier(name), KAV_ADT_BASIC_TYPE_BOOL(), kVariableNumber)));
}

/// A formal variable without initial value.
inline KAV_TYPE_VAR formal(ADT_STRING name, KAV_TYPE type) {
  return KAV_ADT_VAR(name, type, KAV_ADT_NIL_OPT_INITIALIZATION());
}

/// The flags that instances binding sets on an argument.
struct arg_flags {
  bool connected = true;
  bool needs_variable = true;
  bool system_param = false;
};

/// The argument record of `actual` bound to `param`.
inline KAV_TYPE_ARG arg(KAV_ARGUMENT actual, KAV_TYPE_VAR param, arg_flags flags = {}) {
  return KAV_ADT_ARG(actual, param, flags.connected ? 1 : 0, flags.needs_variable ? 1 : 0,
                     flags.system_param ? 1 : 0, 0);
}

/// An in argument naming the variable `actual`, bound to `param`.
inline KAV_TYPE_ARG in_arg(ADT_STRING actual, KAV_TYPE_VAR param, arg_flags flags = {}) {
  return arg(KAV_ADT_IN_ARGUMENT(name_expression(actual), param), param, flags);
}

/// An out argument writing the variable `actual`, bound to `param`.
inline KAV_TYPE_ARG out_arg(ADT_STRING actual, KAV_TYPE_VAR param, arg_flags flags = {}) {
  return arg(KAV_ADT_OUT_ARGUMENT(KAV_ADT_VARIABLE(identifier(actual), kVariableNumber), param),
             param, flags);
}

inline KAV_ARG_LIST args(std::initializer_list<KAV_TYPE_ARG> items) {
  KAV_ARG_LIST list = KAV_ADT_NIL_ARG_LIST();
  for (auto it = std::rbegin(items); it != std::rend(items); ++it)
    list = KAV_ADT_ARG_LIST(*it, list);
  return list;
}

inline KAV_TYPE_LIST types(std::initializer_list<KAV_TYPE> items) {
  KAV_TYPE_LIST list = KAV_ADT_NIL_TYPE_LIST();
  for (auto it = std::rbegin(items); it != std::rend(items); ++it)
    list = KAV_ADT_TYPE_LIST(*it, list);
  return list;
}

/// An actual parameter of kind `kind` with the gate text `text`, the channel
/// name `channel` carrying `carried`, and its arguments.
inline KAV_TYPE_ACTUAL_PARAM actual(KAV_CHANNEL_KIND kind, ADT_STRING text, ADT_STRING channel,
                                    KAV_TYPE_LIST carried, KAV_ARG_LIST arguments,
                                    bool system_arg = false) {
  return KAV_ADT_ACTUAL_PARAM(KAV_ADT_CHANNEL(channel, text, carried, 0), kind, arguments,
                              system_arg ? 1 : 0);
}

inline KAV_ACTUAL_PARAM_LIST params(std::initializer_list<KAV_TYPE_ACTUAL_PARAM> items) {
  KAV_ACTUAL_PARAM_LIST list = KAV_ADT_NIL_ACTUAL_PARAM_LIST();
  for (auto it = std::rbegin(items); it != std::rend(items); ++it) {
    list = KAV_ADT_ACTUAL_PARAM_LIST(*it, list);
  }
  return list;
}

inline KAV_TYPE_INST instance(ADT_STRING name, bool is_block, KAV_ACTUAL_PARAM_LIST connections) {
  constexpr ADT_NAT kInstanceNumber = 3;
  constexpr ADT_NAT kDefinitionNumber = 5;
  return KAV_ADT_INST(name, "Def", is_block ? 1 : 0, kInstanceNumber, kDefinitionNumber,
                      KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(), connections);
}

inline KAV_INST_LIST instances(std::initializer_list<KAV_TYPE_INST> items) {
  KAV_INST_LIST list = KAV_ADT_NIL_INST_LIST();
  for (auto it = std::rbegin(items); it != std::rend(items); ++it)
    list = KAV_ADT_INST_LIST(*it, list);
  return list;
}

}  // namespace kav_plom_testing
