# The include ladder holds: with the include roots a folder's library sees,
# a header of its own folder (or one below) is found and a header of the
# folder above it is not.
#   -DCXX=... -DROOTS=<build>/include-roots -DWORK=<scratch folder>
set(folders core asm settings ui app)
# A header of each folder that needs no Qt to compile, where there is one.
set(plain_core core/machine.h)
set(plain_asm asm/numbers.h)
set(plain_settings settings/ini_file.h)
set(above_core asm/numbers.h)
set(above_asm settings/ini_file.h)
set(above_settings ui/dialogs.h)
set(above_ui app/zeb_main.h)

file(MAKE_DIRECTORY "${WORK}")
set(flags "")
foreach(folder ${folders})
  list(APPEND flags "-I${ROOTS}/${folder}")
  if(folder STREQUAL "app")
    break()
  endif()
  if(DEFINED plain_${folder})
    file(WRITE "${WORK}/own.cpp" "#include \"${plain_${folder}}\"\n")
    execute_process(COMMAND "${CXX}" -std=c++20 -fsyntax-only ${flags} "${WORK}/own.cpp"
                    RESULT_VARIABLE rc ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${folder} cannot include its own ${plain_${folder}}:\n${out}")
    endif()
  endif()
  file(WRITE "${WORK}/above.cpp" "#include \"${above_${folder}}\"\n")
  execute_process(COMMAND "${CXX}" -std=c++20 -fsyntax-only ${flags} "${WORK}/above.cpp"
                  RESULT_VARIABLE rc ERROR_VARIABLE out)
  if(rc EQUAL 0 OR NOT out MATCHES "No such file")
    message(FATAL_ERROR "${folder} reaches ${above_${folder}} above it:\n${out}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
