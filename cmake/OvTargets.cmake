# One place for the compile settings every target of the project shares.

# ccache, set up so that it hits without any ccache.conf on the machine (CI
# starts from a clean one): precompiled headers need the sloppiness below,
# and paths under the common folder of the sources and the build are hashed
# relative to it, so a second build folder or a second checkout of the same
# commit finds the first one's results. The build folder itself is left out
# of the hash (with debug info it would be part of it otherwise). Every test
# unit includes the tests' precompiled header (some 350 MB with debug info):
# without the inode cache ccache hashes it again for each unit, which made a
# cache hit cost two seconds.
find_program(OV_CCACHE ccache)
if(OV_CCACHE)
  set(ov_ccache_base "${PROJECT_SOURCE_DIR}")
  cmake_path(IS_PREFIX ov_ccache_base "${PROJECT_BINARY_DIR}" NORMALIZE ov_binary_inside)
  while(NOT ov_binary_inside)
    cmake_path(GET ov_ccache_base PARENT_PATH ov_parent)
    if(ov_parent STREQUAL ov_ccache_base)
      break()
    endif()
    set(ov_ccache_base "${ov_parent}")
    cmake_path(IS_PREFIX ov_ccache_base "${PROJECT_BINARY_DIR}" NORMALIZE ov_binary_inside)
  endwhile()
  set(CMAKE_CXX_COMPILER_LAUNCHER
    "${CMAKE_COMMAND}" -E env
    "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
    "CCACHE_BASEDIR=${ov_ccache_base}"
    "CCACHE_NOHASHDIR=1"
    "CCACHE_INODECACHE=1"
    "${OV_CCACHE}")
endif()

# Debug info is most of what a build folder holds, and every test executable
# links the layers' debug info again: compressed, a RelWithDebInfo folder
# needs well under half the disk, which a CI machine's small disk requires.
# The Windows cross-build's PE linker has no use for it.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
if(NOT WIN32)
  # The default linker spends ten to twenty seconds on each test executable
  # (most of it compressing debug info); lld takes two, and mold, which
  # compresses on every core, links the application library in a fraction
  # of lld's time, which an edit of one widget waits for. The first of the
  # two that the compiler can use serves, else the default one.
  check_linker_flag(CXX -fuse-ld=mold OV_LINKER_IS_MOLD)
  if(OV_LINKER_IS_MOLD)
    add_link_options(-fuse-ld=mold)
  else()
    check_linker_flag(CXX -fuse-ld=lld OV_LINKER_IS_LLD)
    if(OV_LINKER_IS_LLD)
      add_link_options(-fuse-ld=lld)
    endif()
  endif()
  # The layers' archives name their objects instead of holding copies: the
  # widget layer's was a quarter of a gigabyte written again after each
  # edit, seconds before the application library could link.
  foreach(lang C CXX)
    set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
    set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
  endforeach()
  check_cxx_compiler_flag(-gz OV_COMPILER_COMPRESSES_DEBUG_INFO)
  check_linker_flag(CXX -gz OV_LINKER_COMPRESSES_DEBUG_INFO)
  if(OV_COMPILER_COMPRESSES_DEBUG_INFO AND OV_LINKER_COMPRESSES_DEBUG_INFO)
    add_compile_options(-gz)
    add_link_options(-gz)
  endif()
endif()

# Every header with Q_OBJECT costs a moc run and a share of a compile of
# meta-object code, so a class declares it only when it needs its own meta
# object: signals, slots or properties, a class name something looks up, or a
# lookup by type (qobject_cast, findChild and the test harnesses' typed finds).
# A missing Q_OBJECT fails qobject_cast at compile time, but findChild<T>
# still compiles and returns the first child of T's nearest base with one.
function(ov_configure_target target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES
    CXX_STANDARD 20
    CXX_STANDARD_REQUIRED ON
    CXX_EXTENSIONS OFF
    AUTOMOC ON)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wshadow=local)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Clang stamps a precompiled header with its build time unless told not
    # to, and ccache cannot reuse a stamped one.
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  if(OV_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_KEYWORDS
    QT_USE_QSTRINGBUILDER)
endfunction()

# A static layer library. Sources are listed explicitly by the caller and by
# the domain folders that add to it with target_sources().
function(ov_add_layer target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PCH" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  ov_configure_target(${target})
  # The layers end up inside the application's shared library.
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  if(ARG_PCH)
    target_precompile_headers(${target} PRIVATE ${ARG_PCH})
  endif()
  if(OV_BUILD_TESTS)
    ov_add_test_layer(${target} ${ARG_LINKS})
  endif()
endfunction()

# The meta-object code of a layer's own headers, made by moc without Qt's
# and the system's include folders. Automatic moc hands moc every include
# folder, and moc then parses Qt's headers again for each header with
# Q_OBJECT: 76 s of processor time for the widget layer's 83 headers, the
# longest step of a build, against 2 s with the layer's own folders only.
# The code is the same either way, but for the headers that Qt's own classes
# name with Q_MOC_INCLUDE (QTextCursor for the text fields), which the
# class's own header and its compile already see. The moc files compile in
# a few units of up to 30 each, as automatic moc's one unit was a long step
# of its own. Call after the last source is added; the target's .cpp files
# must not need moc (no Q_OBJECT in a .cpp).
function(ov_moc_headers target)
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  get_target_property(sources ${target} SOURCES)
  get_target_property(target_dir ${target} SOURCE_DIR)
  set(moc_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_moc")
  set(units)
  set(content "")
  set(count 0)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.h$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${target_dir}/${source}")
    endif()
    file(STRINGS "${source}" meta REGEX "^[ \t]*Q_(OBJECT|GADGET|NAMESPACE)([ \t]|$)")
    if(NOT meta)
      continue()
    endif()
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY "${PROJECT_SOURCE_DIR}/src" OUTPUT_VARIABLE relative)
    cmake_path(GET relative PARENT_PATH folder)
    string(MAKE_C_IDENTIFIER "${relative}" name)
    set(output "${moc_dir}/moc_${name}.cpp")
    # -p: the output includes the header by its path below src/, so that
    # ccache finds a unit compiled in another checkout. The dep file names
    # the project headers moc read, whose macros it may have expanded.
    add_custom_command(OUTPUT "${output}"
      COMMAND Qt6::moc "-I${PROJECT_SOURCE_DIR}/src" "-I${PROJECT_BINARY_DIR}/src/generated"
        -p "${folder}" "${source}" -o "${output}"
        --output-dep-file --dep-file-path "${output}.d" --dep-file-rule-name "${output}"
      DEPENDS "${source}" Qt6::moc
      DEPFILE "${output}.d"
      COMMENT "Running moc on ${relative}"
      VERBATIM)
    set_source_files_properties("${output}" PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE "${output}")
    string(APPEND content "#include \"moc_${name}.cpp\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL 30)
      list(APPEND units "${content}")
      set(content "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    list(APPEND units "${content}")
  endif()
  set(index 0)
  foreach(unit IN LISTS units)
    set(file "${moc_dir}/mocs_${index}.cpp")
    file(CONFIGURE OUTPUT "${file}" CONTENT "// Generated by ov_moc_headers.\n${unit}")
    target_sources(${target} PRIVATE "${file}")
    math(EXPR index "${index} + 1")
  endforeach()
endfunction()

# The layers as the tests link them: each static layer wrapped whole in a
# shared library that links the layer below it the same way. A test
# executable linked against the static layers copied (and compressed) their
# debug info again, some five seconds of linking and a hundred megabytes of
# disk for each of the many tests; against these it links its own object.
# The objects are the static layer's own (position-independent), so nothing
# is compiled twice. The product and the benchmarks keep the static layers.
set(OV_LAYERS ov_core ov_data ov_session ov_ui)
function(ov_add_test_layer layer)
  set(links ${ARGN})
  foreach(lower IN LISTS OV_LAYERS)
    list(TRANSFORM links REPLACE "^${lower}$" "${lower}_tests")
  endforeach()
  set(anchor "${PROJECT_BINARY_DIR}/ov_test_layer.cpp")
  if(NOT EXISTS "${anchor}")
    file(WRITE "${anchor}" "// The shared test layers hold only their static layer's objects.\n")
  endif()
  add_library(${layer}_tests SHARED "${anchor}")
  set_target_properties(${layer}_tests PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_libraries(${layer}_tests PUBLIC ${links})
  target_link_libraries(${layer}_tests PRIVATE
    -Wl,--whole-archive "$<TARGET_FILE:${layer}>" -Wl,--no-whole-archive)
  add_dependencies(${layer}_tests ${layer})
  set_property(TARGET ${layer}_tests APPEND PROPERTY LINK_DEPENDS "$<TARGET_FILE:${layer}>")
  foreach(usage INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FEATURES)
    set_property(TARGET ${layer}_tests APPEND PROPERTY INTERFACE_${usage}
      "$<TARGET_PROPERTY:${layer},INTERFACE_${usage}>")
  endforeach()
endfunction()

# The layer a test-support library links: the shared one for tests, the
# static one for the benchmarks that use the support code (OV_OPTIMISED),
# which time the product as it ships.
function(ov_link_test_layers target)
  foreach(layer IN LISTS ARGN)
    target_link_libraries(${target} PUBLIC
      "$<IF:$<BOOL:$<TARGET_PROPERTY:OV_OPTIMISED>>,${layer},${layer}_tests>")
  endforeach()
endfunction()

# Compiling a few files of a folder as one unit parses the headers they share
# once: in the widget layer, where each file spends most of its time on the
# Qt Widgets and record headers, a group of eight small files took a quarter
# of the time of its files compiled apart. Groups stay at four files or
# fewer so that no group becomes a long step of its own. Each remaining
# argument is one group: sources relative to the calling folder, separated
# by spaces. A grouped file is built only through its group (an edit
# rebuilds the group); the groups include their files by a path relative to
# src/, so that ccache finds a group compiled in another checkout.
# OV_UNITY_BUILD=OFF compiles every file apart, the bundled tests
# (ov_test_bundle) included.
option(OV_UNITY_BUILD "Compile the listed groups of sources and tests as one unit each" ON)
function(ov_add_unity_groups target)
  if(NOT OV_UNITY_BUILD)
    return()
  endif()
  get_target_property(target_dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  list(TRANSFORM sources PREPEND "${target_dir}/" REGEX "^[^/]")
  set(index 0)
  foreach(group IN LISTS ARGN)
    separate_arguments(files UNIX_COMMAND "${group}")
    set(content "// Generated by ov_add_unity_groups: one compile for these files.\n")
    set(count 0)
    foreach(file IN LISTS files)
      # A file renamed or removed since the list was written is left out.
      set(path "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
      if(path IN_LIST sources)
        cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${PROJECT_SOURCE_DIR}/src" OUTPUT_VARIABLE included)
        string(APPEND content "#include \"${included}\"\n")
        set_source_files_properties("${path}" PROPERTIES HEADER_FILE_ONLY ON)
        math(EXPR count "${count} + 1")
      endif()
    endforeach()
    if(count GREATER 0)
      set(unit "${CMAKE_CURRENT_BINARY_DIR}/${target}_unity/group_${index}.cpp")
      file(CONFIGURE OUTPUT "${unit}" CONTENT "${content}")
      target_sources(${target} PRIVATE "${unit}")
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
endfunction()

# A test executable's settings, for a test built alone and for a bundle.
function(ov_configure_test_executable target)
  ov_configure_target(${target})
  target_link_libraries(${target} PRIVATE ov_test_support)
  target_precompile_headers(${target} REUSE_FROM ov_test_support)
  # A test keeps its QObject classes in its .cpp and includes their .moc.
  # Automatic moc would follow every include of that file through Qt (two
  # seconds a test, in every new build folder, never cached) and compile an
  # empty mocs_compilation.cpp besides; moc needs none of the includes for a
  # test class, so each .moc is made from its .cpp alone (ov_add_test).
  # Tests have no forms.
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
  target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/${target}_moc")
endfunction()

# Names the tests that are compiled as one unit into one executable
# (cmake/OvTestBundles.cmake). Takes effect for the tests that ov_add_test
# registers afterwards; OV_UNITY_BUILD=OFF builds every test alone.
function(ov_test_bundle bundle)
  foreach(test IN LISTS ARGN)
    set_property(GLOBAL PROPERTY OV_TEST_BUNDLE_OF_${test} ${bundle})
  endforeach()
endfunction()

# Adds a test's sources to its bundle, made on its first test. The bundle's
# unit includes each test's .cpp (support/test_bundle.h turns their
# QTEST_MAIN into a registration); build/tests/<test> is a link to the
# bundle's executable, which runs the test its link names, and the target
# <test> builds it.
function(ov_add_test_to_bundle bundle name)
  if(NOT TARGET ${bundle})
    add_executable(${bundle} "${CMAKE_CURRENT_BINARY_DIR}/${bundle}.cpp")
    ov_configure_test_executable(${bundle})
  endif()
  # The sources show in the bundle's target and compile only through its unit.
  set_source_files_properties(${ARGN} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${bundle} PRIVATE ${ARGN})
  foreach(source IN LISTS ARGN)
    if(source MATCHES "\\.cpp$")
      # Relative to tests/, so that ccache finds a unit compiled in another
      # checkout.
      cmake_path(RELATIVE_PATH source BASE_DIRECTORY "${PROJECT_SOURCE_DIR}/tests" OUTPUT_VARIABLE included)
      set_property(TARGET ${bundle} APPEND PROPERTY OV_BUNDLED_SOURCES "${included}")
    endif()
  endforeach()
  get_target_property(included ${bundle} OV_BUNDLED_SOURCES)
  set(content "// Generated by ov_add_test: these tests compiled as one unit.\n")
  string(APPEND content "#include \"support/test_bundle.h\"\n")
  foreach(file IN LISTS included)
    string(APPEND content "#include \"${file}\"\n")
  endforeach()
  string(APPEND content "\nint main(int argc, char** argv)\n{\n    return ov::test::runBundledTest(argc, argv);\n}\n")
  file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${bundle}.cpp" CONTENT "${content}")
  add_custom_target(${name})
  add_dependencies(${name} ${bundle})
  file(CREATE_LINK ${bundle} "${CMAKE_CURRENT_BINARY_DIR}/${name}" SYMBOLIC)
  set_target_properties(${name} PROPERTIES OV_TEST_EXECUTABLE ${bundle})
endfunction()

# One QtTest test per test source, registered with CTest under its name: an
# executable of its own, or a part of its bundle. Sources are relative to the
# calling tests.cmake file.
function(ov_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  list(TRANSFORM ARG_SOURCES PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
  foreach(layer IN LISTS OV_LAYERS)
    list(TRANSFORM ARG_LINKS REPLACE "^${layer}$" "${layer}_tests")
  endforeach()
  get_property(bundle GLOBAL PROPERTY OV_TEST_BUNDLE_OF_${name})
  if(bundle AND OV_UNITY_BUILD)
    ov_add_test_to_bundle(${bundle} ${name} ${ARG_SOURCES})
    set(executable ${bundle})
    set(command "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  else()
    # The link a bundled build left would make the linker write through it.
    if(IS_SYMLINK "${CMAKE_CURRENT_BINARY_DIR}/${name}")
      file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${name}")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    ov_configure_test_executable(${name})
    set(executable ${name})
    set(command ${name})
  endif()
  target_link_libraries(${executable} PRIVATE ${ARG_LINKS})
  set_target_properties(${name} PROPERTIES OV_TEST_LINKS "${ARG_LINKS}")
  set(moc_dir "${CMAKE_CURRENT_BINARY_DIR}/${executable}_moc")
  foreach(source IN LISTS ARG_SOURCES)
    cmake_path(GET source STEM stem)
    file(STRINGS "${source}" moc_include REGEX "^#include \"${stem}\\.moc\"$")
    if(moc_include)
      add_custom_command(OUTPUT "${moc_dir}/${stem}.moc"
        COMMAND Qt6::moc "${source}" -o "${moc_dir}/${stem}.moc"
        DEPENDS "${source}" Qt6::moc
        COMMENT "Running moc on ${stem}.cpp"
        VERBATIM)
      target_sources(${executable} PRIVATE "${moc_dir}/${stem}.moc")
    endif()
  endforeach()
  add_test(NAME ${name} COMMAND ${command})
  set(environment "QT_QPA_PLATFORM=offscreen" "OV_TEST_PICTURES=${PROJECT_BINARY_DIR}/screenshots"
    ${OV_SANITIZER_TEST_ENVIRONMENT})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 120)
  set_property(GLOBAL APPEND PROPERTY OV_TEST_TARGETS ${name})
endfunction()

# True in `out` when `target` reaches the widget layer through what it links
# or depends on.
function(ov_reaches_widgets out target)
  get_property(seen GLOBAL PROPERTY OV_WIDGET_CHECK_SEEN)
  if(target IN_LIST seen OR NOT TARGET ${target})
    set(${out} FALSE PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY OV_WIDGET_CHECK_SEEN ${target})
  if(target STREQUAL "ov_ui" OR target STREQUAL "ov_ui_tests")
    set(${out} TRUE PARENT_SCOPE)
    return()
  endif()
  get_target_property(aliased ${target} ALIASED_TARGET)
  if(aliased)
    ov_reaches_widgets(result ${aliased})
    set(${out} ${result} PARENT_SCOPE)
    return()
  endif()
  set(next)
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES MANUALLY_ADDED_DEPENDENCIES)
    get_target_property(values ${target} ${property})
    if(values)
      list(APPEND next ${values})
    endif()
  endforeach()
  # Plain names, $<LINK_ONLY:…> and the layer choice of ov_link_test_layers:
  # every target named in an item counts.
  set(names)
  foreach(item IN LISTS next)
    string(REGEX MATCHALL "[A-Za-z0-9_]+(::[A-Za-z0-9_]+)*" words "${item}")
    list(APPEND names ${words})
  endforeach()
  foreach(item IN LISTS names)
    if(TARGET ${item})
      ov_reaches_widgets(result ${item})
      if(result)
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Labels every test "ui" or "non_ui" and collects the non-UI ones in the
# target ov_non_ui_tests, which the sanitizer build builds: every test that
# does not reach the widget layer, wherever it was registered. Run once, when
# all tests are known (deferred to the end of the tests folder).
function(ov_label_tests_by_layer)
  add_custom_target(ov_non_ui_tests)
  get_property(tests GLOBAL PROPERTY OV_TEST_TARGETS)
  foreach(test IN LISTS tests)
    set_property(GLOBAL PROPERTY OV_WIDGET_CHECK_SEEN "")
    ov_reaches_widgets(widgets ${test})
    # A bundle links what all its tests link: a test below the widget layer
    # bundled with one above it would drop out of the sanitizer run.
    get_target_property(executable ${test} OV_TEST_EXECUTABLE)
    if(executable)
      get_target_property(links ${test} OV_TEST_LINKS)
      set(own FALSE)
      foreach(link IN LISTS links)
        set_property(GLOBAL PROPERTY OV_WIDGET_CHECK_SEEN "")
        ov_reaches_widgets(reaches ${link})
        if(reaches)
          set(own TRUE)
        endif()
      endforeach()
      if(NOT own STREQUAL widgets)
        message(FATAL_ERROR "${test} is bundled in ${executable} with tests of the other side of the widget layer")
      endif()
    endif()
    if(widgets)
      set_tests_properties(${test} PROPERTIES LABELS ui)
    else()
      set_tests_properties(${test} PROPERTIES LABELS non_ui)
      add_dependencies(ov_non_ui_tests ${test})
    endif()
  endforeach()
endfunction()
