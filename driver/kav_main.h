// The driver: command line, file names, the sequence of phases, the stop tests
// and the outputs. It returns only through exit.
#pragma once

int kav_main(int argc, char** argv);
