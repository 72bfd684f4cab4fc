target_sources(tavrin_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/normalise_answer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/split_alternatives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/compare_answer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/band.cpp
  ${CMAKE_CURRENT_LIST_DIR}/target_band.cpp
  ${CMAKE_CURRENT_LIST_DIR}/review_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/responses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exam_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mcq_multi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mark_objective.cpp
  ${CMAKE_CURRENT_LIST_DIR}/validate_stored_session.cpp ${CMAKE_CURRENT_LIST_DIR}/preferences.cpp ${CMAKE_CURRENT_LIST_DIR}/exam_session.cpp ${CMAKE_CURRENT_LIST_DIR}/time_spent.cpp ${CMAKE_CURRENT_LIST_DIR}/time_spent_display.cpp ${CMAKE_CURRENT_LIST_DIR}/passage_marks.cpp ${CMAKE_CURRENT_LIST_DIR}/exam_store.cpp
)
