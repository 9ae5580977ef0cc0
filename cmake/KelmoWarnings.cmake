# Warnings for the project's own targets; call kelmo_warnings(target) on each.
function(kelmo_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                             -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                             -Wimplicit-fallthrough)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # GCC 12 reports std::optional and Qt containers as maybe-uninitialized at -O2, and std::string
        # concatenation as overlapping memcpy at -O3, where neither is so.
        target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized -Wno-restrict)
    endif()
    if(KELMO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# A GoogleTest binary registered with CTest. QT: widget tests, with a QApplication on the offscreen platform.
# kelmo_test(name [QT] SOURCES ... LIBS ...)
function(kelmo_test name)
    cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    kelmo_warnings(${name})
    if(T_QT)
        target_link_libraries(${name} PRIVATE ${T_LIBS} kelmo_qttestmain GTest::gtest GTest::gmock)
    else()
        target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    endif()
    # Parametrized tests are named by their case names, never by their values printed as memory.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KELMO_TEST_TMP=${CMAKE_BINARY_DIR}/testtmp")
endfunction()

# A Google Benchmark program; `make bench` runs every one of them.
# kelmo_bench(name SOURCES ... LIBS ...)
function(kelmo_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    kelmo_warnings(${name})
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
endfunction()

# A libFuzzer target (clang, ASan+UBSan); `make fuzz` runs every one for a bounded time.
# SEEDER names a program target that writes seed files into the directory given as its argument.
# kelmo_fuzzer(name SOURCES ... LIBS ... [SEEDER target])
function(kelmo_fuzzer name)
    cmake_parse_arguments(F "" "SEEDER" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${F_SOURCES})
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
    add_dependencies(kelmo_fuzzers ${name})
    if(F_SEEDER)
        set_target_properties(${F_SEEDER} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/seeders
                                                     OUTPUT_NAME ${name}-seeds)
        add_dependencies(kelmo_fuzzers ${F_SEEDER})
    endif()
endfunction()

# A shared library of the suite: the static helpers linked into it stay private (users link their own), and an
# undefined symbol fails its link rather than a program's start. Under the sanitizers of a fuzz build the
# runtime comes from the program, so the library is left with those symbols undefined.
function(kelmo_private_shared_library target)
    if(WIN32)
        return()
    endif()
    target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL)
    if(NOT KELMO_FUZZ)
        target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
endfunction()
