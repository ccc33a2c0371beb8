#pragma once
// Content folders for tests: files and whole level folders (data.json, base.png,
// mix_<n>.png) laid out as the shipped levels are, plus the catalog over them. Small
// pictures, so tests stay fast; not the level generator.
//
//     ContentFixture content(folder.Path() / "content");
//     content.WriteLevel(3, 2);          // Levels/3/data.json, base.png, mix_1.png, mix_2.png
//     content.WriteCatalog();

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel::testing {

class ContentFixture {
public:
    explicit ContentFixture(std::filesystem::path folder);

    const std::filesystem::path& Folder() const { return _folder; }

    void WriteFile(std::string_view relative, const std::vector<std::uint8_t>& bytes) const;
    void WriteFile(std::string_view relative, std::string_view text) const;
    // A level with `differences` patches; its data names it "level-<asset>".
    void WriteLevel(int asset, int differences) const;
    // Builds and writes catalog.json over the folder; fails the test when it cannot.
    void WriteCatalog() const;

    static std::string LevelData(int asset, int differences);
    // A PNG of one colour.
    static std::vector<std::uint8_t> Picture(int width, int height, std::uint8_t shade);
    // A valid PNG of one bit per pixel, all black: a few kilobytes that decode to
    // width * height * 4 bytes of RGBA (8192 x 8192: 256 MB).
    static std::vector<std::uint8_t> PictureBomb(std::uint32_t width, std::uint32_t height);
    static std::vector<std::uint8_t> Bytes(std::string_view text);

private:
    std::filesystem::path _folder;
};

} // namespace vistrel::testing
