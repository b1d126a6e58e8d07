# Profile-guided optimisation of the translator.
#
# With VESK_PROFILE, the build first makes a second, instrumented build of the
# translator in profile/build, runs it on generated models (VeskProfileTrain.cmake)
# and compiles every library of the translator with the counts it wrote. Each
# object of the libraries depends on the training's stamp, so a change of any
# source trains again and recompiles them: the counts always belong to the
# sources being compiled.
#
# The instrumented build is this project configured with VESK_PROFILE_GENERATE,
# which names the folder the counts go to. Both builds strip their own build
# folder from the names of the count files, so an object of one build finds the
# counts of the same object of the other.
#
# Included after the build-time generators: they stay plain in both builds.

if(VESK_PROFILE_GENERATE)
  add_compile_options(-fprofile-generate=${VESK_PROFILE_GENERATE} -fprofile-update=single
                      -fprofile-prefix-path=${PROJECT_BINARY_DIR})
  add_link_options(-fprofile-generate=${VESK_PROFILE_GENERATE})
  return()
endif()

if(NOT VESK_PROFILE)
  return()
endif()

include(ExternalProject)

set(profile_dir ${PROJECT_BINARY_DIR}/profile)
set(profile_counts ${profile_dir}/counts)
set(profile_build ${profile_dir}/build)
set(profile_translator ${profile_build}/driver/vesk2plom)
set(VESK_PROFILE_STAMP ${profile_dir}/trained.stamp)

ExternalProject_Add(
  vesk_profile_build
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${profile_build}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
             -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
             -DVESK_TESTS=OFF
             -DVESK_BENCHMARKS=OFF
             -DVESK_PROFILE=OFF
             -DVESK_PROFILE_GENERATE=${profile_counts}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${profile_translator})

add_custom_command(
  OUTPUT ${VESK_PROFILE_STAMP}
  COMMAND
    ${CMAKE_COMMAND} -DTRANSLATOR=${profile_translator} -DGENERATOR=$<TARGET_FILE:vesk_gen_model>
    -DEXAMPLES=${PROJECT_SOURCE_DIR}/examples -DCOUNTS=${profile_counts}
    -DWORK=${profile_dir}/work -DSTAMP=${VESK_PROFILE_STAMP} -P
    ${PROJECT_SOURCE_DIR}/cmake/VeskProfileTrain.cmake
  DEPENDS ${profile_translator} vesk_gen_model ${PROJECT_SOURCE_DIR}/cmake/VeskProfileTrain.cmake
  COMMENT "Training the profile-guided build on generated models"
  VERBATIM)
add_custom_target(vesk_profile_training DEPENDS ${VESK_PROFILE_STAMP})
add_dependencies(vesk_profile_training vesk_profile_build)

# Untrained code is optimised as it would be without a profile; sources that
# the training never reaches (tests) have no counts, which is expected. The
# generated sources lie in each build's own folder, so the functions they
# define differ in their file names alone: the compiler reports that as a
# mismatch of source locations and still uses the counts (a function whose
# code differs from its counts would be compiled without them).
add_compile_options(-fprofile-use=${profile_counts} -fprofile-partial-training
                    -fprofile-prefix-path=${PROJECT_BINARY_DIR} -Wno-missing-profile
                    -Wno-coverage-mismatch)
