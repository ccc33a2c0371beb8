# Assets the game reads at run time live under <build>/assets; the program is handed
# that folder and never looks at system paths itself. The fonts come from the Debian
# font packages and are copied here at configure time.
set(VISTREL_ASSETS_BUILD_DIR ${PROJECT_BINARY_DIR}/assets)

set(vistrel_fonts
  /usr/share/fonts/truetype/noto/NotoSans-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSans-Bold.ttf
  /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
  /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc)
file(MAKE_DIRECTORY ${VISTREL_ASSETS_BUILD_DIR}/fonts)
foreach(font ${vistrel_fonts})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing: run scripts/setup.sh (fonts-noto-core, fonts-noto-cjk)")
  endif()
  get_filename_component(name ${font} NAME)
  file(COPY_FILE ${font} ${VISTREL_ASSETS_BUILD_DIR}/fonts/${name} ONLY_IF_DIFFERENT)
  # A font package update re-runs the configure step, which copies the new file.
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${font})
endforeach()

# The game's own assets (settings, string tables, UI art) are copied from the source
# tree on every build, so an edited settings file reaches the next run.
add_custom_target(vistrel_assets ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/assets ${VISTREL_ASSETS_BUILD_DIR}
  COMMENT "Copying assets")

# The content catalog over the generated levels (cmake/ContentCatalog.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/ContentCatalog.cmake)
