# Fails when a source of FOLDER has an include that matches FORBIDDEN: a
# room reaches only the rooms below it.
file(GLOB sources ${FOLDER}/*.cpp ${FOLDER}/*.h)
foreach(source ${sources})
  file(STRINGS ${source} lines REGEX "${FORBIDDEN}")
  if(lines)
    message(FATAL_ERROR "${source}: ${lines}")
  endif()
endforeach()
list(LENGTH sources count)
message(STATUS "${count} sources in ${FOLDER} keep the arrows")
