# Helpers shared by every project target.

# Warnings and settings for project code (never for JUCE's own sources).
function(korvala_project_settings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# A static library of project code made of every source file under the given folders, except the files
# named in EXCLUDE (paths relative to the project). Globbing keeps each folder's list in one place as code arrives.
function(korvala_add_library target)
    cmake_parse_arguments(ARG "" "" "FOLDERS;LINK;EXCLUDE" ${ARGN})
    set(sources)
    foreach(folder IN LISTS ARG_FOLDERS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
            "${PROJECT_SOURCE_DIR}/${folder}/*.cpp"
            "${PROJECT_SOURCE_DIR}/${folder}/*.h")
        list(APPEND sources ${found})
    endforeach()
    foreach(excluded IN LISTS ARG_EXCLUDE)
        list(REMOVE_ITEM sources "${PROJECT_SOURCE_DIR}/${excluded}")
    endforeach()
    # A layer whose code has not arrived yet is an interface library, so its dependants already link.
    if(NOT sources)
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${target} INTERFACE ${ARG_LINK})
        return()
    endif()
    add_library(${target} STATIC ${sources})
    korvala_project_settings(${target})
    target_link_libraries(${target} PUBLIC ${ARG_LINK})
endfunction()

# The test binaries of one folder under tests/, linked with the shared test support. Files named *GuiTest.cpp
# need a display: they go into a second binary whose tests carry the label "gui" and each run under an X server
# of their own (tests/support/with-own-display), so they run in parallel like the rest, which carry the label
# "headless".
function(korvala_add_test_binary folder)
    cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
    string(REPLACE "/" "_" name "${folder}")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp"
        "${PROJECT_SOURCE_DIR}/tests/${folder}/*.h")
    set(gui_sources ${sources})
    list(FILTER sources EXCLUDE REGEX "GuiTest\\.cpp$")
    list(FILTER gui_sources INCLUDE REGEX "GuiTest\\.cpp$")

    foreach(kind IN ITEMS headless gui)
        if(kind STREQUAL "gui")
            set(kind_sources ${gui_sources})
            set(target "korvala_tests_${name}_gui")
        else()
            set(kind_sources ${sources})
            set(target "korvala_tests_${name}")
        endif()
        if(NOT kind_sources)
            continue()
        endif()
        add_executable(${target} ${kind_sources})
        korvala_project_settings(${target})
        target_link_libraries(${target} PRIVATE korvala_test_support korvala_sanitizer_defaults ${ARG_LINK})
        if(kind STREQUAL "gui")
            set_target_properties(${target} PROPERTIES
                CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/support/with-own-display)
        endif()
        gtest_discover_tests(${target}
            DISCOVERY_TIMEOUT 60
            PROPERTIES LABELS "${kind}" TIMEOUT 300)
    endforeach()
endfunction()
