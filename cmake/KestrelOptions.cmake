# One interface target carries the language level, warnings and hygiene for every target.
add_library(kd_options INTERFACE)
target_compile_features(kd_options INTERFACE cxx_std_20)
target_compile_options(kd_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wimplicit-fallthrough -Wformat=2
    # Page descriptions name only the members they set (designated initializers); the others
    # keep their defaults on purpose.
    -Wno-missing-field-initializers)
if(KD_WERROR)
    target_compile_options(kd_options INTERFACE -Werror)
endif()
if(KD_SANITIZE)
    target_compile_options(kd_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    target_link_options(kd_options INTERFACE -fsanitize=address,undefined)
endif()

# kd_layer(<target> [DEPS ...]): a static library of every source in the calling folder
# (recursively), so adding a file to a layer needs no CMake edit.
function(kd_layer target)
    cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(ex ${ARG_EXCLUDE})
        list(FILTER sources EXCLUDE REGEX "${ex}")
    endforeach()
    set(cpp_sources ${sources})
    list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
    if(NOT cpp_sources)
        # A layer that has no code yet still links as an empty interface.
        add_library(${target} INTERFACE)
        target_link_libraries(${target} INTERFACE ${ARG_DEPS})
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
        return()
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE kd_options)
endfunction()

# kd_test(<target> [GUI] DEPS ...): one test program of every *_test.cpp in the calling folder.
function(kd_test target)
    cmake_parse_arguments(ARG "GUI" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(NOT sources)
        return()
    endif()
    add_executable(${target} ${sources})
    # Test code itself is not what ships: it builds without optimisation, which takes about a
    # third less compile time; the code under test keeps the build's own flags.
    target_compile_options(${target} PRIVATE -O0)
    # Nor is it position independent: a sanitized test program carries millions of relocations
    # that every one of its processes would apply at start (about a second each) and its link
    # would write out.
    target_link_options(${target} PRIVATE -no-pie)
    if(NOT TARGET kd_test_source_dir)
        # The one object that holds the source tree's path (tests/support/source_dir.cpp), so
        # that no test object depends on where the tree was checked out.
        add_library(kd_test_source_dir STATIC ${PROJECT_SOURCE_DIR}/tests/support/source_dir.cpp)
        target_compile_definitions(kd_test_source_dir PRIVATE KD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
        target_include_directories(kd_test_source_dir PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(kd_test_source_dir PRIVATE kd_options)
    endif()
    # kd_test_source_dir: the source tree, for a test program run by hand from any folder
    # (ctest sets KD_TEST_SOURCE_DIR as well).
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} kd_options kd_test_source_dir GTest::gmock)
    if(ARG_GUI)
        target_link_libraries(${target} PRIVATE kd_test_gui_main)
    else()
        target_link_libraries(${target} PRIVATE GTest::gtest_main)
    endif()
    # A test that runs longer than its time-out has hung. GUI tests wait on conditions with a
    # ceiling of 30 s each (tests/support/test_support.h), so that a loaded machine is not taken
    # for a hang; the time-out lets a few such waits fail with their own message first.
    if(ARG_GUI)
        set(timeout 120)
    else()
        set(timeout 60)
    endif()
    # A test process takes longer to start (Qt, fonts, the sanitizers' leak check at its end)
    # than most tests take to run: the tests run in groups, one process per group through
    # gtest's sharding, about one group per test file. A group gets the time of a few hung
    # tests. Each group writes gtest's own results, which scripts/test.sh counts.
    list(FILTER sources INCLUDE REGEX "_test\\.cpp$")
    list(LENGTH sources groups)
    if(groups LESS 1)
        set(groups 1)
    endif()
    math(EXPR last "${groups} - 1")
    math(EXPR timeout "${timeout} * 5")
    foreach(group RANGE ${last})
        set(test_name ${target}.group${group})
        add_test(NAME ${test_name} COMMAND ${target})
        set_tests_properties(${test_name} PROPERTIES
            ENVIRONMENT "KD_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR};GTEST_TOTAL_SHARDS=${groups};GTEST_SHARD_INDEX=${group};GTEST_OUTPUT=xml:${CMAKE_BINARY_DIR}/test-results/${test_name}.xml"
            TIMEOUT ${timeout})
    endforeach()
endfunction()

find_package(GTest REQUIRED)
