// The check made before an existing Plom module or C interface file is
// overwritten: only this tool's own output, of the same or an older version,
// may be replaced.
#pragma once

/// Returns when `file_name` may be overwritten; otherwise a fatal message ends
/// the run with status 1.
void kav_check_output_file(const char* file_name);
