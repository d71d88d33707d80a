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
