# What `cmake --install` puts in a prefix: the program in bin/ and its files in
# share/pea-party/, where the program looks for them from its own folder
# (../share/pea-party), so a prefix can be copied anywhere and still runs.
include(GNUInstallDirs)
install(TARGETS pea-party RUNTIME DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION share/pea-party
        PATTERN README.md EXCLUDE)
