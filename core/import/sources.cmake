# Libzip writes and reads the portable bundles.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(tavrin_core PUBLIC PkgConfig::LIBZIP)
target_sources(tavrin_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/media_references.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bundle_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zip_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zip_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bundle_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bundle_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/library_export.cpp
)
