# Runs a Debian validator on one of the desktop data files.
#   -DVALIDATOR="command;args" -DFILE=path -DFAIL_ON=regex of a failing report
# desktop-file-validate exits 0 on hints, so its report must be empty
# (FAIL_ON "."); appstreamcli's notes may stay (FAIL_ON its errors and
# warnings).
execute_process(COMMAND ${VALIDATOR} "${FILE}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR out MATCHES "${FAIL_ON}")
  message(FATAL_ERROR "${VALIDATOR} ${FILE}: ${rc}\n${out}")
endif()
