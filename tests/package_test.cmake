# Builds the Debian package from the build tree in a scratch folder, checks
# it with lintian and unpacks it into a scratch root: the programs must run
# from there on the package's files alone.
include("${CMAKE_CURRENT_LIST_DIR}/installed_zeb.cmake")
set(scratch "${BUILD_DIR}/package-test")
file(REMOVE_RECURSE "${scratch}")
execute_process(COMMAND "${CPACK_COMMAND}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake"
                        -B "${scratch}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${rc}\n${out}")
endif()
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(deb "${scratch}/zeb_${VERSION}_${arch}.deb")
if(NOT EXISTS "${deb}")
  file(GLOB made "${scratch}/*.deb")
  message(FATAL_ERROR "no ${deb}; cpack made: ${made}")
endif()

# The dependencies come from the programs' libraries.
execute_process(COMMAND dpkg-deb --field "${deb}" Depends OUTPUT_VARIABLE depends
                COMMAND_ERROR_IS_FATAL ANY)
foreach(library libqt6widgets6 libqt6printsupport6 libc6)
  if(NOT depends MATCHES "(^|, )${library} ")
    message(FATAL_ERROR "the package does not depend on ${library}: ${depends}")
  endif()
endforeach()

execute_process(COMMAND lintian "${deb}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lintian found errors:\n${out}")
endif()

execute_process(COMMAND dpkg-deb -x "${deb}" "${scratch}/root" COMMAND_ERROR_IS_FATAL ANY)
check_installed_zeb("${scratch}/root/usr" "${VERSION}")
file(REMOVE_RECURSE "${scratch}")
