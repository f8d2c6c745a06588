# arcus_kernel_driver(TARGET SOURCES ... [LIBS ...]): a native Windows kernel-mode driver, TARGET.sys,
# built with the Windows toolchains against mingw-w64's DDK headers (platform/wdm/wdm.h picks them).
# No C or C++ runtime, no exceptions, no run-time type information and no static constructors:
# subsystem native, entry DriverEntry, imports from ntoskrnl.exe and hal.dll (and LIBS, say usbd)
# only; libgcc supplies the compiler's own helpers. The driver carries no build version record of
# its own (ARCUS_OWN_VERSION_RECORD); give it its resource with arcus_driver_version_resource.
function(arcus_kernel_driver target)
  cmake_parse_arguments(K "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${target} MODULE ${K_SOURCES})
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".sys" ARCUS_OWN_VERSION_RECORD ON)
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti -fno-threadsafe-statics)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(entry _DriverEntry@8) # stdcall's decorated name
    # No unwind tables either (64 bits keeps its .pdata, which the system's stack walks need).
    target_compile_options(${target} PRIVATE -fno-asynchronous-unwind-tables)
  else()
    set(entry DriverEntry)
  endif()
  # A driver exports nothing: the loader calls its entry point.
  target_link_options(${target} PRIVATE -nostdlib -Wl,--subsystem,native -Wl,--entry,${entry}
                      -Wl,--exclude-all-symbols -Wl,--image-base,0x10000 -Wl,--dynamicbase -Wl,--nxcompat)
  # The libraries CMake links every Windows target of the folder with are user mode's: none of
  # them here (the folder's programs name what they use themselves).
  set(CMAKE_C_STANDARD_LIBRARIES "" PARENT_SCOPE)
  set(CMAKE_CXX_STANDARD_LIBRARIES "" PARENT_SCOPE)
  target_link_libraries(${target} PRIVATE ${K_LIBS} ntoskrnl hal gcc)
  arcus_warnings(${target})
endfunction()

# The driver's RT_VERSION resource: the very record its Linux build carries (versionres
# --record-of the Linux module, whose version and strings are the driver's own).
function(arcus_driver_version_resource target linux_module)
  set(module ${ARCUS_HOST_TOOLS}/${linux_module})
  if(NOT EXISTS ${module})
    message(FATAL_ERROR "${module} is missing: build it first (scripts/windows build does)")
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_version)
  add_custom_command(OUTPUT ${dir}/version.bin
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
                     COMMAND versionres ${dir}/version.bin --record-of ${module}
                     DEPENDS ${module} ${ARCUS_HOST_TOOLS}/versionres
                     COMMENT "Version record of ${target}, from the Linux build" VERBATIM)
  file(WRITE ${dir}/version.rc "1 16 \"${dir}/version.bin\"\n")
  set_source_files_properties(${dir}/version.rc PROPERTIES OBJECT_DEPENDS ${dir}/version.bin)
  target_sources(${target} PRIVATE ${dir}/version.rc)
endfunction()
