/*
 * Drives stdout_writer against a fake console that records the calls, conversions and writes it
 * receives and plays back scripted failures. The tests pin down a sequence: the first write_line
 * reads the code page, fetches the output handle and sends an empty probe write, and later lines
 * reuse what was learned. Each line then goes out with its line end in a single write, directly
 * for code page 65001 and through the conversion otherwise. Since the probe is recorded too,
 * writes[0] is the empty string and the first line sits at writes[1].
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "command/result_line.hpp"
#include "command/stdout_writer.hpp"
#include "fakes/fake_console.hpp"
#include "support/thrown_code.hpp"

namespace rr {
namespace {

using fakes::fake_console;
using support::hr;
using support::thrown_code;
using strings = std::vector<std::string>;

// Matches whole names exactly. std::count returns a signed difference, so the cast lets results be
// compared with unsigned literals such as 1u.
std::size_t count(strings const& calls, const char* name) {
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), name));
}

TEST(StdoutWriter, SetsUpOnceAtTheFirstLineAndWritesEachLineWhole) {
    fake_console console;
    stdout_writer out(console);
    EXPECT_TRUE(console.calls.empty()) << "nothing happens before the first line";

    out.write_line("first");
    out.write_line(R"({"success":true})");

    EXPECT_EQ(count(console.calls, "GetConsoleOutputCP"), 1u);
    EXPECT_EQ(count(console.calls, "GetStdHandle"), 1u);
    EXPECT_EQ(count(console.calls, "WideCharToMultiByte"), 0u) << "UTF-8 needs no conversion";
    // The probe writes nothing; then one write per line, text and line end, no BOM.
    EXPECT_EQ(console.writes, (strings{"", "first\r\n", "{\"success\":true}\r\n"}));
    // Three handles for two lines, because the probe uses the same one.
    EXPECT_EQ(console.write_handles, std::vector<console_api::handle>(3, fake_console::stdout_handle));
    // The handle is asked for before the probe writes to it.
    const auto handle_call = std::find(console.calls.begin(), console.calls.end(), "GetStdHandle");
    // If GetStdHandle were never called, find would give end(), which is not before any write, so
    // the comparison would fail then as well.
    const auto first_write = std::find(console.calls.begin(), console.calls.end(), "WriteFile");
    EXPECT_TRUE(handle_call < first_write);
}

TEST(StdoutWriter, TheLongestLineLeavesUncut) {
    // INT32_MIN takes 11 characters in decimal, sign included, the widest a 32-bit value can be.
    // Copying into a string keeps the text alive after the temporary result line is gone.
    const std::string longest(success_line({1, 1, 0, INT32_MIN}).text());
    // One code page for each route, since a length limit could sit in the direct path or in the
    // conversion path alone.
    for (const std::uint32_t code_page : {65001u, 437u}) {
        SCOPED_TRACE(testing::Message() << "code page " << code_page);
        fake_console console;
        console.code_page = code_page;
        stdout_writer out(console);
        out.write_line(longest);
        // Stops here on a wrong count, so that the index below stays in range.
        ASSERT_EQ(console.writes.size(), 2u);
        EXPECT_EQ(console.writes[1], longest + "\r\n");
    }
}

TEST(StdoutWriter, OtherCodePagesGoThroughTheConversion) {
    for (const std::uint32_t code_page : {0u, 437u, 850u, 1252u, 65000u}) {
        SCOPED_TRACE(testing::Message() << "code page " << code_page);
        fake_console console;
        console.code_page = code_page;
        // Some code pages (UTF-7) take several bytes a character: what the
        // conversion gives is written, all of it.
        console.convert = [](std::u16string_view text) {
            std::string bytes;
            // Five bytes for each character, so the output is far longer than the input: "ab" and
            // its line end are 4 characters and become 20 bytes. A buffer sized by character count
            // would cut the line.
            for (char16_t c : text) bytes.append({'<', static_cast<char>(c), '>', '-', '-'});
            return bytes;
        };
        stdout_writer out(console);
        out.write_line("ab");
        out.write_line(R"({"success":false,"status":"CanceledByUser","wasUpdated":false,"error":-2147483648})");

        // One conversion per line, each with the code page as the console reported it; 0 is passed
        // on unchanged.
        EXPECT_EQ(console.conversion_code_pages, std::vector<std::uint32_t>(2, code_page));
        ASSERT_EQ(console.conversion_inputs.size(), 2u);
        EXPECT_EQ(console.conversion_inputs[0], u"ab\r\n");
        // 82 characters of JSON plus the two of the line end.
        EXPECT_EQ(console.conversion_inputs[1].size(), 84u);
        ASSERT_EQ(console.writes.size(), 3u);
        EXPECT_EQ(console.writes[0], "");
        EXPECT_EQ(console.writes[1], "<a>--<b>--<\r>--<\n>--");
        EXPECT_EQ(console.writes[2], console.convert(console.conversion_inputs[1]));
        EXPECT_EQ(count(console.calls, "GetConsoleOutputCP"), 1u);
    }
}

struct unusable_case {
    // Doubles as the trace label, so a failure says which case it came from.
    const char* name;
    console_api::handle output;
    // Empty when the handle alone already rules the output out; otherwise the error with which the
    // probe write fails.
    std::optional<std::uint32_t> probe_error;
};

TEST(StdoutWriter, AnUnusableOutputDiscardsEveryLineQuietly) {
    const unusable_case cases[] = {
        {"null handle", nullptr, std::nullopt},
        {"invalid handle", console_api::invalid_handle, std::nullopt},
        {"closed stream", fake_console::stdout_handle, 6},  // ERROR_INVALID_HANDLE
        {"full disk", fake_console::stdout_handle, 112},    // ERROR_DISK_FULL
        {"reader gone", fake_console::stdout_handle, 233},  // ERROR_PIPE_NOT_CONNECTED
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Code page 0 would normally need the conversion, so a count of zero conversions below
        // shows that lines are dropped before any work is done on them.
        for (const std::uint32_t code_page : {65001u, 0u}) {
            SCOPED_TRACE(testing::Message() << "code page " << code_page);
            fake_console console;
            console.code_page = code_page;
            console.output = c.output;
            // Answers are used in order, and the first write is the probe, so this failure hits
            // the probe and not a line.
            if (c.probe_error) console.write_answers = {{false, *c.probe_error}};
            stdout_writer out(console);

            EXPECT_EQ(thrown_code([&] { out.write_line("first"); }), std::nullopt);
            EXPECT_EQ(thrown_code([&] { out.write_line("second"); }), std::nullopt);

            // Never asked again, and no line is ever tried.
            EXPECT_EQ(count(console.calls, "GetStdHandle"), 1u);
            EXPECT_EQ(count(console.calls, "GetConsoleOutputCP"), 1u);
            EXPECT_EQ(count(console.calls, "WideCharToMultiByte"), 0u);
            // A null or invalid handle is not even probed, while a real handle gets exactly one
            // empty write and nothing after it fails.
            EXPECT_EQ(console.writes, c.probe_error ? strings{""} : strings{});
        }
    }
}

struct write_failure_case {
    std::uint32_t error;
    // Empty means write_line must return normally; otherwise the bits of the HRESULT it must
    // raise. Most codes are 0x80070000 plus the Win32 error, so 112, which is 0x70, gives
    // 0x80070070. Error 995 is the exception and maps to 0x8013153B.
    std::optional<std::uint32_t> raised;
};

TEST(StdoutWriter, AFailedLineWrite) {
    const write_failure_case cases[] = {
        // Nobody reads any more: the line is lost, and that is no failure.
        {109, std::nullopt},  // ERROR_BROKEN_PIPE
        {232, std::nullopt},  // ERROR_NO_DATA
        {233, std::nullopt},  // ERROR_PIPE_NOT_CONNECTED
        // Anything else is raised.
        {112, 0x80070070},  // ERROR_DISK_FULL
        {995, 0x8013153B},  // ERROR_OPERATION_ABORTED
        {5, 0x80070005},    // ERROR_ACCESS_DENIED
        {6, 0x80070006},    // ERROR_INVALID_HANDLE
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "error " << c.error);
        for (const std::uint32_t code_page : {65001u, 1252u}) {
            SCOPED_TRACE(testing::Message() << "code page " << code_page);
            fake_console console;
            console.code_page = code_page;
            // The probe succeeds, so the output counts as usable, and the failure falls on the
            // first line. That separates this case from a failed probe, which silences the writer
            // for good.
            console.write_answers = {{true, 0}, {false, c.error}};
            stdout_writer out(console);

            const auto raised = thrown_code([&] { out.write_line("first"); });
            if (c.raised)
                EXPECT_EQ(raised, hr(*c.raised));
            else
                EXPECT_EQ(raised, std::nullopt);

            // The next line leaves alone: nothing of the failed one is kept back.
            EXPECT_EQ(thrown_code([&] { out.write_line("second"); }), std::nullopt);
            // The fake records the failed attempt as well, so "first" appears once: it is not
            // retried, and "second" arrives without leftovers.
            EXPECT_EQ(console.writes, (strings{"", "first\r\n", "second\r\n"}));
            EXPECT_EQ(count(console.calls, "GetStdHandle"), 1u);
        }
    }
}

struct conversion_failure_case {
    std::uint32_t error;
    // Not optional, unlike for writes: every conversion error listed here must be raised.
    std::uint32_t raised;
};

TEST(StdoutWriter, AFailedConversionRaisesItsError) {
    const conversion_failure_case cases[] = {
        {87, 0x80070057},    // ERROR_INVALID_PARAMETER, an unknown code page
        {1113, 0x80070459},  // ERROR_NO_UNICODE_TRANSLATION
        {995, 0x8013153B},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "error " << c.error);
        fake_console console;
        // Any value other than 65001 sends the line through the conversion, where the scripted
        // error waits.
        console.code_page = 50000;
        console.conversion_error = c.error;
        stdout_writer out(console);

        EXPECT_EQ(thrown_code([&] { out.write_line("first"); }), hr(c.raised));
        EXPECT_EQ(console.writes, strings{""}) << "nothing but the probe is written";

        // Zero lets the fake convert again. The same writer then delivers the next line, so a
        // conversion error affects only its own line and does not disable the output.
        console.conversion_error = 0;
        out.write_line("second");
        EXPECT_EQ(console.writes, (strings{"", "second\r\n"}));
    }
}

}  // namespace
}  // namespace rr
