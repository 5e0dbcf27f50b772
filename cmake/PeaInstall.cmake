# What `cmake --install` puts in a prefix: the program in bin/ and its files in
# share/pea-party/, where the program looks for them from its own folder
# (../share/pea-party), so a prefix can be copied anywhere and still runs; and
# what the desktop needs to offer it: a menu entry, the software centre's
# description, the icon at the theme's sizes, a man page and the licence.
install(TARGETS pea-party RUNTIME DESTINATION bin)
# Debian keeps games in games/ (on every user's PATH); the link resolves to bin/, so the
# program still finds its files from its own folder.
install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games\")
  file(CREATE_LINK ../bin/pea-party \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/pea-party\" SYMBOLIC)")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION share/pea-party
        PATTERN README.md EXCLUDE)

set(PEA_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(PEA_HOMEPAGE "https://peaparty.org" CACHE STRING "the game's home page (the software centre's links and screenshots)")
set(PEA_RELEASE_DATE "2027-01-04" CACHE STRING "the release date of this version, YYYY-MM-DD")
install(FILES ${PEA_PACKAGING}/pea-party.desktop DESTINATION share/applications)
configure_file(${PEA_PACKAGING}/pea-party.metainfo.xml.in ${PROJECT_BINARY_DIR}/org.peaparty.PeaParty.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/org.peaparty.PeaParty.metainfo.xml DESTINATION share/metainfo)
set(PEA_ICONS ${PROJECT_SOURCE_DIR}/assets/Resources/UIArt)
install(FILES ${PEA_ICONS}/Icon.png DESTINATION share/icons/hicolor/256x256/apps RENAME pea-party.png)
foreach(size 128 64)
  install(FILES ${PEA_ICONS}/Icon_${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME pea-party.png)
endforeach()
install(FILES ${PEA_PACKAGING}/copyright DESTINATION share/doc/pea-party)
# Debian wants a changelog beside the copyright; gzip -n keeps the file the same from build to build.
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
                   COMMAND gzip -9nc ${PEA_PACKAGING}/changelog > ${PROJECT_BINARY_DIR}/changelog.gz
                   DEPENDS ${PEA_PACKAGING}/changelog VERBATIM)
add_custom_target(changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION share/doc/pea-party)

# The man page is the program's own --help, turned by help2man at build time so the
# two never disagree. Not in a sanitizer build, which is never installed.
find_program(PEA_HELP2MAN help2man)
if(PEA_HELP2MAN AND NOT PEA_SANITIZE)
  set(PEA_MAN ${PROJECT_BINARY_DIR}/pea-party.6)
  add_custom_command(OUTPUT ${PEA_MAN}.gz
                     COMMAND ${PEA_HELP2MAN} --no-info --section 6 --name "a 3D party platformer"
                             --include ${PEA_PACKAGING}/pea-party.h2m
                             --output ${PEA_MAN} $<TARGET_FILE:pea-party>
                     COMMAND gzip -9nf ${PEA_MAN}
                     DEPENDS pea-party ${PEA_PACKAGING}/pea-party.h2m VERBATIM)
  add_custom_target(man-page ALL DEPENDS ${PEA_MAN}.gz)
  install(FILES ${PEA_MAN}.gz DESTINATION share/man/man6)
elseif(NOT PEA_HELP2MAN)
  message(STATUS "help2man not found: no man page (tools/setup.sh installs it)")
endif()
