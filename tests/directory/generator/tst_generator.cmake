# Runs the post office generator on one data file and checks its verdict.
#   -DGENERATOR=path -DINPUT=file.tsv -DOUTPUT=file.cpp
#   -DEXPECT="text"   the run must fail and stderr must contain the text
#   -DEXPECT=OK       the run must succeed and write the output
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${GENERATOR} ${INPUT} ${OUTPUT}
  RESULT_VARIABLE result ERROR_VARIABLE errors)
if(EXPECT STREQUAL "OK")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "generator rejected ${INPUT}:\n${errors}")
  endif()
  file(READ ${OUTPUT} generated)
  foreach(row "{\"11000\", \"BEOGRAD 6\", \"SAVSKI VENAC\"}"
              "{\"24411\", \"HORGOS (GRANICNI PRELAZ)\", \"KANJIZA\"}")
    string(FIND "${generated}" "${row}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "generated source lacks ${row}")
    endif()
  endforeach()
  return()
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "generator accepted the malformed ${INPUT}")
endif()
string(FIND "${errors}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "expected \"${EXPECT}\" in the generator's message, got:\n${errors}")
endif()
if(EXISTS ${OUTPUT})
  message(FATAL_ERROR "generator left ${OUTPUT} behind after rejecting the input")
endif()
