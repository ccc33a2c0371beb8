// The remote configuration system against a real HTTP source on 127.0.0.1: each way a
// source can fail keeps the values activated before and is reported with its reason;
// a good document applies at the fetch event; a later run applies the kept values
// while the source is down; start-up is not held when the fetch is not waited for.

#include "framework/remoteconfig/RemoteConfigSystem.h"
#include "framework/remoteconfig/IntVariable_Configurable.h"
#include "framework/systems/BuiltInResources.h"

#include "../inventory/AnalyticsRecorder.h"
#include "RemoteConfigSupport.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vistrel;
using namespace std::chrono_literals;
using vistrel::testing::AnalyticsRecorder;
using vistrel::testing::LocalHttpServer;

namespace {

// As a system's sole init condition, it lets Initialize() report ready while the fetch is still
// running, as the start-up test further down checks.
class AlwaysFalse final : public Condition {
public:
    bool IsValid() override { return false; }
};

// One run of the game's remote configuration: the system, its service and two tuning
// values, on the fixture's store.
struct ConfigRun {
    // The run is tied to the service the fixture holds at this moment. Restart() destroys that
    // service, so the tests end an earlier run's block before they call it.
    ConfigRun(vistrel::testing::RemoteConfigFixture& fixture, BuiltInResources& resources,
        std::string url)
        : context{fixture.frames.clock, fixture.frames.scheduler, resources, {}}
        , system(context, *fixture.service)
        , timePerDifference(fixture.Configurables(), "Gameplay_TimePerDifference", 30)
        , hintStockStart(fixture.Configurables(), "Economy_HintStockStart", 3)
    {
        // This must be the same event that Configurables() hands to the two variables. The system
        // raises it when a fetch ends, and that is how the new values reach them.
        system._onFetch = &fixture.fetched;
        system.sourceUrl = std::move(url);
        // Short, so the slow source's case is quick; the source's answers are instant.
        system.SetConfig(QuillmereGameConfig_RemoteConfig{0.3f, "RemoteConfig_Defaults"});
        // Set before OnEnable(), which can already apply a value from the kept set. The numbers
        // served in these tests, 45, 33 and 99, all lie within 1 to 3600, so the range is never
        // what keeps a value out.
        timePerDifference.validRange = IntRange{1, 3600};
        timePerDifference.OnEnable();
        hintStockStart.OnEnable();
    }
    SystemContext context;
    RemoteConfigSystem system;
    IntVariable_Configurable timePerDifference;
    IntVariable_Configurable hintStockStart;
};

class RemoteConfigSystemTest : public vistrel::testing::RemoteConfigFixture {
protected:
    RemoteConfigSystemTest()
    {
        // Transfers are polled once per frame, so stepping `frames` is what moves a fetch forward
        // in these tests.
        frames.afterUpdate = [this] { http.Poll(); };
        server.Http().Get("/config.json", [this](const httplib::Request&, httplib::Response& r) {
            // No connection kept open for the next run: the server stops at once.
            r.set_header("Connection", "close");
            // `answer` is looked up at each request, so a test can change what the same URL serves
            // between two runs. The handler runs on a server thread, so `answer` is assigned only
            // while no request is under way.
            answer(r);
        });
        server.Start();
    }

    // Initializes the system and steps frames until it is ready, giving the transfer a
    // moment between frames.
    bool Initialize(RemoteConfigSystem& system)
    {
        system.Initialize();
        auto deadline = std::chrono::steady_clock::now() + 10s;
        // Both conditions are needed: a system can be ready while its fetch still runs, and the
        // tests read values that the end of the fetch sets. The deadline is in real time and turns
        // a hang into a failed assertion.
        while (!system.Initialized() || system.Fetching()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            http.WaitForActivity(10ms);
            frames.Step();
        }
        return true;
    }

    // The "remote_config_fetch" events sent so far, as lines.
    std::vector<std::string> FetchEvents()
    {
        // Other analytics events are left out by their prefix. A test with an earlier run calls
        // analytics.Take() first, so that its expected list holds just the later run's event.
        std::vector<std::string> lines;
        for (const std::string& line : analytics.Lines())
            if (line.starts_with("remote_config_fetch"))
                lines.push_back(line);
        return lines;
    }

    AnalyticsRecorder analytics;
    // Rooted in the fixture's folder, where the shipped-document test writes its file.
    BuiltInResources resources{folder.Path()};
    LocalHttpServer server;
    std::function<void(httplib::Response&)> answer;
};

std::string FetchEvent(const std::string& status, const std::string& reason = "")
{
    // Builds the line the recorder is expected to hold. FetchEvent("failure", "timeout") gives
    // "remote_config_fetch(status: failure (String), reason: timeout (String))"; without a reason,
    // as for success and pending, that part is left out.
    std::string line = "remote_config_fetch(status: " + status + " (String)";
    if (!reason.empty())
        line += ", reason: " + reason + " (String)";
    return line + ")";
}

} // namespace

TEST_F(RemoteConfigSystemTest, AGoodDocumentAppliesAtTheFetchAndIsKept)
{
    answer = [](httplib::Response& r) {
        // One value is a JSON number and the other a string of digits; both have to end up as
        // integers.
        r.set_content(R"({"Gameplay_TimePerDifference": 45, "Economy_HintStockStart": "5"})",
            "application/json");
    };
    ConfigRun run(*this, resources, server.Url("/config.json"));
    // The store is new and nothing has been fetched yet, so this is the default given in
    // ConfigRun.
    EXPECT_EQ(run.timePerDifference.Value(), 30);
    ASSERT_TRUE(Initialize(run.system));
    EXPECT_EQ(run.timePerDifference.Value(), 45);
    EXPECT_EQ(run.hintStockStart.Value(), 5);
    EXPECT_EQ(FetchEvents(), std::vector<std::string>{FetchEvent("success")});
    // Only the number is looked for, so the test does not depend on how the kept set is laid out.
    // A missing key becomes an empty text, in which "45" is not found.
    EXPECT_NE(
        store.Get(RemoteConfigService::ActivatedKey).value_or("").find("45"), std::string::npos);
}

// Before each case a good run activated 45 and 4; every broken source leaves them.
TEST_F(RemoteConfigSystemTest, EveryKindOfFailureKeepsTheEarlierValuesAndSaysWhy)
{
    // `reason` is the word expected in the analytics event, and several causes can share one: a
    // 404 and a 500 both count as "server".
    struct Case {
        const char* name;
        std::function<void(httplib::Response&)> answer;
        const char* reason;
    };
    const Case cases[] = {
        {"not found", [](httplib::Response& r) { r.status = 404; }, "server"},
        {"server error",
            [](httplib::Response& r) {
                // The body is a good document whose 99 is within range, so the value stays at 45
                // only if the status alone rules the body out.
                r.status = 500;
                r.set_content(R"({"Gameplay_TimePerDifference": 99})", "application/json");
            },
            "server"},
        {"not JSON", [](httplib::Response& r) { r.set_content("<html>", "text/html"); },
            "malformed"},
        {"an array",
            [](httplib::Response& r) {
                // Valid JSON, but the top level is not an object, which counts as malformed just
                // like text that cannot be parsed.
                r.set_content(R"([{"Gameplay_TimePerDifference": 99}])", "application/json");
            },
            "malformed"},
        {"cut short",
            [](httplib::Response& r) {
                // The 99 is complete before the text breaks off. It must not apply, so a document
                // counts as a whole or not at all.
                r.set_content(R"({"Gameplay_TimePerDifference": 99, "Econ)", "application/json");
            },
            "malformed"},
        // Last: a held reply stays held until the end of the test.
        {"slow", [this](httplib::Response&) { server.Hold(); }, "timeout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wiped before Restart(), because a new service reads the kept set. In the other order the
        // service would start with the 45 and 4 of the case before, and the good run would prove
        // nothing.
        store.DeleteAll().Ok();
        Restart();
        answer = [](httplib::Response& r) {
            r.set_content(R"({"Gameplay_TimePerDifference": 45, "Economy_HintStockStart": 4})",
                "application/json");
        };
        {
            // The good run ends with this block, before the next Restart() replaces the service it
            // was built on.
            ConfigRun good(*this, resources, server.Url("/config.json"));
            ASSERT_TRUE(Initialize(good.system));
        }
        const std::string kept = store.Get(RemoteConfigService::ActivatedKey).value_or("");
        analytics.Take();

        answer = c.answer;
        // This time the store is not wiped, so the run starts from the kept 45 and 4. A result of
        // 30 and 3 would mean the kept set was lost, and 99 that a broken answer was applied.
        Restart();
        ConfigRun run(*this, resources, server.Url("/config.json"));
        ASSERT_TRUE(Initialize(run.system));
        EXPECT_EQ(run.timePerDifference.Value(), 45);
        EXPECT_EQ(run.hintStockStart.Value(), 4);
        EXPECT_EQ(FetchEvents(), std::vector<std::string>{FetchEvent("failure", c.reason)});
        // The text must be exactly what the good run left. A deleted key fails too, since an empty
        // optional never equals a string.
        EXPECT_EQ(store.Get(RemoteConfigService::ActivatedKey), kept);
    }
}

// Whoever answers the fetch sets every tuning value: the source may send it on within its
// own scheme and host (another port is another host), elsewhere only to a host the
// settings list, and never from https to plain http, listed or not.
TEST_F(RemoteConfigSystemTest, ARedirectIsFollowedOnlyWithinTheSourcesSchemeAndHost)
{
    const std::string document = R"({"Gameplay_TimePerDifference": 45})";
    // Shared by all the servers of this test. It refers to `document`, which is declared before
    // the servers and so outlives them.
    auto serve = [&](const httplib::Request&, httplib::Response& r) {
        r.set_header("Connection", "close");
        r.set_content(document, "application/json");
    };
    // Atomic because the handler counts on a server thread while the test reads the number on its
    // own.
    std::atomic<int> elsewhereServed{0};
    LocalHttpServer elsewhere;
    elsewhere.Http().Get("/config.json", [&](const httplib::Request& q, httplib::Response& r) {
        ++elsewhereServed;
        serve(q, r);
    });
    elsewhere.Start();
    // The port is part of the entry. The servers share one address and differ only in port, so a
    // list entry without it could not tell them apart.
    const std::string elsewhereHost = "127.0.0.1:" + std::to_string(elsewhere.Port());
    // No connection kept open: the servers of this test stop before the client does.
    auto redirect = [](httplib::Response& r, const std::string& to) {
        r.set_header("Connection", "close");
        r.set_redirect(to);
    };
    // Each source gets the document itself, a redirect by path that stays on the same server, and
    // a redirect by full URL to the plain http server `elsewhere`.
    auto addRoutes = [&](LocalHttpServer& source) {
        source.Http().Get("/config.json", serve);
        source.Http().Get("/moved.json",
            [&](const httplib::Request&, httplib::Response& r) { redirect(r, "/config.json"); });
        source.Http().Get("/elsewhere.json", [&](const httplib::Request&, httplib::Response& r) {
            redirect(r, elsewhere.Url("/config.json"));
        });
    };
    LocalHttpServer plain;
    addRoutes(plain);
    plain.Start();
    // The certificate comes from the authority the fixture's client trusts. With another one the
    // https cases would fail at the connection, before any redirect was followed or refused.
    LocalHttpServer secure(authority.Issue());
    addRoutes(secure);
    secure.Start();

    struct Case {
        const char* name;
        std::string url;
        std::vector<std::string> redirectHosts;
        bool applies;
    };
    // The fourth and the last case list the same host and differ only in the source's scheme. The
    // document applies from plain http but not from https, so the list cannot lift the rule
    // against leaving https.
    const Case cases[] = {
        {"the same host", plain.Url("/moved.json"), {}, true},
        {"the same host over https", secure.Url("/moved.json"), {}, true},
        {"another host", plain.Url("/elsewhere.json"), {}, false},
        {"another host the settings allow", plain.Url("/elsewhere.json"), {elsewhereHost}, true},
        {"https to plain http", secure.Url("/elsewhere.json"), {}, false},
        {"https to plain http on an allowed host", secure.Url("/elsewhere.json"), {elsewhereHost},
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.DeleteAll().Ok();
        Restart();
        analytics.Take();
        // The allowed case raises the count from 0 to 1, so the cases after it have to compare
        // with the count at their own start, not with 0.
        const int servedBefore = elsewhereServed;
        ConfigRun run(*this, resources, c.url);
        // Replaces the settings given by the ConfigRun constructor, so it has to come before
        // Initialize() starts the fetch.
        run.system.SetConfig({5, "RemoteConfig_Defaults", c.redirectHosts});
        ASSERT_TRUE(Initialize(run.system));
        if (c.applies) {
            EXPECT_EQ(run.timePerDifference.Value(), 45);
            EXPECT_EQ(FetchEvents(), std::vector<std::string>{FetchEvent("success")});
            continue;
        }
        EXPECT_EQ(run.timePerDifference.Value(), 30);
        // The store was wiped for this case, so a key here could only come from a document
        // activated in this run.
        EXPECT_FALSE(store.Has(RemoteConfigService::ActivatedKey));
        EXPECT_EQ(FetchEvents(), std::vector<std::string>{FetchEvent("failure", "server")});
        // The reason "server" also stands for a 404 or a 500. The detail shows that it was the
        // redirect that was refused, and where it pointed.
        const std::string detail = run.system.Service().LastFetchStatus().detail;
        EXPECT_NE(detail.find("redirect to " + elsewhere.Url("/config.json") + " refused"),
            std::string::npos)
            << detail;
        // Refusing has to happen before the request is sent: an unchanged count shows that the
        // other server was never contacted.
        EXPECT_EQ(elsewhereServed, servedBefore) << "the refused host was asked all the same";
    }
}

// A document can be good in part. The fetch is reported as a failure because of one value, yet the
// other value from the same document applies.
TEST_F(RemoteConfigSystemTest, AWrongTypedValueKeepsItsValueWhileTheOtherApplies)
{
    answer = [](httplib::Response& r) {
        r.set_content(R"({"Gameplay_TimePerDifference": 45})", "application/json");
    };
    {
        ConfigRun first(*this, resources, server.Url("/config.json"));
        ASSERT_TRUE(Initialize(first.system));
    }
    analytics.Take();
    answer = [](httplib::Response& r) {
        r.set_content(R"({"Gameplay_TimePerDifference": "fast", "Economy_HintStockStart": 6})",
            "application/json");
    };
    Restart();
    ConfigRun run(*this, resources, server.Url("/config.json"));
    ASSERT_TRUE(Initialize(run.system));
    // The 45 was kept by the first run. A refused value falls back to that, not to the default of
    // 30.
    EXPECT_EQ(run.timePerDifference.Value(), 45);
    EXPECT_EQ(run.hintStockStart.Value(), 6);
    EXPECT_EQ(FetchEvents(), std::vector<std::string>{FetchEvent("failure", "wrongtype")});
}

// A refused value is not kept for the next run either: with the source down, that run
// has the good value from before the bad one, not the default.
TEST_F(RemoteConfigSystemTest, ARefusedValueNeverReplacesTheLastGoodOneForLaterRuns)
{
    const std::string url = server.Url("/config.json");
    answer = [](httplib::Response& r) {
        // Served as a string, so that GetString() below can show that the service still holds "45"
        // and not "soon".
        r.set_content(R"({"Gameplay_TimePerDifference": "45"})", "application/json");
    };
    {
        ConfigRun good(*this, resources, url);
        ASSERT_TRUE(Initialize(good.system));
    }
    const std::string kept = store.Get(RemoteConfigService::ActivatedKey).value_or("");
    answer = [](httplib::Response& r) {
        r.set_content(R"({"Gameplay_TimePerDifference": "soon"})", "application/json");
    };
    Restart();
    {
        ConfigRun refused(*this, resources, url);
        ASSERT_TRUE(Initialize(refused.system));
        EXPECT_EQ(refused.timePerDifference.Value(), 45);
        // Asks the service itself: the refused text must be gone from its activated set, not
        // merely ignored by the variable.
        EXPECT_EQ(refused.system.Service().GetString("Gameplay_TimePerDifference"), "45");
    }
    EXPECT_EQ(store.Get(RemoteConfigService::ActivatedKey), kept);
    analytics.Take();
    // From here nothing answers at this URL, so the last run fails with "network" and has only the
    // store to draw on.
    server.Stop();

    Restart();
    ConfigRun down(*this, resources, url);
    // Read before Initialize(), so the value can only come from the kept set. It is read again
    // afterwards to show that the failed fetch leaves it alone.
    EXPECT_EQ(down.timePerDifference.Value(), 45);
    ASSERT_TRUE(Initialize(down.system));
    EXPECT_EQ(down.timePerDifference.Value(), 45);
    EXPECT_EQ(FetchEvents(), std::vector<std::string>{FetchEvent("failure", "network")});
}

TEST_F(RemoteConfigSystemTest, ALaterRunAppliesTheKeptValuesAtOnceWhileTheSourceIsDown)
{
    answer = [](httplib::Response& r) {
        r.set_content(R"({"Gameplay_TimePerDifference": 45})", "application/json");
    };
    const std::string url = server.Url("/config.json");
    {
        ConfigRun first(*this, resources, url);
        ASSERT_TRUE(Initialize(first.system));
    }
    analytics.Take();
    server.Stop();

    Restart();
    ConfigRun run(*this, resources, url);
    // Enabled from the kept set, before its own fetch even starts.
    EXPECT_EQ(run.timePerDifference.Value(), 45);
    int raised = 0;
    // The event is raised for a failed fetch too, and exactly once, so listeners hear of the end
    // of a fetch whatever its result.
    Subscription counting = fetched.Subscribe([&](bool) { ++raised; });
    ASSERT_TRUE(Initialize(run.system));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(run.timePerDifference.Value(), 45);
    EXPECT_EQ(FetchEvents(), std::vector<std::string>{FetchEvent("failure", "network")});
}

TEST_F(RemoteConfigSystemTest, StartUpIsNotHeldWhenTheFetchIsNotWaitedFor)
{
    answer = [this](httplib::Response& r) {
        // The content is set after the hold, so the document cannot arrive before Release() and
        // the checks in between see a fetch still under way.
        server.Hold();
        r.set_content(R"({"Gameplay_TimePerDifference": 45})", "application/json");
    };
    ConfigRun run(*this, resources, server.Url("/config.json"));
    AlwaysFalse online;
    run.system.initConditions._conditions = {&online};
    int ready = 0;
    Subscription told = run.system.onSystemInitialized.Subscribe([&] { ++ready; });
    // Called directly, because the fixture's Initialize() would step frames until the fetch had
    // ended, and the state in between is what this test is about.
    run.system.Initialize();
    EXPECT_TRUE(run.system.Initialized());
    EXPECT_TRUE(run.system.Fetching());
    EXPECT_EQ(ready, 1);
    server.Release();
    auto deadline = std::chrono::steady_clock::now() + 10s;
    // Waits on Fetching() alone, since the system is already ready.
    while (run.system.Fetching() && std::chrono::steady_clock::now() < deadline) {
        http.WaitForActivity(10ms);
        frames.Step();
    }
    // The fetch still applies when it ends, and readiness is told once.
    EXPECT_EQ(run.timePerDifference.Value(), 45);
    EXPECT_EQ(ready, 1);
}

TEST_F(RemoteConfigSystemTest, WithoutASourceTheShippedDocumentIsRead)
{
    // The file carries the resource name from the settings in ConfigRun plus ".json", in the
    // folder `resources` is rooted in.
    std::ofstream(folder.Path() / "RemoteConfig_Defaults.json")
        << R"({"Gameplay_TimePerDifference": "33"})";
    ConfigRun run(*this, resources, "");
    run.system.Initialize();
    // A file is read at once: ready within Initialize.
    EXPECT_TRUE(run.system.Initialized());
    EXPECT_EQ(run.timePerDifference.Value(), 33);
    EXPECT_EQ(FetchEvents(), std::vector<std::string>{FetchEvent("success")});
}

TEST_F(RemoteConfigSystemTest, AFetchStoppedBeforeItsAnswerIsReportedAsPending)
{
    // The handler is held and never released by the test, so the cancel is what ends the fetch.
    answer = [this](httplib::Response&) { server.Hold(); };
    ConfigRun run(*this, resources, server.Url("/config.json"));
    run.system.Initialize();
    http.CancelAll();
    auto deadline = std::chrono::steady_clock::now() + 10s;
    // The system becomes ready even though its fetch was cancelled, but only once frames are
    // stepped. The fixture's Initialize() does not fit here, because the cancel has to come
    // between the start and the wait.
    while (!run.system.Initialized() && std::chrono::steady_clock::now() < deadline) {
        http.WaitForActivity(10ms);
        frames.Step();
    }
    EXPECT_TRUE(run.system.Initialized());
    EXPECT_EQ(run.timePerDifference.Value(), 30);
    // A cancelled fetch is neither a success nor a failure, and its event carries no reason.
    EXPECT_EQ(FetchEvents(), std::vector<std::string>{FetchEvent("pending")});
}
