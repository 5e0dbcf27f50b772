# Plays a script in the window while recording it, plays the recording back
# headless, and fails unless both traces are the same. The window's own report of
# its size and video driver and the renderer's of its samples a pixel are the lines
# a headless run cannot have, so they are left out of the comparison.
#   cmake -DPROGRAM=... -DOUT=dir -DSCENE=name -DSCRIPT=file [-DXVFB=xvfb-run] -P RecordReplay.cmake
set(window_run ${PROGRAM})
if(XVFB)
  set(window_run ${XVFB} -a ${PROGRAM})
endif()
execute_process(COMMAND ${window_run} --scene ${SCENE} --no-vsync --script ${SCRIPT} --record ${OUT}/recorded.txt
                        --trace ${OUT}/played.jsonl --prefs ${OUT}/prefs-window
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the windowed run failed (${rc}): ${err}")
endif()
file(STRINGS ${OUT}/recorded.txt keys REGEX "^key down W$")
file(STRINGS ${OUT}/recorded.txt frames REGEX "^frame [0-9]+ dt ")
if(NOT keys OR NOT frames)
  message(FATAL_ERROR "the recording lacks the script's key or its frames: ${OUT}/recorded.txt")
endif()
execute_process(COMMAND ${PROGRAM} --headless --scene ${SCENE} --script ${OUT}/recorded.txt
                        --trace ${OUT}/replayed.jsonl --prefs ${OUT}/prefs-headless
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the playback failed (${rc}): ${err}")
endif()
file(STRINGS ${OUT}/played.jsonl played)
list(FILTER played EXCLUDE REGEX "\"text\":\"(window|render): ")
file(STRINGS ${OUT}/replayed.jsonl replayed)
list(LENGTH played n)
if(n LESS 3)
  message(FATAL_ERROR "the trace of the play is nearly empty: ${OUT}/played.jsonl")
endif()
if(NOT played STREQUAL replayed)
  message(FATAL_ERROR "the playback's trace differs from the play's: ${OUT}/played.jsonl ${OUT}/replayed.jsonl")
endif()
message(STATUS "${n} trace lines the same in the play and its playback")
