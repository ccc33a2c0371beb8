// Feeds arbitrary text to the JSON record reader, for a record with a field of every
// supported kind. A text it accepts must write back to JSON that reads again, and that
// second reading must write exactly the same text: the writer always produces what the
// reader takes, and nothing changes on the second pass.

#include "engine/codec/JsonRecord.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace vistrel;

namespace {

enum class Kind : int16_t { None = 0, Some = 3 };

struct Leaf {
    int id = 0;
    std::string title;
    std::vector<float> weights;
    VISTREL_JSON_FIELDS(id, title, weights)
};

struct FuzzRecord {
    int32_t count = 7;
    int64_t big = 0;
    uint8_t small = 0;
    uint64_t huge = 0;
    float ratio = 0.5f;
    double precise = 0;
    bool flag = false;
    std::string name;
    Kind kind = Kind::None;
    Vector2 size;
    Leaf leaf;
    std::vector<int> numbers;
    std::vector<std::string> texts;
    std::vector<bool> flags;
    std::vector<Vector2> points;
    std::vector<Leaf> leaves;
    std::vector<std::vector<double>> grid;
    VISTREL_JSON_FIELDS(count, big, small, huge, ratio, precise, flag, name, kind, size, leaf,
        numbers, texts, flags, points, leaves, grid)
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Result<std::optional<FuzzRecord>> read = FromJson<FuzzRecord>(text);
    if (!read) {
        if (read.ErrorMessage().empty()) {
            std::abort();
        }
        return 0;
    }
    if (!read->has_value()) {
        return 0;
    }
    const std::string written = ToJson(**read);
    Result<std::optional<FuzzRecord>> again = FromJson<FuzzRecord>(written);
    if (!again || !again->has_value() || ToJson(**again) != written) {
        std::abort();
    }
    return 0;
}
