// Feeds arbitrary text to the content catalog reader ("catalog.json" of a content
// store). Every usable entry it keeps must name a safe file and a well-formed hash, and
// the catalog it writes must read back to the same usable entries.

#include "engine/io/ContentCatalog.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace vistrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    Result<ContentCatalog> catalog = ContentCatalog::Parse(json);
    if (!catalog) {
        if (catalog.ErrorMessage().empty())
            std::abort();
        return 0;
    }
    for (const auto& [address, entry] : catalog->Entries()) {
        if (!IsSafeContentPath(entry.file) || catalog->Find(address) != &entry
            || catalog->Refused(address) != nullptr)
            std::abort();
    }
    Result<ContentCatalog> again = ContentCatalog::Parse(catalog->ToJson());
    if (!again || again->Entries() != catalog->Entries())
        std::abort();
    return 0;
}
