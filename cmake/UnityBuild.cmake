# Unity builds, shared by the project and the fuzz targets' tree.

# Compiles the target's sources in batches, each batch one translation unit, so JUCE's headers are parsed once per
# batch rather than once per file: most of a file's compile time is that parse. The files of a batch share one
# scope, so file-local names (an anonymous namespace's, a static function's) must differ between the files of a
# layer, and of a test folder. A file compiles alone when it includes X11's, OpenGL's or ALSA's C headers, whose
# macros (None, Status, Bool, Window) break the files after it, or the kernel's, whose structures clash with the C
# library's (linux/tcp.h with netinet/tcp.h), or when it sets JUCE's configuration macros before including a module.
set(KORVALA_UNITY_BATCH_SIZE 16 CACHE STRING "Source files per translation unit of a unity build (0: one per target)")
# Off, each file is a translation unit of its own: a first build takes longer, a rebuild after editing one file
# compiles that file alone instead of its whole batch.
option(KORVALA_UNITY_BUILD "Compile sources in unity batches" ON)
function(korvala_unity_build target)
    if(NOT KORVALA_UNITY_BUILD)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KORVALA_UNITY_BATCH_SIZE})
    # GCC takes the batched files for headers and warns of every class that derives from one in an anonymous
    # namespace (a test fixture's TEST_F classes), which is sound in a .cpp file.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
        # Generated sources (the embedded resources) exist only once built and are never of the kinds above.
        get_source_file_property(generated ${source} TARGET_DIRECTORY ${target} GENERATED)
        if(source MATCHES "\\.cpp$" AND NOT generated)
            file(STRINGS ${source} alone REGEX "^#(include <(X11|GL|alsa|linux)/|define JUCE_)")
            if(alone)
                set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        endif()
    endforeach()
endfunction()
