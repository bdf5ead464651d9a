// Sanitizer settings for every test: report leaks and undefined behaviour as failures, but not
// what system libraries keep for the life of the process.
extern "C" {
const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=0"; }
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
const char* __lsan_default_options() { return "print_suppressions=0"; }
const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n"
           "leak:libdbus\n"
           "leak:libglib\n"
           "leak:libgobject\n"
           "leak:libQt6\n"
           "leak:libX11\n"
           "leak:libxcb\n";
}
}
