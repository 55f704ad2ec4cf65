# Checks an installed Zeb under prefix: every file is there, and the
# programs run from another directory, so they must find share/zeb.
function(check_installed_zeb prefix version)
  set(files bin/zeb bin/zeb-cli share/zeb/8085.tbl share/zeb/STOP.BMP share/zeb/PLAY.BMP
      share/zeb/Led1.bmp share/zeb/Led2.BMP share/zeb/Portugue.txt
      share/applications/io.github.zeb8085.zeb.desktop share/mime/packages/zeb.xml
      share/metainfo/io.github.zeb8085.zeb.metainfo.xml share/icons/hicolor/scalable/apps/zeb.svg
      share/man/man1/zeb.1.gz share/man/man1/zeb-cli.1.gz
      share/doc/zeb/copyright share/doc/zeb/changelog.gz share/lintian/overrides/zeb
      share/doc/zeb/guide.html share/doc/zeb/guia.html
      share/doc/zeb/examples/loop.asm share/doc/zeb/examples/loop.zeb
      share/doc/zeb/examples/add8.asm share/doc/zeb/examples/add8.hex)
  foreach(size 16 22 24 32 48 64 128 256)
    list(APPEND files share/icons/hicolor/${size}x${size}/apps/zeb.png)
  endforeach()
  foreach(f ${files})
    if(NOT EXISTS "${prefix}/${f}")
      message(FATAL_ERROR "not installed: ${f}")
    endif()
  endforeach()

  set(work "${prefix}/../check-installed")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}/elsewhere")
  file(WRITE "${work}/prog.asm" "MVI A,5\nHLT\n")
  execute_process(COMMAND "${prefix}/bin/zeb-cli" asm --out "${work}/prog.zeb"
                  INPUT_FILE "${work}/prog.asm" WORKING_DIRECTORY "${work}/elsewhere"
                  RESULT_VARIABLE rc)
  execute_process(COMMAND "${prefix}/bin/zeb-cli" list "${work}/prog.zeb"
                  WORKING_DIRECTORY "${work}/elsewhere" OUTPUT_VARIABLE listing RESULT_VARIABLE rc2)
  if(NOT rc EQUAL 0 OR NOT rc2 EQUAL 0 OR NOT listing MATCHES "0100: MVI A,5 \n0102: HLT     \n")
    message(FATAL_ERROR "installed zeb-cli did not find its table: ${rc} ${rc2}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen
                          "${prefix}/bin/zeb" --version
                  WORKING_DIRECTORY "${work}/elsewhere" OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "zeb ${version}\n")
    message(FATAL_ERROR "installed zeb --version: ${rc} '${out}'")
  endif()
  file(REMOVE_RECURSE "${work}")
endfunction()
