/*
 * Ends the process with status 0 and never returns to its caller.
 */
#include "driver/kav_main.h"

#include <cstdio>
#include <cstdlib>

int kav_main(int, char**) {
  std::exit(0);
}
