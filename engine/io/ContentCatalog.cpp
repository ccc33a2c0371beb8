/*
 * Turns a content folder or a JSON text into a map from address to entry, and back into JSON.
 * Parse sorts what it reads into usable entries and refused ones with a reason, while Build walks
 * a folder and stops at the first file it cannot take. Write chains Build, ToJson and the atomic
 * file write. Parse and Build share the same path check, and the hash check accepts exactly the
 * form Sha256Hex produces, so a built catalog can be parsed again.
 */
#include "engine/io/ContentCatalog.h"

#include "engine/codec/JsonParse.h"
#include "engine/io/ContentFiles.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <system_error>
#include <vector>

namespace vistrel {

namespace {

bool IsHexHash(std::string_view hash)
{
    // SHA-256 gives 32 bytes, hence 64 digits. Uppercase is refused, so equal hashes are also
    // equal as text.
    return hash.size() == 64 && std::all_of(hash.begin(), hash.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

// The entry, or the reason it cannot be used.
Result<ContentEntry> ReadEntry(const nlohmann::json& value)
{
    if (!value.is_object())
        return Error{"the entry is not an object"};
    auto file = value.find("file");
    auto size = value.find("size");
    auto hash = value.find("hash");
    // The end test comes first in each of these checks, because an iterator at the end must not be
    // dereferenced.
    if (file == value.end() || !file->is_string())
        return Error{"\"file\" is missing or not a text"};
    // The parser stores 412 as unsigned but -1 as signed and 412.0 as a float, so the last two are
    // refused instead of being converted.
    if (size == value.end() || !size->is_number_unsigned())
        return Error{"\"size\" is missing or not a whole number of bytes"};
    if (hash == value.end() || !hash->is_string())
        return Error{"\"hash\" is missing or not a text"};
    ContentEntry entry{
        file->get<std::string>(), size->get<std::uint64_t>(), hash->get<std::string>()};
    if (!IsSafeContentPath(entry.file))
        return Error{
            "the file \"" + entry.file + "\" is not a plain path inside the content folder"};
    if (!IsHexHash(entry.hash))
        return Error{"\"hash\" is not a SHA-256 in lowercase hex"};
    return entry;
}

} // namespace

bool IsSafeContentPath(std::string_view path)
{
    if (path.empty())
        return false;
    size_t start = 0;
    // With <= a trailing slash is caught: for "a/" the second round starts at 2, the size, and
    // finds an empty segment. A leading or doubled slash gives an empty segment too. After the
    // last segment start is size + 1, which ends the loop.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        for (char c : segment) {
            bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
                || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
            if (!allowed)
                return false;
        }
        start = end + 1;
    }
    return true;
}

std::string Sha256Hex(std::span<const std::uint8_t> bytes)
{
    // The buffer fits the largest digest OpenSSL has; length tells how many of its bytes the hash
    // filled.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0x9f becomes "9f".
        hex += Digits[digest[i] >> 4];
        hex += Digits[digest[i] & 0x0f];
    }
    return hex;
}

std::string ContentCatalog::AddressOf(std::string_view file)
{
    constexpr std::string_view Picture = ".png";
    // A file named just ".png" has no stem to name a sprite, so it keeps its path as its address.
    if (file.size() <= Picture.size() || !file.ends_with(Picture))
        return std::string(file);
    size_t slash = file.rfind('/');
    size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::string_view folder = file.substr(0, nameStart);
    // For "Levels/1/mix_2.png" the name starts at 9 and the stem has 18 - 4 - 9 = 5 characters,
    // "mix_2". The suffix holds no slash, so the subtraction cannot go below zero.
    std::string_view stem = file.substr(nameStart, file.size() - Picture.size() - nameStart);
    if (stem.empty())
        return std::string(file);
    return std::string(folder) + "atlas.spriteatlas[" + std::string(stem) + "]";
}

void ContentCatalog::Add(std::string address, ContentEntry entry)
{
    // Keeps an address out of both maps at once. It must run before the next line moves the
    // address away.
    _refused.erase(address);
    _entries.insert_or_assign(std::move(address), std::move(entry));
}

Result<ContentCatalog> ContentCatalog::Parse(std::string_view json)
{
    Result<nlohmann::json> parsed = ParseJson(json);
    if (!parsed)
        return Error{"the content catalog is not valid JSON (" + parsed.ErrorMessage() + ")"};
    const nlohmann::json& root = *parsed;
    if (!root.is_object())
        return Error{"the content catalog is not a JSON object"};
    ContentCatalog catalog;
    for (const auto& [address, value] : root.items()) {
        // One bad entry costs only its own address; the loop goes on with the rest.
        auto entry = ReadEntry(value);
        if (entry)
            catalog._entries.emplace(address, std::move(*entry));
        else
            catalog._refused.emplace(address, entry.ErrorMessage());
    }
    return catalog;
}

Result<ContentCatalog> ContentCatalog::Build(const std::filesystem::path& folder)
{
    std::error_code error;
    std::vector<std::string> files;
    std::filesystem::recursive_directory_iterator walk(folder, error);
    if (error)
        return Error{"cannot list " + folder.string() + ": " + error.message()};
    for (auto end = std::filesystem::recursive_directory_iterator(); walk != end;
         walk.increment(error)) {
        if (error)
            return Error{"cannot list " + folder.string() + ": " + error.message()};
        if (!walk->is_regular_file(error))
            continue;
        std::string relative = walk->path().lexically_relative(folder).generic_string();
        // The catalog does not list itself, nor a copy of it left by an interrupted write.
        if (relative.starts_with(FileName))
            continue;
        if (!IsSafeContentPath(relative))
            return Error{"\"" + relative + "\" in " + folder.string()
                + " is not a plain content path (letters, digits, '.', '_', '-', '/')"};
        files.push_back(std::move(relative));
    }
    // Directory order is unspecified; sorting makes the reading order, and so the first failure
    // reported, the same on each run.
    std::sort(files.begin(), files.end());

    ContentCatalog catalog;
    for (const std::string& file : files) {
        auto bytes = ContentFiles::Read(folder / file);
        if (!bytes)
            return Error{bytes.ErrorMessage()};
        std::string address = AddressOf(file);
        // Without this test emplace would silently keep the first file and drop the second.
        if (catalog._entries.contains(address))
            return Error{"two files in " + folder.string() + " share the address " + address};
        catalog._entries.emplace(std::move(address),
            ContentEntry{file, static_cast<std::uint64_t>(bytes->size()), Sha256Hex(*bytes)});
    }
    return catalog;
}

Result<void> ContentCatalog::Write(const std::filesystem::path& folder)
{
    // A failed build returns before anything is written, so an existing catalog file stays as it
    // was.
    auto catalog = Build(folder);
    if (!catalog)
        return Error{catalog.ErrorMessage()};
    std::string json = catalog->ToJson();
    return ContentFiles::WriteAtomically(
        folder / FileName, {reinterpret_cast<const std::uint8_t*>(json.data()), json.size()});
}

std::string ContentCatalog::ToJson() const
{
    // Keeps insertion order, which here is the map's address order, so equal entries give equal
    // text. Refused entries are not written.
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    for (const auto& [address, entry] : _entries)
        root[address] = {{"file", entry.file}, {"size", entry.size}, {"hash", entry.hash}};
    return root.dump(2) + "\n";
}

const ContentEntry* ContentCatalog::Find(std::string_view address) const
{
    // The map's std::less<> allows a lookup by string_view without building a string.
    auto found = _entries.find(address);
    return found == _entries.end() ? nullptr : &found->second;
}

const std::string* ContentCatalog::Refused(std::string_view address) const
{
    // The returned pointer dangles once Add is called for the same address, since that erases the
    // reason.
    auto found = _refused.find(address);
    return found == _refused.end() ? nullptr : &found->second;
}

} // namespace vistrel
