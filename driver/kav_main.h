// The driver: command line, file names, the sequence of phases, the stop tests
// and the outputs. kav_main returns only through exit.
#pragma once

#include <cstdio>

#include "driver/kav_options.h"

/// Runs every phase on the model `input` (".vesk" added unless there) as the
/// command does, and returns once its outputs are written. Every stop on the
/// way goes through DRUSEL_FATAL_ERROR. The model is read from `source` when
/// given (left open; the name still names it in messages and outputs), else
/// from the file.
void kav_translate(const KavOptions& options, const char* input, FILE* source = nullptr);

int kav_main(int argc, char** argv);
