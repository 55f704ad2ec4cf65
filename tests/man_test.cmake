# The man page of a program names every option and command that the
# program's --help names.  -DPROGRAM=path -DPAGE=path.1.gz
execute_process(COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen "${PROGRAM}" --help
                OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help: ${rc}")
endif()
execute_process(COMMAND gzip -dc "${PAGE}" OUTPUT_VARIABLE page COMMAND_ERROR_IS_FATAL ANY)
# The page as text: roff's escaped minus signs and font changes undone.
string(REPLACE "\\-" "-" page "${page}")
string(REGEX REPLACE "\\\\f[BIRP]" "" page "${page}")

get_filename_component(name "${PROGRAM}" NAME)
string(REGEX MATCHALL "--?[a-zA-Z][a-zA-Z0-9-]*" options "${help}")
string(REGEX MATCHALL "${name} [a-z]+" commands "${help}")
if(NOT options)
  message(FATAL_ERROR "no option found in ${name} --help")
endif()
foreach(word ${options} ${commands})
  string(FIND "${page}" "${word}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} lacks ${word}")
  endif()
endforeach()
