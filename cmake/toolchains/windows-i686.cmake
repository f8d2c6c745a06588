# 32-bit Windows, the deliverables' own target: mingw-w64 with POSIX threads (std::thread and
# std::mutex need them), its runtime linked statically so that the binaries need no extra DLLs.
set(ARCUS_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
