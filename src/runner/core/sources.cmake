# The portable core of the runner, standard C++ only. Both the program's build
# and the Windows cross build compile exactly this list.
set(OV_RUNNER_CORE_SOURCES
  aspect_sizing.cpp aspect_sizing.h
  channel_value.cpp channel_value.h
  command_line.cpp command_line.h
  console_setup.cpp console_setup.h
  desktop_window_channel.cpp desktop_window_channel.h
  dpi_arithmetic.cpp dpi_arithmetic.h
  elf_image_check.cpp elf_image_check.h
  geometry.h)
