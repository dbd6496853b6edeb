# One static library per source folder ("layer"). A layer's headers are included by paths rooted
# at the project ("pageio/text_reader.h"), but no target sees the project root itself: each
# library publishes a folder of its own that holds a single link to its source folder, so a
# file can only include headers of its own layer and of the layers its library links. An include
# that reaches past them fails with "No such file or directory".
#
#   qb_layer(FOLDER TARGET target SOURCES file... [LINKS target...] [PRIVATE_LINKS target...])
function(qb_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "TARGET" "SOURCES;LINKS;PRIVATE_LINKS")
  set(root ${PROJECT_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  add_library(${layer_TARGET} STATIC ${layer_SOURCES})
  target_include_directories(${layer_TARGET} PUBLIC ${root})
  target_link_libraries(${layer_TARGET} PUBLIC ${layer_LINKS} PRIVATE ${layer_PRIVATE_LINKS})
endfunction()
