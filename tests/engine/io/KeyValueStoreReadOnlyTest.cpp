// A store that cannot be written is no damage: it opens read-only on what the file holds,
// saves fail as read-only and keep their writes readable, and no file is created, moved,
// copied or changed. The files are made unwritable for real: the opening runs in a child
// process as another user when the test runs as root (OtherUser.h).

#include "OtherUser.h"
#include "StoreFiles.h"
#include "TempFolder.h"
#include "engine/io/KeyValueStoreSqlite.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

using namespace vistrel;

namespace {

using Options = KeyValueStoreSqlite::Options;
using vistrel::testing::RunAsAnotherUser;

// A saved game at level 35, closed cleanly, whose copy was taken back at level 27.
void WriteSaveWithAnOlderCopy(const std::filesystem::path& path)
{
    auto opened = KeyValueStoreSqlite::Open(
        path, KeyValueStoreSqlite::CommitMode::InFlush, KeyValueStoreSqlite::BackupCopy::Kept);
    ASSERT_TRUE(opened) << opened.ErrorMessage();
    ASSERT_TRUE(opened->store->Set("PlayerData_CurrentLevel", "27"));
    ASSERT_TRUE(opened->store->Flush());
    ASSERT_TRUE(opened->store->Backup());
    ASSERT_TRUE(opened->store->Set("PlayerData_CurrentLevel", "35"));
    ASSERT_TRUE(opened->store->Flush());
}

// Opens the store as the game does and plays a save on it; says what it found.
std::string OpenAndSave(const std::filesystem::path& path, const Options& options)
{
    auto opened = KeyValueStoreSqlite::Open(path, options);
    if (!opened)
        return "failed: " + opened.ErrorMessage();
    KeyValueStore& store = *opened->store;
    std::string report = "level " + store.Get("PlayerData_CurrentLevel").value_or("none");
    report += opened->readOnly ? ", read-only" : ", writable";
    if (!opened->problem.empty())
        report += ", problem: " + opened->problem;
    (void)store.Set("PlayerData_CurrentLevel", "36");
    Result<void> saved = store.Flush();
    if (saved)
        saved = store.WaitForCommits();
    report += saved ? ", saved" : ", not saved";
    if (store.LastCommitFailure() == CommitFailure::ReadOnly)
        report += " (read-only)";
    report += ", reads " + store.Get("PlayerData_CurrentLevel").value_or("none");
    if (!store.Backup() || !store.WaitForCommits())
        report += ", copy failed";
    return report;
}

} // namespace

TEST(KeyValueStoreReadOnlyTest, AStoreThatCannotBeWrittenOpensReadOnlyAndChangesNoFile)
{
    struct Case {
        const char* name;
        mode_t file;
        mode_t folder;
    };
    const Case cases[] = {
        {"the file cannot be written", 0444, 0777},
        {"the folder cannot be written", 0666, 0555},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const auto folder = temp.Path() / "data";
        const auto path = folder / "vistrel.db";
        WriteSaveWithAnOlderCopy(path);
        ASSERT_FALSE(HasFatalFailure());
        const auto before = FilePrints(folder);
        std::filesystem::permissions(temp.Path(), std::filesystem::perms(0755));
        chmod(path.c_str(), c.file);
        chmod(KeyValueStoreSqlite::BackupPathOf(path).c_str(), c.file);
        chmod(folder.c_str(), c.folder);

        std::string report = RunAsAnotherUser([&] {
            return OpenAndSave(path,
                Options{KeyValueStoreSqlite::CommitMode::InBackground,
                    KeyValueStoreSqlite::BackupCopy::Kept});
        });
        chmod(folder.c_str(), 0755);
        EXPECT_EQ(report, "level 35, read-only, not saved (read-only), reads 36");
        EXPECT_EQ(FilePrints(folder), before);
    }
}

// Asked to read only, the store takes a healthy file as it is and leaves any file it
// finds alone, a damaged one too; the copy reads the same way.
TEST(KeyValueStoreReadOnlyTest, ReadingOnlyNeverTouchesAFile)
{
    TempFolder temp;
    const auto path = temp.Path() / "vistrel.db";
    WriteSaveWithAnOlderCopy(path);
    ASSERT_FALSE(HasFatalFailure());
    const auto before = FilePrints(temp.Path());
    Options readOnly{KeyValueStoreSqlite::CommitMode::InBackground,
        KeyValueStoreSqlite::BackupCopy::Kept, KeyValueStoreSqlite::Access::ReadOnly};
    EXPECT_EQ(OpenAndSave(path, readOnly), "level 35, read-only, not saved (read-only), reads 36");
    {
        auto opened = KeyValueStoreSqlite::Open(path, readOnly);
        ASSERT_TRUE(opened) << opened.ErrorMessage();
        auto copy = opened->store->OpenCopy();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Get("PlayerData_CurrentLevel"), "27");
    }
    EXPECT_EQ(FilePrints(temp.Path()), before);

    std::string damaged = ReadBytes(path);
    damaged.replace(0, 100, RandomBytes(100, 3));
    WriteBytes(path, damaged);
    const auto damagedBefore = FilePrints(temp.Path());
    EXPECT_TRUE(OpenAndSave(path, readOnly).starts_with("failed: ")) << OpenAndSave(path, readOnly);
    std::filesystem::remove(path);
    EXPECT_TRUE(OpenAndSave(path, readOnly).starts_with("failed: "));
    WriteBytes(path, damaged);
    EXPECT_EQ(FilePrints(temp.Path()), damagedBefore);
}
