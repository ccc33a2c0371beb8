# Writes CONTENT_DIR/catalog.json: every file under CONTENT_DIR by address, with its size
# and SHA-256, the same catalog ContentCatalog::Build makes (engine/io/ContentCatalog.h).
# A PNG picture is a sprite of its folder's atlas: Levels/1/mix_2.png is known as
# "Levels/1/atlas.spriteatlas[mix_2]"; other files by their relative path. The file is
# rewritten only when it changes, so what depends on it is not rebuilt for nothing.
#
#   cmake -DCONTENT_DIR=<folder> -P WriteContentCatalog.cmake
if(NOT CONTENT_DIR)
  message(FATAL_ERROR "WriteContentCatalog.cmake needs -DCONTENT_DIR=<folder>")
endif()
file(MAKE_DIRECTORY "${CONTENT_DIR}")
file(GLOB_RECURSE files RELATIVE "${CONTENT_DIR}" "${CONTENT_DIR}/*")
list(SORT files)

set(catalog "{}")
foreach(file IN LISTS files)
  # The catalog does not list itself, nor a copy of it left by an interrupted write.
  if(file MATCHES "^catalog\\.json")
    continue()
  endif()
  if(NOT file MATCHES "^[A-Za-z0-9._-]+(/[A-Za-z0-9._-]+)*$" OR file MATCHES "(^|/)\\.\\.?(/|$)")
    message(FATAL_ERROR "\"${file}\" in ${CONTENT_DIR} is not a plain content path (letters, digits, '.', '_', '-', '/')")
  endif()
  if(file MATCHES "^(.*/)?([^/]+)\\.png$")
    set(address "${CMAKE_MATCH_1}atlas.spriteatlas[${CMAKE_MATCH_2}]")
  else()
    set(address "${file}")
  endif()
  string(JSON existing ERROR_VARIABLE absent GET "${catalog}" "${address}")
  if(NOT absent)
    message(FATAL_ERROR "two files in ${CONTENT_DIR} share the address ${address}")
  endif()
  file(SIZE "${CONTENT_DIR}/${file}" size)
  file(SHA256 "${CONTENT_DIR}/${file}" hash)
  string(JSON catalog SET "${catalog}" "${address}"
    "{\"file\": \"${file}\", \"size\": ${size}, \"hash\": \"${hash}\"}")
endforeach()

set(target "${CONTENT_DIR}/catalog.json")
file(WRITE "${target}.part" "${catalog}\n")
file(COPY_FILE "${target}.part" "${target}" ONLY_IF_DIFFERENT)
file(REMOVE "${target}.part")
