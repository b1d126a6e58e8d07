// The Vesk tables record: everything the language-independent front end needs
// to read Vesk, its scanner block and its parser block with their entries.
#pragma once

#include "frontend/hsgrammar_tables.h"

extern const HsGrammarTables vesk_grammar_tables;
