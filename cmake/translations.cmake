# The programs' translations (Qt Linguist). A program's texts are written in Russian in its
# sources; its English translation is a .ts file beside them, which `cmake --build --preset
# default --target update_translations` brings up to date with the sources (lupdate) and the
# build turns into a .qm file in translations/ beside the program (lrelease).
#
#   qb_add_translations(TARGET TS_FILE file.ts SOURCES file...)
#
# SOURCES are every file whose texts the program shows: its own and the lower layers' files
# that mark texts with QB_UI_TEXT(context, text) (the core's stand-in for QT_TRANSLATE_NOOP,
# since the core has no Qt). The .qm file's path goes to the global property
# QB_QM_FILE_<TARGET>, for the packages and the distribution folder.
#
# <TARGET>_check_translations, and check_translations for all, fail when a .ts file has an
# entry whose translation is unfinished (a new or changed text) or obsolete (a text the sources
# no longer have): lupdate is run over the sources into a copy of the .ts file, which is then
# read by cmake/check_translation.cmake.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)

set(QB_LUPDATE_OPTIONS -locations none -source-language ru
  -tr-function-alias QT_TRANSLATE_NOOP+=QB_UI_TEXT)

function(qb_add_translations target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TS_FILE" "SOURCES")
  set(ts ${CMAKE_CURRENT_SOURCE_DIR}/${arg_TS_FILE})
  set_source_files_properties(${ts} PROPERTIES
    OUTPUT_LOCATION ${CMAKE_CURRENT_BINARY_DIR}/translations)
  qt_add_translations(${target} TS_FILES ${ts} SOURCES ${arg_SOURCES}
    LUPDATE_OPTIONS ${QB_LUPDATE_OPTIONS} QM_FILES_OUTPUT_VARIABLE qm)
  set_property(GLOBAL PROPERTY QB_QM_FILE_${target} ${qm})

  # The check reads the lupdate project that the ${target}_lupdate target reads.
  set(project_cmake ${CMAKE_CURRENT_BINARY_DIR}/.lupdate/${target}_project.cmake)
  set(check_dir ${CMAKE_CURRENT_BINARY_DIR}/.check_translations)
  get_filename_component(ts_name ${ts} NAME)
  add_custom_target(${target}_check_translations
    COMMAND ${CMAKE_COMMAND} -E make_directory ${check_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${ts} ${check_dir}/${ts_name}
    COMMAND ${CMAKE_COMMAND} -DIN_FILE=${project_cmake} -DOUT_FILE=${check_dir}/project.json
      -P ${_Qt6_LINGUIST_TOOLS_DIR}/GenerateLUpdateProject.cmake
    COMMAND Qt6::lupdate -silent -project ${check_dir}/project.json -ts ${check_dir}/${ts_name}
      ${QB_LUPDATE_OPTIONS}
    COMMAND ${CMAKE_COMMAND} -DTS_FILE=${check_dir}/${ts_name} -DSOURCE_TS=${ts}
      -P ${PROJECT_SOURCE_DIR}/cmake/check_translation.cmake
    VERBATIM)
  if(NOT TARGET check_translations)
    add_custom_target(check_translations)
  endif()
  add_dependencies(check_translations ${target}_check_translations)
endfunction()
