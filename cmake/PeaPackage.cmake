# `cpack -G DEB` in the build folder makes the Debian package, `cpack -G TGZ` an
# archive of the same relocatable prefix for other distributions (unpack it
# anywhere, run bin/pea-party). Both hold a stripped program.
set(CPACK_PACKAGE_NAME pea-party)
set(CPACK_PACKAGE_VENDOR "The Pea Party developers")
set(CPACK_PACKAGE_CONTACT "The Pea Party developers <pea-party@peaparty.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D party platformer: a little bean on trap-filled courses")
set(CPACK_PACKAGE_DESCRIPTION
    "A single-player 3D party platformer. A bean-shaped hero runs obstacle
courses full of traps (homing rockets, cannons, lasers, conveyor belts,
vanishing floors), gathers candy beans against a countdown and races
computer-controlled beans. Keyboard, gamepad, mouse or touch; Chinese and
English texts.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${PEA_HOMEPAGE})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME pea-party-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages are read off the program (dpkg-shlibdeps); the font is opened by path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-wqy-microhei)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

if(NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$" OR PEA_SANITIZE)
  message(STATUS "package: this is not a release build (${CMAKE_BUILD_TYPE}); package a Release or RelWithDebInfo build")
endif()
include(CPack)
