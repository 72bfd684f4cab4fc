target_sources(tavrin_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/word_count.cpp
  ${CMAKE_CURRENT_LIST_DIR}/work_paper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/work_session_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/essay_export.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recording_entries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/speaking_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/speaking_move.cpp
  ${CMAKE_CURRENT_LIST_DIR}/work_store.cpp
)
