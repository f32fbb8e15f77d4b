# Cross-compiles Duskveil.exe on Linux with Debian's MinGW-w64 (posix thread model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DUSKVEIL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DUSKVEIL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DUSKVEIL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${DUSKVEIL_MINGW_TRIPLE}-windres)

# Headers and libraries come from the MinGW sysroot only; build tools (the host
# compiler for the icon tool, wine) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${DUSKVEIL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Lets add_test and try_run start the .exe files under Wine.
find_program(DUSKVEIL_WINE NAMES wine wine64)
if(DUSKVEIL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DUSKVEIL_WINE})
endif()
