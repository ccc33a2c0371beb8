/*
 * Checks that FolderLock gives a folder to one holder at a time, within a process, between
 * processes and when the lock file cannot be written. Take does not wait for the other holder: it
 * returns an object whose state says held, held elsewhere or failed, with the reason as text. The
 * lock lasts as long as that object or its process, so the tests free it by leaving a scope or
 * killing a child.
 */
#include "engine/io/FolderLock.h"
#include "OtherUser.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace vistrel;

TEST(FolderLockTest, SecondLockOnAFolderIsRefusedUntilTheFirstGoes)
{
    TempFolder folder;
    auto data = folder.Path() / "data";
    {
        FolderLock first = FolderLock::Take(data);
        ASSERT_EQ(first.GetState(), FolderLock::State::Held) << first.Problem();
        EXPECT_EQ(first.Problem(), "");

        // The same process is turned away as well, which a lock owned by the whole process, such
        // as a POSIX record lock, would not do.
        FolderLock second = FolderLock::Take(data);
        EXPECT_EQ(second.GetState(), FolderLock::State::HeldElsewhere);
        EXPECT_NE(second.Problem().find(data.string()), std::string::npos) << second.Problem();
        EXPECT_NE(second.Problem().find("process " + std::to_string(getpid())), std::string::npos)
            << second.Problem();

        // Moving the lock keeps it held.
        FolderLock moved = std::move(first);
        EXPECT_EQ(moved.GetState(), FolderLock::State::Held);
        EXPECT_EQ(FolderLock::Take(data).GetState(), FolderLock::State::HeldElsewhere);
    }
    EXPECT_EQ(FolderLock::Take(data).GetState(), FolderLock::State::Held);
}

// A holder that is killed cannot unlock; the system does it for it.
TEST(FolderLockTest, LockOfAKilledProcessIsFreeAgain)
{
    TempFolder folder;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FolderLock lock = FolderLock::Take(folder.Path());
        char held = lock.GetState() == FolderLock::State::Held ? 'y' : 'n';
        (void)!write(ready[1], &held, 1);
        // The child must not return into the test runner, and it keeps the lock until it is
        // killed.
        for (;;)
            pause();
    }
    // With the parent's write end closed, a child that dies before writing makes the read return 0
    // instead of blocking.
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    EXPECT_EQ(held, 'y');
    EXPECT_EQ(FolderLock::Take(folder.Path()).GetState(), FolderLock::State::HeldElsewhere);

    kill(child, SIGKILL);
    int status = 0;
    // Waiting for the child makes sure it is gone, and its lock with it, before the folder is
    // tried again.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(FolderLock::Take(folder.Path()).GetState(), FolderLock::State::Held);
}

TEST(FolderLockTest, FolderThatCannotBeMadeFailsWithoutAnswerAboutOtherCopies)
{
    TempFolder folder;
    // A plain file stands where a parent folder is needed, so data cannot be created below it.
    std::ofstream(folder.Path() / "file") << "in the way";
    FolderLock lock = FolderLock::Take(folder.Path() / "file" / "data");
    EXPECT_EQ(lock.GetState(), FolderLock::State::Failed);
    EXPECT_NE(lock.Problem().find("cannot create the folder"), std::string::npos) << lock.Problem();
}

// A lock file the game may read but not write (a read-only disk, a folder it may no
// longer write) still takes the lock and still turns a second holder away. As root, the
// locking is done by another user.
TEST(FolderLockTest, ALockFileThatCannotBeWrittenStillLocks)
{
    TempFolder folder;
    auto data = folder.Path() / "data";
    {
        // Creates the folder and its lock file, then lets go at the end of the block, before the
        // permissions are taken away.
        FolderLock made = FolderLock::Take(data);
    }
    using std::filesystem::perms;
    // The other user has to pass through this folder to reach data.
    std::filesystem::permissions(folder.Path(), perms(0755));
    std::filesystem::permissions(data / FolderLock::FileName, perms(0444));
    std::filesystem::permissions(data, perms(0555));
    std::string answer = vistrel::testing::RunAsAnotherUser([&] {
        FolderLock first = FolderLock::Take(data);
        if (first.GetState() != FolderLock::State::Held)
            return "not held: " + first.Problem();
        FolderLock second = FolderLock::Take(data);
        return std::string(second.GetState() == FolderLock::State::HeldElsewhere
                ? "held, a second refused"
                : "held, a second not refused");
    });
    // Entries cannot be removed from a folder without write permission, so it is given back before
    // the temporary folder goes.
    std::filesystem::permissions(data, perms(0755));
    EXPECT_EQ(answer, "held, a second refused");
}
