#pragma once
// Files and texts for the store's tests: whole files read and written as bytes, and
// random contents that are the same for the same seed, prints of a folder's files, and
// SQL run on a store file behind its back.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>

namespace vistrel {

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string RandomBytes(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// Text of the given size mixing one- to four-byte UTF-8 characters, quotes and line
// breaks, and no NUL.
inline std::string RandomText(size_t size, unsigned seed)
{
    static const std::string_view pieces[] = {"a", "Z", "7", " ", "\"", "'", "\\", "\n", "\t", "é",
        "ß", "Ω", "ж", "日", "本", "€", "🙂", "🎉", "{", "}", ";", "%", "\x01", "\x7f"};
    std::mt19937 random(seed);
    std::string text;
    text.reserve(size + 4);
    while (text.size() < size)
        text += pieces[random() % std::size(pieces)];
    return text;
}

// Every file in `folder` whose name starts with `prefix`, with its size and a hash of its
// bytes: two prints are equal when no such file came, went or changed.
inline std::map<std::string, std::string> FilePrints(
    const std::filesystem::path& folder, std::string_view prefix = {})
{
    std::map<std::string, std::string> prints;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix))
            continue;
        std::string bytes = entry.is_regular_file() ? ReadBytes(entry.path()) : "(not a file)";
        prints[name] = std::to_string(bytes.size()) + " bytes, hash "
            + std::to_string(std::hash<std::string>{}(bytes));
    }
    return prints;
}

inline void RunSql(const std::filesystem::path& path, const char* sql)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> database(raw, &sqlite3_close);
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
}

} // namespace vistrel
