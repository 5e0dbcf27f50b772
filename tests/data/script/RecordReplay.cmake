# Plays a script in the window while recording it, plays the recording back
# headless, and fails unless both traces are the same. The window's, the renderer's
# and the audio device's reports of what they opened are the lines a headless run
# cannot have, so they are left out of the comparison.
#   cmake -DPROGRAM=... -DOUT=dir [-DSCENE=name] -DSCRIPT=file [-DXVFB=xvfb-run] [-DWINDOW_ARGS="a;b"] -P RecordReplay.cmake
get_filename_component(name ${SCRIPT} NAME_WE)
set(scene)
if(SCENE)
  set(scene --scene ${SCENE})
endif()
set(window_run ${PROGRAM})
if(XVFB)
  set(window_run ${XVFB} -a ${PROGRAM})
endif()
file(REMOVE ${OUT}/${name}-prefs-window ${OUT}/${name}-prefs-headless)
execute_process(COMMAND ${window_run} ${scene} --no-vsync ${WINDOW_ARGS} --script ${SCRIPT}
                        --record ${OUT}/${name}-recorded.txt --trace ${OUT}/${name}-played.jsonl
                        --prefs ${OUT}/${name}-prefs-window
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the windowed run failed (${rc}): ${err}")
endif()
file(STRINGS ${OUT}/${name}-recorded.txt keys REGEX "^key down W$")
file(STRINGS ${OUT}/${name}-recorded.txt frames REGEX "^frame [0-9]+ dt ")
if(NOT keys OR NOT frames)
  message(FATAL_ERROR "the recording lacks the script's key or its frames: ${OUT}/${name}-recorded.txt")
endif()
execute_process(COMMAND ${PROGRAM} --headless ${scene} --script ${OUT}/${name}-recorded.txt
                        --trace ${OUT}/${name}-replayed.jsonl --prefs ${OUT}/${name}-prefs-headless
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the playback failed (${rc}): ${err}")
endif()
file(STRINGS ${OUT}/${name}-played.jsonl played ENCODING UTF-8)
list(FILTER played EXCLUDE REGEX "\"text\":\"(window|render|audio): ")
file(STRINGS ${OUT}/${name}-replayed.jsonl replayed ENCODING UTF-8)
list(LENGTH played n)
if(n LESS 3)
  message(FATAL_ERROR "the trace of the play is nearly empty: ${OUT}/${name}-played.jsonl")
endif()
if(NOT played STREQUAL replayed)
  message(FATAL_ERROR "the playback's trace differs from the play's: ${OUT}/${name}-played.jsonl ${OUT}/${name}-replayed.jsonl")
endif()
message(STATUS "${n} trace lines the same in the play and its playback")
