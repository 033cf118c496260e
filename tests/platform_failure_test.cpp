/*
 * Pins down how result codes, null pointers, write errors and exceptions turn into the codes the
 * program reports. The checks that throw run inside thrown_code, which turns the outcome into a
 * value: the code thrown, or nothing if the check passed. write_error_code and error_code_of
 * return their code and are compared directly. Most tests are tables of input and expected code,
 * so a new mapping needs a row here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>

#include "store/platform_failure.hpp"
#include "support/thrown_code.hpp"

namespace rr {
namespace {

using support::hr;
using support::thrown_code;

// Success is decided by the sign alone: the list runs from zero to the largest positive value, and
// none of these may throw.
constexpr abi::hresult passing_codes[] = {0, 1, 2, 0x13, 0x7FFFFFFF};

TEST(PlatformFailure, CheckPassesSuccessCodesAndRaisesFailuresUnchanged) {
    for (const abi::hresult code : passing_codes) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        EXPECT_EQ(thrown_code([&] { check(code); }), std::nullopt);
        EXPECT_EQ(thrown_code([&] { check_reference(code); }), std::nullopt);
    }
    // A method call keeps even the codes that a reference step replaces.
    for (const abi::hresult code : {hr(0x80004005), hr(0x80000013), hr(0x800700C1), hr(0x8013153E),
                                    hr(0x80131602), hr(0x80131604), hr(0x80000000), hr(0xFFFFFFFF)}) {
        SCOPED_TRACE(testing::Message() << std::hex << "code 0x" << static_cast<std::uint32_t>(code));
        EXPECT_EQ(thrown_code([&] { check(code); }), code);
    }
}

// Unsigned, because literals such as 0x80000013 do not fit a signed 32-bit field without
// narrowing; hr makes them signed for the comparison.
struct replacement_case {
    std::uint32_t code;
    std::uint32_t raised;
};

TEST(PlatformFailure, CheckReferenceReplacesExactlyTheTable) {
    const replacement_case cases[] = {
        // the replacements
        {0x80000013, 0x80131622},  // RO_E_CLOSED: the object is gone
        {0x800700C1, 0x8007000B},  // a bad image
        {0x8013153E, 0x80131513},
        {0x80131602, 0x80131513},
        {0x80131604, 0x80131513},
        // everything else as it is, also the neighbours and the replacements themselves
        {0x80004005, 0x80004005},  // E_FAIL
        {0x80004002, 0x80004002},  // E_NOINTERFACE
        {0x80000000, 0x80000000},
        {0xFFFFFFFF, 0xFFFFFFFF},
        {0x80000012, 0x80000012},
        {0x80000014, 0x80000014},
        {0x800700C0, 0x800700C0},
        {0x800700C2, 0x800700C2},
        {0x8013153D, 0x8013153D},
        {0x8013153F, 0x8013153F},
        {0x80131603, 0x80131603},
        {0x80131622, 0x80131622},
        {0x8007000B, 0x8007000B},
        {0x80131513, 0x80131513},
        {0x80040154, 0x80040154},  // REGDB_E_CLASSNOTREG
    };
    // The neighbours catch a range test used where single codes are meant, and the replacements
    // show that a code already replaced is left alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "code 0x" << c.code);
        EXPECT_EQ(thrown_code([&] { check_reference(hr(c.code)); }), hr(c.raised));
    }
}

TEST(PlatformFailure, CheckPresentWantsAnObject) {
    // The object holds zero on purpose: the check must look at the pointer, not at the value
    // behind it.
    const int object = 0;
    EXPECT_EQ(thrown_code([&] { check_present(&object); }), std::nullopt);
    EXPECT_EQ(thrown_code([&] { check_present(static_cast<const int*>(nullptr)); }), codes::e_pointer);
}

struct write_error_case {
    std::uint32_t error;
    std::uint32_t code;
};

// An error within 16 bits is put under 0x80070000: 112 is 0x70 and gives 0x80070070. By that rule
// 995 would give 0x800703E3, so it needs a case of its own.
TEST(PlatformFailure, WriteErrorCode) {
    const write_error_case cases[] = {
        {112, 0x80070070},         // ERROR_DISK_FULL
        {6, 0x80070006},           // ERROR_INVALID_HANDLE
        {995, 0x8013153B},         // ERROR_OPERATION_ABORTED is a cancellation
        {0, 0x80070000},
        {0xFFFF, 0x8007FFFF},
        {0x00010000, 0x00010000},  // any of the upper 16 bits: taken as an HRESULT
        {0x80004005, 0x80004005},
        {0x8007000E, 0x8007000E},
        {0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "error " << c.error);
        EXPECT_EQ(write_error_code(c.error), hr(c.code));
    }
}

TEST(PlatformFailure, ErrorCodeOfEachKind) {
    EXPECT_EQ(error_code_of(std::make_exception_ptr(platform_failure(hr(0x80070578)))), hr(0x80070578));
    // The lowest possible code, 0x80000000, must come through unchanged.
    EXPECT_EQ(error_code_of(std::make_exception_ptr(platform_failure(INT32_MIN))), INT32_MIN);
    // A platform failure carries whatever it was made with, raised through fail().
    EXPECT_EQ(error_code_of([] {
                  try {
                      fail(codes::ro_e_closed);
                  } catch (...) {
                      // The exception_ptr keeps the exception alive after the handler ends, so it
                      // can be examined outside.
                      return std::current_exception();
                  }
              }()),
              codes::ro_e_closed);
    EXPECT_EQ(error_code_of(std::make_exception_ptr(std::bad_alloc())), hr(0x8007000E));
    // This type derives from std::bad_alloc and so shares its out-of-memory code.
    EXPECT_EQ(error_code_of(std::make_exception_ptr(std::bad_array_new_length())), hr(0x8007000E));
    EXPECT_EQ(error_code_of(std::make_exception_ptr(std::runtime_error("x"))), hr(0x80004005));
    EXPECT_EQ(error_code_of(std::make_exception_ptr(std::exception())), hr(0x80004005));
    // A thrown value need not derive from std::exception; an int gets the general failure code as
    // well.
    EXPECT_EQ(error_code_of(std::make_exception_ptr(42)), hr(0x80004005));
    // Rethrowing a null exception_ptr is undefined behaviour, so this input needs an answer of its
    // own.
    EXPECT_EQ(error_code_of(std::exception_ptr()), hr(0x80004005));
}

}  // namespace
}  // namespace rr
