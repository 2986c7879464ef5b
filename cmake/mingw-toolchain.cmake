# Cross compiling for 32-bit Windows: clang and lld with Debian's MinGW-w64
# headers, runtime and C++ library (the posix-thread kind: GoogleTest needs
# std::mutex). clang's -Oz makes the shipped programs smaller than GCC's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(triple i686-w64-mingw32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${triple})
set(CMAKE_CXX_COMPILER_TARGET ${triple})
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_SYSROOT /usr/${triple})
# The C++ library of MinGW-w64's GCC: clang does not look for it there itself.
set(STUB_MINGW_GCC_LIBRARY /usr/lib/gcc/${triple}/12-posix)
if(NOT EXISTS ${STUB_MINGW_GCC_LIBRARY}/include/c++)
  message(FATAL_ERROR "MinGW-w64's C++ library is not in ${STUB_MINGW_GCC_LIBRARY}: run scripts/setup.sh "
                      "(package g++-mingw-w64-i686-posix)")
endif()
set(CMAKE_CXX_FLAGS_INIT "-Wno-unused-command-line-argument -nostdinc++ -isystem ${STUB_MINGW_GCC_LIBRARY}/include/c++ -isystem ${STUB_MINGW_GCC_LIBRARY}/include/c++/${triple} -isystem ${STUB_MINGW_GCC_LIBRARY}/include/c++/backward")
# That library's exception support needs the threads library, which its own
# compiler would add; lld finds it wherever it stands on the line.
set(STUB_MINGW_LINK "-fuse-ld=lld -L${STUB_MINGW_GCC_LIBRARY} -lpthread")
set(CMAKE_EXE_LINKER_FLAGS_INIT ${STUB_MINGW_LINK})
set(CMAKE_SHARED_LINKER_FLAGS_INIT ${STUB_MINGW_LINK})
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Test programs run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
