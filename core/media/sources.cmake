# Libpng encodes every PNG the engine makes: book pages, crops and the
# pictures SVG documents become.
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
target_link_libraries(tavrin_core PUBLIC PkgConfig::LIBPNG)
# Librsvg draws SVG documents into pictures when they are stored, so that no
# stored SVG is ever handed to a page, where its script would run.
# Only its include folders and libraries: its flags carry -pthread, which the
# engine's precompiled header, shared with the operation table, must not get
# on one library alone (clang refuses the header then).
pkg_check_modules(LIBRSVG REQUIRED librsvg-2.0)
target_include_directories(tavrin_core PRIVATE ${LIBRSVG_INCLUDE_DIRS})
target_link_libraries(tavrin_core PRIVATE ${LIBRSVG_LINK_LIBRARIES})
target_sources(tavrin_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/png_encoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media_type.cpp
  ${CMAKE_CURRENT_LIST_DIR}/svg_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stored_media.cpp
)
