// Message manager: layout of scanner and parser messages, severity counts,
// character images and the terminal side stream.
#include "frontend/hserr_mngr.h"

void hserr_mngr(long, long, const char*) {}
void hs_report(long, const char*, const char*, const char*, const char*, const char*, const char*,
               unsigned long, unsigned long, const char*, const char*) {}
long hs_message_count(long) {
  return 0;
}
const char* hsc_to_str(int) {
  return "";
}
void hsopentty() {}
FILE* hs_open_side_stream(const char*, const char*) {
  return nullptr;
}
