# 64-bit Windows: the same sources, to keep them free of 32-bit assumptions.
set(ARCUS_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
