#pragma once
// Files and texts for the store's tests: whole files read and written as bytes, and
// random contents that are the same for the same seed, and SQL run on a store file
// behind its back.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

inline void RunSql(const std::filesystem::path& path, const char* sql)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> database(raw, &sqlite3_close);
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
}

} // namespace vistrel
