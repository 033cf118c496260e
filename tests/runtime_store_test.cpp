/*
 * Drives runtime_store through its platform calls, from CoIncrementMTAUsage to the request for a
 * review, against fakes that log them. A store_fixture links runtime, statics, context and
 * request; a test alters some of them, calls start, then reads the returned code, the call log and
 * the reference counts. The calls form one fixed sequence, so a run that fails is checked against
 * the beginning of it. The codes matter too, since some are translated on the way out, depending
 * on the step that gave them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_operation.hpp"
#include "fakes/fake_runtime.hpp"
#include "store/runtime_store.hpp"

namespace rr {
namespace {

using strings = std::vector<std::string>;

// The window interface is used and released before IStoreContext4 is asked for. That release is
// the only one expected in the log; others are checked through the reference counts.
const strings full_road = {
    "CoIncrementMTAUsage",
    "WindowsCreateStringReference",
    "RoGetActivationFactory",
    "GetDefault",
    "QueryInterface IInitializeWithWindow",
    "Initialize",
    "Release IInitializeWithWindow",
    "QueryInterface IStoreContext4",
    "RequestRateAndReviewAppAsync",
};

// count must not exceed the nine entries, or the end iterator passes the end of the vector. For
// example, 3 gives the calls up to and including RoGetActivationFactory.
strings first_calls(std::size_t count) { return {full_road.begin(), full_road.begin() + count}; }

// A store with every object in place; each test breaks one of them.
struct store_fixture {
    // Declared first because statics and context are constructed with its log.
    fakes::fake_runtime runtime;
    fakes::fake_statics statics{runtime.log};
    fakes::fake_store_context context{runtime.log};
    fakes::fake_operation request;

    // Links each fake to the next one the store reaches, so a test can cut the chain at one point,
    // for instance by setting statics.context to null.
    store_fixture() {
        runtime.factory = &statics;
        statics.context = &context;
        context.context4.request = &request;
    }

    // The request, or the code the store steps failed with.
    std::optional<hresult> start(std::int64_t window = 12345) {
        // Local to the call, so the store itself is gone before a test counts references.
        runtime_store store(runtime);
        try {
            started = store.start_rate_and_review(window);
            return std::nullopt;
        } catch (platform_failure const& f) {
            return f.code();
        }
    }

    // Everything the steps took they gave back (the started request aside).
    void expect_all_released() const {
        EXPECT_EQ(statics.references, 1u);
        EXPECT_EQ(context.references, 1u);
        // These two rest at 0 and count only what the queries handed out, while statics and
        // context rest at 1.
        EXPECT_EQ(context.window.references, 0u);
        EXPECT_EQ(context.context4.references, 0u);
    }

    // Declared after request, so it is destroyed first and releases its reference while the fake
    // still exists.
    review_request started;
};

// Comparing the whole log makes a missing, repeated or extra call fail, not just a wrong order.
TEST(RuntimeStore, NormalRunMakesEachCallOnceInOrder) {
    store_fixture f;
    EXPECT_EQ(f.start(), std::nullopt);
    EXPECT_EQ(f.runtime.log.calls(), full_road);
    EXPECT_EQ(f.started.get(), &f.request);
    EXPECT_EQ(f.runtime.class_name, u"Windows.Services.Store.StoreContext");
    EXPECT_TRUE(f.runtime.terminated());
    EXPECT_TRUE(f.runtime.asked_for_statics());
    f.expect_all_released();
    // The request is the one reference the store steps hand on.
    EXPECT_EQ(f.request.references, 2u);
}

// The argument is a signed number and the owner a handle, so the bits must pass unchanged.
// 4294967296 is 2 to the power 32: cut to 32 bits it would arrive as 0. The expected values need a
// host with 64-bit pointers.
TEST(RuntimeStore, WindowHandleReachesInitializeInAll64Bits) {
    const std::pair<std::int64_t, std::uintptr_t> handles[] = {
        {-1, UINTPTR_MAX},
        {4294967296, 0x100000000u},
        {INT64_MIN, 0x8000000000000000u},
        {INT64_MAX, 0x7FFFFFFFFFFFFFFFu},
        {12345, 12345u},
    };
    for (const auto& [argument, bits] : handles) {
        SCOPED_TRACE(argument);
        store_fixture f;
        EXPECT_EQ(f.start(argument), std::nullopt);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(f.context.window.owner), bits);
    }
}

// The code a row expects depends on the step. Some codes from CoIncrementMTAUsage, the factory
// lookup and the two queries on the context are translated: RO_E_CLOSED becomes 0x80131622 and
// 0x800700C1 becomes 0x8007000B. Codes from GetDefault, Initialize and
// RequestRateAndReviewAppAsync come through as they are.
TEST(RuntimeStore, FirstFailureEndsTheStepsWithItsCode) {
    constexpr auto ro_e_closed = codes::ro_e_closed;
    constexpr auto e_fail = codes::e_fail;
    const auto bad_exe = static_cast<hresult>(0x800700C1);
    struct row {
        const char* name;
        std::function<void(store_fixture&)> breaks;
        hresult code;
        // Includes the failing call. A failed Initialize gives 7 rather than 6, because the
        // release of its interface still follows.
        std::size_t calls_made;  // of the normal road
    };
    const row rows[] = {
        {"CoIncrementMTAUsage fails", [](store_fixture& f) { f.runtime.mta_hr = e_fail; }, e_fail, 1},
        {"CoIncrementMTAUsage, RO_E_CLOSED", [=](store_fixture& f) { f.runtime.mta_hr = ro_e_closed; },
         static_cast<hresult>(0x80131622), 1},
        {"WindowsCreateStringReference fails", [](store_fixture& f) { f.runtime.string_hr = codes::e_outofmemory; },
         codes::e_outofmemory, 2},
        {"RoGetActivationFactory: class not registered",
         [](store_fixture& f) { f.runtime.factory_hr = static_cast<hresult>(0x80040154); },
         static_cast<hresult>(0x80040154), 3},
        {"RoGetActivationFactory: bad image", [=](store_fixture& f) { f.runtime.factory_hr = bad_exe; },
         static_cast<hresult>(0x8007000B), 3},
        {"RoGetActivationFactory: missing member", [](store_fixture& f) { f.runtime.factory_hr = static_cast<hresult>(0x80131604); },
         static_cast<hresult>(0x80131513), 3},
        {"RoGetActivationFactory succeeds without a factory", [](store_fixture& f) { f.runtime.factory = nullptr; },
         codes::e_pointer, 3},
        // What it left in the out-value is neither used nor released.
        {"RoGetActivationFactory answers S_FALSE", [](store_fixture& f) { f.runtime.factory_hr = codes::s_false; },
         codes::e_pointer, 3},
        {"RoGetActivationFactory answers 2", [](store_fixture& f) { f.runtime.factory_hr = 2; }, codes::e_pointer, 3},
        {"GetDefault fails", [](store_fixture& f) { f.statics.get_default_hr = e_fail; }, e_fail, 4},
        {"GetDefault, RO_E_CLOSED is a method's code and stays", [=](store_fixture& f) { f.statics.get_default_hr = ro_e_closed; },
         ro_e_closed, 4},
        {"GetDefault succeeds without a context", [](store_fixture& f) { f.statics.context = nullptr; }, codes::e_pointer, 4},
        {"no IInitializeWithWindow", [](store_fixture& f) { f.context.query_window_hr = codes::e_nointerface; },
         codes::e_nointerface, 5},
        {"IInitializeWithWindow query, RO_E_CLOSED", [=](store_fixture& f) { f.context.query_window_hr = ro_e_closed; },
         static_cast<hresult>(0x80131622), 5},
        {"IInitializeWithWindow query, 0x80131602", [](store_fixture& f) { f.context.query_window_hr = static_cast<hresult>(0x80131602); },
         static_cast<hresult>(0x80131513), 5},
        // Released right after the call, also when it failed.
        {"Initialize fails", [](store_fixture& f) { f.context.window.initialize_hr = static_cast<hresult>(0x80070578); },
         static_cast<hresult>(0x80070578), 7},
        {"Initialize, RO_E_CLOSED stays", [=](store_fixture& f) { f.context.window.initialize_hr = ro_e_closed; },
         ro_e_closed, 7},
        {"no IStoreContext4", [](store_fixture& f) { f.context.query_context4_hr = codes::e_nointerface; },
         codes::e_nointerface, 8},
        {"IStoreContext4 query, 0x800700C1", [=](store_fixture& f) { f.context.query_context4_hr = bad_exe; },
         static_cast<hresult>(0x8007000B), 8},
        {"RequestRateAndReviewAppAsync fails", [](store_fixture& f) { f.context.context4.request_hr = e_fail; }, e_fail, 9},
        {"RequestRateAndReviewAppAsync, 0x8013153E stays", [](store_fixture& f) { f.context.context4.request_hr = static_cast<hresult>(0x8013153E); },
         static_cast<hresult>(0x8013153E), 9},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // New for each row, so that no broken step, logged call or count carries over to the next.
        store_fixture f;
        r.breaks(f);
        EXPECT_EQ(f.start(), r.code);
        EXPECT_EQ(f.runtime.log.calls(), first_calls(r.calls_made));
        f.expect_all_released();
        // Only the fake's own reference is left: a failed run hands on no request, and started
        // stays empty.
        EXPECT_EQ(f.request.references, 1u);
    }
}

// Only negative codes are failures, so 1 and 2 let the run go on to its end.
// RoGetActivationFactory is not among the calls changed here: in the table above, S_FALSE or 2
// from it ends in e_pointer.
TEST(RuntimeStore, SuccessCodesOtherThanSOkAreSuccess) {
    store_fixture f;
    f.runtime.mta_hr = codes::s_false;
    f.runtime.string_hr = codes::s_false;
    f.statics.get_default_hr = codes::s_false;
    f.context.window.initialize_hr = codes::s_false;
    f.context.context4.request_hr = 2;
    EXPECT_EQ(f.start(), std::nullopt);
    EXPECT_EQ(f.runtime.log.calls(), full_road);
}

TEST(RuntimeStore, RequestMayComeBackEmpty) {
    // Reported by the await, when it is handed over.
    store_fixture f;
    // Success with a null request is no failure of these steps, so start reports none;
    // begin_review_await is what turns the null into e_pointer.
    f.context.context4.request = nullptr;
    EXPECT_EQ(f.start(), std::nullopt);
    EXPECT_FALSE(f.started);
    EXPECT_EQ(f.runtime.log.calls(), full_road);
}

}  // namespace
}  // namespace rr
