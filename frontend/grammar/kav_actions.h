// The semantic actions of the Vesk grammar: called by the parser once per
// reduction with the rule number, they build the model tree.
#pragma once

/// The semantic-actions entry of the Vesk tables record: (phase code, rule
/// number for HS_PHASE_ACTION, 0 otherwise).
long kav_actions(long code, long rule);
