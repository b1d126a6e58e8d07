// The tool's name and version as they appear in progress lines, generated files
// and the existing-output check.
#pragma once

#define KAV_TOOL_NAME "vesk2plom"
#define KAV_TOOL_VERSION "3.3"
