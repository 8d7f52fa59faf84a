# The "assets" folder that ships with the client (catalogs, sounds, images).
# The client finds it beside its executable, so every executable that reads
# it gets a copy next to it.

# Adds `target`, which copies the assets to `destination`/assets and keeps
# them up to date. Make the executables that read them depend on it.
function(ov_ship_assets target destination)
  cmake_path(SET source NORMALIZE "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../assets")
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE "${source}" "${source}/*")
  set(outputs)
  foreach(file IN LISTS files)
    set(output "${destination}/assets/${file}")
    cmake_path(GET output PARENT_PATH folder)
    add_custom_command(OUTPUT "${output}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
      COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${source}/${file}" "${output}"
      DEPENDS "${source}/${file}"
      VERBATIM)
    list(APPEND outputs "${output}")
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
