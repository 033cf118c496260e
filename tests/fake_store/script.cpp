/*
 * Turns the FAKE_STORE text into a script. The text is cut at each ';', each piece at its first
 * '=', and apply picks the parser and the field by key. Reading stops at the first piece that
 * cannot be used; its text goes into error, and the settings made by earlier pieces stay.
 * current_script does this once and gives the same object to every caller.
 */
#include "script.hpp"

#include <windows.h>

#include <cstdlib>

namespace fake {
namespace {

// Succeeds only when the whole text is a number within min and max, both included. On a range
// failure value has already been written, so callers may use it only after true.
bool parse_number(std::string const& text, std::int64_t min, std::int64_t max, std::int64_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    // A bare "0x" is too short for the hex branch; it is read as decimal, stops at the 'x' and is
    // refused.
    const bool is_hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const long long parsed = is_hex ? static_cast<long long>(std::strtoull(text.c_str() + 2, &end, 16))
                                    : std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0') return false;
    // 0x80000000 and up name the same 32-bit pattern as their negative.
    value = is_hex && parsed > INT32_MAX && parsed <= UINT32_MAX ? static_cast<std::int32_t>(parsed) : parsed;
    // The range is checked after the hex conversion: 0x80004005 is read as 2147500037, becomes
    // -2147467259 and fits an int32, while decimal 2147500037 is not converted and is refused.
    return value >= min && value <= max;
}

bool parse_int32(std::string const& text, std::int32_t& value) {
    std::int64_t wide = 0;
    if (!parse_number(text, INT32_MIN, INT32_MAX, wide)) return false;
    value = static_cast<std::int32_t>(wide);
    return true;
}

// Replaces the default list instead of adding to it. An empty element, as in "1,,2" or after a
// trailing comma, fails the whole list.
bool parse_list(std::string const& text, std::vector<std::int32_t>& values) {
    values.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        std::int32_t value = 0;
        // Without a further comma, comma - start is a huge count, which substr cuts down to the
        // rest of the text.
        if (!parse_int32(text.substr(start, comma - start), value)) return false;
        values.push_back(value);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

bool parse_flag(std::string const& text, bool& value) {
    if (text != "0" && text != "1") return false;
    value = text == "1";
    return true;
}

bool parse_completion(std::string const& text, script& s) {
    if (text == "before") s.complete = completion::before;
    else if (text == "inside_put") s.complete = completion::inside_put;
    else if (text == "never") s.complete = completion::never;
    else if (text.rfind("thread:", 0) == 0) {
        std::int64_t delay = 0;
        // Index 7 is just past "thread:", so "thread:200" gives 200. A missing delay or one
        // outside 0 to 60000 returns before s is changed.
        if (!parse_number(text.substr(7), 0, 60000, delay)) return false;
        s.complete = completion::thread;
        s.delay_ms = static_cast<std::uint32_t>(delay);
    } else
        return false;
    return true;
}

// Text other than the three names is taken as a number, so a run can also end with a status that
// has no name here.
bool parse_async(std::string const& text, std::int32_t& value) {
    if (text == "completed") value = rr::abi::async::completed;
    else if (text == "canceled") value = rr::abi::async::canceled;
    else if (text == "error") value = rr::abi::async::error;
    else return parse_int32(text, value);
    return true;
}

// Returns false both for an unknown key and for a value that does not parse; parse_script reports
// the two alike.
bool apply(script& s, std::string const& key, std::string const& value) {
    std::int64_t wide = 0;
    if (key == "status") return parse_list(value, s.status);
    if (key == "status_hr") return parse_list(value, s.status_hr);
    if (key == "was_updated") {
        if (!parse_number(value, 0, 255, wide)) return false;
        s.was_updated = static_cast<std::uint8_t>(wide);
        return true;
    }
    if (key == "complete") return parse_completion(value, s);
    if (key == "async") return parse_async(value, s.final_status);
    if (key == "get_default_null") return parse_flag(value, s.get_default_null);
    if (key == "request_null") return parse_flag(value, s.request_null);
    if (key == "results_null") return parse_flag(value, s.results_null);

    struct named {
        const char* name;
        std::int32_t* field;
    };
    // The pointers lead into the s being filled, so a matching row writes straight to its field. A
    // new int32 setting needs a field in script and a row here.
    const named numbers[] = {
        {"was_updated_hr", &s.was_updated_hr}, {"extended_error", &s.extended_error},
        {"extended_error_hr", &s.extended_error_hr}, {"error_code", &s.error_code},
        {"error_code_hr", &s.error_code_hr}, {"get_default_hr", &s.get_default_hr},
        {"qi_window_hr", &s.qi_window_hr}, {"initialize_hr", &s.initialize_hr},
        {"qi_context4_hr", &s.qi_context4_hr}, {"request_hr", &s.request_hr},
        {"qi_info_hr", &s.qi_info_hr}, {"info_status_hr", &s.info_status_hr},
        {"put_completed_hr", &s.put_completed_hr}, {"results_hr", &s.results_hr},
    };
    for (const auto& n : numbers)
        if (key == n.name) return parse_int32(value, *n.field);
    return false;
}

std::string read_environment() {
    wchar_t buffer[4096];
    const DWORD length = GetEnvironmentVariableW(L"FAKE_STORE", buffer, 4096);
    // A length of 0 means unset or empty. When the buffer is too small the call returns the size
    // it needs, so 4096 or more means the value did not fit. The empty text returned then leaves
    // the defaults in place.
    if (length == 0 || length >= 4096) return {};
    // The keys and values are ASCII; anything else fails to parse below.
    std::string text;
    for (DWORD i = 0; i < length; ++i) text += buffer[i] < 0x80 ? static_cast<char>(buffer[i]) : '?';
    return text;
}

}  // namespace

script parse_script(std::string const& text) {
    script s;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string pair = text.substr(start, end - start);
        // Moves on before any continue. After the last piece end is text.size(), so start becomes
        // one more than that and the loop ends.
        start = end + 1;
        // Lets a trailing or doubled ';' pass, as well as an empty text, which makes one round
        // with an empty pair.
        if (pair.empty()) continue;
        const std::size_t equals = pair.find('=');
        if (equals == std::string::npos || !apply(s, pair.substr(0, equals), pair.substr(equals + 1))) {
            s.error = "cannot use '" + pair + "'";
            break;
        }
    }
    return s;
}

// The static is initialised once even when several threads arrive together, so changing the
// variable after the first call has no effect.
script const& current_script() {
    // Never freed: objects may still read it while the library is unloaded.
    static script const* const s = new script(parse_script(read_environment()));
    return *s;
}

}  // namespace fake
