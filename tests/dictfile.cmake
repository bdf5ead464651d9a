# The dictionary file: reading, saving, failures, killed saves; and the reader's fuzzer. The tests
# run with a toolkit, as the game does, so that the wait cursor they check is the one it shows.
zintok_test(test_dictfile
    SOURCES dictfile_fixture.cpp test_dictfile_read.cpp test_dictfile_save.cpp test_dictfile_failure.cpp
            test_dictfile_merge.cpp test_dictfile_crash.cpp test_dictionary_location.cpp
            test_dictfile_copies.cpp test_dictfile_told.cpp
    LIBS zintok_test_harness zintok_dictionary zintok_resources)

# Copies of the game reduced to their dictionary, saving as separate processes; and a disk that
# misbehaves (no locks, slow or failing syncs, a stop in the middle of a save), preloaded into them.
add_executable(zintok_dictfile_saver dictfile_saver.cpp)
target_link_libraries(zintok_dictfile_saver PRIVATE zintok_dictionary zintok_resources)
set_target_properties(zintok_dictfile_saver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_library(zintok_fs_faults SHARED support/fs_faults.cpp)
# Preloaded into sanitized and plain programs alike, so it carries no sanitizer of its own.
target_compile_options(zintok_fs_faults PRIVATE -fno-sanitize=all)
target_link_options(zintok_fs_faults PRIVATE -fno-sanitize=all)
target_link_libraries(zintok_fs_faults PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(zintok_fs_faults PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_compile_definitions(test_dictfile PRIVATE
    ZINTOK_DICTFILE_SAVER="$<TARGET_FILE:zintok_dictfile_saver>"
    ZINTOK_FS_FAULTS="$<TARGET_FILE:zintok_fs_faults>")
add_dependencies(test_dictfile zintok_dictfile_saver zintok_fs_faults)

# libFuzzer needs clang; the reader and the store are plain C++, so they build without the rest.
# Left out of the sanitizer build, which would only repeat it: it carries the same sanitizers.
option(ZINTOK_FUZZ "Build and run the dictionary reader's fuzzer (needs clang)" ON)
if(ZINTOK_FUZZ AND NOT ZINTOK_SANITIZE)
    find_program(ZINTOK_CLANGXX NAMES clang++ clang++-14)
    if(NOT ZINTOK_CLANGXX)
        message(FATAL_ERROR "The fuzzer needs clang++ (scripts/install-deps installs it); "
                            "configure with -DZINTOK_FUZZ=OFF to build without it.")
    endif()
    set(fuzz_sources
        ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_dictionary_reader.cpp
        ${CMAKE_SOURCE_DIR}/dictionary/line_io.cpp
        ${CMAKE_SOURCE_DIR}/dictionary/line_reader.cpp
        ${CMAKE_SOURCE_DIR}/dictionary/load_words.cpp
        ${CMAKE_SOURCE_DIR}/dictionary/word_dictionary.cpp
        ${CMAKE_SOURCE_DIR}/dictionary/word_rule.cpp
        ${CMAKE_SOURCE_DIR}/dictionary/key_letters.cpp)
    set(fuzz_headers
        ${CMAKE_SOURCE_DIR}/dictionary/byte_lanes.h
        ${CMAKE_SOURCE_DIR}/dictionary/line_reader.h
        ${CMAKE_SOURCE_DIR}/dictionary/word_dictionary.h
        ${CMAKE_SOURCE_DIR}/dictionary/word_rule.h
        ${CMAKE_SOURCE_DIR}/dictionary/key_letters.h
        ${CMAKE_SOURCE_DIR}/base/basic_types.h)
    # The reader as this machine builds it, and with the plain 64-bit lanes other machines use.
    set(fuzz_work ${CMAKE_BINARY_DIR}/tests/fuzz_corpus)
    file(MAKE_DIRECTORY ${fuzz_work})
    foreach(variant IN ITEMS native portable)
        if(variant STREQUAL "native")
            set(fuzz_name fuzz_dictionary_reader)
            set(fuzz_define)
            set(fuzz_time 30)
        else()
            set(fuzz_name fuzz_dictionary_reader_portable)
            set(fuzz_define -DZINTOK_PORTABLE_LANES)
            set(fuzz_time 10)
        endif()
        set(fuzz_binary ${CMAKE_BINARY_DIR}/tests/${fuzz_name})
        add_custom_command(OUTPUT ${fuzz_binary}
            COMMAND ${ZINTOK_CLANGXX} -std=c++17 -g -O1 -Wall -Wextra -Wpedantic $<$<BOOL:${ZINTOK_WERROR}>:-Werror> ${fuzz_define}
                    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
                    -I${CMAKE_SOURCE_DIR} ${fuzz_sources} -o ${fuzz_binary}
            DEPENDS ${fuzz_sources} ${fuzz_headers}
            COMMENT "Building ${fuzz_name} with clang"
            VERBATIM)
        add_custom_target(build_${fuzz_name} ALL DEPENDS ${fuzz_binary})

        # A short run per `make test`; new inputs go to the build tree, the seeds stay as committed.
        add_test(NAME ${fuzz_name}
            COMMAND ${fuzz_binary} -max_total_time=${fuzz_time} -max_len=4096 -print_final_stats=1
                    -artifact_prefix=${CMAKE_BINARY_DIR}/tests/${fuzz_name}-
                    ${fuzz_work} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_corpus)
        set_tests_properties(${fuzz_name} PROPERTIES TIMEOUT 120)
    endforeach()
endif()
