# Fails when a source of FOLDER spells one of the analyzer's commands: the
# command language belongs to analyzer/, the bus only carries bytes.
file(GLOB sources ${FOLDER}/*.cpp ${FOLDER}/*.h)
set(commands "\"CF " "\"PFJ?" "\"ML?" "LMTAINF" "LIMAPOS" "\"TS\"" "CALCA" "\"\\*STB?" "PWCHON"
             "\"OPR " "\"\\*SRE ")
foreach(source ${sources})
  file(READ ${source} text)
  foreach(command ${commands})
    string(REGEX MATCH "${command}" found "${text}")
    if(found)
      message(FATAL_ERROR "${source} spells the analyzer command ${command}")
    endif()
  endforeach()
endforeach()
list(LENGTH sources count)
message(STATUS "${count} bus sources, no analyzer command")
