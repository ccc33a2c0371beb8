// The saved game through the real program when something is wrong with it: a disk that
// fills up, a stored value that cannot be used, a saved game that cannot be written, a
// data folder whose lock cannot be taken. Progress is never lost without a word: the
// program keeps what it can, changes no file it must not, and tells the player once.

#include "FlowSteps.h"
#include "app/Program.h"
#include "app/Project.h"
#include "app/ProjectFlow.h"
#include "engine/io/KeyValueStoreSqlite.h"
#include "engine/io/OtherUser.h"
#include "engine/io/StoreFiles.h"
#include "engine/io/TempFolder.h"
#include "engine/scene/Text.h"
#include "framework/ui/UIBehaviour_GenericPopup.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

using namespace vistrel;

namespace {

// A headless run on the saved game in `folder`.
LaunchOptions On(const std::filesystem::path& folder)
{
    LaunchOptions options;
    options.headless = true;
    options.dataDir = folder.string();
    return options;
}

bool OneFrame(Program& program)
{
    return program.Frame();
}

// The level a saved game in `folder` starts at, read by a run of the game that plays
// nothing.
int SavedLevel(const std::filesystem::path& folder)
{
    LaunchOptions options = On(folder);
    options.playLevels = false;
    Program program(options);
    if (!program.Start().Ok()
        || !vistrel::testing::FramesUntil(
            program, [&] { return program.GetProject()->AllSystemsReady(); }, 3600, OneFrame))
        return -1;
    return program.GetProject()->levels.currentLevel.Value();
}

// A saved game in `folder` that a run of the game left at `level` when it quit (so its
// copy holds that level too).
void PlayUntilQuit(const std::filesystem::path& folder, int level)
{
    LaunchOptions options = On(folder);
    options.level = level;
    options.frames = 120;
    Program run(options);
    ASSERT_TRUE(run.Start().Ok());
    while (run.Frame()) { }
}

void StoreLevel(const std::filesystem::path& store, const std::string& level)
{
    RunSql(store,
        ("UPDATE kv SET value = '" + level + "' WHERE key = 'PlayerData_CurrentLevel'").c_str());
}

// The text of the first notice over the screens of a started program.
std::string FirstNotice(Program& program)
{
    Project& project = *program.GetProject();
    if (!vistrel::testing::FramesUntil(
            program, [&] { return project.ui.CurrentState() == &project.genericPopupState; }, 3600,
            OneFrame))
        return "no notice";
    return project.genericPopup->_description->GetText();
}

// The localization keys of the titles of every generic popup the program's game asks for.
struct PopupTitles {
    explicit PopupTitles(Project& project)
        : listening(project.popupEvent.Subscribe(
            [this](std::string title, std::string, std::vector<GenericPopupButton>) {
                titles.push_back(std::move(title));
            }))
    {
    }
    int Count(std::string_view title) const
    {
        return static_cast<int>(std::ranges::count(titles, title));
    }
    std::vector<std::string> titles;
    Subscription listening;
};

} // namespace

// A disk with room for the player's progress but not for the levels' records, or not
// for all of them: every win is kept all the same, and the player is told once that
// progress cannot be saved (the records go on trying, quietly).
TEST(SavedGameProgramTest, WinsOnANearlyFullDiskAreSavedAndThePlayerIsToldOnce)
{
    for (int64_t room : {96 * 1024, 5 * 1024 * 1024}) {
        SCOPED_TRACE(std::to_string(room) + " bytes free");
        TempFolder data;
        const auto folder = data.Path() / "data";
        LaunchOptions options = On(folder);
        options.level = 21;
        options.autoplay = true;
        options.frames = 3000;
        options.storeDiskRoom = room;
        int won = 0;
        {
            Program run(options);
            ASSERT_TRUE(run.Start().Ok());
            PopupTitles popups(*run.GetProject());
            while (run.Frame()) { }
            won = run.GetProject()->playFlow->LevelsWon();
            // Told; more than one showing only when the win chain's change of screen took
            // it away unread, which depends on when the store's thread finds the disk full
            // (once per run is SavedGameNoticesTest's).
            EXPECT_GE(popups.Count("save_full_title"), 1)
                << ::testing::PrintToString(popups.titles);
            EXPECT_LE(popups.Count("save_full_title"), won + 1)
                << ::testing::PrintToString(popups.titles);
        }
        ASSERT_GE(won, 2) << "the built-in player won too little to tell";
        EXPECT_EQ(SavedLevel(folder), 21 + won);
    }
}

// A stored level that cannot be used (one flipped bit of "27", a number too long for
// one) is no reason to start over: the copy's level stands in, the player is told, and
// the damaged game's start takes no copy, so the good one is kept.
TEST(SavedGameProgramTest, ADamagedLevelComesBackFromTheCopyWhichTheStartKeeps)
{
    struct Case {
        const char* name;
        const char* stored;
        bool copy;
        int level;
        const char* noticeKey;
    };
    const Case cases[] = {
        {"a flipped bit", "2w", true, 27, "save_partly_restored_desc"},
        {"a number too long", "99999999999999999999", true, 27, "save_partly_restored_desc"},
        {"no copy", "2w", false, 1, "save_partly_lost_desc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder data;
        const auto folder = data.Path() / "data";
        PlayUntilQuit(folder, 27);
        ASSERT_FALSE(HasFatalFailure());
        if (!c.copy)
            std::filesystem::remove(folder / "vistrel.db.backup");
        StoreLevel(folder / "vistrel.db", c.stored);
        const auto copyBefore = FilePrints(folder, "vistrel.db.backup");
        {
            Program run(On(folder));
            ASSERT_TRUE(run.Start().Ok());
            Project& project = *run.GetProject();
            EXPECT_EQ(FirstNotice(run), project.localization.Localize(c.noticeKey));
            EXPECT_EQ(project.levels.currentLevel.Value(), c.level);
            EXPECT_EQ(FilePrints(folder, "vistrel.db.backup"), copyBefore);
        }
        EXPECT_EQ(SavedLevel(folder), c.level) << "the repair is saved";
    }
}

// A saved game the player may read but not write (its file, or its folder) is played on
// as it is: the player is told that progress cannot be saved, and no file of it is
// renamed, copied, written or added. As root the run is made by another user.
TEST(SavedGameProgramTest, AReadOnlySavedGameIsPlayedOnAndNoFileOfItChanges)
{
    struct Case {
        const char* name;
        std::filesystem::perms file;
        std::filesystem::perms folder;
    };
    using std::filesystem::perms;
    const Case cases[] = {
        {"the file cannot be written", perms(0444), perms(0777)},
        {"the folder cannot be written", perms(0666), perms(0555)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder data;
        const auto folder = data.Path() / "data";
        const auto logs = data.Path() / "logs";
        // Saved at level 35, its copy taken back at level 27.
        PlayUntilQuit(folder, 27);
        ASSERT_FALSE(HasFatalFailure());
        StoreLevel(folder / "vistrel.db", "35");
        std::filesystem::create_directories(logs);
        std::filesystem::permissions(data.Path(), perms(0755));
        std::filesystem::permissions(logs, perms(0777));
        std::filesystem::permissions(folder / "vistrel.db", c.file);
        std::filesystem::permissions(folder / "vistrel.db.backup", c.file);
        std::filesystem::permissions(folder, c.folder);
        const auto before = FilePrints(folder, "vistrel.db");

        std::string answer = vistrel::testing::RunAsAnotherUser([&] {
            LaunchOptions options = On(folder);
            options.analyticsLog = (logs / "analytics.jsonl").string();
            options.autoplay = true;
            options.frames = 1200;
            Program run(options);
            if (!run.Start().Ok())
                return std::string("did not start");
            Project& project = *run.GetProject();
            std::string notice = FirstNotice(run);
            std::string answer = "level " + std::to_string(project.levels.currentLevel.Value())
                + (notice == project.localization.Localize("save_readonly_desc")
                        ? ", told it cannot be saved"
                        : ", told " + notice);
            while (run.Frame()) { }
            return answer;
        });
        std::filesystem::permissions(folder, perms(0755));
        EXPECT_EQ(answer, "level 35, told it cannot be saved");
        EXPECT_EQ(FilePrints(folder, "vistrel.db"), before);
    }
}

// A data folder whose lock cannot be taken (here its lock file cannot be made: a folder
// stands in its place) says nothing about other copies of the game: this one plays from
// the saved game without writing it, says so, and a copy that does get the lock later
// plays and saves undisturbed.
TEST(SavedGameProgramTest, WithoutTheLockTheGamePlaysWithoutWritingAndDisturbsNoOtherCopy)
{
    TempFolder data;
    const auto folder = data.Path() / "data";
    PlayUntilQuit(folder, 35);
    ASSERT_FALSE(HasFatalFailure());
    std::filesystem::remove(folder / "vistrel.lock");
    std::filesystem::create_directory(folder / "vistrel.lock");
    const auto before = FilePrints(folder, "vistrel.db");

    LaunchOptions options = On(folder);
    options.autoplay = true;
    options.frames = 2400;
    Program first(options);
    ASSERT_TRUE(first.Start().Ok());
    Project& project = *first.GetProject();
    EXPECT_EQ(FirstNotice(first), project.localization.Localize("save_not_alone_desc"));
    EXPECT_EQ(project.levels.currentLevel.Value(), 35);
    for (int frame = 0; frame < 600; ++frame)
        ASSERT_TRUE(first.Frame());
    EXPECT_EQ(FilePrints(folder, "vistrel.db"), before) << "the first copy wrote";

    // The lock can be had again; a second copy takes it, plays level 40 and quits.
    std::filesystem::remove(folder / "vistrel.lock");
    std::string program = std::string(VISTREL_BINARY_DIR) + "/app/vistrel";
    std::string dataDir = folder.string();
    std::vector<std::string> arguments{
        program, "--headless", "--data-dir", dataDir, "--level", "40", "--frames", "300"};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t second = -1;
    ASSERT_EQ(posix_spawn(&second, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    // Its 300 frames take a few seconds; one that hangs is killed.
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, second, 0));
    pollfd exit{ended, POLLIN, 0};
    const bool done = ended >= 0 && poll(&exit, 1, 120'000) == 1;
    if (!done)
        kill(second, SIGKILL);
    if (ended >= 0)
        close(ended);
    int status = -1;
    ASSERT_EQ(waitpid(second, &status, 0), second);
    EXPECT_TRUE(done) << "the second copy did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    while (first.Frame()) { }
    EXPECT_EQ(SavedLevel(folder), 40);
    auto copy = KeyValueStoreSqlite::Open(folder / "vistrel.db.backup",
        KeyValueStoreSqlite::Options{KeyValueStoreSqlite::CommitMode::InFlush,
            KeyValueStoreSqlite::BackupCopy::None, KeyValueStoreSqlite::Access::ReadOnly});
    ASSERT_TRUE(copy) << copy.ErrorMessage();
    EXPECT_EQ(copy->store->Get("PlayerData_CurrentLevel"), "40");
}
