/*
 * Passes the wide-character arguments to windows_main and returns its exit code.
 */
#include "command/windows_platform.hpp"

int wmain(int argc, wchar_t* argv[]) { return rr::windows_main(argc, argv); }
