/*
 * Checks how content paths become catalog addresses and how a catalog is built, written out and
 * parsed. The folder tests write files through a ContentFixture in a fresh TempFolder, then
 * compare the catalog's entries with what is on disk. Parsing keeps usable entries and records a
 * reason for the refused ones, while building fails outright on a bad name. The last test runs the
 * CMake script and the engine's builder on one folder, so a change to the format has to be made in
 * both.
 */
#include "engine/io/ContentCatalog.h"

#include "TempFolder.h"
#include "engine/io/ContentFiles.h"
#include "support/ContentFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace vistrel;
using vistrel::testing::ContentFixture;

namespace {

std::string FileText(const std::filesystem::path& path)
{
    // A file that cannot be read gives an empty string, which Parse refuses, so a missing catalog
    // shows up as a failed parse in the caller.
    auto bytes = ContentFiles::Read(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// SHA-256 of the three bytes "abc" in lowercase hex; a file with that content must be listed with
// size 3 and this hash.
const std::string AbcHash = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

} // namespace

TEST(ContentCatalogTest, Sha256IsTheStandardDigest)
{
    EXPECT_EQ(Sha256Hex(ContentFixture::Bytes("abc")), AbcHash);
    EXPECT_EQ(Sha256Hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(ContentCatalogTest, OnlyPlainRelativePathsAreSafe)
{
    struct Case {
        const char* path;
        bool safe;
    };
    // One bad part fails the whole path: an empty, "." or ".." segment, a leading or trailing
    // slash, or a character such as a space. The percent row is refused although it holds no
    // literal dot segment.
    const Case cases[] = {
        {"Levels/1/data.json", true},
        {"Levels/12/mix_3.png", true},
        {"a-b_c.d", true},
        {"", false},
        {"../secret.txt", false},
        {"Levels/../../etc/passwd", false},
        {"Levels/./1/data.json", false},
        {"/etc/passwd", false},
        {"Levels//1", false},
        {"Levels/1/", false},
        {"Levels\\..\\x", false},
        {"https://elsewhere.example/x.png", false},
        {"%2e%2e/secret", false},
        {"Levels/1/data.json?x=1", false},
        {"Levels/1/a b.png", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSafeContentPath(c.path), c.safe) << c.path;
}

TEST(ContentCatalogTest, PicturesAreSpritesOfTheirFoldersAtlas)
{
    EXPECT_EQ(ContentCatalog::AddressOf("Levels/7/base.png"), "Levels/7/atlas.spriteatlas[base]");
    EXPECT_EQ(
        ContentCatalog::AddressOf("Levels/7/mix_12.png"), "Levels/7/atlas.spriteatlas[mix_12]");
    // A picture at the top has no folder, so its address starts with the atlas name and no slash.
    EXPECT_EQ(ContentCatalog::AddressOf("icon.png"), "atlas.spriteatlas[icon]");
    EXPECT_EQ(ContentCatalog::AddressOf("Levels/7/data.json"), "Levels/7/data.json");
}

TEST(ContentCatalogTest, ABuiltCatalogListsEveryLevelFileWithItsSizeAndHash)
{
    TempFolder folder;
    ContentFixture content(folder.Path());
    content.WriteLevel(1, 2);
    content.WriteFile("Levels/10/data.json", "abc");
    content.WriteCatalog();

    auto catalog = ContentCatalog::Parse(FileText(folder.Path() / "catalog.json"));
    ASSERT_TRUE(catalog.Ok()) << catalog.ErrorMessage();
    std::vector<std::string> addresses;
    // Entries come in byte order of address: "/" sorts before "0", so all of level 1 precedes
    // level 10. The catalog file itself is not among them.
    for (const auto& [address, entry] : catalog->Entries())
        addresses.push_back(address);
    EXPECT_EQ(addresses,
        (std::vector<std::string>{"Levels/1/atlas.spriteatlas[base]",
            "Levels/1/atlas.spriteatlas[mix_1]", "Levels/1/atlas.spriteatlas[mix_2]",
            "Levels/1/data.json", "Levels/10/data.json"}));
    EXPECT_EQ(
        *catalog->Find("Levels/10/data.json"), (ContentEntry{"Levels/10/data.json", 3, AbcHash}));
    const ContentEntry* base = catalog->Find("Levels/1/atlas.spriteatlas[base]");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->file, "Levels/1/base.png");
    auto bytes = ContentFiles::Read(folder.Path() / base->file);
    ASSERT_TRUE(bytes.Ok());
    EXPECT_EQ(base->size, bytes->size());
    EXPECT_EQ(base->hash, Sha256Hex(*bytes));
}

TEST(ContentCatalogTest, BuildingRefusesFileNamesThatAreNotPlainPaths)
{
    TempFolder folder;
    ContentFixture content(folder.Path());
    content.WriteFile("Levels/1/base picture.png", "x");
    // One bad name fails the whole build and is named in the error, instead of being left out of
    // the catalog.
    auto catalog = ContentCatalog::Build(folder.Path());
    ASSERT_FALSE(catalog.Ok());
    EXPECT_NE(catalog.ErrorMessage().find("base picture.png"), std::string::npos);
}

TEST(ContentCatalogTest, EntriesThatCannotBeUsedAreRefusedWithTheirReasonAndTheRestKept)
{
    // A well-formed hash, as the good entry shows, so the entries that share it are refused for
    // their path or size.
    std::string hash(64, 'a');
    std::string json = R"({
        "good": {"file": "Levels/1/data.json", "size": 3, "hash": ")"
        + hash + R"("},
        "climbs": {"file": "../../etc/passwd", "size": 3, "hash": ")"
        + hash + R"("},
        "absolute": {"file": "/etc/passwd", "size": 3, "hash": ")"
        + hash + R"("},
        "no size": {"file": "a.txt", "hash": ")"
        + hash + R"("},
        "negative": {"file": "a.txt", "size": -1, "hash": ")"
        + hash + R"("},
        "short hash": {"file": "a.txt", "size": 1, "hash": "abc"},
        "not an object": 12
    })";
    auto catalog = ContentCatalog::Parse(json);
    ASSERT_TRUE(catalog.Ok()) << catalog.ErrorMessage();
    EXPECT_NE(catalog->Find("good"), nullptr);
    EXPECT_EQ(catalog->Entries().size(), 1u);
    for (const char* refused :
        {"climbs", "absolute", "no size", "negative", "short hash", "not an object"}) {
        EXPECT_EQ(catalog->Find(refused), nullptr) << refused;
        EXPECT_NE(catalog->Refused(refused), nullptr) << refused;
    }
    // The store passes this reason on: ContentStoreTest looks for the same words in its errors.
    EXPECT_NE(catalog->Refused("climbs")->find("inside the content folder"), std::string::npos);
}

TEST(ContentCatalogTest, ATextThatIsNotAJsonObjectIsAnError)
{
    // "[]" and the quoted word are valid JSON but not objects; the other texts are not valid JSON.
    for (const char* text : {"", "{", "[]", "\"catalog\"", "{\"a\": {\"file\": }"})
        EXPECT_FALSE(ContentCatalog::Parse(text).Ok()) << text;
}

TEST(ContentCatalogTest, ACatalogReadsBackFromItsJson)
{
    ContentCatalog catalog;
    catalog.Add("Levels/2/data.json", {"Levels/2/data.json", 3, AbcHash});
    catalog.Add("Levels/2/atlas.spriteatlas[base]", {"Levels/2/base.png", 9, std::string(64, 'f')});
    auto read = ContentCatalog::Parse(catalog.ToJson());
    ASSERT_TRUE(read.Ok()) << read.ErrorMessage();
    EXPECT_EQ(read->Entries(), catalog.Entries());
}

// The build writes the shipped catalog with a CMake script; the game may build one in
// code. Both must describe a folder the same way.
TEST(ContentCatalogTest, TheBuildScriptWritesTheSameCatalogAsTheEngine)
{
    TempFolder folder;
    ContentFixture content(folder.Path());
    content.WriteLevel(3, 3);
    content.WriteLevel(12, 1);
    content.WriteFile("Levels/readme.txt", "notes");

    // The paths are quoted for the shell, and -D stands before -P because CMake hands a script
    // only the variables defined ahead of it.
    std::string command = std::string("\"") + VISTREL_CMAKE_COMMAND + "\" -DCONTENT_DIR=\""
        + folder.Path().string() + "\" -P \"" + VISTREL_SOURCE_DIR
        + "/cmake/WriteContentCatalog.cmake\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto scripted = ContentCatalog::Parse(FileText(folder.Path() / "catalog.json"));
    ASSERT_TRUE(scripted.Ok()) << scripted.ErrorMessage();

    // By now the script's catalog.json lies in the folder too; the count below shows that it is
    // not listed.
    auto built = ContentCatalog::Build(folder.Path());
    ASSERT_TRUE(built.Ok()) << built.ErrorMessage();
    EXPECT_EQ(scripted->Entries(), built->Entries());
    // Level 3 has data.json, base.png and three mix pictures, so 5 files; level 12 with one mix
    // picture has 3; the readme makes 9.
    EXPECT_EQ(built->Entries().size(), 5u + 3u + 1u);
}
