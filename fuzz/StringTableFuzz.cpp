// Feeds arbitrary text to the string table reader (assets/localization/<code>.json, read
// at every start), from a file as the game reads it. A table it accepts must write back
// to a file that reads as the same table; a refused one must name its file.

#include "framework/localization/StringTables.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

using namespace vistrel;

namespace {

struct Folder {
    Folder()
    {
        char name[] = "/tmp/vistrel-table-fuzz-XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        root = name;
    }
    ~Folder() { std::filesystem::remove_all(root); }

    void Write(std::string_view text) const
    {
        std::ofstream file(Table(), std::ios::binary | std::ios::trunc);
        file.write(text.data(), std::streamsize(text.size()));
    }
    std::filesystem::path Table() const { return root / "xx.json"; }

    std::filesystem::path root;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Folder folder;
    folder.Write(std::string_view(reinterpret_cast<const char*>(data), size));
    Result<StringTable> table = ReadStringTable(folder.Table());
    if (!table) {
        if (!table.ErrorMessage().starts_with(folder.Table().string() + ": "))
            std::abort();
        return 0;
    }
    nlohmann::json written = nlohmann::json::object();
    for (const auto& [key, text] : *table)
        written[key] = text;
    folder.Write(written.dump());
    Result<StringTable> again = ReadStringTable(folder.Table());
    if (!again || *again != *table)
        std::abort();
    return 0;
}
