// Generation helpers: the variable list of an external call, the dummy
// variables of unconnected arguments, the range-type names, and the conversion
// and operator functions of the range types written at the end of the module.
#include "plom/kav_plom_helpers.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "model/kav_config.h"
#include "model/kav_errors.h"
#include "model/kav_list_walk.h"
#include "model/kav_naming.h"
#include "runtime/kav_output.h"

namespace {

constexpr ADT_STRING kListSeparator = ", ";
constexpr ADT_STRING kConversionComment = "Generated conversion functions for type ";
constexpr ADT_STRING kOperatorComment = "Generated operator functions for type ";
constexpr ADT_STRING kFunction = "function ";
constexpr ADT_STRING kConversionParameter = " (in a : ";
constexpr ADT_STRING kResultType = ") : ";
constexpr ADT_STRING kIs = " is";
constexpr ADT_STRING kReturn = "return ";
constexpr ADT_STRING kEndFunction = "end function";
constexpr ADT_STRING kOpenParen = " (";
constexpr ADT_STRING kCloseParen = ")";
constexpr ADT_STRING kOperatorOpen = "_";
constexpr ADT_STRING kOperatorFirstParameter = "_ (a : ";
constexpr ADT_STRING kOperatorSecondParameter = ", b : ";
constexpr ADT_STRING kOperatorLeft = " (a) ";
constexpr ADT_STRING kOperatorRight = " (b))";
constexpr ADT_STRING kBlank = " ";

/// The level of the "return" line of a generated function.
constexpr ADT_NAT kBodyLevel = 1;

/// Internal errors of the range-name look-up: the end of the list, and the
/// first of the numbers of the predefined types, in their tag order (bool 2,
/// nat 3, ..., string 10).
constexpr ADT_NAT kRangeNameEndOfList = 1;
constexpr ADT_NAT kRangeNameFirstPredefined = 2;

/// The operators of every range type, in the order their functions are written.
constexpr ADT_STRING kRangeOperators[] = {"+", "-", "div", "*", "mod", "**"};

bool is_true(ADT_BOOL value) {
  return value == 1;
}

/// Whether a range base is the signed one (int32); every other base is taken as
/// the natural one (nat32).
bool is_signed_base(KAV_TYPE base) {
  return base->tag == KAV_BASIC_TYPE_INT32_TAG;
}

/// One cell of the conversion table: the body is `inner`, wrapped in a call of
/// the target type when `wrap` is set («P (inner)»).
struct conversion_body {
  bool wrap;
  ADT_STRING inner;
};

/// One row of the conversion table, for one pair of bases; its cells are
/// indexed by [source is the Plom name of the source base][target is the Plom
/// name of the target base].
struct conversion_row {
  conversion_body cells[2][2];
};

/// Indexed by [target base is int32][source base is int32].
constexpr conversion_row kConversionTable[2][2] = {
    {
        // nat32 from nat32: P (a) when A or P is "Nat", else P (Nat (a))
        {{{{true, "Nat (a)"}, {true, "a"}}, {{true, "a"}, {true, "a"}}}},
        // nat32 from int32
        {{{{true, "IntToNat (Int (a))"}, {false, "IntToNat (Int (a))"}},
          {{true, "IntToNat (a)"}, {false, "IntToNat (Int (a))"}}}},
    },
    {
        // int32 from nat32
        {{{{true, "NatToInt (Nat (a))"}, {false, "NatToInt (Nat (a))"}},
          {{true, "NatToInt (a)"}, {false, "NatToInt (a)"}}}},
        // int32 from int32: P (a) when A or P is "Int", else P (Int (a))
        {{{{true, "Int (a)"}, {true, "a"}}, {{true, "a"}, {true, "a"}}}},
    },
};

/// The predefined integer types in the order of their conversions, with the
/// base of each.
struct predefined_integer {
  KAV_TYPE type;
  KAV_TYPE base;
};

constexpr size_t kPredefinedIntegerCount = 6;

void predefined_integers(predefined_integer (&out)[kPredefinedIntegerCount]) {
  ostrel_frame frame(__func__);
  KAV_TYPE int32 = KAV_ADT_BASIC_TYPE_INT32();
  KAV_TYPE nat32 = KAV_ADT_BASIC_TYPE_NAT32();
  out[0] = {KAV_ADT_BASIC_TYPE_INT(), int32};
  out[1] = {KAV_ADT_BASIC_TYPE_INT16(), int32};
  out[2] = {int32, int32};
  out[3] = {KAV_ADT_BASIC_TYPE_NAT(), nat32};
  out[4] = {KAV_ADT_BASIC_TYPE_NAT16(), nat32};
  out[5] = {nat32, nat32};
}

/// The answers of FIND_RANGE_TYPE_NO for the numbers of some range entries in
/// one declared-type list, from one walk: for each number, the lexeme of the
/// first named type with it among the named types that precede the first
/// predefined type (null when there is none), and that type (null when the
/// walk did not meet one). Only the ranges' numbers are looked for, and the
/// walk ends once each has its name: the declared types of a large model are
/// many, its range types few.
struct range_name_index {
  std::vector<ADT_NAT> numbers;   // ascending
  std::vector<ADT_STRING> names;  // by place in `numbers`
  KAV_TYPE stop = nullptr;
  KAV_TYPE_LIST types = nullptr;

  /// The place of `number` in `numbers`, or its size when it is not there.
  std::size_t place(ADT_NAT number) const {
    const auto at = std::lower_bound(numbers.begin(), numbers.end(), number);
    if (at == numbers.end() || *at != number) return numbers.size();
    return static_cast<std::size_t>(at - numbers.begin());
  }
};

range_name_index index_range_names(KAV_TYPE_LIST types,
                                   std::initializer_list<KAV_MEM_LIST> range_lists) {
  ostrel_frame frame(__func__);
  range_name_index index;
  index.types = types;
  for (KAV_MEM_LIST ranges : range_lists) {
    for (; KAV_LIST_IS_CONS(ranges); ranges = ranges->MEM_LIST.tail) {
      index.numbers.push_back(ranges->MEM_LIST.head->No);
    }
  }
  std::sort(index.numbers.begin(), index.numbers.end());
  index.numbers.erase(std::unique(index.numbers.begin(), index.numbers.end()), index.numbers.end());
  index.names.assign(index.numbers.size(), nullptr);
  std::size_t missing = index.numbers.size();
  for (; missing > 0 && KAV_LIST_IS_CONS(types); types = types->TYPE_LIST.tail) {
    KAV_TYPE type = types->TYPE_LIST.head;
    if (type->tag != KAV_TYPE_TAG) {
      index.stop = type;
      break;
    }
    const std::size_t at = index.place(type->TYPE.No);
    if (at == index.numbers.size() || index.names[at] != nullptr) continue;
    index.names[at] = KAV_COMPILE_KAV_GET_LEXEME(type->TYPE.name);
    --missing;
  }
  return index;
}

/// The range name of `number` as FIND_RANGE_TYPE_NO gives it, with its
/// internal error when the walk would not find it.
ADT_STRING find_range_name(const range_name_index& index, ADT_NAT number) {
  ostrel_frame frame(__func__);
  const std::size_t at = index.place(number);
  // A number that was not looked for is looked up on its own.
  if (at == index.numbers.size()) return KAV_COMPILE_KAV_FIND_RANGE_TYPE_NO(number, index.types);
  if (index.names[at] != nullptr) return index.names[at];
  KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(
      index.stop == nullptr ? kRangeNameEndOfList : kRangeNameFirstPredefined + index.stop->tag);
  return KAV_COMPILE_KAV_GET_DEFAULT_NAME();
}

KAV_TYPE base_of(KAV_TYPE_MEM range) {
  return range->Memoire->Type;
}

/// The conversions to `target_name` from every range entry other than `target`.
void conversions_from_other_ranges(ADT_STRING target_name, KAV_TYPE_MEM target, KAV_MEM_LIST ranges,
                                   const range_name_index& index) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(ranges); ranges = ranges->MEM_LIST.tail) {
    KAV_TYPE_MEM other = ranges->MEM_LIST.head;
    if (is_true(KAV_TYPE_MEM_EQUAL(other, target))) continue;
    KAV_COMPILE_KAV_GENERATE_CONVERSION_FUNCTION(target_name, find_range_name(index, other->No),
                                                 base_of(target), base_of(other));
  }
}

}  // namespace

void KAV_COMPILE_KAV_PRINT_VAR_LIST(ADT_STRING prefix, KAV_VAR_LIST variables) {
  ostrel_frame frame(__func__);
  bool first = true;
  for (; KAV_LIST_IS_CONS(variables); variables = variables->VAR_LIST.tail) {
    if (!first) KAV_WRITE_STRING(kListSeparator);
    first = false;
    KAV_WRITE_STRING(prefix);
    KAV_COMPILE_KAV_PRINT_RESERVED_NAME(variables->VAR_LIST.head->Variable);
  }
}

void KAV_COMPILE_KAV_FIND_UNCONNECTED_INOUT_PARAMS(KAV_CHANNEL_KIND kind, KAV_INST_LIST instances,
                                                   KAV_VAR_LIST& variables) {
  ostrel_frame frame(__func__);
  if (kind != KAV_CHANNEL_KIND_INPUT && kind != KAV_CHANNEL_KIND_OUTPUT) return;
  for (; KAV_LIST_IS_CONS(instances); instances = instances->INST_LIST.tail) {
    KAV_TYPE_INST instance = instances->INST_LIST.head;
    KAV_COMPILE_KAV_FIND_UNCONNECTED_INOUT_PARAMS_ACTUAL_PARAMS(kind, instance->Params,
                                                                instance->Name, variables);
  }
}

void KAV_COMPILE_KAV_FIND_UNCONNECTED_INOUT_PARAMS_ACTUAL_PARAMS(KAV_CHANNEL_KIND kind,
                                                                 KAV_ACTUAL_PARAM_LIST params,
                                                                 ADT_STRING instance,
                                                                 KAV_VAR_LIST& variables) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(params); params = params->ACTUAL_PARAM_LIST.tail) {
    KAV_TYPE_ACTUAL_PARAM param = params->ACTUAL_PARAM_LIST.head;
    if (param->IO_Type != kind) continue;
    KAV_COMPILE_KAV_FIND_UNCONNECTED_INOUT_PARAMS_ARG_LIST(kind, param->Variables, instance,
                                                           variables);
  }
}

void KAV_COMPILE_KAV_FIND_UNCONNECTED_INOUT_PARAMS_ARG_LIST(KAV_CHANNEL_KIND kind,
                                                            KAV_ARG_LIST args, ADT_STRING instance,
                                                            KAV_VAR_LIST& variables) {
  ostrel_frame frame(__func__);
  if (kind != KAV_CHANNEL_KIND_INPUT && kind != KAV_CHANNEL_KIND_OUTPUT) return;
  for (; KAV_LIST_IS_CONS(args); args = args->ARG_LIST.tail) {
    KAV_TYPE_ARG arg = args->ARG_LIST.head;
    if (arg->Needs_Variable != 1 || arg->Connected == 1) continue;
    ADT_STRING name = KAV_COMPILE_KAV_MAKE_NAME_WITH_PREFIX(instance, arg->Param->Variable);
    name = kind == KAV_CHANNEL_KIND_INPUT ? KAV_COMPILE_KAV_GET_IN_UNCONNECTED_PREFIX(name)
                                          : KAV_COMPILE_KAV_GET_OUT_UNCONNECTED_PREFIX(name);
    KAV_TYPE_VAR dummy = KAV_ADT_VAR(name, arg->Param->Type, arg->Param->Init);
    variables = KAV_ADT_VAR_LIST(dummy, variables);
  }
}

ADT_STRING KAV_COMPILE_KAV_FIND_RANGE_TYPE_NO(ADT_NAT number, KAV_TYPE_LIST types) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(types); types = types->TYPE_LIST.tail) {
    KAV_TYPE type = types->TYPE_LIST.head;
    if (type->tag != KAV_TYPE_TAG) {
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kRangeNameFirstPredefined + type->tag);
      return KAV_COMPILE_KAV_GET_DEFAULT_NAME();
    }
    if (type->TYPE.No == number) return KAV_COMPILE_KAV_GET_LEXEME(type->TYPE.name);
  }
  KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kRangeNameEndOfList);
  return KAV_COMPILE_KAV_GET_DEFAULT_NAME();
}

void KAV_COMPILE_KAV_GENERATE_ALL_CONVERSION_FUNCTIONS(KAV_MEM_LIST walked, KAV_MEM_LIST ranges,
                                                       KAV_TYPE_LIST types) {
  ostrel_frame frame(__func__);
  const range_name_index index = index_range_names(types, {walked, ranges});
  predefined_integer integers[kPredefinedIntegerCount];
  predefined_integers(integers);
  for (; KAV_LIST_IS_CONS(walked); walked = walked->MEM_LIST.tail) {
    KAV_TYPE_MEM range = walked->MEM_LIST.head;
    ADT_STRING name = find_range_name(index, range->No);
    KAV_COMPILE_KAV_PRINT_COMMENT(ADT_CONCAT_STRING(kConversionComment, name));
    for (const predefined_integer& integer : integers) {
      KAV_COMPILE_KAV_GENERATE_CONVERSION_FUNCTION(
          name, KAV_COMPILE_KAV_GET_PLOM_TYPE_NAME(integer.type), base_of(range), integer.base);
    }
    for (const predefined_integer& integer : integers) {
      KAV_COMPILE_KAV_GENERATE_CONVERSION_FUNCTION(KAV_COMPILE_KAV_GET_PLOM_TYPE_NAME(integer.type),
                                                   name, integer.base, base_of(range));
    }
    conversions_from_other_ranges(name, range, ranges, index);
  }
}

void KAV_COMPILE_KAV_GENERATE_CONVERSION_FUNCTIONS(ADT_STRING target_name, KAV_TYPE_MEM target,
                                                   KAV_MEM_LIST ranges, KAV_TYPE_LIST types) {
  ostrel_frame frame(__func__);
  conversions_from_other_ranges(target_name, target, ranges, index_range_names(types, {ranges}));
}

void KAV_COMPILE_KAV_GENERATE_CONVERSION_FUNCTION(ADT_STRING target, ADT_STRING source,
                                                  KAV_TYPE target_base, KAV_TYPE source_base) {
  ostrel_frame frame(__func__);
  const bool target_signed = is_signed_base(target_base);
  const bool source_signed = is_signed_base(source_base);
  KAV_TYPE target_kind = target_signed ? KAV_ADT_BASIC_TYPE_INT32() : KAV_ADT_BASIC_TYPE_NAT32();
  KAV_TYPE source_kind = source_signed ? KAV_ADT_BASIC_TYPE_INT32() : KAV_ADT_BASIC_TYPE_NAT32();
  const bool source_is_base =
      std::strcmp(source, KAV_COMPILE_KAV_GET_PLOM_TYPE_NAME(source_kind)) == 0;
  const bool target_is_base =
      std::strcmp(target, KAV_COMPILE_KAV_GET_PLOM_TYPE_NAME(target_kind)) == 0;
  const conversion_body& body =
      kConversionTable[target_signed][source_signed].cells[source_is_base][target_is_base];

  KAV_WRITE_STRING(kFunction);
  KAV_WRITE_STRING(
      KAV_COMPILE_KAV_MAKE_NAME_WITH_PREFIX(KAV_COMPILE_KAV_GET_CONVERSION_PREFIX(), target));
  KAV_WRITE_STRING(kConversionParameter);
  KAV_WRITE_STRING(source);
  KAV_WRITE_STRING(kResultType);
  KAV_WRITE_STRING(target);
  KAV_WRITE_STRING(kIs);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  KAV_COMPILE_KAV_PRINT_INDENT(kBodyLevel);
  KAV_WRITE_STRING(kReturn);
  if (body.wrap) {
    KAV_WRITE_STRING(target);
    KAV_WRITE_STRING(kOpenParen);
  }
  KAV_WRITE_STRING(body.inner);
  if (body.wrap) KAV_WRITE_STRING(kCloseParen);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  KAV_WRITE_STRING(kEndFunction);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
}

void KAV_COMPILE_KAV_GENERATE_ALL_OPERATOR_FUNCTIONS(KAV_MEM_LIST ranges, KAV_TYPE_LIST types) {
  ostrel_frame frame(__func__);
  const range_name_index index = index_range_names(types, {ranges});
  for (; KAV_LIST_IS_CONS(ranges); ranges = ranges->MEM_LIST.tail) {
    KAV_TYPE_MEM range = ranges->MEM_LIST.head;
    ADT_STRING name = find_range_name(index, range->No);
    KAV_COMPILE_KAV_PRINT_COMMENT(ADT_CONCAT_STRING(kOperatorComment, name));
    for (ADT_STRING op : kRangeOperators) {
      KAV_COMPILE_KAV_OPERATOR_FUNCTION(base_of(range), name, op);
    }
  }
}

void KAV_COMPILE_KAV_OPERATOR_FUNCTION(KAV_TYPE base, ADT_STRING range, ADT_STRING op) {
  ostrel_frame frame(__func__);
  ADT_STRING base_name = KAV_COMPILE_KAV_GET_PLOM_TYPE_NAME(base);
  KAV_WRITE_STRING(kFunction);
  KAV_WRITE_STRING(kOperatorOpen);
  KAV_WRITE_STRING(op);
  KAV_WRITE_STRING(kOperatorFirstParameter);
  KAV_WRITE_STRING(range);
  KAV_WRITE_STRING(kOperatorSecondParameter);
  KAV_WRITE_STRING(range);
  KAV_WRITE_STRING(kResultType);
  KAV_WRITE_STRING(range);
  KAV_WRITE_STRING(kIs);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  KAV_COMPILE_KAV_PRINT_INDENT(kBodyLevel);
  KAV_WRITE_STRING(kReturn);
  KAV_WRITE_STRING(range);
  KAV_WRITE_STRING(kOpenParen);
  KAV_WRITE_STRING(base_name);
  KAV_WRITE_STRING(kOperatorLeft);
  KAV_WRITE_STRING(op);
  KAV_WRITE_STRING(kBlank);
  KAV_WRITE_STRING(base_name);
  KAV_WRITE_STRING(kOperatorRight);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  KAV_WRITE_STRING(kEndFunction);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
}
