# AddressSanitizer (with leak detection) and UndefinedBehaviorSanitizer for the Debug build that ./test runs.
#
# They cover every target, JUCE's modules included: a project object freed too early is often touched again
# inside JUCE (a listener list, a component's parent, a String taken from a dangling pointer), and only
# instrumented JUCE code sees that. Every report stops the process (halt_on_error in the compiled-in options
# below), so a report fails the test that caused it. Recovery stays compiled in only because UBSan honours its
# suppression file for recoverable checks alone.
#
# Executables link korvala_sanitizer_defaults, which compiles in the runtime options and the suppression files
# in tests/sanitizers/, so a test binary or the program started by hand behaves as it does under ctest.
option(KORVALA_SANITIZE "Build Debug with AddressSanitizer and UndefinedBehaviorSanitizer" ON)

add_library(korvala_sanitizer_defaults INTERFACE)

if(KORVALA_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    # The sanitizers' metadata makes millions of relocations in a position-independent executable, which the loader
    # applies at every start: some 0.4 s of each test process (and there is one per test). Executables of
    # this build are position-dependent instead; the Release build keeps its default.
    add_link_options(-no-pie)

    add_library(korvala_sanitizer_options OBJECT "${PROJECT_SOURCE_DIR}/tests/sanitizers/SanitizerOptions.cpp")
    target_compile_definitions(korvala_sanitizer_options PRIVATE
        KORVALA_SANITIZER_FOLDER="${PROJECT_SOURCE_DIR}/tests/sanitizers")
    target_link_libraries(korvala_sanitizer_defaults INTERFACE $<TARGET_OBJECTS:korvala_sanitizer_options>)
endif()
