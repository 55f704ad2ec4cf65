# The folders stand on each other as a ladder: core, asm, settings, ui, app.
# A folder's library is given an include root that holds that folder alone,
# and linking a library below brings that one's root too; so a header of a
# folder higher up is not found, and an include that climbs fails to build.
function(zeb_include_root target)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${folder})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
