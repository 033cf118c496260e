# Cross-build for Windows x86-64 with clang over the mingw-w64 headers and
# libraries, and GCC's posix-thread libstdc++ and libgcc, linked by lld: a
# second compiler over the same runtime as cmake/mingw-w64-x86_64.cmake.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET x86_64-w64-mingw32)
set(CMAKE_CXX_COMPILER_TARGET x86_64-w64-mingw32)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_SYSROOT /usr/x86_64-w64-mingw32)

# Clang does not find Debian's GCC folder by itself: its name, 12-posix, is no
# version number. The posix one, as with GCC, so std::thread works. These
# replace clang's own guesses at the C++ library headers.
set(rate_review_gcc_dir /usr/lib/gcc/x86_64-w64-mingw32/12-posix)
set(CMAKE_CXX_FLAGS_INIT "\
-stdlib++-isystem ${rate_review_gcc_dir}/include/c++ \
-stdlib++-isystem ${rate_review_gcc_dir}/include/c++/x86_64-w64-mingw32 \
-stdlib++-isystem ${rate_review_gcc_dir}/include/c++/backward")
# GCC's runtime libraries whatever clang's own defaults; -pthread links
# winpthreads, which that libstdc++ and libgcc call into.
set(rate_review_link_flags "-fuse-ld=lld -stdlib=libstdc++ -rtlib=libgcc -pthread -L${rate_review_gcc_dir}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${rate_review_link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${rate_review_link_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${rate_review_link_flags}")

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-exec)
