/*
 * Drives HttpClient against HTTP, TLS and raw socket servers on the local machine and checks the
 * result, status, body and error text that come back. Transfers advance on the client's own
 * thread, but answers are handed over in Poll, so a test must pump the client before it can see
 * one. PumpUntil does this for the callback form and RunTask for coroutines, where each frame of
 * the stepper polls. The routes, the client and the frame loop are shared through a fixture; tests
 * that need special client settings, certificates or a second server build their own. Held routes
 * let a test fix the moment at which a reply goes out.
 */
#include "engine/io/HttpClient.h"

#include "support/FrameStepper.h"
#include "support/LocalHttpServer.h"
#include "support/LocalSocketServer.h"
#include "support/TestCertificateAuthority.h"
#include "support/TestFifo.h"

#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vistrel {
// Names instead of bytes in failure messages.
void PrintTo(HttpResult result, std::ostream* out)
{
    *out << ToString(result);
}
} // namespace vistrel

using namespace vistrel;
using namespace std::chrono_literals;
using vistrel::testing::FrameStepper;
using vistrel::testing::LocalHttpServer;
using vistrel::testing::LocalSocketServer;
using vistrel::testing::TestCertificateAuthority;
using vistrel::testing::TestFifo;
using vistrel::testing::TlsIdentity;

namespace {

// Real I/O takes real time: every wait for it is bounded, so a broken client fails the
// test instead of hanging it.
constexpr auto ClientDeadline = 10s;

// The condition is tested before the clock, so a result delivered by the last Poll still counts as
// success even when the deadline has just passed. Callbacks run inside Poll on the calling thread,
// which is why `done` can read plain locals that a callback writes. A false return means that the
// time ran out.
bool PumpUntil(HttpClient& client, const std::function<bool()>& done)
{
    auto deadline = std::chrono::steady_clock::now() + ClientDeadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Sleeps for at most 10 ms and wakes earlier on activity, which keeps the loop from
        // spinning while the deadline is still looked at regularly.
        client.WaitForActivity(10ms);
        client.Poll();
    }
    return true;
}

// Fills in the URL and the options and leaves the method, body, headers and redirect policy at
// their defaults. Tests that need others change the returned request before they start it.
HttpRequest GetRequest(std::string url, HttpOptions options = {})
{
    HttpRequest request;
    request.url = std::move(url);
    request.options = std::move(options);
    return request;
}

// One transfer in callback form, pumped to its end.
HttpResponse Fetch(HttpClient& client, HttpRequest request)
{
    // Declared before the handle, so it is destroyed after it: the callback writes here by
    // reference for as long as the transfer can report.
    std::optional<HttpResponse> response;
    HttpTransfer transfer = client.Start(
        std::move(request), [&](HttpResponse result) { response = std::move(result); });
    EXPECT_TRUE(PumpUntil(client, [&] { return response.has_value(); }));
    // After a time-out the failure is already recorded by the EXPECT above, and an empty response
    // goes back so that the caller's own checks can run without reading an empty optional.
    return response ? std::move(*response) : HttpResponse{};
}

std::string Repeat(const std::string& text, size_t count)
{
    std::string result;
    for (size_t i = 0; i < count; ++i)
        result += text;
    return result;
}

// The body depends on the number, so an answer delivered to the wrong transfer shows up as a
// mismatch. "7" gives "file 7;" fifty times, 350 bytes; "12" gives 400. The /file route and the
// tests both build their text here and so cannot drift apart.
std::string FileBody(const std::string& number)
{
    return Repeat("file " + number + ";", 50);
}

// Turns a task with a value into one without, so the scheduler can run it while the value lands in
// the caller's optional. The task is taken by value and lives in the coroutine's frame, but
// `result` is a reference and must outlive the coroutine. An optional that is still empty means
// that the awaited task has not ended.
template <typename T> Task<void> AwaitInto(Task<T> task, std::optional<T>& result)
{
    result = co_await std::move(task);
}

// The flag is set after the await whatever the response says, so false proves that the coroutine
// was never resumed, not merely that the transfer failed. `resumed` must outlive the coroutine.
Task<void> AwaitAndMark(Task<HttpResponse> task, bool& resumed)
{
    (void)co_await std::move(task);
    resumed = true;
}

// Holds one server, one client and one frame loop per test. Handlers run on the server's threads
// and callbacks on the test's thread, so a member that both touch has to be atomic.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Routes are registered before the server starts, and the handlers that capture `this` use
        // the server and the counter for as long as the server runs.
        auto& http = server.Http();
        http.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("hello world", "text/plain");
        });
        http.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("no such level", "text/plain");
        });
        http.Get("/broken", [](const httplib::Request&, httplib::Response& response) {
            response.status = 500;
            response.set_content("server broke", "text/plain");
        });
        http.Get("/moved", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/hello");
        });
        // Redirects to itself without end, so a request here stops when the client's own limit on
        // redirects is reached.
        http.Get("/loop", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/loop");
        });
        // Leads from http to a file URL that the client could read if asked directly, so a refusal
        // must come from the redirect check and not from a missing file.
        http.Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("file:///etc/hostname");
        });
        // The handler stays in Hold until the test releases the server, so the client gets no
        // reply at all in the meantime. Tests that time out or cancel here do not depend on how
        // fast the machine is.
        http.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            server.Hold();
            response.set_content("late", "text/plain");
        });
        // Each number is a separate request whose answer names it: /held/2 gives "held 2".
        // Together with HeldCount this shows how many requests are at the server at the same
        // moment.
        http.Get(
            R"(/held/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
                server.Hold();
                response.set_content("held " + request.matches[1].str(), "text/plain");
            });
        http.Get(
            R"(/file/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
                response.set_content(FileBody(request.matches[1].str()), "text/plain");
                // Counted once the body is set but before it is sent, so reaching the full count
                // means that every request was handled, not that every answer has arrived.
                ++filesServed;
            });
        http.Get("/truncated", [](const httplib::Request&, httplib::Response& response) {
            // Announces 1000 bytes, sends 10 and drops the connection.
            response.set_content_provider(
                1000, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
                    sink.write("0123456789", 10);
                    return false;
                });
        });
        http.Get("/dribble", [this](const httplib::Request&, httplib::Response& response) {
            // The first 100 bytes of many, then nothing until the test lets it end.
            response.set_chunked_content_provider(
                "application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
                    // `offset` is the number of bytes already written. The first call has 0 and
                    // sends 100 bytes; the next has 100 and goes on to wait in Hold, so the client
                    // sits in the middle of a body of unknown length.
                    if (offset == 0) {
                        sink.write(std::string(100, 'x').data(), 100);
                        return true;
                    }
                    server.Hold();
                    sink.done();
                    return true;
                });
        });
        http.Get("/large", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(10'000, 'x'), "application/octet-stream");
        });
        http.Get("/large-chunked", [](const httplib::Request&, httplib::Response& response) {
            // No Content-Length: the limit must hold while the body arrives.
            response.set_chunked_content_provider(
                "application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                    // Offsets 0, 1000, up to 9000 each send 1000 bytes, and offset 10'000 ends the
                    // body after ten writes. With a limit of 1000 bytes the first write just fits
                    // and the second goes over it.
                    if (offset >= 10'000)
                        sink.done();
                    else
                        sink.write(std::string(1000, 'x').data(), 1000);
                    return true;
                });
        });
        // Sends back what arrived as JSON, which lets a test check the request as the server saw
        // it. A header that was not sent comes back as an empty string.
        http.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            nlohmann::json echo = {{"body", request.body},
                {"contentType", request.get_header_value("Content-Type")},
                {"token", request.get_header_value("X-Token")}};
            response.set_content(echo.dump(), "application/json");
        });
        server.Start();
        // Gives each frame its one Poll. The flag is true just while Poll runs, so a coroutine can
        // tell on resuming whether it was resumed from inside it. Task tests therefore step frames
        // and need no Poll of their own.
        stepper.afterUpdate = [this] {
            polling = true;
            client.Poll();
            polling = false;
        };
    }

    // Every response each transfer reported, by its index.
    using Answers = std::vector<std::vector<HttpResponse>>;
    // Starts GETs of /file/0, /file/1, ... for every entry of `answers`.
    std::vector<HttpTransfer> StartFiles(Answers& answers)
    {
        // Every callback keeps a reference to `answers` and its own index, so the vector must
        // outlive the transfers and keep its size. Responses are appended rather than assigned,
        // which makes a second report from the same transfer visible.
        std::vector<HttpTransfer> transfers;
        for (size_t i = 0; i < answers.size(); ++i)
            transfers.push_back(client.Start(GetRequest(server.Url("/file/" + std::to_string(i))),
                [&answers, i](
                    HttpResponse response) { answers[i].push_back(std::move(response)); }));
        return transfers;
    }

    // Starts the task on the stepper's scheduler and steps frames until it ends.
    template <typename T> std::optional<T> RunTask(Task<T> task)
    {
        // Written by the coroutine through a reference, so it stands before the schedule handle
        // and is destroyed after it.
        std::optional<T> result;
        ScheduleHandle running = stepper.scheduler.Start(AwaitInto(std::move(task), result));
        auto deadline = std::chrono::steady_clock::now() + ClientDeadline;
        // Step polls the client through afterUpdate, so waiting for activity is all that is left
        // to do between frames. The loop ends on the first frame that leaves a result.
        while (!result && std::chrono::steady_clock::now() < deadline) {
            stepper.Step();
            client.WaitForActivity(10ms);
        }
        EXPECT_TRUE(result.has_value()) << "the task did not finish in time";
        // Empty when the deadline passed. Callers assert on it before reading the value.
        return result;
    }

    // The order of these members matters, because they are destroyed from the last to the first:
    // the frame loop with its tasks goes before the client those tasks use, and the client goes
    // before the server it talks to.
    LocalHttpServer server;
    // Atomic because the server's threads add to it while the test's thread waits for it to rise.
    std::atomic<int> filesServed{0};
    HttpClient client;
    FrameStepper stepper;
    // Needs no atomic: it is set by the frame loop and read by a task that the tests require to
    // resume on that same thread.
    bool polling = false;
};

// ============================================================================
// Outcomes
// ============================================================================

TEST_F(HttpClientTest, ReportsTheStatusAndBodyTheServerSent)
{
    struct Case {
        const char* path;
        HttpResult result;
        long status;
        const char* body;
    };
    // An error status is a ProtocolError but still delivers the server's body, so a caller can
    // show what the server said. The redirect case reports the 200 of the page it ends on, not the
    // 302 on the way.
    const Case cases[] = {
        {"/hello", HttpResult::Success, 200, "hello world"},
        {"/missing", HttpResult::ProtocolError, 404, "no such level"},
        {"/broken", HttpResult::ProtocolError, 500, "server broke"},
        {"/moved", HttpResult::Success, 200, "hello world"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpResponse response = Fetch(client, GetRequest(server.Url(c.path)));
        EXPECT_EQ(response.result, c.result) << response.error;
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.Text(), c.body);
        // Success leaves the error text empty; a failure must name both the address and the
        // status, so that a log line is enough to find the request.
        if (c.result == HttpResult::Success) {
            EXPECT_EQ(response.error, "");
        } else {
            EXPECT_NE(response.error.find(server.Url(c.path)), std::string::npos) << response.error;
            EXPECT_NE(response.error.find(std::to_string(c.status)), std::string::npos)
                << response.error;
        }
    }
}

TEST_F(HttpClientTest, ClassifiesBrokenTransfersAndExplainsThem)
{
    // Announces 100000 bytes, sends 27 and resets the connection. The reset therefore hits a body
    // that is under way, unlike the truncated route, whose handler gives up after 10 bytes.
    LocalSocketServer resetting(
        "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nthe first bytes of the body",
        LocalSocketServer::Close::Reset);
    HttpOptions quick;
    quick.timeout = 300ms;
    HttpOptions small;
    small.maxResponseBytes = 1000;

    struct Case {
        const char* name;
        std::string url;
        HttpOptions options;
        HttpResult result;
        const char* errorPart;
    };
    // The connect limit of 200 ms is below the 300 ms for the whole transfer. Once connected, the
    // transfer must run to 300 ms and say so; an error after 200 ms would mean that the connect
    // limit was still being applied.
    HttpOptions quickWithShorterConnect = quick;
    quickWithShorterConnect.connectTimeout = 200ms;
    // The route behind this case sends 100 bytes and then nothing, which falls below 1000 bytes/s
    // for the full second. No total time-out is set here, so the error has to come from the speed
    // check.
    HttpOptions lowSpeed;
    lowSpeed.lowSpeedBytesPerSecond = 1000;
    lowSpeed.lowSpeedTime = 1s;
    // A TCP server that never answers a TLS handshake: connected, but not connected.
    LocalSocketServer silent("", LocalSocketServer::Close::Normal);
    const std::string handshakeNeverEnds
        = "https://127.0.0.1:" + std::to_string(silent.Port()) + "/";
    // Sets nothing but the connect limit. TCP connects at once and the TLS handshake hangs, so the
    // expected message shows that the handshake counts as part of connecting.
    HttpOptions quickConnect;
    quickConnect.connectTimeout = 300ms;

    // Each case pairs a way to fail with the class of error and a piece of its text. The same
    // route can fail in two ways: /dribble runs into the total limit with one set of options and
    // into the speed limit with the other. A forbidden scheme in the request itself is a
    // ConnectionError, while one reached through a redirect is a ProtocolError.
    const Case cases[] = {
        {"slow reply", server.Url("/slow"), quick, HttpResult::ConnectionError,
            "the transfer timed out after 300 ms"},
        // The connection stood long before the shorter connect limit ran out.
        {"slow reply with a shorter connect limit", server.Url("/slow"), quickWithShorterConnect,
            HttpResult::ConnectionError, "the transfer timed out after 300 ms"},
        {"body stops coming", server.Url("/dribble"), quickWithShorterConnect,
            HttpResult::ConnectionError, "the transfer timed out after 300 ms, 100 bytes in"},
        {"body stalls", server.Url("/dribble"), lowSpeed, HttpResult::ConnectionError,
            "the transfer stalled: under 1000 bytes/s for 1 s"},
        {"no connection", handshakeNeverEnds, quickConnect, HttpResult::ConnectionError,
            "could not connect within 300 ms"},
        {"reset", resetting.Url("/level"), {}, HttpResult::ConnectionError, "connection broke"},
        {"truncated", server.Url("/truncated"), {}, HttpResult::ConnectionError, "cut short"},
        {"announced too large", server.Url("/large"), small, HttpResult::DataProcessingError,
            "larger than the limit of 1000 bytes"},
        {"too large without length", server.Url("/large-chunked"), small,
            HttpResult::DataProcessingError, "larger than the limit of 1000 bytes"},
        {"protocol not allowed", "ftp://127.0.0.1/level", {}, HttpResult::ConnectionError,
            "not allowed"},
        {"redirect to a local file", server.Url("/to-file"), {}, HttpResult::ProtocolError,
            "redirect to file:///etc/hostname refused: it leaves http for file"},
        {"endless redirects", server.Url("/loop"), {}, HttpResult::ProtocolError,
            "more than 5 redirects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpResponse response = Fetch(client, GetRequest(c.url, c.options));
        EXPECT_EQ(response.result, c.result) << ToString(response.result) << ": " << response.error;
        EXPECT_NE(response.error.find(c.errorPart), std::string::npos) << response.error;
        // The address must be the one that was asked for, also where the failure came from
        // following a redirect.
        EXPECT_NE(response.error.find(c.url), std::string::npos) << response.error;
        // A failed transfer hands over no partial data, although some of these had received bytes:
        // 100 from /dribble, 10 from /truncated.
        EXPECT_TRUE(response.body.empty());
    }
}

TEST_F(HttpClientTest, ReadsFileUrlsAndReportsAMissingFileAsNotFound)
{
    // The process id keeps test processes that run at the same time out of each other's folder.
    auto directory = std::filesystem::path(::testing::TempDir())
        / ("vistrel-http-" + std::to_string(getpid()));
    std::filesystem::create_directories(directory);
    // The length is given because the text has a zero byte inside: 5 + 1 + 4 + 1 = 11 bytes.
    // Without it the string would end after "level", and the test could not show that zero bytes
    // survive.
    const std::string content("level\0data\n", 11);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the client opens the file.
    std::ofstream(directory / "level.bin", std::ios::binary) << content;

    HttpResponse found = Fetch(client, GetRequest("file://" + (directory / "level.bin").string()));
    EXPECT_EQ(found.result, HttpResult::Success) << found.error;
    // Files have no status of their own; the client reports 200 and 404 as a web server would, so
    // callers can treat both kinds of URL alike.
    EXPECT_EQ(found.status, 200);
    EXPECT_EQ(found.Text(), content);

    HttpResponse missing
        = Fetch(client, GetRequest("file://" + (directory / "missing.bin").string()));
    EXPECT_EQ(missing.result, HttpResult::ProtocolError) << missing.error;
    EXPECT_EQ(missing.status, 404);
    EXPECT_TRUE(missing.body.empty());
    // Just EXPECT checks come before this, so the folder is removed even when one of them has
    // failed.
    std::filesystem::remove_all(directory);
}

// curl's own file reader would wait in a FIFO's open for a writer, out of reach of any
// stop, and the client's destruction would then wait on it for ever.
TEST(HttpClientFileTest, AFileUrlOfAFifoADeviceOrAnOversizeFileIsRefusedAtOnce)
{
    TempFolder folder;
    TestFifo fifo(folder.Path() / "fifo.bin");
    std::ofstream(folder.Path() / "huge.bin").close();
    // 1ull << 34 is 17179869184 bytes, 16 GiB; the shift needs the 64-bit type because it would
    // overflow a 32-bit int. Growing an empty file takes next to no disk space on file systems
    // that support sparse files.
    std::filesystem::resize_file(folder.Path() / "huge.bin", 1ull << 34);
    std::ofstream(folder.Path() / "level.bin") << "level data";
    {
        // The client lives in an inner block so that its destruction is over before the FIFO is
        // asked whether it had to be released. A hang in the destructor is caught as well as one
        // in the transfer.
        HttpClient client;
        struct Case {
            std::filesystem::path path;
            const char* said;
        };
        const Case cases[] = {
            {fifo.Path(), "is not a regular file (a FIFO)"},
            {"/dev/zero", "is not a regular file (a character device)"},
            {folder.Path(), "is not a regular file (a folder)"},
            {folder.Path() / "huge.bin", "is larger than the limit of 1024 bytes"},
        };
        // This limit appears in the message for the oversize file. The 10 bytes of level.bin stay
        // well under it, so that file can still be read with the same options.
        HttpOptions small;
        small.maxResponseBytes = 1024;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path.string());
            HttpResponse refused = Fetch(client, GetRequest("file://" + c.path.string(), small));
            EXPECT_EQ(refused.result, HttpResult::DataProcessingError) << refused.error;
            // The path has to stand directly before the reason, which ties the message to the file
            // that was refused.
            EXPECT_NE(refused.error.find(c.path.string() + " " + c.said), std::string::npos)
                << refused.error;
            EXPECT_TRUE(refused.body.empty());
        }
        // The transfer thread was never held up: the next file comes as ever.
        HttpResponse read
            = Fetch(client, GetRequest("file://" + (folder.Path() / "level.bin").string(), small));
        EXPECT_EQ(read.Text(), "level data") << read.error;
    }
    EXPECT_FALSE(fifo.HadToRelease()) << "a read waited on the FIFO";
}

TEST_F(HttpClientTest, PostsJsonWithTheGivenHeaders)
{
    std::optional<HttpResponse> response = RunTask(client.PostJson(
        server.Url("/echo"), R"({"rating":5,"text":"nice"})", {{"X-Token", "secret-token"}}));
    ASSERT_TRUE(response);
    ASSERT_EQ(response->result, HttpResult::Success) << response->error;
    // The sent text comes back as a string inside the reply, so the next check compares it
    // character by character, spaces and key order included. The content type was not among the
    // headers passed in, so it must come from PostJson itself.
    auto echo = nlohmann::json::parse(response->Text());
    EXPECT_EQ(echo["body"], R"({"rating":5,"text":"nice"})");
    EXPECT_EQ(echo["contentType"], "application/json");
    EXPECT_EQ(echo["token"], "secret-token");
}

TEST_F(HttpClientTest, ReportsProgressThroughTheHandleAndTheOptions)
{
    HttpOptions options;
    // The caller and the transfer share this object, so the caller can watch the numbers without
    // the handle. The options are copied into the request below, which leaves this pointer usable
    // afterwards.
    options.progress = std::make_shared<HttpProgress>();
    std::optional<HttpResponse> response;
    HttpTransfer transfer = client.Start(GetRequest(server.Url("/large"), options),
        [&](HttpResponse result) { response = std::move(result); });
    ASSERT_TRUE(PumpUntil(client, [&] { return response.has_value(); }));
    ASSERT_TRUE(response->Ok()) << response->error;
    EXPECT_EQ(options.progress->received, 10'000u);
    EXPECT_EQ(options.progress->expected, 10'000u);
    // The handle still answers after the transfer has ended: it keeps the final numbers, 10'000 of
    // 10'000 giving a fraction of 1, and is no longer active.
    EXPECT_EQ(transfer.Progress().received, 10'000u);
    EXPECT_DOUBLE_EQ(transfer.Progress().Fraction(), 1.0);
    EXPECT_FALSE(transfer.Active());
}

// ============================================================================
// Many at once, and the per-host queue
// ============================================================================

TEST_F(HttpClientTest, RunsAHundredRequestsInParallel)
{
    std::vector<Task<HttpResponse>> gets;
    for (int i = 0; i < 100; ++i)
        gets.push_back(client.Get(server.Url("/file/" + std::to_string(i))));
    // The tasks are passed as a parameter and not captured, because parameters are moved into the
    // coroutine's frame while captures stay in the temporary lambda object. A coroutine that
    // outlived that object would read its captures after their end.
    auto responses = RunTask([](auto all) -> Task<std::vector<HttpResponse>> {
        co_return co_await WhenAll(std::move(all));
    }(std::move(gets)));
    ASSERT_TRUE(responses);
    ASSERT_EQ(responses->size(), 100u);
    for (int i = 0; i < 100; ++i) {
        const HttpResponse& response = (*responses)[static_cast<size_t>(i)];
        EXPECT_EQ(response.result, HttpResult::Success) << response.error;
        // WhenAll must return the answers in the order of the tasks, whatever order they finished
        // in; since each body carries its number, a swap would fail here.
        EXPECT_EQ(response.Text(), FileBody(std::to_string(i)));
    }
    EXPECT_EQ(client.ActiveCount(), 0u);
}

TEST_F(HttpClientTest, TransfersRunToTheirEndBetweenTwoPolls)
{
    // Thirty files through six places: the queue must move on by itself, without a
    // frame's Poll for each round.
    constexpr size_t count = 30;
    Answers answers(count);
    std::vector<HttpTransfer> transfers = StartFiles(answers);
    auto deadline = std::chrono::steady_clock::now() + ClientDeadline;
    // Waits without polling, so the counter can rise to 30 just when the client's own thread
    // starts queued transfers as places come free.
    while (filesServed < int(count) && std::chrono::steady_clock::now() < deadline)
        client.WaitForActivity(10ms);
    ASSERT_EQ(filesServed, int(count)) << "the transfers stopped without a Poll";
    // Every file was served, yet all 30 still count as active, since a transfer stays active until
    // a Poll has reported it.
    EXPECT_EQ(client.ActiveCount(), count);

    // The last answer may still be on its way to the client.
    ASSERT_TRUE(PumpUntil(client, [&] { return client.ActiveCount() == 0; }));
    for (size_t i = 0; i < count; ++i) {
        // Stops the test on a missing or doubled answer, and guards the index [0] that follows.
        ASSERT_EQ(answers[i].size(), 1u) << i;
        EXPECT_EQ(answers[i][0].Text(), FileBody(std::to_string(i)));
    }
}

TEST_F(HttpClientTest, ShowsTheProgressOfARunningTransferAfterEachPoll)
{
    HttpTransfer transfer = client.Start(GetRequest(server.Url("/dribble")), [](HttpResponse) {});
    // The handle shows 100 bytes once a Poll has taken the number over from the transfer. The
    // server holds the rest of the reply, so the count stays at 100 and the transfer cannot end
    // before the next check.
    ASSERT_TRUE(PumpUntil(client, [&] { return transfer.Progress().received == 100; }));
    EXPECT_TRUE(transfer.Active());
    server.Release();
    ASSERT_TRUE(PumpUntil(client, [&] { return !transfer.Active(); }));
    EXPECT_EQ(transfer.Progress().received, 100u);
    // The route announces no length, so the expected size is settled by the end of the body: the
    // 100 bytes that came.
    EXPECT_EQ(transfer.Progress().expected, 100u);
}

TEST_F(HttpClientTest, ATransferCancelledAfterItEndedButBeforePollReportsCancelled)
{
    // Some of these have ended on the transfer thread when they are cancelled; none may
    // come back as a success, and each reports exactly once.
    constexpr size_t count = 20;
    Answers answers(count);
    std::vector<HttpTransfer> transfers = StartFiles(answers);
    // Returns when something has happened, at the latest after the deadline, and delivers nothing
    // because it does not poll. Results that are ready now are still waiting when everything is
    // cancelled in the next step.
    client.WaitForActivity(ClientDeadline);
    client.CancelAll();
    // A single Poll has to report all twenty, those that had already ended as well as those still
    // queued or running.
    client.Poll();
    for (size_t i = 0; i < count; ++i) {
        ASSERT_EQ(answers[i].size(), 1u) << i;
        EXPECT_EQ(answers[i][0].result, HttpResult::Cancelled) << i;
    }
    EXPECT_EQ(client.ActiveCount(), 0u);

    // Nothing of theirs is left to report later.
    HttpResponse later = Fetch(client, GetRequest(server.Url("/hello")));
    EXPECT_TRUE(later.Ok()) << later.error;
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(answers[i].size(), 1u) << i;
}

TEST_F(HttpClientTest, StoppingTransfersInEveryStateLeavesTheOthersWhole)
{
    // Three in four are stopped: cancelled or released at once, or cancelled once some
    // have ended on the transfer thread; the rest end normally.
    constexpr size_t count = 40;
    Answers answers(count);
    std::vector<HttpTransfer> transfers = StartFiles(answers);
    // The index modulo 4 decides the fate of each transfer, ten of each kind: 0 is cancelled at
    // once, 1 is released, 2 is cancelled after the first activity and 3 is left alone. Neighbours
    // in the queue thus end in different ways.
    for (size_t i = 0; i < count; i += 4)
        transfers[i].Cancel();
    for (size_t i = 1; i < count; i += 4)
        transfers[i].Release();
    client.WaitForActivity(ClientDeadline);
    for (size_t i = 2; i < count; i += 4)
        transfers[i].Cancel();
    // The transfers left alone stay active until a Poll reports them, so at least one Poll runs
    // after the last Cancel, and the cancelled ones have their chance to report.
    ASSERT_TRUE(PumpUntil(client, [&] { return client.ActiveCount() == 0; }));
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        // Release gives up the callback as well as the transfer, so silence is right here, whereas
        // Cancel owes exactly one Cancelled report.
        if (i % 4 == 1) {
            EXPECT_TRUE(answers[i].empty());
            continue;
        }
        ASSERT_EQ(answers[i].size(), 1u);
        if (i % 4 == 3) {
            EXPECT_EQ(answers[i][0].result, HttpResult::Success) << answers[i][0].error;
            EXPECT_EQ(answers[i][0].Text(), FileBody(std::to_string(i)));
        } else {
            EXPECT_EQ(answers[i][0].result, HttpResult::Cancelled);
        }
    }
}

TEST(HttpClientQueueTest, TimeSpentQueuedBehindAnotherTransferDoesNotCount)
{
    LocalHttpServer server;
    server.Http().Get("/slow", [&](const httplib::Request&, httplib::Response& response) {
        server.Hold();
        response.set_content("late", "text/plain");
    });
    server.Http().Get("/fast", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("fast", "text/plain");
    });
    server.Start();
    // One place per host forces the second transfer to queue, which the default settings would not
    // do for just two.
    HttpClient client(HttpClientSettings{.maxTransfersPerHost = 1});

    // The slow one holds the host's only place until its 300 ms run out; the fast one
    // waits for it with a time-out shorter than that, and must still get its turn.
    HttpOptions slowOptions;
    slowOptions.timeout = 300ms;
    HttpOptions fastOptions;
    // If queued time counted, this limit would run out at 250 ms, 50 ms before the slow transfer
    // gives up its place at 300 ms. Success therefore proves that the clock starts when the
    // transfer does.
    fastOptions.timeout = 250ms;
    std::vector<std::string> finished;
    std::optional<HttpResponse> slow;
    std::optional<HttpResponse> fast;
    HttpTransfer first
        = client.Start(GetRequest(server.Url("/slow"), slowOptions), [&](HttpResponse r) {
              finished.push_back("slow");
              slow = std::move(r);
          });
    HttpTransfer second
        = client.Start(GetRequest(server.Url("/fast"), fastOptions), [&](HttpResponse r) {
              finished.push_back("fast");
              fast = std::move(r);
          });
    ASSERT_TRUE(PumpUntil(client, [&] { return slow && fast; }));
    EXPECT_EQ(slow->result, HttpResult::ConnectionError) << slow->error;
    EXPECT_EQ(fast->result, HttpResult::Success) << fast->error;
    // The order shows that the fast request really waited. Side by side it would have ended first,
    // and the test would say nothing about queueing.
    EXPECT_EQ(finished, (std::vector<std::string>{"slow", "fast"}));
}

TEST(HttpClientTlsTest, RefusesACertificateThatNoTrustedAuthoritySigned)
{
    LocalHttpServer server(LocalHttpServer::Security::SelfSignedTls);
    server.Http().Get("/hello", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("hello world", "text/plain");
    });
    server.Start();

    // The server itself works for a client that does not check.
    httplib::SSLClient unchecked("127.0.0.1", server.Port());
    // Turns off the check in httplib's client, so this request succeeds on the same certificate
    // that HttpClient must refuse. Without this step a server that is down could pass for a
    // refused certificate.
    unchecked.enable_server_certificate_verification(false);
    auto served = unchecked.Get("/hello");
    ASSERT_TRUE(served);
    ASSERT_EQ(served->status, 200);

    HttpClient client;
    HttpResponse response = Fetch(client, GetRequest(server.Url("/hello")));
    EXPECT_EQ(response.result, HttpResult::ConnectionError) << response.error;
    EXPECT_NE(response.error.find("TLS failed: no trusted authority signed"), std::string::npos)
        << response.error;
    EXPECT_TRUE(response.body.empty());
}

TEST(HttpClientTlsTest, ChecksTrustExpiryAndHostNameEachOnItsOwn)
{
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    TestCertificateAuthority authority;
    const std::string trusted = (folder.Path() / "authority.pem").string();
    ASSERT_TRUE(authority.WritePem(trusted));
    // A second authority that works just like the first but is not in the trusted file. Its
    // certificate is in date and fits the host, so trust is the one thing left to refuse it for.
    TestCertificateAuthority stranger;

    using namespace std::chrono;
    struct Case {
        const char* name;
        TlsIdentity identity;
        // Empty: the system's store.
        std::string caFile;
        const char* refusal;
    };
    // The first case is the control, and the others change one thing from it: the dates, the name,
    // the issuer or the store that is consulted. The expired certificate ended 24 hours ago and
    // the future one begins in 24 hours, which leaves a wide margin for the machine's clock. A
    // null refusal means that the request must succeed.
    Case cases[] = {
        {"trusted, valid and for this host", authority.Issue(), trusted, nullptr},
        {"trusted but expired",
            authority.Issue({.validFrom = -hours(48), .validUntil = -hours(24)}), trusted,
            "TLS failed: the server's certificate has expired"},
        {"trusted but not valid yet",
            authority.Issue({.validFrom = hours(24), .validUntil = hours(48)}), trusted,
            "TLS failed: the server's certificate is not valid yet"},
        {"trusted but for another host name",
            authority.Issue({.alternativeName = "DNS:levels.example.org"}), trusted,
            "TLS failed: the server's certificate is for another host name"},
        {"valid but from an authority not trusted", stranger.Issue(), trusted,
            "TLS failed: no trusted authority signed the server's certificate"},
        {"valid but not in the system's store", authority.Issue(), "",
            "TLS failed: no trusted authority signed the server's certificate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The certificate belongs to the server and the trusted file to the client's settings, so
        // both are built anew for each case. No connection from an earlier case can be reused this
        // way.
        LocalHttpServer server(c.identity);
        server.Http().Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("hello world", "text/plain");
        });
        server.Start();
        HttpClient client(HttpClientSettings{.caFile = c.caFile});
        HttpResponse response = Fetch(client, GetRequest(server.Url("/hello")));
        if (!c.refusal) {
            EXPECT_EQ(response.result, HttpResult::Success) << response.error;
            EXPECT_EQ(response.Text(), "hello world");
            continue;
        }
        EXPECT_EQ(response.result, HttpResult::ConnectionError) << response.error;
        EXPECT_NE(response.error.find(c.refusal), std::string::npos) << response.error;
        EXPECT_TRUE(response.body.empty());
    }
}

// ============================================================================
// Redirects
// ============================================================================

TEST(HttpRedirectPolicyTest, KeepsTheSchemeAndForTheSameHostItsNameAndPort)
{
    const HttpRedirectPolicy anyHost{HttpRedirects::SameScheme};
    const HttpRedirectPolicy ownHost{HttpRedirects::SameSchemeAndHost};
    // An entry without a port stands for the scheme's default port, and an entry with one for
    // exactly that port. The cases below try both forms.
    const HttpRedirectPolicy listed{
        HttpRedirects::SameSchemeAndHost, {"cdn.example.org", "127.0.0.1:8081"}};
    struct Case {
        const char* name;
        // A reference is enough even for the policy written inside the table. Brace initialization
        // of an aggregate extends the life of a temporary bound to such a member to that of the
        // array; with a constructor in Case this would no longer hold.
        const HttpRedirectPolicy& policy;
        const char* from;
        const char* to;
        // Null: followed.
        const char* refusal;
    };
    const Case cases[] = {
        {"another host on http", anyHost, "http://a.example.org/c.json",
            "http://b.example.org/c.json", nullptr},
        {"another host and port on https", anyHost, "https://a.example.org/c.json",
            "https://b.example.org:8443/c.json", nullptr},
        {"https to http", anyHost, "https://a.example.org/c.json", "http://a.example.org/c.json",
            "https must not fall back to plain http"},
        {"https to http on a listed host", listed, "https://a.example.org/",
            "http://cdn.example.org/", "https must not fall back to plain http"},
        {"http to https", anyHost, "http://a.example.org/", "https://a.example.org/",
            "it leaves http for https"},
        {"http to a local file", anyHost, "http://a.example.org/", "file:///etc/passwd",
            "it leaves http for file"},
        {"an address that cannot be read", anyHost, "http://a.example.org/", "http://[::1/",
            "the address cannot be read"},
        {"the same host, another path", ownHost, "https://a.example.org/x/c.json",
            "https://a.example.org/y/c.json", nullptr},
        {"the same host in capitals with its default port", ownHost, "https://a.example.org/c.json",
            "https://A.Example.ORG:443/d.json", nullptr},
        {"localhost for 127.0.0.1", ownHost, "http://127.0.0.1:8080/", "http://localhost:8080/",
            "localhost:8080 is another host than 127.0.0.1:8080 and not one allowed"},
        {"another port of the same address", ownHost, "http://127.0.0.1:8080/",
            "http://127.0.0.1:8081/", "127.0.0.1:8081 is another host than 127.0.0.1:8080"},
        {"a listed port", listed, "http://127.0.0.1:8080/", "http://127.0.0.1:8081/", nullptr},
        {"a listed name", listed, "https://a.example.org/", "https://CDN.example.org/1.png",
            nullptr},
        {"a listed name on another port", listed, "https://a.example.org/",
            "https://cdn.example.org:8443/1.png", "cdn.example.org:8443 is another host"},
        {"none accepted", HttpRedirectPolicy{HttpRedirects::None}, "http://a.example.org/",
            "http://a.example.org/b", "this request follows no redirects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The policy answers with the reason for a refusal, and an empty string means that the
        // redirect may be followed. No network is involved, so these hosts need not exist.
        const std::string refusal = c.policy.Refusal(c.from, c.to);
        if (!c.refusal)
            EXPECT_EQ(refusal, "");
        else
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
    }
}

// Two servers on 127.0.0.1, one port apart: to a request that keeps to its host, the
// other is another host.
TEST(HttpClientRedirectTest, FollowsTheRedirectsTheRequestAcceptsAndFailsTheOthers)
{
    std::atomic<int> otherServed{0};
    LocalHttpServer other;
    // Whether a request came with the credentials the client was given.
    auto signedBy = [](const httplib::Request& request) {
        // Adds a visible mark to the reply when an Authorization header arrived, so the tests can
        // read from the body whether the credentials were sent.
        return request.get_header_value("Authorization").empty() ? "" : " (signed)";
    };
    other.Http().Get("/hello", [&](const httplib::Request& request, httplib::Response& response) {
        ++otherServed;
        response.set_content(std::string("hello from elsewhere") + signedBy(request), "text/plain");
    });
    other.Start();
    LocalHttpServer server;
    auto& http = server.Http();
    http.Get("/hello", [&](const httplib::Request& request, httplib::Response& response) {
        response.set_content(std::string("hello world") + signedBy(request), "text/plain");
    });
    http.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content("posted " + request.body, "text/plain");
    });
    http.Get(
        "/moved", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/hello"); });
    // The address of the other server is built when the request comes in, from the port that
    // server got when it started above.
    http.Get("/elsewhere", [&](const httplib::Request&, httplib::Response& r) {
        r.set_redirect(other.Url("/hello"));
    });
    // 307 requires the client to repeat the POST with its body, while 303 turns the next request
    // into a GET. The targets prove it: /echo accepts just POST here, and /hello just GET.
    http.Post("/kept",
        [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/echo", 307); });
    http.Post("/see-other",
        [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/hello", 303); });
    server.Start();
    const std::string otherHost = "127.0.0.1:" + std::to_string(other.Port());

    struct Case {
        const char* name;
        HttpMethod method;
        const char* path;
        HttpRedirectPolicy policy;
        // The body that arrives, or the refusal's reason.
        std::string answer;
        bool refused;
    };
    // Every request carries credentials, which only its own host may see.
    const Case cases[] = {
        {"the same host", HttpMethod::Get, "/moved", {HttpRedirects::SameSchemeAndHost},
            "hello world (signed)", false},
        {"another host, by default", HttpMethod::Get, "/elsewhere", {}, "hello from elsewhere",
            false},
        {"another host, for a request that keeps to its own", HttpMethod::Get, "/elsewhere",
            {HttpRedirects::SameSchemeAndHost},
            otherHost + " is another host than 127.0.0.1:" + std::to_string(server.Port()), true},
        {"another host that is allowed", HttpMethod::Get, "/elsewhere",
            {HttpRedirects::SameSchemeAndHost, {otherHost}}, "hello from elsewhere", false},
        {"none accepted", HttpMethod::Get, "/moved", {HttpRedirects::None},
            "this request follows no redirects", true},
        {"a POST sent on again by 307", HttpMethod::Post, "/kept", {}, "posted level 7", false},
        {"a POST answered elsewhere by 303", HttpMethod::Post, "/see-other", {},
            "hello world (signed)", false},
    };
    // One client runs all the cases with different policies, so a policy must hold for its own
    // request and not carry over to the next.
    HttpClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter runs on across the cases, so a refused case is compared with the value from
        // just before it.
        const int servedBefore = otherServed;
        HttpRequest request = GetRequest(server.Url(c.path));
        request.method = c.method;
        // Set for the GET cases as well, where no handler looks at it; /echo is the one that sends
        // it back.
        request.body = "level 7";
        request.headers = {{"Authorization", "Bearer player-7"}};
        request.redirects = c.policy;
        HttpResponse response = Fetch(client, std::move(request));
        if (!c.refused) {
            EXPECT_EQ(response.result, HttpResult::Success) << response.error;
            EXPECT_EQ(response.status, 200);
            EXPECT_EQ(response.Text(), c.answer);
            continue;
        }
        EXPECT_EQ(response.result, HttpResult::ProtocolError) << response.error;
        // The status is that of the redirect itself, since no further request was made.
        EXPECT_EQ(response.status, 302);
        EXPECT_TRUE(response.body.empty());
        // The message starts from the address that was asked for, then names the target and the
        // reason, so the two checks together cover its whole form.
        EXPECT_NE(response.error.find(server.Url(c.path) + ": redirect to "), std::string::npos)
            << response.error;
        EXPECT_NE(response.error.find(" refused: " + c.answer), std::string::npos)
            << response.error;
        EXPECT_EQ(otherServed, servedBefore) << "the refused host was asked all the same";
    }
}

TEST(HttpClientTlsTest, AnHttpsRequestNeverFollowsARedirectToPlainHttp)
{
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    TestCertificateAuthority authority;
    const std::string trusted = (folder.Path() / "authority.pem").string();
    ASSERT_TRUE(authority.WritePem(trusted));

    std::atomic<int> plainServed{0};
    LocalHttpServer plain;
    plain.Http().Get("/hello", [&](const httplib::Request&, httplib::Response& response) {
        ++plainServed;
        response.set_content("hello in the clear", "text/plain");
    });
    plain.Start();
    LocalHttpServer secure(authority.Issue());
    secure.Http().Get("/hello", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("hello world", "text/plain");
    });
    secure.Http().Get(
        "/moved", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/hello"); });
    secure.Http().Get("/to-plain", [&](const httplib::Request&, httplib::Response& r) {
        r.set_redirect(plain.Url("/hello"));
    });
    secure.Start();
    HttpClient client(HttpClientSettings{.caFile = trusted});

    // The control case: a redirect that stays on https works with this client and this
    // certificate, so the refusals below are due to the change of scheme.
    HttpResponse moved = Fetch(client, GetRequest(secure.Url("/moved")));
    EXPECT_EQ(moved.result, HttpResult::Success) << moved.error;
    EXPECT_EQ(moved.Text(), "hello world");

    // Not even a host the request may go to makes plain http acceptable.
    const std::string plainHost = "127.0.0.1:" + std::to_string(plain.Port());
    // Two policies that differ on hosts must give the same refusal. The second one lists the plain
    // server by name and port, so the host cannot be the reason.
    for (const HttpRedirectPolicy& policy : {HttpRedirectPolicy{HttpRedirects::SameScheme},
             HttpRedirectPolicy{HttpRedirects::SameSchemeAndHost, {plainHost}}}) {
        HttpRequest request = GetRequest(secure.Url("/to-plain"));
        request.redirects = policy;
        HttpResponse response = Fetch(client, std::move(request));
        EXPECT_EQ(response.result, HttpResult::ProtocolError) << response.error;
        EXPECT_NE(response.error.find("redirect to " + plain.Url("/hello")
                      + " refused: https must not fall back to plain http"),
            std::string::npos)
            << response.error;
        EXPECT_TRUE(response.body.empty());
    }
    // Counted at the server, because the error text alone would not show whether a request had
    // gone out before the refusal.
    EXPECT_EQ(plainServed, 0);
}

// ============================================================================
// Cancelling
// ============================================================================

TEST_F(HttpClientTest, DestroyingTheAwaitingTaskStopsTheTransfer)
{
    bool resumed = false;
    // The coroutine writes to `resumed` through a reference, which is why the flag is declared
    // first and outlives the handle.
    ScheduleHandle task
        = stepper.scheduler.Start(AwaitAndMark(client.Get(server.Url("/held/1")), resumed));
    auto deadline = std::chrono::steady_clock::now() + ClientDeadline;
    // Steps frames until the request has reached the server, so that the cancel below hits a
    // transfer under way and not one still waiting to start.
    while (server.HeldCount() == 0 && std::chrono::steady_clock::now() < deadline) {
        stepper.Step();
        client.WaitForActivity(10ms);
    }
    ASSERT_EQ(server.HeldCount(), 1) << "the request never reached the server";
    ASSERT_EQ(client.ActiveCount(), 1u);

    task.Cancel();
    // Checked without a Poll in between: destroying the coroutine takes the awaited transfer with
    // it at once, and no report is still owed.
    EXPECT_EQ(client.ActiveCount(), 0u);

    // The server answers now; a later transfer shows the client kept working and the
    // cancelled one never came back.
    server.Release();
    HttpResponse later = Fetch(client, GetRequest(server.Url("/hello")));
    EXPECT_TRUE(later.Ok()) << later.error;
    // Every step polls and runs the scheduler, so a late resumption would have five frames in
    // which to show itself.
    for (int i = 0; i < 5; ++i)
        stepper.Step();
    EXPECT_FALSE(resumed);
}

TEST_F(HttpClientTest, CancelReportsCancelledInTheNextPollOnly)
{
    struct Case {
        const char* name;
        std::function<void(HttpClient&, HttpTransfer&)> cancel;
    };
    // Both ways to cancel must behave the same. They are tried on /slow, whose reply is held back,
    // so the transfer cannot end by itself first.
    const Case cases[] = {
        {"the handle", [](HttpClient&, HttpTransfer& transfer) { transfer.Cancel(); }},
        {"the client", [](HttpClient& client, HttpTransfer&) { client.CancelAll(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<HttpResponse> responses;
        HttpTransfer transfer = client.Start(GetRequest(server.Url("/slow")),
            [&](HttpResponse response) { responses.push_back(std::move(response)); });
        c.cancel(client, transfer);
        // Cancelling makes the transfer inactive at once but does not call back from inside the
        // call. A caller can therefore cancel while holding state that its callback also touches.
        EXPECT_TRUE(responses.empty());
        EXPECT_FALSE(transfer.Active());
        client.Poll();
        ASSERT_EQ(responses.size(), 1u);
        EXPECT_EQ(responses[0].result, HttpResult::Cancelled);
        // A second Poll must find nothing more to report, since a transfer answers once.
        client.Poll();
        EXPECT_EQ(responses.size(), 1u);
    }
}

TEST_F(HttpClientTest, ACallbackMayStopOthersAndStartNewTransfers)
{
    // Both end in the same Poll; the first one's callback drops the second one's handle
    // (whose callback must then never run) and starts a third transfer.
    std::vector<std::string> calls;
    // Both handles are declared before the first transfer starts because its callback uses them by
    // reference. `second` gets its value after that start, which is in time: the callback cannot
    // run before the Poll further down.
    HttpTransfer second;
    HttpTransfer third;
    std::optional<HttpResponse> thirdResponse;
    HttpTransfer first = client.Start(GetRequest(server.Url("/slow")), [&](HttpResponse) {
        calls.push_back("first");
        second.Release();
        third = client.Start(GetRequest(server.Url("/hello")), [&](HttpResponse response) {
            calls.push_back("third");
            thirdResponse = std::move(response);
        });
    });
    second = client.Start(
        GetRequest(server.Url("/slow")), [&](HttpResponse) { calls.push_back("second"); });
    // Neither of the two can end alone while the server holds its reply, so this makes both due in
    // the same Poll, with the first reported before the second.
    client.CancelAll();
    client.Poll();
    // "second" is missing although its report was already due, so Poll has to look at each
    // transfer again just before calling it. The third was started during this Poll and needs a
    // later one to report.
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));

    ASSERT_TRUE(PumpUntil(client, [&] { return thirdResponse.has_value(); }));
    EXPECT_TRUE(thirdResponse->Ok()) << thirdResponse->error;
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
}

TEST_F(HttpClientTest, ADestroyedClientCallsNothingBack)
{
    int calls = 0;
    // Declared outside the block so that the handle is still there when the client is gone.
    HttpTransfer outlivesClient;
    {
        HttpClient doomed;
        outlivesClient
            = doomed.Start(GetRequest(server.Url("/held/1")), [&](HttpResponse) { ++calls; });
        HttpTransfer other
            = doomed.Start(GetRequest(server.Url("/held/2")), [&](HttpResponse) { ++calls; });
        // Gives up the handle but lets the transfer go on. The test thus covers both a transfer
        // with a living handle and one that nobody holds, and neither may call back once the
        // client is destroyed.
        other.Detach();
        // Both under way at the server before the client goes.
        ASSERT_TRUE(PumpUntil(doomed, [&] { return server.HeldCount() == 2; }));
    }
    // A handle that has lost its client must remain usable: it reports inactive, and Cancel and
    // Release have nothing to do.
    EXPECT_FALSE(outlivesClient.Active());
    outlivesClient.Cancel();
    outlivesClient.Release();
    EXPECT_EQ(calls, 0);
}

// ============================================================================
// Tasks on the frame loop
// ============================================================================

struct LoadTrace {
    // Written by the coroutine below and read by the test after `done` is set. It must outlive the
    // coroutine, which holds it by reference.
    std::vector<HttpResponse> responses;
    std::vector<std::thread::id> resumedOn;
    bool resumedInsidePoll = false;
    double waited = 0;
    bool done = false;
};

// Every object comes by reference and must live until the coroutine ends. For `polling` the
// reference is essential: a copy would keep the value from the start, while the coroutine needs
// the one at the moment it resumes.
Task<void> LoadThreeThenWait(HttpClient& client, Scheduler& scheduler,
    const LocalHttpServer& server, const bool& polling, LoadTrace& trace)
{
    std::vector<Task<HttpResponse>> gets;
    for (const char* path : {"/held/1", "/held/2", "/held/3"})
        gets.push_back(client.Get(server.Url(path)));
    trace.responses = co_await WhenAll(std::move(gets));
    trace.resumedOn.push_back(std::this_thread::get_id());
    // Copied straight after the await, before another suspension can change it: true means that
    // Poll itself resumed the coroutine, without waiting for a later frame.
    trace.resumedInsidePoll = polling;

    // Measured on the scheduler's own clock and not in real time, so a slow machine does not
    // change the result.
    double before = scheduler.GetClock().ScaledTime();
    co_await scheduler.Delay(0.5);
    trace.resumedOn.push_back(std::this_thread::get_id());
    trace.waited = scheduler.GetClock().ScaledTime() - before;
    trace.done = true;
}

TEST_F(HttpClientTest, ATaskAwaitsParallelGetsThenADelayOnTheFrameLoop)
{
    LoadTrace trace;
    ScheduleHandle loading = stepper.scheduler.Start(
        LoadThreeThenWait(client, stepper.scheduler, server, polling, trace));

    // The server answers only once all three requests are in, which they can only be if
    // the three transfers run at the same time.
    bool allThreeHeld = false;
    auto deadline = std::chrono::steady_clock::now() + ClientDeadline;
    while (!trace.done && std::chrono::steady_clock::now() < deadline) {
        // Transfers that ran one after another would leave the count at 1, nothing would be
        // released, and the loop would end at the deadline. The flag makes sure that Release is
        // called once.
        if (!allThreeHeld && server.HeldCount() == 3) {
            allThreeHeld = true;
            server.Release();
        }
        stepper.Step();
        client.WaitForActivity(10ms);
    }
    ASSERT_TRUE(trace.done) << "the task did not finish in time";
    EXPECT_TRUE(allThreeHeld);
    ASSERT_EQ(trace.responses.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(trace.responses[i].Ok()) << trace.responses[i].error;
        EXPECT_EQ(trace.responses[i].Text(), "held " + std::to_string(i + 1));
    }
    // Two entries, one after the downloads and one after the delay, both equal to the test's own
    // thread: results never resume a task on the transfer thread.
    EXPECT_EQ(trace.resumedOn,
        (std::vector<std::thread::id>{std::this_thread::get_id(), std::this_thread::get_id()}));
    EXPECT_TRUE(trace.resumedInsidePoll);
    // The delay may not end early, apart from rounding in the sum of the frame times. At the other
    // end it may overshoot by less than two sixtieths of a second, so the accepted range runs from
    // 0.5 to about 0.533.
    EXPECT_GE(trace.waited, 0.5 - 1e-6);
    EXPECT_LT(trace.waited, 0.5 + 2.0 / 60.0);
    EXPECT_EQ(client.ActiveCount(), 0u);
}

} // namespace
