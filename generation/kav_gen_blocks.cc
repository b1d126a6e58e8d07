// Stubs of the Plom text of blocks, media, environments, constants and types.
#include "generation/kav_gen_blocks.h"

#include "runtime/ostrel_except.h"

void KAV_COMPILE_KAV_GENERATE_BLOCK(KAV_BLOCK) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_MEDIUM(KAV_MEDIUM) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_ENVIRONMENT(KAV_ENVIRONMENT) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_CONSTANT(KAV_CONSTANT) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_TYPE_DEFINITION(KAV_TYPE_DEFINITION) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_TYPE_EXPRESSION(KAV_TYPE_EXPRESSION, KAV_IDENTIFIER) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_PRINT_FUNC_INSTANCE_LIST(ADT_STRING, KAV_INST_LIST) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_BLOCK_BODY(KAV_BLOCK_BODY, ADT_NAT, ADT_STRING, KAV_INST_LIST) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_MEDIUM_CONTENTS(KAV_MEDIUM_CONTENTS, ADT_NAT, ADT_STRING,
                                              KAV_INST_LIST) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_BLOCK_MEDIUM_ENV_CONTENTS(KAV_BLOCK_MEDIUM_ENV_CONTENTS, ADT_NAT,
                                                        ADT_STRING, KAV_INST_LIST) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_BODY(KAV_BODY, ADT_NAT, ADT_STRING) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_STATEMENT(KAV_STATEMENT, ADT_NAT, ADT_STRING, ADT_BOOL,
                                        KAV_VARIABLE&) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_BASIC_STATEMENT(KAV_BASIC_STATEMENT, ADT_NAT, ADT_STRING,
                                              KAV_VARIABLE&, ADT_BOOL&) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_SELECT_ITEM_LIST(KAV_SELECT_ITEM_LIST, ADT_NAT, ADT_STRING,
                                               ADT_BOOL) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_CASE_ITEM_LIST(KAV_CASE_ITEM_LIST, ADT_NAT, ADT_STRING, ADT_BOOL) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_CASE_ITEM(KAV_CASE_ITEM, ADT_NAT, ADT_STRING, ADT_BOOL, ADT_BOOL) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_ELSIF_STATEMENT_LIST(KAV_ELSIF_STATEMENT_LIST, ADT_NAT, ADT_STRING,
                                                   ADT_BOOL) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_ELSE_STATEMENT(KAV_ELSE_STATEMENT, ADT_NAT, ADT_STRING, ADT_BOOL) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_COM_VARIABLE_LIST(KAV_COM_VARIABLE_LIST) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_VARIABLE_LIST(KAV_VARIABLE_LIST, KAV_TYPE, ADT_STRING, ADT_BOOL,
                                            KAV_STRING_LIST, ADT_BOOL, KAV_OPT_INITIALIZATION,
                                            ADT_BOOL&) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_VARIABLE_DECLARATION(KAV_VARIABLE_DECLARATION, ADT_STRING, ADT_BOOL,
                                                   KAV_STRING_LIST, ADT_BOOL, ADT_BOOL&) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_VARIABLE_DECLARATION_LIST(KAV_VARIABLE_DECLARATION_LIST, ADT_STRING,
                                                        ADT_BOOL, KAV_STRING_LIST, ADT_BOOL,
                                                        ADT_BOOL&) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_VARIABLE_DECLARATION_NON_INIT(KAV_VARIABLE_DECLARATION_NON_INIT,
                                                            ADT_STRING, KAV_STRING_LIST,
                                                            ADT_BOOL&) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_VARIABLE_DECLARATION_LIST_NON_INIT(
    KAV_VARIABLE_DECLARATION_LIST_NON_INIT, ADT_STRING, KAV_STRING_LIST, ADT_BOOL&) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_CONST_PARAMETERS(KAV_CONST_PARAMETERS, ADT_BOOL) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_INOUT_PARAMETERS(KAV_INOUT_PARAMETERS, KAV_STRING_LIST, ADT_BOOL&) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_BLOCK_INOUT_PARAMETERS(KAV_BLOCK_INOUT_PARAMETERS, KAV_STRING_LIST,
                                                     ADT_BOOL&) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_BLOCK_INOUT_PARAMETERS_LIST(KAV_BLOCK_INOUT_PARAMETERS_LIST,
                                                          KAV_STRING_LIST, ADT_BOOL&) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_INOUT_PARAMETERS_NON_INIT(KAV_INOUT_PARAMETERS_NON_INIT, ADT_BOOL&) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_COM_PARAMETERS(KAV_COM_PARAMETERS, ADT_STRING, ADT_STRING,
                                             KAV_STRING_LIST, ADT_BOOL&) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_SEND_PARAMETERS(KAV_SEND_PARAMETERS, ADT_STRING, KAV_STRING_LIST,
                                              ADT_BOOL&) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_RECEIVE_PARAMETERS(KAV_RECEIVE_PARAMETERS, ADT_STRING,
                                                 KAV_STRING_LIST, ADT_BOOL&) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_BLOCK_COM_PARAMETERS(KAV_BLOCK_COM_PARAMETERS, KAV_STRING_LIST,
                                                   ADT_BOOL&) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_BLOCK_COM_PARAMETERS_LIST(KAV_BLOCK_COM_PARAMETERS_LIST,
                                                        KAV_STRING_LIST, ADT_BOOL&) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_MEDIUM_COM_PARAMETERS(KAV_MEDIUM_COM_PARAMETERS, ADT_BOOL,
                                                    ADT_BOOL&) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_MEDIUM_COM_PARAMETERS_LIST(KAV_MEDIUM_COM_PARAMETERS_LIST, ADT_BOOL,
                                                         ADT_BOOL&) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_ENV_PARAMETERS(KAV_ENV_PARAMETERS, ADT_BOOL, ADT_BOOL&) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_ENV_PARAMETERS_LIST(KAV_ENV_PARAMETERS_LIST, ADT_BOOL, ADT_BOOL&) {
  ostrel_frame frame(__func__);
}
void KAV_COMPILE_KAV_GENERATE_ACTIVE_PARAMETERS(KAV_ENV_PARAMETERS, ADT_BOOL&) {
  ostrel_frame frame(__func__);
}
