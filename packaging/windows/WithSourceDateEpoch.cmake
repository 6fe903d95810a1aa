# Runs a command with SOURCE_DATE_EPOCH set as cpack sets it (../SourceDateEpoch.cmake), for the
# parts of a release that the build makes rather than cpack:
#   cmake -DCPACK_IDQUERY_SOURCE_DIR=SOURCE -P WithSourceDateEpoch.cmake -- COMMAND [ARG...]
include(${CMAKE_CURRENT_LIST_DIR}/../SourceDateEpoch.cmake)
set(command)
set(in_command OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(in_command)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(in_command ON)
  endif()
endforeach()
execute_process(COMMAND ${command} COMMAND_ERROR_IS_FATAL ANY)
