target_sources(tavrin_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/book_groups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/library_overview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mock_checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/practice_section.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mock_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mock_runs.cpp
)
