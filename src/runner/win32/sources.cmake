# The Win32 layer of the runner (Qt-free), compiled by the Windows builds.
set(OV_RUNNER_WIN32_SOURCES
  com_apartment.cpp com_apartment.h
  console.cpp console.h
  initial_window.cpp initial_window.h
  monitor_dpi.cpp monitor_dpi.h
  sizing_message.cpp sizing_message.h
  startup_failure.cpp startup_failure.h
  title_bar_theme.cpp title_bar_theme.h
  wide_text.cpp wide_text.h
  win32_client_area_backend.cpp win32_client_area_backend.h
  window_frame.cpp window_frame.h)
set(OV_RUNNER_WIN32_LIBRARIES dwmapi shcore ole32 shell32 advapi32 user32 version)
