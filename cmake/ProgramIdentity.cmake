# The program's version and desktop id, read by the main project and by the fuzz project alike. The version and the
# day it was released are written nowhere else: the AppStream metadata and the man page take them from here.
set(KORVALA_VERSION 7.4.3)
set(KORVALA_RELEASE_DATE 2026-12-17)
# The name of the installed menu entry, icon and metadata (reverse domain name, as desktops expect).
set(KORVALA_DESKTOP_ID com.brenmoor.korvala)

# Only the file that answers them sees the version and desktop id, so a new version recompiles one file.
function(korvala_identity_definitions source)
    set_source_files_properties(${source} PROPERTIES COMPILE_DEFINITIONS
        "KORVALA_VERSION=\"${KORVALA_VERSION}\";KORVALA_DESKTOP_ID=\"${KORVALA_DESKTOP_ID}\"")
endfunction()

# Data that ships with the program lies under the data prefix and is found from the executable wherever the tree is
# installed (bin/korvala looks in ../share/korvala): only the file that names the folder sees where.
function(korvala_data_folder_definitions source)
    include(GNUInstallDirs)
    file(RELATIVE_PATH from_program "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/korvala")
    set_property(SOURCE ${source} APPEND PROPERTY COMPILE_DEFINITIONS "KORVALA_DATA_FROM_PROGRAM=\"${from_program}\"")
endfunction()
