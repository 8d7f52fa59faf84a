# The sanitizer build: every target of the folder is compiled and linked with
# AddressSanitizer and UndefinedBehaviorSanitizer, and any report ends the
# process with a failure, a leak at its end included. CI builds and runs
# every test in it, the widget ones too, and the fuzzers.

if(OV_FUZZ AND NOT OV_SANITIZE)
  message(FATAL_ERROR "OV_FUZZ needs OV_SANITIZE")
endif()
if(OV_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "OV_FUZZ needs Clang (libFuzzer), got ${CMAKE_CXX_COMPILER_ID}")
endif()

if(OV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
  # What the test processes run with: stop at the first report, with a stack.
  set(OV_SANITIZER_TEST_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:strict_string_checks=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")
endif()
