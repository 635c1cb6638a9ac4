# Runs the game headless over a list of driver lines (the icon commands).
# cmake -DGAME=... -DDATA=... -DLINES=... -DANSWERS=... -P RenderIcons.cmake
file(REMOVE_RECURSE "${DATA}")
execute_process(COMMAND "${GAME}" --headless --data-dir "${DATA}"
  INPUT_FILE "${LINES}" OUTPUT_FILE "${ANSWERS}" RESULT_VARIABLE rc)
file(STRINGS "${ANSWERS}" answers)
foreach(a IN LISTS answers)
  if(NOT a MATCHES "\"ok\":true")
    message(FATAL_ERROR "drawing the icons failed: ${a}")
  endif()
endforeach()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "drawing the icons failed (exit ${rc})")
endif()
