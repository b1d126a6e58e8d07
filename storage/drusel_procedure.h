// The one type in which the storage library keeps a procedure of any signature
// (hash procedures of two or three arguments, printers, overflow procedures), so
// that it can compare procedures and name them in its printouts.
#pragma once

/// A procedure of unknown signature; convert back to its real type before a call.
using drusel_procedure = void (*)();

/// `procedure` kept as a drusel_procedure (null stays null).
template <class Function>
drusel_procedure drusel_as_procedure(Function* procedure) {
  return reinterpret_cast<drusel_procedure>(procedure);
}

/// `procedure` back in its real type `Function`.
template <class Function>
Function drusel_procedure_as(drusel_procedure procedure) {
  return reinterpret_cast<Function>(procedure);
}
