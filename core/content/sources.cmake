target_sources(tavrin_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/lint_issue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/validation_result.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/schema_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/decimal_name.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body_schema.cpp
  ${CMAKE_CURRENT_LIST_DIR}/group_schema.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paper_schema.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_schema.cpp
  ${CMAKE_CURRENT_LIST_DIR}/answer_key.cpp
  ${CMAKE_CURRENT_LIST_DIR}/question_numbers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paper_lint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_check.cpp
)
