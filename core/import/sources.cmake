# Libzip writes and reads the portable bundles.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(tavrin_core PUBLIC PkgConfig::LIBZIP)
# PCRE2 matches the importer's text rules (see source_patterns.hpp).
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
target_link_libraries(tavrin_core PUBLIC PkgConfig::PCRE2)
# Poppler reads the text of PDF sources through its own text output, as
# `pdftotext` does (see pdf_text.cpp); pugixml reads the body of DOCX ones.
pkg_check_modules(POPPLER REQUIRED IMPORTED_TARGET poppler)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
target_link_libraries(tavrin_core PUBLIC PkgConfig::PUGIXML)
target_link_libraries(tavrin_core PRIVATE PkgConfig::POPPLER)
# Poppler draws the book's pages through cairo (see pdf_drawing.hpp).
pkg_check_modules(POPPLER_GLIB REQUIRED IMPORTED_TARGET poppler-glib cairo)
target_link_libraries(tavrin_core PRIVATE PkgConfig::POPPLER_GLIB)
target_sources(tavrin_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/media_references.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bundle_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zip_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zip_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bundle_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bundle_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/library_export.cpp
  ${CMAKE_CURRENT_LIST_DIR}/source_patterns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/section_draft.cpp
  ${CMAKE_CURRENT_LIST_DIR}/source_classification.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_ranges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_findings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/accepted_answers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/new_package.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_drawing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_region.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_page_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/book_pdf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/book_page_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/book_pdf_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builder_readiness.cpp
  ${CMAKE_CURRENT_LIST_DIR}/book_pdf_readiness.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_slots.cpp
  ${CMAKE_CURRENT_LIST_DIR}/question_range.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builder_conversion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/book_pdf_save.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_unread_parts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_xml.cpp
  ${CMAKE_CURRENT_LIST_DIR}/symbol_font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/source_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reader_protocol.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reader_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reader_answers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reader_process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document_readers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/book_pdf_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/package_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/draft_merge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media_attachment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/package_preview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/imported_package_save.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_details.cpp
  ${CMAKE_CURRENT_LIST_DIR}/staged_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_assembly.cpp
  ${CMAKE_CURRENT_LIST_DIR}/whole_test_import.cpp
  ${CMAKE_CURRENT_LIST_DIR}/source_folder.cpp
)
# The engine finds its document reader beside its own executable once
# installed, and here in a build folder (tests, the fronts run from it).
target_compile_definitions(tavrin_core PRIVATE TAVRIN_READER_BUILD_PATH="${PROJECT_BINARY_DIR}/reader/tavrin-reader")
