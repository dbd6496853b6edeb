# Fails when the .ts file TS_FILE (lupdate's update of SOURCE_TS over the sources) holds an
# unfinished or an obsolete translation, and names each such text.
#   cmake -DTS_FILE=copy.ts -DSOURCE_TS=app/quillbrook_en.ts -P cmake/check_translation.cmake
file(READ ${TS_FILE} ts)
string(REGEX MATCHALL "<message>[^<]*<source>[^<]*</source>[^<]*<translation type=\"(unfinished|obsolete|vanished)\""
  bad "${ts}")
if(NOT bad)
  message(STATUS "${SOURCE_TS}: every text translated, none obsolete")
  return()
endif()
set(report "")
foreach(entry IN LISTS bad)
  string(REGEX REPLACE ".*<source>([^<]*)</source>.*type=\"([a-z]+)\"" "  \\2: \\1" line "${entry}")
  string(APPEND report "${line}\n")
endforeach()
message(FATAL_ERROR "${SOURCE_TS} has texts left to translate or to remove "
  "(cmake --build --preset default --target update_translations, then translate them):\n${report}")
