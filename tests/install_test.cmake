# Installs into a scratch prefix and runs the installed zeb-cli from another
# directory: it must find its instruction table in share/zeb.
set(prefix "${BUILD_DIR}/install-test")
file(REMOVE_RECURSE "${prefix}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(f bin/zeb bin/zeb-cli share/zeb/8085.tbl share/zeb/STOP.BMP share/zeb/Led2.BMP
          share/zeb/Portugue.txt share/applications/zeb.desktop share/mime/packages/zeb.xml
          share/icons/hicolor/scalable/apps/zeb.svg share/icons/hicolor/16x16/apps/zeb.png
          share/icons/hicolor/256x256/apps/zeb.png)
  if(NOT EXISTS "${prefix}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(WRITE "${prefix}/prog.asm" "MVI A,5\nHLT\n")
file(MAKE_DIRECTORY "${prefix}/elsewhere")
execute_process(COMMAND "${prefix}/bin/zeb-cli" asm --out "${prefix}/prog.zeb"
                INPUT_FILE "${prefix}/prog.asm" WORKING_DIRECTORY "${prefix}/elsewhere"
                RESULT_VARIABLE rc)
execute_process(COMMAND "${prefix}/bin/zeb-cli" list "${prefix}/prog.zeb"
                WORKING_DIRECTORY "${prefix}/elsewhere" OUTPUT_VARIABLE listing RESULT_VARIABLE rc2)
if(NOT rc EQUAL 0 OR NOT rc2 EQUAL 0 OR NOT listing MATCHES "0100: MVI A,5 \n0102: HLT     \n")
  message(FATAL_ERROR "installed zeb-cli did not find its table: ${rc} ${rc2}")
endif()
file(REMOVE_RECURSE "${prefix}")
