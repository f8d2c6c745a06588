# The Windows builds (presets windows-i686 and windows-x64): the driver library and its host, built
# with mingw-w64 from the same sources as on Linux, over the Win32 backend of platform/.
#
# Two build tools run on the build machine and come from the Linux build (ARCUS_HOST_TOOLS, its
# bin folder; scripts/windows builds them first): kzpack, the resource packer, and versionres, which
# writes the version record each module carries for windres to compile into its RT_VERSION resource.

set(ARCUS_HOST_TOOLS "${CMAKE_SOURCE_DIR}/build/bin" CACHE PATH "The Linux build's bin folder with kzpack and versionres")
foreach(tool kzpack versionres)
  if(NOT EXISTS ${ARCUS_HOST_TOOLS}/${tool})
    message(FATAL_ERROR "${ARCUS_HOST_TOOLS}/${tool} is missing: build it first (scripts/windows build does)")
  endif()
  add_executable(${tool} IMPORTED)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${ARCUS_HOST_TOOLS}/${tool})
endforeach()

# nlohmann-json is headers only: its folder alone joins the include path, not the rest of /usr/include.
set(ARCUS_JSON_INCLUDE ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${ARCUS_JSON_INCLUDE})
file(CREATE_LINK /usr/include/nlohmann ${ARCUS_JSON_INCLUDE}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${ARCUS_JSON_INCLUDE})

# arcus_version_resource(TARGET app|dll): the module's RT_VERSION resource, the bytes of the
# version record made from ARCUS_VERSION.
function(arcus_version_resource target kind)
  string(REPLACE "." ";" parts "${ARCUS_VERSION}")
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_version)
  add_custom_command(OUTPUT ${dir}/version.bin
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
                     COMMAND versionres ${dir}/version.bin ${parts} ${kind}
                     DEPENDS ${ARCUS_HOST_TOOLS}/versionres
                     COMMENT "Version record of ${target}" VERBATIM)
  file(WRITE ${dir}/version.rc "1 16 \"${dir}/version.bin\"\n")
  set_source_files_properties(${dir}/version.rc PROPERTIES OBJECT_DEPENDS ${dir}/version.bin)
  target_sources(${target} PRIVATE ${dir}/version.rc)
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/KernelDriver.cmake)
