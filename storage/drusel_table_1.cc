// State tables (being built).
#include "storage/drusel_table_1.h"

void DRUSEL_OVERFLOW_SIGNAL_TABLE_1(DRUSEL_TABLE_1) {}
void DRUSEL_OVERFLOW_ABORT_TABLE_1(DRUSEL_TABLE_1) {}
void DRUSEL_OVERFLOW_IGNORE_TABLE_1(DRUSEL_TABLE_1) {}
