# Installs into a scratch prefix and checks what is there.
include("${CMAKE_CURRENT_LIST_DIR}/installed_zeb.cmake")
set(prefix "${BUILD_DIR}/install-test/usr")
file(REMOVE_RECURSE "${BUILD_DIR}/install-test")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
check_installed_zeb("${prefix}" "${VERSION}")
file(REMOVE_RECURSE "${BUILD_DIR}/install-test")
