# The browser build's libraries: Debian's source packages built for wasm by
# tools/web.sh into the sysroot PEA_WEB_SYSROOT. They get the desktop's target
# names, so the engine, the game and the program link them the same way. OpenAL and
# the GL ES 3 / WebGL 2 entry points come with Emscripten itself; libepoxy has no
# part here.
if(NOT PEA_WEB_SYSROOT)
  message(FATAL_ERROR "the browser build needs -DPEA_WEB_SYSROOT=FOLDER (tools/web.sh build sets it)")
endif()
set(S ${PEA_WEB_SYSROOT})

# Header-only, or a library of ours with its headers: NAME INCLUDE-DIRS -- LIBRARIES.
function(pea_web_target name)
  cmake_parse_arguments(PARSE_ARGV 1 T "" "" "INCLUDES;LIBS;DEFINES")
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${T_LIBS})
    if(NOT EXISTS ${S}/lib/lib${l}.a)
      message(FATAL_ERROR "${S}/lib/lib${l}.a is missing: run tools/web.sh build")
    endif()
    list(APPEND libs ${S}/lib/lib${l}.a)
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${T_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${libs}"
                                           INTERFACE_COMPILE_DEFINITIONS "${T_DEFINES}")
endfunction()

# libc++ of this Emscripten keeps coroutines under experimental/; compat/ fills in <coroutine>.
include_directories(SYSTEM ${S}/include/compat ${S}/include)
# -sUSE_SDL=0: Emscripten's built-in SDL 1 and its headers stay out of the way of ours.
add_compile_options(-fexceptions -sUSE_SDL=0)
# The compat header above is what the first warning is about; EM_ASM blocks are what the second is.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-dollar-in-identifier-extension)
add_link_options(-fexceptions -sUSE_SDL=0)

pea_web_target(nlohmann_json::nlohmann_json INCLUDES ${S}/include)
pea_web_target(glm::glm INCLUDES ${S}/include)
pea_web_target(CLI11::CLI11 INCLUDES ${S}/include)
pea_web_target(fmt::fmt INCLUDES ${S}/include LIBS fmt)
pea_web_target(bullet INCLUDES ${S}/include/bullet LIBS BulletDynamics BulletCollision LinearMath)
pea_web_target(recast INCLUDES ${S}/include/recastnavigation LIBS DetourCrowd DetourTileCache Detour Recast)
pea_web_target(SDL2::SDL2 INCLUDES ${S}/include/SDL2 LIBS SDL2)
pea_web_target(Freetype::Freetype INCLUDES ${S}/include/freetype2 LIBS freetype)
pea_web_target(ZLIB::ZLIB INCLUDES ${S}/include LIBS z)
pea_web_target(PNG::PNG INCLUDES ${S}/include LIBS png16 z)
pea_web_target(stb INCLUDES ${S}/include/stb LIBS stb)
pea_web_target(TinyGLTF::TinyGLTF INCLUDES ${S}/include LIBS tinygltf)
pea_web_target(PkgConfig::VORBIS INCLUDES ${S}/include LIBS vorbisfile vorbisenc vorbis ogg)
add_library(OpenAL::OpenAL INTERFACE IMPORTED GLOBAL)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_LIBRARIES "-lopenal")
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)

# CMake knows no whole-archive linking for Emscripten; its linker (wasm-ld) takes the GNU flags.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

function(pea_link_whole target)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
endfunction()
