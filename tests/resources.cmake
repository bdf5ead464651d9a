# Key faces, caption glyphs and the program icon.
zintok_test(test_faces SOURCES test_faces.cpp LIBS zintok_faces GTest::gtest_main)
