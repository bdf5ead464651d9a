# Key faces, caption glyphs and the program icon.
zintok_test(test_faces SOURCES test_faces.cpp LIBS zintok_faces GTest::gtest_main)

add_test(NAME build.dictionary_kept
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/resources_build.sh ${CMAKE_SOURCE_DIR}/resources/place-dictionary.cmake)
