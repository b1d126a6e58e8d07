# The fuzz configuration (-DVESK_FUZZ=ON): clang's libFuzzer with the address
# and undefined-behaviour sanitizers. Every target defined after this point is
# compiled with coverage instrumentation; the fuzz target links libFuzzer.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "VESK_FUZZ needs clang (libFuzzer), e.g. -DCMAKE_CXX_COMPILER=clang++")
endif()
if(VESK_SANITIZE)
  message(FATAL_ERROR "VESK_FUZZ brings its own sanitizers: leave VESK_SANITIZE off")
endif()
set(VESK_FUZZ_SANITIZERS address,undefined)
# Clang warns of things GCC does not (e.g. unused constants of one build
# variant): the GCC builds hold every warning as an error, here they are shown.
add_compile_options(-fsanitize=fuzzer-no-link,${VESK_FUZZ_SANITIZERS} -fno-sanitize-recover=all
                    -fno-omit-frame-pointer -g -Wno-error)
add_link_options(-fsanitize=${VESK_FUZZ_SANITIZERS})
