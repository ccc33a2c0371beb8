// Kills a process that is saving to the store, hundreds of times at random moments, and
// checks after each kill that the store holds exactly one whole committed save. Every
// save carries records of hundreds of KB, so many kills land in the middle of a commit.
//
// The number of kills per mode is kept short for the suite; a long run sets it:
//     VISTREL_STORE_KILLS=5000 tests/vistrel_engine_tests --gtest_filter='*CrashTest*'

#include "TempFolder.h"
#include "engine/io/KeyValueStoreSqlite.h"
#include "helpers/StoreCrashRecord.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>

extern char** environ;

using namespace vistrel;
using SteadyClock = std::chrono::steady_clock;

namespace {

// A running store_crash_writer and the read end of its report pipe. Whatever happens in
// the test, the child is killed and reaped when this goes away.
class CrashWriter {
public:
    CrashWriter(const std::filesystem::path& store, uint64_t firstGeneration, bool background)
    {
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
            _error = std::string("pipe2: ") + std::strerror(errno);
            return;
        }
        _reports = pipeEnds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        std::string program = VISTREL_STORE_WRITER;
        std::string path = store.string();
        std::string generation = std::to_string(firstGeneration);
        std::string mode = "background";
        char* argv[] = {program.data(), path.data(), generation.data(),
            background ? mode.data() : nullptr, nullptr};
        int spawned = posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        if (spawned != 0) {
            _pid = -1;
            _error = "posix_spawn " + program + ": " + std::strerror(spawned);
        }
    }
    ~CrashWriter()
    {
        if (_pid > 0)
            KillAndReap();
        if (_reports >= 0)
            close(_reports);
    }
    CrashWriter(const CrashWriter&) = delete;
    CrashWriter& operator=(const CrashWriter&) = delete;

    const std::string& Error() const { return _error; }

    // Collects reports until enough() holds or the deadline passes; false when the pipe
    // closed first.
    bool ReadUntil(SteadyClock::time_point deadline, const std::function<bool()>& enough)
    {
        while (!enough()) {
            auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
                deadline - SteadyClock::now());
            if (left.count() < 0)
                return true;
            timespec timeout{static_cast<time_t>(left.count() / 1'000'000'000),
                static_cast<long>(left.count() % 1'000'000'000)};
            pollfd wanted{_reports, POLLIN, 0};
            int ready = ppoll(&wanted, 1, &timeout, nullptr);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return ready == 0;
            if (!ReadAvailable())
                return false;
        }
        return true;
    }

    // Reads what the child wrote; false at end of file.
    bool ReadAvailable()
    {
        char chunk[4096];
        ssize_t got = read(_reports, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            return true;
        if (got <= 0)
            return false;
        _pending.append(chunk, static_cast<size_t>(got));
        for (; _pending.size() >= sizeof(uint64_t); _pending.erase(0, sizeof(uint64_t))) {
            uint64_t report;
            std::memcpy(&report, _pending.data(), sizeof report);
            if (report == 0)
                _started = true;
            else if (report & StoreCrashRecord::DurableBit)
                _lastDurable = report & ~StoreCrashRecord::DurableBit, ++_durableSaves;
            else
                _lastSaved = report, ++_saves;
        }
        return true;
    }

    bool Started() const { return _started; }
    int Saves() const { return _saves; }
    // How many times the writer found its saves committed (background mode).
    int DurableSaves() const { return _durableSaves; }
    // The generation of the last save whose Flush returned, or 0 when none did.
    uint64_t LastSaved() const { return _lastSaved; }
    // The generation of the last save known to be committed (background mode), or 0.
    uint64_t LastDurable() const { return _lastDurable; }

    // SIGKILL, then wait for the child; returns its wait status. Afterwards the reports
    // written before the kill are read to the end of the pipe.
    int KillAndReap()
    {
        kill(_pid, SIGKILL);
        int status = 0;
        while (waitpid(_pid, &status, 0) < 0 && errno == EINTR) { }
        _pid = -1;
        while (ReadAvailable()) { }
        return status;
    }

private:
    pid_t _pid = -1;
    int _reports = -1;
    std::string _error;
    std::string _pending;
    bool _started = false;
    int _saves = 0;
    int _durableSaves = 0;
    uint64_t _lastSaved = 0;
    uint64_t _lastDurable = 0;
};

// The generation of the one save the store holds (0 for an empty store), after checking
// that every value is whole and all of them come from the same save.
std::optional<uint64_t> StoredGeneration(const KeyValueStore& store)
{
    auto keys = store.Keys();
    if (keys.empty())
        return 0;
    EXPECT_EQ(keys, StoreCrashRecord::SaveKeys());
    std::optional<uint64_t> generation;
    for (const auto& key : StoreCrashRecord::SaveKeys()) {
        auto value = store.Get(key);
        auto read = value ? StoreCrashRecord::Read(key, *value) : std::nullopt;
        EXPECT_TRUE(read) << "key " << key << " holds a damaged value";
        if (!read)
            return std::nullopt;
        EXPECT_EQ(read, generation.value_or(*read)) << "key " << key << " is from another save";
        generation = read;
    }
    return generation;
}

struct CrashCase {
    const char* name;
    bool background;
    int kills;
};

// The kills asked for on the command line, else the case's own number.
int KillsFor(const CrashCase& crash)
{
    const char* asked = std::getenv("VISTREL_STORE_KILLS");
    if (!asked || !*asked)
        return crash.kills;
    char* end = nullptr;
    long kills = std::strtol(asked, &end, 10);
    if (*end != '\0' || kills <= 0 || kills > 10'000'000) {
        ADD_FAILURE() << "VISTREL_STORE_KILLS=" << asked << " is not a number of kills";
        return crash.kills;
    }
    return static_cast<int>(kills);
}

void PrintTo(const CrashCase& crash, std::ostream* out)
{
    *out << crash.name;
}

class KeyValueStoreCrashTest : public ::testing::TestWithParam<CrashCase> { };

} // namespace

// In the InFlush mode every save whose Flush returned survives the kill. In the
// InBackground mode the saves known to be committed survive, a few handed over just
// before the kill may be lost; in both the store holds one whole save and never goes back.
TEST_P(KeyValueStoreCrashTest, KilledWriterLeavesTheLastWholeCommittedSave)
{
    const int Kills = KillsFor(GetParam());
    const bool background = GetParam().background;
    // Only a guard against a writer that hangs: a kill takes about 100 ms, several
    // times that on a busy machine.
    const auto giveUp = SteadyClock::now()
        + std::max<SteadyClock::duration>(
            std::chrono::seconds(90), Kills * std::chrono::milliseconds(400));
    const unsigned seed = 20261223;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // The writer is let run for a random number of whole saves (none: the kill lands in
    // start-up or the first save), then for a random time of about one more commit. In
    // the background mode a Flush returns long before its commit, so there the saves
    // counted are the ones known to be committed: the kill then falls among the commits
    // and not only among the hand-overs.
    std::uniform_int_distribution<int> wholeSaves(0, 2);
    std::uniform_int_distribution<int> extraMicroseconds(0, 8000);

    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    auto path = folder.Path() / "store.db";
    uint64_t stored = 0;
    int unreportedCommits = 0;

    for (int kill = 0; kill < Kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        ASSERT_LT(SteadyClock::now(), giveUp) << "the test ran out of time";
        int status = 0;
        uint64_t lastSaved = 0;
        uint64_t lastDurable = 0;
        {
            CrashWriter writer(path, stored + 1, background);
            ASSERT_EQ(writer.Error(), "");
            ASSERT_TRUE(
                writer.ReadUntil(giveUp, [&] { return writer.Started(); }) && writer.Started())
                << "the writer did not start";
            int saves = wholeSaves(random);
            auto saved = [&] {
                return background ? writer.DurableSaves() >= saves : writer.Saves() >= saves;
            };
            ASSERT_TRUE(writer.ReadUntil(giveUp, saved) && saved()) << "the writer stopped early";
            auto stop = SteadyClock::now() + std::chrono::microseconds(extraMicroseconds(random));
            ASSERT_TRUE(writer.ReadUntil(std::min(stop, giveUp), [] { return false; }))
                << "the writer stopped early";
            status = writer.KillAndReap();
            lastSaved = writer.LastSaved();
            lastDurable = writer.LastDurable();
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself, wait status " << status;

        auto opened = KeyValueStoreSqlite::Open(path);
        ASSERT_TRUE(opened) << opened.ErrorMessage();
        ASSERT_EQ(opened->problem, "");
        auto generation = StoredGeneration(*opened->store);
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(generation);
        // The save under way when the kill came may or may not have committed; nothing
        // goes back.
        uint64_t flushed = std::max(stored, lastSaved);
        uint64_t kept = background ? std::max(stored, lastDurable) : flushed;
        ASSERT_GE(*generation, kept);
        ASSERT_LE(*generation, flushed + 1);
        unreportedCommits += *generation == flushed + 1;
        stored = *generation;
    }
    EXPECT_GT(stored, 0u) << "no save ever committed, so nothing was tested";
    RecordProperty("kills", Kills);
    RecordProperty("saves", static_cast<int>(stored));
    RecordProperty("unreportedCommits", unreportedCommits);
}

INSTANTIATE_TEST_SUITE_P(Modes, KeyValueStoreCrashTest,
    ::testing::Values(CrashCase{"InFlush", false, 250}, CrashCase{"InBackground", true, 150}),
    [](const auto& info) { return std::string(info.param.name); });
