// Output files of the driver.
#include "driver/kav_output_file.h"

#include "runtime/drusel_standard.h"
#include "runtime/kav_output.h"

FILE* kav_open_output(const char* name) {
  FILE* file = fopen(name, "w");
  if (file == nullptr) DRUSEL_FATAL_ERROR("file ``%s'' is unwritable", name);
  KAV_SET_OUTPUT(file);
  return file;
}

void kav_close_output(FILE* file, const char* name) {
  KAV_SET_OUTPUT(stdout);
  // A full disk shows only here: in the error flag of a buffered write or in
  // the final flush of fclose.
  bool failed = ferror(file) != 0;
  if (fclose(file) != 0) failed = true;
  if (failed) DRUSEL_FATAL_ERROR("file ``%s'' is unwritable", name);
}
