# CMake toolchain file: cross-builds for 64-bit Windows with Debian's mingw-w64, POSIX-thread variant.
# The -posix compilers are named explicitly so std::thread works without changing the system's alternatives.
# Libraries built for Windows (scripts/package-windows.sh puts them in build-windows/deps) are found through
# KELVARINE_WINDOWS_DEPS; nothing from the Linux side is ever picked up.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(kelvarineMingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kelvarineMingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kelvarineMingw}-g++-posix)
set(CMAKE_RC_COMPILER ${kelvarineMingw}-windres)

# try_compile projects read this file again; hand the folder on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELVARINE_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${kelvarineMingw})
if(KELVARINE_WINDOWS_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${KELVARINE_WINDOWS_DEPS})
endif()
# Build tools run on the build machine; headers and libraries come from the Windows side only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# What is built here ships without MinGW's runtime DLLs: -static links libgcc, libstdc++ and winpthreads in.
# -static-libgcc -static-libstdc++ with a static -lwinpthread is not enough: g++'s driver adds -lpthread after
# libgcc under -Bdynamic, so a program whose own code pulls in little of winpthreads still imports
# libwinpthread-1.dll for libgcc's thread calls. Under -static a library must be named by its full path when
# only an import library (lib*.dll.a) exists, as find_library and imported targets do; -lNAME may not find it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
