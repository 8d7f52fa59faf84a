# The scene view: the layers of each scene against a live client, the
# overlays on virtual time, and the pictures of the scenes.
foreach(name tst_scene_view tst_scene_view_pictures)
  ov_add_test(${name} SOURCES ${name}.cpp scene_harness.h LINKS ov_ui ov_session_test_support)
  add_dependencies(${name} ov_test_assets)
endforeach()
