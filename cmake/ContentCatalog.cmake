# The shipped content (the level folders under <build>/assets/content) gets its catalog
# at build time, after the level content is generated. The generator's target is picked
# up by name when it exists (vistrel_level_content); the check waits until the whole
# project is read, so it does not matter where that target is defined. Without it the
# catalog lists whatever the folder holds (nothing in a fresh tree).
set(VISTREL_CONTENT_BUILD_DIR ${VISTREL_ASSETS_BUILD_DIR}/content)

add_custom_target(vistrel_content_catalog ALL
  COMMAND ${CMAKE_COMMAND} -DCONTENT_DIR=${VISTREL_CONTENT_BUILD_DIR}
    -P ${PROJECT_SOURCE_DIR}/cmake/WriteContentCatalog.cmake
  COMMENT "Writing the content catalog"
  VERBATIM)

function(vistrel_order_content_catalog)
  if(TARGET vistrel_level_content)
    add_dependencies(vistrel_content_catalog vistrel_level_content)
  endif()
  if(TARGET vistrel)
    add_dependencies(vistrel vistrel_content_catalog)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vistrel_order_content_catalog)
