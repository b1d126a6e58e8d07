// Entry point of vesk2plom: everything happens in kav_main.
#include "driver/kav_main.h"

int main(int argc, char** argv) {
  return kav_main(argc, argv);
}
