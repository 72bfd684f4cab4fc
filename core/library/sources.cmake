target_sources(tavrin_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/book_groups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/full_mock_result.cpp
  ${CMAKE_CURRENT_LIST_DIR}/history.cpp
  ${CMAKE_CURRENT_LIST_DIR}/history_entries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/history_review.cpp
  ${CMAKE_CURRENT_LIST_DIR}/library_overview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mistake_notebook.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mock_checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/practice_section.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progress_series.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mock_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mock_runs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/question_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/question_type_name.cpp
)
