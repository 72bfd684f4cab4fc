# Libpng encodes every PNG the engine makes: book pages, crops and the
# pictures SVG documents become.
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
target_link_libraries(tavrin_core PUBLIC PkgConfig::LIBPNG)
# Librsvg draws SVG documents into pictures when they are stored, so that no
# stored SVG is ever handed to a page, where its script would run.
pkg_check_modules(LIBRSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
target_link_libraries(tavrin_core PRIVATE PkgConfig::LIBRSVG)
target_sources(tavrin_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/png_encoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media_type.cpp
  ${CMAKE_CURRENT_LIST_DIR}/svg_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stored_media.cpp
)
