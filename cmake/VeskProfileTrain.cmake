# The training run of the profile-guided build (cmake -P). It translates a
# mixed model of every kind of definition, a flat list of statements and the
# example model with the instrumented TRANSLATOR, whose counts go to COUNTS,
# then touches STAMP. Counts of an earlier training are removed first, so
# that they never mix with those of other sources.
#   -DTRANSLATOR= -DGENERATOR= -DEXAMPLES= -DCOUNTS= -DWORK= -DSTAMP=

file(REMOVE_RECURSE ${COUNTS} ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status
                  OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "profile training: `${ARGN}` ended with ${status}\n${errors}")
  endif()
endfunction()

run(${GENERATOR} mixed ${WORK}/mixed.vesk --mb 1)
run(${GENERATOR} flat ${WORK}/flat.vesk --statements 100000)
file(COPY ${EXAMPLES}/counter.vesk DESTINATION ${WORK})
foreach(model mixed flat counter)
  run(${TRANSLATOR} -silent -force ${model})
endforeach()

file(REMOVE_RECURSE ${WORK})
file(TOUCH ${STAMP})
