// The store's copy of itself: made whole or not at all, and restored when the file is
// lost, damaged or emptied.

#include "StoreFiles.h"
#include "TempFolder.h"
#include "engine/io/KeyValueStoreSqlite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>

using namespace vistrel;

namespace {

using Mode = KeyValueStoreSqlite::CommitMode;
using BackupCopy = KeyValueStoreSqlite::BackupCopy;

Result<KeyValueStoreSqlite::Opened> OpenKeepingCopy(
    const std::filesystem::path& path, Mode mode = Mode::InFlush)
{
    return KeyValueStoreSqlite::Open(path, mode, BackupCopy::Kept);
}

// The saved game the copy holds, large enough to span many pages.
const std::map<std::string, std::string>& CopiedSave()
{
    static const std::map<std::string, std::string> save{{"PlayerData_CurrentLevel", "172"},
        {"PlayerData_Hints", "7"}, {"record", RandomText(300 * 1024, 9)}};
    return save;
}

std::map<std::string, std::string> Contents(const KeyValueStore& store)
{
    std::map<std::string, std::string> contents;
    for (const auto& key : store.Keys())
        contents[key] = store.Get(key).value_or("<missing>");
    return contents;
}

// A store whose copy holds CopiedSave() and whose file has moved on since.
void WriteStoreWithCopy(const std::filesystem::path& path)
{
    auto opened = OpenKeepingCopy(path);
    ASSERT_TRUE(opened) << opened.ErrorMessage();
    ASSERT_EQ(opened->problem, "");
    for (const auto& [key, value] : CopiedSave())
        ASSERT_TRUE(opened->store->Set(key, value));
    ASSERT_TRUE(opened->store->Flush());
    ASSERT_TRUE(opened->store->Backup());
    ASSERT_TRUE(opened->store->Set("PlayerData_CurrentLevel", "173"));
    ASSERT_TRUE(opened->store->Flush());
}

void RemoveStoreFiles(const std::filesystem::path& path)
{
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path.string() + suffix);
}

struct DamageCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
    // The damaged file is moved aside (a deleted one leaves nothing to move).
    bool setAside;
};

void PrintTo(const DamageCase& damage, std::ostream* out)
{
    *out << damage.name;
}

const DamageCase DamageCases[] = {
    {"ZeroBytes",
        [](const auto& path) {
            RemoveStoreFiles(path);
            WriteBytes(path, "");
        },
        true},
    {"Truncated",
        [](const auto& path) {
            std::filesystem::resize_file(path, std::filesystem::file_size(path) * 6 / 10);
        },
        true},
    {"GarbageHeader",
        [](const auto& path) {
            std::string bytes = ReadBytes(path);
            bytes.replace(0, 100, RandomBytes(100, 4));
            WriteBytes(path, bytes);
        },
        true},
    {"EmptiedTable", [](const auto& path) { RunSql(path, "DELETE FROM kv"); }, true},
    {"TableDropped", [](const auto& path) { RunSql(path, "DROP TABLE kv"); }, true},
    {"Deleted", [](const auto& path) { RemoveStoreFiles(path); }, false},
};

class KeyValueStoreBackupTest : public ::testing::TestWithParam<DamageCase> { };

} // namespace

TEST_P(KeyValueStoreBackupTest, DamagedStoreIsSetAsideAndTheCopyRestored)
{
    TempFolder folder;
    auto path = folder.Path() / "store.db";
    WriteStoreWithCopy(path);
    ASSERT_FALSE(HasFatalFailure());
    GetParam().damage(path);
    ASSERT_FALSE(HasFatalFailure());

    auto opened = OpenKeepingCopy(path, Mode::InBackground);
    ASSERT_TRUE(opened) << opened.ErrorMessage();
    EXPECT_EQ(Contents(*opened->store), CopiedSave());
    const auto copy = KeyValueStoreSqlite::BackupPathOf(path);
    EXPECT_EQ(opened->restoredFrom, copy);
    EXPECT_NE(opened->problem.find("restored"), std::string::npos) << opened->problem;
    EXPECT_NE(opened->problem.find(copy.string()), std::string::npos) << opened->problem;
    if (GetParam().setAside) {
        EXPECT_TRUE(opened->setAside.filename().string().starts_with("store.db.corrupt-"))
            << opened->setAside;
        EXPECT_TRUE(std::filesystem::exists(opened->setAside));
    } else {
        EXPECT_EQ(opened->setAside, std::filesystem::path());
    }
    // The copy is still there for the next time, and the restored store works on.
    EXPECT_EQ(ReadBytes(copy).substr(0, 16), std::string("SQLite format 3", 16));
    ASSERT_TRUE(opened->store->Set("PlayerData_CurrentLevel", "174"));
    ASSERT_TRUE(opened->store->Flush());
    opened->store.reset();
    auto again = OpenKeepingCopy(path);
    ASSERT_TRUE(again) << again.ErrorMessage();
    EXPECT_EQ(again->problem, "");
    EXPECT_EQ(again->store->Get("PlayerData_CurrentLevel"), "174");
}

// Without a copy the damaged file still goes aside and the store says it started empty;
// only a missing file with no copy beside it is a first run, and quiet.
TEST_P(KeyValueStoreBackupTest, WithoutACopyTheStoreStartsEmptyAndSaysSo)
{
    TempFolder folder;
    auto path = folder.Path() / "store.db";
    WriteStoreWithCopy(path);
    ASSERT_FALSE(HasFatalFailure());
    std::filesystem::remove(KeyValueStoreSqlite::BackupPathOf(path));
    GetParam().damage(path);
    ASSERT_FALSE(HasFatalFailure());

    auto opened = OpenKeepingCopy(path);
    ASSERT_TRUE(opened) << opened.ErrorMessage();
    EXPECT_EQ(opened->store->Keys(), std::vector<std::string>{});
    EXPECT_EQ(opened->restoredFrom, std::filesystem::path());
    if (GetParam().setAside) {
        EXPECT_NE(opened->problem.find("empty store started"), std::string::npos)
            << opened->problem;
        EXPECT_NE(opened->problem.find("no copy"), std::string::npos) << opened->problem;
        EXPECT_TRUE(std::filesystem::exists(opened->setAside)) << opened->setAside;
    } else {
        EXPECT_EQ(opened->problem, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Damage, KeyValueStoreBackupTest, ::testing::ValuesIn(DamageCases),
    [](const auto& info) { return std::string(info.param.name); });

// A copy that is itself damaged is not restored: the store starts empty, says why, and
// keeps the bad copy aside so the next copy does not overwrite it.
TEST(KeyValueStoreBackupCopyTest, DamagedCopyIsSetAsideAndTheStoreStartsEmpty)
{
    TempFolder folder;
    auto path = folder.Path() / "store.db";
    WriteStoreWithCopy(path);
    ASSERT_FALSE(HasFatalFailure());
    const auto copy = KeyValueStoreSqlite::BackupPathOf(path);
    std::filesystem::resize_file(copy, std::filesystem::file_size(copy) / 2);
    const std::string damagedCopy = ReadBytes(copy);
    RemoveStoreFiles(path);

    auto opened = OpenKeepingCopy(path);
    ASSERT_TRUE(opened) << opened.ErrorMessage();
    EXPECT_EQ(opened->store->Keys(), std::vector<std::string>{});
    EXPECT_EQ(opened->restoredFrom, std::filesystem::path());
    EXPECT_NE(opened->problem.find("copy"), std::string::npos) << opened->problem;
    EXPECT_FALSE(std::filesystem::exists(copy));
    bool kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        kept = kept
            || (entry.path().filename().string().starts_with("store.db.backup.corrupt-")
                && ReadBytes(entry.path()) == damagedCopy);
    EXPECT_TRUE(kept) << "the damaged copy was not kept";
}

// The copy is one file that opens on its own; an emptied store never replaces it, and a
// copy cut short by a crash (the temporary file) never counts.
TEST(KeyValueStoreBackupCopyTest, CopyIsWholeAndNeverReplacedByAnEmptyStore)
{
    TempFolder folder;
    auto path = folder.Path() / "store.db";
    WriteStoreWithCopy(path);
    ASSERT_FALSE(HasFatalFailure());
    const auto copy = KeyValueStoreSqlite::BackupPathOf(path);
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(std::filesystem::exists(copy.string() + suffix)) << suffix;
    auto copied = KeyValueStoreSqlite::Open(copy);
    ASSERT_TRUE(copied) << copied.ErrorMessage();
    EXPECT_EQ(Contents(*copied->store), CopiedSave());
    copied->store.reset();
    RemoveStoreFiles(copy);
    WriteStoreWithCopy(path);
    ASSERT_FALSE(HasFatalFailure());
    const std::string goodCopy = ReadBytes(copy);

    {
        auto opened = OpenKeepingCopy(path);
        ASSERT_TRUE(opened) << opened.ErrorMessage();
        ASSERT_TRUE(opened->store->DeleteAll());
        ASSERT_TRUE(opened->store->Flush());
        ASSERT_TRUE(opened->store->Backup());
    }
    EXPECT_EQ(ReadBytes(copy), goodCopy);
    WriteBytes(copy.string() + ".partial", "half a copy");
    auto opened = OpenKeepingCopy(path);
    ASSERT_TRUE(opened) << opened.ErrorMessage();
    EXPECT_EQ(Contents(*opened->store), CopiedSave());
}

// In the background the copy waits for the saves handed over before it, and holds them.
TEST(KeyValueStoreBackupCopyTest, BackgroundCopyComesAfterTheEarlierCommits)
{
    TempFolder folder;
    auto path = folder.Path() / "store.db";
    {
        auto opened = OpenKeepingCopy(path, Mode::InBackground);
        ASSERT_TRUE(opened) << opened.ErrorMessage();
        KeyValueStore& store = *opened->store;
        const std::string large = RandomText(1024 * 1024, 5);
        for (int save = 1; save <= 5; ++save) {
            ASSERT_TRUE(store.Set("record", large + std::to_string(save)));
            ASSERT_TRUE(store.Flush());
        }
        ASSERT_TRUE(store.Backup());
        // Pending when the copy was asked for, so not in it.
        ASSERT_TRUE(store.Set("unflushed", "1"));
        auto waited = store.WaitForCommits();
        ASSERT_TRUE(waited) << waited.ErrorMessage();
    }
    auto copied = KeyValueStoreSqlite::Open(KeyValueStoreSqlite::BackupPathOf(path));
    ASSERT_TRUE(copied) << copied.ErrorMessage();
    EXPECT_EQ(copied->store->Keys(), std::vector<std::string>{"record"});
    EXPECT_EQ(copied->store->Get("record"), RandomText(1024 * 1024, 5) + "5");
}

// A store opened without a copy keeps its old ways: an empty file is a new store.
TEST(KeyValueStoreBackupCopyTest, StoreWithoutACopyNeverMakesOne)
{
    TempFolder folder;
    auto path = folder.Path() / "store.db";
    auto opened = KeyValueStoreSqlite::Open(path);
    ASSERT_TRUE(opened) << opened.ErrorMessage();
    ASSERT_TRUE(opened->store->Set("lives", "5"));
    ASSERT_TRUE(opened->store->Flush());
    ASSERT_TRUE(opened->store->Backup());
    EXPECT_FALSE(std::filesystem::exists(KeyValueStoreSqlite::BackupPathOf(path)));
}
