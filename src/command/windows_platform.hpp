// The process start on Windows: apartment, terminate handler, real platform.
#pragma once

namespace rr {

int windows_main(int argc, const wchar_t* const argv[]);

}  // namespace rr
