// Holds the process open while a thread of the fake finishes its log lines.
// Once the handler has run the rest of the program, the program's main thread
// may return and end the process at once; ExitProcess first takes the loader
// lock, so a thread that holds it gets to finish what it was doing.
#pragma once

#include <cstdint>

namespace fake {

class exit_hold {
public:
    exit_hold() noexcept;
    ~exit_hold();
    exit_hold(exit_hold const&) = delete;
    exit_hold& operator=(exit_hold const&) = delete;

private:
    void* unlock_ = nullptr;  // set while held
    std::uintptr_t cookie_ = 0;
};

}  // namespace fake
