# The English translation follows the windows' code: lupdate over ui/, run on
# a copy of the committed .ts with the build's options, leaves it as it is, so
# the .ts holds every text of the code and none the code has lost.
#   -DLUPDATE=path -DSOURCES=ui -DTS=zeb_en.ts -DWORK=scratch
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
configure_file("${TS}" "${WORK}/zeb_en.ts" COPYONLY)
execute_process(COMMAND "${LUPDATE}" -silent -locations none -no-obsolete -source-language pt_PT
                        -target-language en "${SOURCES}" -ts "${WORK}/zeb_en.ts"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lupdate failed: ${rc}\n${out}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${TS}" "${WORK}/zeb_en.ts"
                RESULT_VARIABLE differ)
if(differ)
  execute_process(COMMAND diff -u "${TS}" "${WORK}/zeb_en.ts" OUTPUT_VARIABLE diff)
  message(FATAL_ERROR "The windows' texts and ${TS} differ: update it with "
                      "cmake --build build --target zeb_ui_lupdate, then translate what came in "
                      "unfinished.\n${diff}")
endif()
file(REMOVE_RECURSE "${WORK}")
