# The "assets" folder that ships with the client (catalogs, sounds, images).
# The client finds it beside its executable, so every executable that reads
# it gets a copy next to it.

# Adds `target`, which copies the assets to `destination`/assets and keeps
# them up to date. Make the executables that read them depend on it.
function(ov_ship_assets target destination)
  cmake_path(SET source NORMALIZE "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../assets")
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE "${source}" "${source}/*")
  # One step copies the folder: a step per file was a few hundred steps of
  # starting CMake for some 5 MB, each destination again.
  set(inputs)
  set(outputs)
  foreach(file IN LISTS files)
    list(APPEND inputs "${source}/${file}")
    list(APPEND outputs "${destination}/assets/${file}")
  endforeach()
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}.stamp")
  add_custom_command(OUTPUT "${stamp}"
    BYPRODUCTS ${outputs}
    COMMAND "${CMAKE_COMMAND}" -E copy_directory "${source}" "${destination}/assets"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS ${inputs}
    COMMENT "Copying the assets to ${destination}/assets"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${stamp}")
endfunction()
