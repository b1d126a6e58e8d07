// Model printer in Vesk notation: the whole program for -print and the
// fragments that messages quote.
#include "model/kav_print.h"

#include "runtime/ostrel_except.h"

void KAV_COMPILE_KAV_PRINT_TREE_PROGRAM(KAV_PROGRAM) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_PRINT_TYPE(KAV_TYPE) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_PRINT_VARIABLE_LIST(KAV_VARIABLE_LIST) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_PRINT_BASIC_ARGUMENT_LIST(KAV_BASIC_ARGUMENT_LIST) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_PRINT_ARGUMENT(KAV_ARGUMENT) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_PRINT_UNARY_EXPRESSION(KAV_UNARY_EXPRESSION) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_PRINT_PATTERN_LIST(KAV_PATTERN_LIST) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_PRINT_STATEMENT(KAV_STATEMENT, ADT_NAT) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_PRINT_BASIC_STATEMENT(KAV_BASIC_STATEMENT, ADT_NAT) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_PRINT_ELSIF_STATEMENT_LIST(KAV_ELSIF_STATEMENT_LIST, ADT_NAT) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_PRINT_ELSE_STATEMENT(KAV_ELSE_STATEMENT, ADT_NAT) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_PRINT_SELECT_ITEM_LIST(KAV_SELECT_ITEM_LIST, ADT_NAT) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_PRINT_CASE_ITEM_LIST(KAV_CASE_ITEM_LIST, ADT_NAT) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_PRINT_INSTANCE_DECLARATION_LIST(KAV_INSTANCE_DECLARATION_LIST, ADT_BOOL) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_PRINT_NO(ADT_NAT) {
  ostrel_frame frame(__func__);
}
