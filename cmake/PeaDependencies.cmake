# Every dependency is a Debian package; nothing is downloaded at build time.
if(EMSCRIPTEN)
  include(PeaWebDependencies) # the same libraries, from Debian's sources built for wasm
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(Bullet REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenAL REQUIRED)
find_package(Freetype REQUIRED)
find_package(PNG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
# glTF models; Debian builds tinygltf as a shared library, so no source of ours defines TINYGLTF_IMPLEMENTATION.
find_package(TinyGLTF REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbisenc vorbis ogg)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

# Recast/Detour ship no CMake or pkg-config file.
find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(${lib}_LIBRARY ${lib} REQUIRED)
endforeach()
add_library(recast INTERFACE)
target_include_directories(recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR}/recastnavigation)
target_link_libraries(recast INTERFACE ${DetourCrowd_LIBRARY} ${DetourTileCache_LIBRARY} ${Detour_LIBRARY} ${Recast_LIBRARY})

add_library(bullet INTERFACE)
target_include_directories(bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(bullet INTERFACE ${BULLET_LIBRARIES})
target_compile_definitions(bullet INTERFACE ${BULLET_DEFINITIONS})

find_path(STB_INCLUDE_DIR stb/stb_image.h REQUIRED)
# Debian builds the stb implementations into libstb, so no source of ours defines STB_*_IMPLEMENTATION.
find_library(STB_LIBRARY stb REQUIRED)
add_library(stb INTERFACE)
target_include_directories(stb SYSTEM INTERFACE ${STB_INCLUDE_DIR}/stb)
target_link_libraries(stb INTERFACE ${STB_LIBRARY})

# Components register themselves from static initialisers, so the linker must
# keep every object file of our libraries even when nothing names it.
function(pea_link_whole target)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
endfunction()
