// The semantic actions of the Vesk grammar: called by the parser once per
// reduction with the rule number, they build the model tree. Also the root of
// the tree and the two outcome flags the driver tests after the parse.
#pragma once

#include "tree/kav_compile_t.h"

/// The semantic-actions entry of the Vesk tables record: (phase code, rule
/// number for HS_PHASE_ACTION, 0 otherwise).
long kav_actions(long code, long rule);

/// The program most recently completed by the first grammar rule.
extern KAV_PROGRAM kav_root;
/// 1 when the parse failed: the building stopped, or errors were reported.
extern unsigned char kav_stop_building;
/// 1 when warnings were reported during the parse.
extern unsigned char kav_parse_warnings;
/// 1 once a global recovery stopped the building: the tree is incomplete.
extern unsigned char kav_tree_incomplete;
/// Points at kav_stop_building once the actions are opened.
extern unsigned char* kav_stop_building_flag;
