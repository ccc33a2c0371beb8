// Reading files the program is handed from outside: a regular file comes back whole, and
// everything else is refused at once with the path in the error, never waited on (a
// FIFO nobody writes to) nor read without end (/dev/zero, a file over the cap).

#include "engine/io/RegularFile.h"

#include "TempFolder.h"
#include "support/TestFifo.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vistrel {
// Names instead of numbers in failure messages.
void PrintTo(FileProblem problem, std::ostream* out)
{
    const char* names[] = {"None", "Missing", "NotRegular", "TooLarge", "Unreadable"};
    *out << names[static_cast<int>(problem)];
}
} // namespace vistrel

using namespace vistrel;
using vistrel::testing::TestFifo;

namespace {

constexpr std::uint64_t Cap = 64 * 1024;

} // namespace

TEST(RegularFileTest, ReadsARegularFileWithinTheCapAndRefusesEverythingElseAtOnce)
{
    TempFolder folder;
    const std::filesystem::path root = folder.Path();
    std::ofstream(root / "small.txt", std::ios::binary) << "tap 1 2\n";
    std::ofstream(root / "empty.txt", std::ios::binary);
    std::ofstream(root / "at-cap.bin", std::ios::binary) << std::string(Cap, 'x');
    // Sparse: a hundred gigabytes that take no room on the disk.
    std::ofstream(root / "huge.bin").close();
    std::filesystem::resize_file(root / "huge.bin", 100ull * 1024 * 1024 * 1024);
    std::filesystem::create_directory(root / "folder");
    std::filesystem::create_symlink(root / "small.txt", root / "link.txt");
    TestFifo fifo(root / "fifo");

    struct Case {
        std::filesystem::path path;
        FileProblem problem;
        size_t size;
        const char* said;
    };
    const Case cases[] = {
        {root / "small.txt", FileProblem::None, 8, ""},
        {root / "empty.txt", FileProblem::None, 0, ""},
        {root / "at-cap.bin", FileProblem::None, Cap, ""},
        {root / "link.txt", FileProblem::None, 8, ""},
        {root / "missing.txt", FileProblem::Missing, 0, "does not exist"},
        {root / "small.txt" / "below", FileProblem::Missing, 0, "does not exist"},
        {fifo.Path(), FileProblem::NotRegular, 0, "is not a regular file (a FIFO)"},
        {"/dev/zero", FileProblem::NotRegular, 0, "is not a regular file (a character device)"},
        {root / "folder", FileProblem::NotRegular, 0, "is not a regular file (a folder)"},
        {root / "huge.bin", FileProblem::TooLarge, 0, "is larger than the limit of 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        FileBytes read = RegularFile::Read(c.path, Cap);
        EXPECT_EQ(read.problem, c.problem);
        EXPECT_EQ(read.bytes.size(), c.size);
        EXPECT_EQ(read.error.empty(), c.problem == FileProblem::None) << read.error;
        if (c.problem != FileProblem::None) {
            EXPECT_NE(read.error.find(c.path.string()), std::string::npos) << read.error;
            EXPECT_NE(read.error.find(c.said), std::string::npos) << read.error;
        }
        // The check alone says the same, without reading.
        FileBytes checked = RegularFile::Check(c.path, Cap);
        EXPECT_EQ(checked.problem, c.problem);
        EXPECT_EQ(checked.error, read.error);
        EXPECT_TRUE(checked.bytes.empty());
    }
    EXPECT_EQ(*RegularFile::ReadText(root / "small.txt", Cap), "tap 1 2\n");
    EXPECT_FALSE(fifo.HadToRelease()) << "a read waited on the FIFO";
}

TEST(RegularFileTest, OutputMayGoToAFileADeviceOrAFifoThatIsReadButNotIntoAnUnreadFifo)
{
    TempFolder folder;
    std::ofstream(folder.Path() / "old.log") << "x";
    TestFifo fifo(folder.Path() / "fifo");
    EXPECT_TRUE(RegularFile::CheckWritable(folder.Path() / "new.log"));
    EXPECT_TRUE(RegularFile::CheckWritable(folder.Path() / "old.log"));
    EXPECT_TRUE(RegularFile::CheckWritable("/dev/null"));
    struct Case {
        std::filesystem::path path;
        const char* said;
    };
    for (const Case& c : {Case{fifo.Path(), "is a FIFO that nothing reads"},
             Case{folder.Path(), "is a folder, not a file to write to"}}) {
        Result<void> checked = RegularFile::CheckWritable(c.path);
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.ErrorMessage().find(c.path.string() + " " + c.said), 0u)
            << checked.ErrorMessage();
    }
    // Once something reads it, the FIFO takes output as a pipe does.
    const int reader = open(fifo.Path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(RegularFile::CheckWritable(fifo.Path()));
    close(reader);
    EXPECT_FALSE(fifo.HadToRelease()) << "a check waited on the FIFO";
}
