// The process start on Windows: apartment, terminate handler, real platform.
#pragma once

namespace rr {

int windows_main(int argc, wchar_t* argv[]);

}  // namespace rr
