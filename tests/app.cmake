# The application shell: paths, formatting, start-up and the fatal-error return.
zintok_test(test_app SOURCES test_app.cpp LIBS zintok_test_harness zintok_app zintok_resources)
