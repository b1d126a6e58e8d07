// The root node type as seen by modules that only pass the tree along.
#pragma once

struct KAV_PROGRAM_node;
using KAV_PROGRAM = KAV_PROGRAM_node*;
