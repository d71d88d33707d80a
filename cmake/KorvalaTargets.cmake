# Helpers shared by every project target.

# The layers, lowest first. Each is the folder of the same name and the static library korvala_<layer>, which may
# link only layers before it here. It sees the headers of its own folder and of the layers it links, directly or
# through others, and nothing else (korvala_add_layer). cmake/check-layers holds every source file to the same rule
# and keeps windows out of the layers below ui; it runs in every build, before any layer is compiled.
#
# The layers below ui link JUCE's core library only (korvala_juce_core, cmake/juce), so the GUI modules are not on
# their include path; ui links the GUI library (korvala_juce_gui), which makes the layers above it see them too.
set(KORVALA_LAYERS platform sdk device model mixer engine remote ui rack app)

# The first layer that makes windows and components.
set(KORVALA_FIRST_WINDOWED_LAYER ui)

# The plug-in host's files: below ui, only these see JUCE's GUI library, which juce_audio_processors needs. Their
# .cpp files are compiled with it; their headers, which the rest of their layer and those above include, declare
# JUCE's plug-in classes they name rather than include them, unless only host files and the windowed layers include
# them. A path ending in "/" stands for everything under it.
set(KORVALA_PLUGIN_HOST_FILES
    platform/plugins/
    mixer/plugins/)

# Sections of a layer above others of the same layer: no file under the lower folder, outside the upper one,
# includes a file of the upper one. The mixer's sections are floors: the factory tests over the posted commands,
# over the mixer objects, over the units and the plug-in host; what a lower floor needs of a higher one it reaches
# through a small interface the higher one implements or installs. The rack's composition root makes its windows
# and their content from every section of the rack, which reach the content and the application through small
# interfaces of the framework; the sections use the framework and the framework the widgets, never the other way
# round. The network layer's servers and client stand on its sockets and connections, which stand on the wire codecs.
set(KORVALA_SECTIONS_ABOVE
    "mixer/factorytests/ above mixer/"
    "mixer/commands/ above mixer/objects/"
    "mixer/commands/ above mixer/devices/"
    "mixer/commands/ above mixer/plugins/"
    "mixer/objects/ above mixer/devices/"
    "mixer/objects/ above mixer/plugins/"
    "remote/servers/ above remote/network/"
    "remote/servers/ above remote/codecs/"
    "remote/client/ above remote/network/"
    "remote/client/ above remote/codecs/"
    "remote/network/ above remote/codecs/"
    "rack/views/root/ above rack/"
    "rack/views/bridges/ above rack/views/framework/"
    "rack/views/channel/ above rack/views/framework/"
    "rack/views/dialogs/ above rack/views/framework/"
    "rack/views/info/ above rack/views/framework/"
    "rack/views/navigation/ above rack/views/framework/"
    "rack/views/overview/ above rack/views/framework/"
    "rack/views/plugins/ above rack/views/framework/"
    "rack/views/settings/ above rack/views/framework/"
    "rack/views/snapshots/ above rack/views/framework/"
    "rack/views/framework/ above rack/views/widgets/")

# Folders a layer sees that only the files of a list reach, as "<folder>/ in <layer>/ from <list>": no other file of
# the layer includes a file of the folder, directly or through the project's headers it includes. The rack reaches
# the mixer through the network protocol; only its pages of the editors of the plug-ins this process hosts, and the
# session data that finds those plug-ins, see the mixer's plug-in host, each in a .cpp file.
set(KORVALA_RACK_FILES_SEEING_MIXER
    rack/client/Rack_SessionData.cpp
    rack/views/plugins/PlugInsViewport.cpp
    rack/views/plugins/PlugInsViewportBase.cpp
    rack/views/plugins/Rack_PlugInView.cpp
    rack/views/plugins/Rack_PlugIns.cpp)
set(KORVALA_CONFINED_INCLUDES
    "mixer/ in rack/ from KORVALA_RACK_FILES_SEEING_MIXER")

# Warnings and settings for project code outside the layers (tests, tools, benchmarks), which sees the whole tree.
# Makes the folder a set of links, one per name, to the folders of that name in the source folder; links of an
# earlier configure go first, so a folder dropped from the set is no longer reachable.
function(korvala_link_folder folder source_folder)
    file(GLOB old_links LIST_DIRECTORIES true "${folder}/*")
    if(old_links)
        file(REMOVE ${old_links})
    endif()
    file(MAKE_DIRECTORY ${folder})
    foreach(name IN LISTS ARGN)
        file(CREATE_LINK "${source_folder}/${name}" "${folder}/${name}" SYMBOLIC)
    endforeach()
endfunction()

function(korvala_project_settings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# The include root of a layer: a folder of links to the folders the layer sees, so that an include of any other
# project folder does not compile.
function(korvala_layer_include_root layer result)
    set(${result} "${PROJECT_BINARY_DIR}/layer-roots/${layer}" PARENT_SCOPE)
endfunction()

# Warnings and the include root for a target made of a layer's code.
function(korvala_layer_settings target layer)
    korvala_layer_include_root(${layer} root)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    target_include_directories(${target} PRIVATE ${root})
endfunction()

# The static library korvala_<layer> of every source file under the layer's folder, except the files named in
# EXCLUDE (paths relative to the project). Globbing keeps the folder's list in one place as code arrives. LINK
# names the libraries it links; the project's layers among them must come before it in KORVALA_LAYERS.
function(korvala_add_layer layer)
    cmake_parse_arguments(ARG "" "" "LINK;EXCLUDE" ${ARGN})
    list(FIND KORVALA_LAYERS ${layer} position)
    if(position EQUAL -1)
        message(FATAL_ERROR "${layer} is not a layer (KORVALA_LAYERS)")
    endif()
    list(FIND KORVALA_LAYERS ${KORVALA_FIRST_WINDOWED_LAYER} windowed_position)

    set(seen ${layer})
    foreach(library IN LISTS ARG_LINK)
        if(NOT library MATCHES "^korvala_(.+)$" OR NOT CMAKE_MATCH_1 IN_LIST KORVALA_LAYERS)
            continue()
        endif()
        set(linked ${CMAKE_MATCH_1})
        list(FIND KORVALA_LAYERS ${linked} linked_position)
        if(NOT linked_position LESS position)
            message(FATAL_ERROR "korvala_${layer} links ${library}, which is not below it (KORVALA_LAYERS)")
        endif()
        get_property(linked_seen GLOBAL PROPERTY KORVALA_LAYER_SEES_${linked})
        list(APPEND seen ${linked_seen})
    endforeach()
    list(REMOVE_DUPLICATES seen)
    set_property(GLOBAL PROPERTY KORVALA_LAYER_SEES_${layer} ${seen})

    korvala_layer_include_root(${layer} root)
    korvala_link_folder(${root} ${PROJECT_SOURCE_DIR} ${seen})

    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${PROJECT_SOURCE_DIR}/${layer}/*.cpp"
        "${PROJECT_SOURCE_DIR}/${layer}/*.h")
    set_property(GLOBAL APPEND PROPERTY KORVALA_LAYER_SOURCES ${sources})
    foreach(excluded IN LISTS ARG_EXCLUDE)
        list(REMOVE_ITEM sources "${PROJECT_SOURCE_DIR}/${excluded}")
    endforeach()

    # The plug-in host's .cpp files of the layer, compiled with JUCE's GUI library: an object library of the
    # layer's settings, whose objects go into the layer's library.
    set(host_sources)
    if(position LESS windowed_position)
        foreach(source IN LISTS sources)
            file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
            foreach(entry IN LISTS KORVALA_PLUGIN_HOST_FILES)
                if(relative MATCHES "\\.cpp$" AND (relative STREQUAL entry
                   OR (entry MATCHES "/$" AND relative MATCHES "^${entry}")))
                    list(APPEND host_sources ${source})
                endif()
            endforeach()
        endforeach()
        list(REMOVE_DUPLICATES host_sources)
        list(REMOVE_ITEM sources ${host_sources})
    endif()

    add_library(korvala_${layer} STATIC ${sources})
    korvala_unity_build(korvala_${layer})
    korvala_layer_settings(korvala_${layer} ${layer})
    target_link_libraries(korvala_${layer} PUBLIC ${ARG_LINK} PRIVATE korvala_lto_flags)
    add_dependencies(korvala_${layer} korvala_layer_rule)

    if(host_sources)
        add_library(korvala_${layer}_plugin_host OBJECT ${host_sources})
        korvala_unity_build(korvala_${layer}_plugin_host)
        korvala_layer_settings(korvala_${layer}_plugin_host ${layer})
        target_link_libraries(korvala_${layer}_plugin_host PRIVATE ${ARG_LINK} korvala_juce_gui korvala_lto_flags)
        add_dependencies(korvala_${layer}_plugin_host korvala_layer_rule)
        target_sources(korvala_${layer} PRIVATE $<TARGET_OBJECTS:korvala_${layer}_plugin_host>)
        target_link_libraries(korvala_${layer} INTERFACE $<LINK_ONLY:korvala_juce_gui>)
    endif()
endfunction()

# Writes what cmake/check-layers needs to know of the layers into the build folder, and runs it over the tree now
# and in every build (the target korvala_layer_rule, which every layer's library waits for), again whenever a
# source file of a layer, the checker or the rule changes. Called once every layer is added.
function(korvala_check_layers)
    set(rules "{\n  \"layers\": [")
    set(separator "")
    foreach(layer IN LISTS KORVALA_LAYERS)
        get_property(seen GLOBAL PROPERTY KORVALA_LAYER_SEES_${layer})
        list(JOIN seen "\", \"" seen_text)
        string(APPEND rules "${separator}\n    { \"name\": \"${layer}\", \"sees\": [\"${seen_text}\"] }")
        set(separator ",")
    endforeach()
    list(JOIN KORVALA_PLUGIN_HOST_FILES "\", \"" host_text)
    string(APPEND rules "\n  ],\n  \"firstWindowedLayer\": \"${KORVALA_FIRST_WINDOWED_LAYER}\",\n"
                        "  \"pluginHostFiles\": [\"${host_text}\"],\n  \"sectionsAbove\": [")
    set(separator "")
    foreach(rule IN LISTS KORVALA_SECTIONS_ABOVE)
        if(NOT rule MATCHES "^([^ ]+/) above ([^ ]+/)$")
            message(FATAL_ERROR "KORVALA_SECTIONS_ABOVE: \"${rule}\" is not \"<folder>/ above <folder>/\"")
        endif()
        string(APPEND rules "${separator}\n    { \"upper\": \"${CMAKE_MATCH_1}\", \"lower\": \"${CMAKE_MATCH_2}\" }")
        set(separator ",")
    endforeach()
    string(APPEND rules "\n  ],\n  \"confinedIncludes\": [")
    set(separator "")
    foreach(rule IN LISTS KORVALA_CONFINED_INCLUDES)
        if(NOT rule MATCHES "^([^ ]+/) in ([^ ]+)/ from ([A-Z_]+)$")
            message(FATAL_ERROR "KORVALA_CONFINED_INCLUDES: \"${rule}\" is not \"<folder>/ in <layer>/ from <list>\"")
        endif()
        list(JOIN ${CMAKE_MATCH_3} "\", \"" files_text)
        string(APPEND rules "${separator}\n    { \"folder\": \"${CMAKE_MATCH_1}\", \"layer\": \"${CMAKE_MATCH_2}\", "
                            "\"files\": [\"${files_text}\"] }")
        set(separator ",")
    endforeach()
    string(APPEND rules "\n  ]\n}\n")
    set(rules_file "${PROJECT_BINARY_DIR}/layer-rule.json")
    file(WRITE ${rules_file} "${rules}")
    set(KORVALA_LAYER_RULE_FILE ${rules_file} PARENT_SCOPE)

    execute_process(
        COMMAND ${Python3_EXECUTABLE} "${PROJECT_SOURCE_DIR}/cmake/check-layers" ${rules_file} ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE report
        ERROR_VARIABLE report
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "The layer rule is broken:\n${report}")
    endif()

    get_property(sources GLOBAL PROPERTY KORVALA_LAYER_SOURCES)
    set(stamp "${PROJECT_BINARY_DIR}/layer-rule.checked")
    add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${Python3_EXECUTABLE} "${PROJECT_SOURCE_DIR}/cmake/check-layers" ${rules_file} ${PROJECT_SOURCE_DIR}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS "${PROJECT_SOURCE_DIR}/cmake/check-layers" ${rules_file} ${sources}
        COMMENT "Checking the layer rule"
        VERBATIM)
    add_custom_target(korvala_layer_rule DEPENDS ${stamp})
endfunction()

# The test binaries of one folder under tests/, linked with the shared test support. Files named *GuiTest.cpp
# need a display: they go into a second binary whose cases carry the label "gui" and each run as a test of its
# own under an X server of their own (tests/support/with-own-display), so they run in parallel; TIMEOUT (300 s
# when not given) is each such case's hang guard. The other binary, labelled "headless", runs whole in one
# process, its cases in a new random order each time (gtest prints the seed), so no case may depend on another;
# it runs KORVALA_HEADLESS_REPEAT times over in that process, so state one case leaves behind for the process
# shows in a later round (each round costs as much as the first: two keep the run on two cores within its
# budget). SHARDS splits it into that many processes, named korvala_tests_<folder>.<n>of<SHARDS>, which ctest
# runs side by side. Each of them has HEADLESS_TIMEOUT (1800 s when not given) as its hang guard.
set(KORVALA_HEADLESS_REPEAT 2 CACHE STRING "How many times each headless test binary runs its cases in one process")
function(korvala_add_test_binary folder)
    cmake_parse_arguments(ARG "" "TIMEOUT;HEADLESS_TIMEOUT;SHARDS" "LINK" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    if(NOT ARG_HEADLESS_TIMEOUT)
        set(ARG_HEADLESS_TIMEOUT 1800)
    endif()
    if(NOT ARG_SHARDS)
        set(ARG_SHARDS 1)
    endif()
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
        korvala_unity_build(${target})
        korvala_project_settings(${target})
        target_link_libraries(${target} PRIVATE korvala_test_support korvala_sanitizer_defaults ${ARG_LINK})
        if(kind STREQUAL "gui")
            set_target_properties(${target} PROPERTIES
                CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/support/with-own-display)
        endif()
        if(kind STREQUAL "gui")
            gtest_discover_tests(${target}
                DISCOVERY_TIMEOUT 60
                PROPERTIES LABELS "${kind}" TIMEOUT ${ARG_TIMEOUT})
        elseif(ARG_SHARDS EQUAL 1)
            add_test(NAME ${target} COMMAND ${target} --gtest_shuffle --gtest_repeat=${KORVALA_HEADLESS_REPEAT})
            set_tests_properties(${target} PROPERTIES LABELS "${kind}" TIMEOUT ${ARG_HEADLESS_TIMEOUT})
        else()
            math(EXPR last "${ARG_SHARDS} - 1")
            foreach(index RANGE ${last})
                math(EXPR shard "${index} + 1")
                set(shard_name "${target}.${shard}of${ARG_SHARDS}")
                add_test(NAME ${shard_name} COMMAND ${target} --gtest_shuffle
                    --gtest_repeat=${KORVALA_HEADLESS_REPEAT})
                set_tests_properties(${shard_name} PROPERTIES LABELS "${kind}" TIMEOUT ${ARG_HEADLESS_TIMEOUT}
                    ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
            endforeach()
        endif()
    endforeach()
endfunction()
