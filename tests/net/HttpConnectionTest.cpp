/*
 * Tests HttpConnection against a local HttpTestServer. Record turns one connection's callbacks
 * into an ordered event list, the responses and the last one's body, the error if any, and whether
 * any callback ran off the main queue. fetch starts a connection, pumps the main queue until the
 * record ends and then until idle, so any late callback would show. The cases cover whole bodies,
 * redirects, non-2xx and unmeasured answers, broken transfers with their error codes, bounded
 * buffering of an endless body, and cancellation.
 */
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "net/HttpConnection.h"
#include "support/HttpTestServer.h"
#include "support/Noise.h"
#include "support/QtApplication.h"

using net::ErrorCode;
using net::HttpConnection;
using testsupport::HttpTestServer;
using testsupport::noise;
using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Everything one connection reported, in order, and whether it came on the main queue.
struct Record {
    std::vector<std::string> events;
    // Every response reported; the tests read the last, so a redirect may add entries before it.
    std::vector<net::HttpResponse> responses;
    // Cleared at each response, so it holds only the bytes after the last one.
    Bytes body;
    std::optional<net::Error> error;
    // Sticky: one callback off the main queue sets it for good.
    bool offMainQueue = false;
    // Set by failure or finish; fetch waits on it.
    bool ended = false;

    net::HttpCallbacks callbacks()
    {
        const auto note = [this](const std::string& event) {
            events.push_back(event);
            offMainQueue |= dispatch::currentQueueLabel() != "main";
        };
        // The lambdas capture this, so they write into this Record for as long as the connection
        // calls them.
        return {
            [=, this](const net::HttpResponse& response) {
                note("response");
                responses.push_back(response);
                body.clear();
            },
            [=, this](const Bytes& chunk) {
                // A run of chunks is one data event, so whole-body tests expect exactly response,
                // data, finish; a response must be noted first, as events.back() needs an entry.
                if (events.back() != "data")
                    note("data");
                body.insert(body.end(), chunk.begin(), chunk.end());
            },
            [=, this](const net::Error& failure) {
                note("failure");
                error = failure;
                ended = true;
            },
            [=, this] {
                note("finish");
                ended = true;
            },
        };
    }
};

class HttpConnectionTest : public testing::Test {
protected:
    static void SetUpTestSuite() { testsupport::ensureQtApplication(); }

    Record fetch(const std::string& url, net::HttpOptions options = {})
    {
        Record record;
        HttpConnection::start(url, record.callbacks(), options);
        // Waits at most 20 s; on timeout the expectation fails but the partial record is still
        // returned.
        EXPECT_TRUE(dispatch::testing::runMainQueueUntil([&] { return record.ended; }, 20s)) << url;
        // Nothing may follow the end.
        dispatch::testing::runMainQueueUntilIdle();
        return record;
    }

    HttpTestServer server;
};

}  // namespace

TEST_F(HttpConnectionTest, AWholeBodyArrivesInOrderOnTheMainQueue)
{
    const Bytes body = noise(3 << 20);
    server.serve("/kxpackages/Camo_Borders.zip", body);
    const Record record = fetch(server.url("/kxpackages/Camo_Borders.zip"));
    EXPECT_EQ(record.events, (std::vector<std::string>{"response", "data", "finish"}));
    ASSERT_EQ(record.responses.size(), 1u);
    EXPECT_EQ(record.responses[0].statusCode, 200);
    EXPECT_EQ(record.responses[0].expectedContentLength, std::int64_t(body.size()));
    EXPECT_TRUE(record.body == body);
    EXPECT_FALSE(record.offMainQueue);
}

TEST_F(HttpConnectionTest, AnswersOtherThanTheBodyAsked)
{
    const Bytes moved = noise(5000);
    server.serve("/new.zip", moved);
    server.redirect("/old.zip", "/new.zip");
    server.serveWithoutLength("/unmeasured.zip", moved);

    const Record redirected = fetch(server.url("/old.zip"));
    EXPECT_EQ(redirected.events.back(), "finish");
    ASSERT_FALSE(redirected.responses.empty());
    EXPECT_EQ(redirected.responses.back().statusCode, 200);
    EXPECT_NE(redirected.responses.back().url.find("/new.zip"), std::string::npos);
    EXPECT_TRUE(redirected.body == moved);
    // The server saw the redirect and its target, so it was followed once.
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/old.zip", "/new.zip"}));

    // A status outside 2xx is the server's answer, not a failure of the transfer.
    const Record missing = fetch(server.url("/missing.zip"));
    // The 404 page still comes as a data event and the transfer finishes normally.
    EXPECT_EQ(missing.events, (std::vector<std::string>{"response", "data", "finish"}));
    EXPECT_EQ(missing.responses.at(0).statusCode, 404);
    EXPECT_FALSE(missing.responses.at(0).isSuccess());

    const Record unmeasured = fetch(server.url("/unmeasured.zip"));
    EXPECT_EQ(unmeasured.events.back(), "finish");
    // -1 marks a body served with no announced length.
    EXPECT_EQ(unmeasured.responses.at(0).expectedContentLength, -1);
    EXPECT_TRUE(unmeasured.body == moved);
}

TEST_F(HttpConnectionTest, BrokenTransfersFailOnceWithTheirCause)
{
    const Bytes body = noise(200'000);
    server.cutShort("/short.zip", body, 120'000);
    server.stall("/stall.zip", body, 1000);
    server.stall("/headers-only.zip", body, 0);
    server.silence("/silent.zip");
    // The idle timeout holds after a redirect, to a silent path or to TLS on a plain port.
    server.redirect("/moved.zip", "/silent.zip");
    server.redirect("/secure.zip", "https" + server.origin().substr(4) + "/silent.zip");
    server.trickle("/trickle.zip", 100'000, 20ms);
    server.endless("/endless.zip");
    // 1 << 40 bytes, 1 TiB, is announced, far above the 4 MiB cap of capped (4 << 20).
    server.endless("/huge.zip", std::uint64_t(1) << 40);
    // Only the cases that wait for the idle timeout have a short one.
    const net::HttpOptions quick = {.idleTimeout = 300ms, .deadline = 20s};
    const net::HttpOptions patient = {.idleTimeout = 10s, .deadline = 20s};
    const net::HttpOptions capped = {.idleTimeout = 10s, .deadline = 20s, .maximumBodySize = 4 << 20};
    const net::HttpOptions hurried = {.idleTimeout = 10s, .deadline = 800ms};
    const struct {
        std::string url;
        net::HttpOptions options;
        ErrorCode code;
    } cases[] = {
        {server.url("/short.zip"), patient, ErrorCode::ShortBody},
        {server.url("/stall.zip"), quick, ErrorCode::TimedOut},
        {server.url("/headers-only.zip"), quick, ErrorCode::TimedOut},
        {server.url("/silent.zip"), quick, ErrorCode::TimedOut},
        {server.url("/moved.zip"), quick, ErrorCode::TimedOut},
        {server.url("/secure.zip"), quick, ErrorCode::TimedOut},
        // A byte now and then keeps the idle timeout from firing, never the deadline.
        {server.url("/trickle.zip"), hurried, ErrorCode::DeadlineExceeded},
        {server.url("/endless.zip"), capped, ErrorCode::TooLarge},
        {server.url("/huge.zip"), capped, ErrorCode::TooLarge},
        {HttpTestServer::absentOrigin() + "/kxpackages/Camo_Borders.zip", patient, ErrorCode::ConnectionFailed},
        {"ftp://127.0.0.1/a.zip", patient, ErrorCode::InvalidURL},
        {"not an address", patient, ErrorCode::InvalidURL},
    };
    // Every broken transfer must report exactly one failure, as its last event, with no finish,
    // and must not deliver more body than its maximumBodySize.
    for (const auto& example : cases) {
        const Record record = fetch(example.url, example.options);
        ASSERT_TRUE(record.error) << example.url;
        EXPECT_EQ(record.error->code, example.code) << example.url << ": " << record.error->message;
        EXPECT_EQ(record.events.back(), "failure") << example.url;
        EXPECT_EQ(std::count(record.events.begin(), record.events.end(), "failure"), 1) << example.url;
        EXPECT_EQ(std::count(record.events.begin(), record.events.end(), "finish"), 0) << example.url;
        EXPECT_LE(std::int64_t(record.body.size()), example.options.maximumBodySize) << example.url;
        EXPECT_FALSE(record.offMainQueue);
    }
    // An announced length above the limit ends the request before any of the body.
    const Record huge = fetch(server.url("/huge.zip"), capped);
    EXPECT_EQ(huge.events, (std::vector<std::string>{"response", "failure"}));
}

// The body goes on far past any buffer; the connection holds only a little of it at a time.
TEST_F(HttpConnectionTest, AnEndlessBodyStreamsThroughAFlatBufferUntilItsLimit)
{
    server.endless("/endless.zip");
    // 64 MiB, sixteen times the 4 MiB buffering bound checked below.
    constexpr std::int64_t limit = std::int64_t(64) << 20;
    std::int64_t delivered = 0;
    std::int64_t mostBuffered = 0;
    std::optional<net::Error> error;
    std::shared_ptr<HttpConnection> connection;
    // connection is assigned here before the main queue runs, so the data callback, which runs on
    // the main queue, can read it.
    connection = HttpConnection::start(
        server.url("/endless.zip"),
        {{},
         [&](const Bytes& chunk) {
             delivered += std::int64_t(chunk.size());
             // Sampled inside each chunk callback, so it records the most the connection held at
             // any delivery.
             mostBuffered = std::max(mostBuffered, connection->bufferedBytes());
         },
         [&](const net::Error& failure) { error = failure; },
         {}},
        {.maximumBodySize = limit});
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return error.has_value(); }, 60s));
    EXPECT_EQ(error->code, ErrorCode::TooLarge) << error->message;
    EXPECT_LE(delivered, limit);
    // All but the last MiB of the limit must have been delivered before TooLarge.
    EXPECT_GT(delivered, limit - (1 << 20));
    EXPECT_LT(mostBuffered, 4 << 20);
    // Nothing stays buffered once the failure is reported.
    EXPECT_EQ(connection->bufferedBytes(), 0);
}

TEST_F(HttpConnectionTest, ACancelledConnectionReportsNothingMore)
{
    // The server sends 100 bytes and then stalls, keeping the connection open for the cancel.
    server.stall("/stall.zip", noise(10'000), 100);
    server.serve("/after.zip", noise(10));
    Record record;
    const auto connection = HttpConnection::start(server.url("/stall.zip"), record.callbacks());
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return record.body.size() == 100; }));
    connection->cancel();
    EXPECT_FALSE(connection->isRunning());
    // Another connection's whole life passes meanwhile.
    fetch(server.url("/after.zip"));
    EXPECT_FALSE(record.ended);
    // The last event is still the data of the first 100 bytes.
    EXPECT_EQ(record.events.back(), "data");
}
