#include "framework/variables/IntVariable.h"
#include "framework/inventory/Obscured_IntVariable.h"
#include "framework/variables/Dispatcher.h"

#include "StorageTestSupport.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace vistrel;

namespace {

struct Loaded {
    int32_t value;
    bool dirty;
    std::string saved;
};

// Both kinds of stored integer: the plain one and the obscured one stocks build on.
struct Kind {
    const char* name;
    std::function<Loaded(Dispatcher&, std::optional<IntRange>, const std::string& text)> load;
};

template <typename Variable>
Loaded Load(Dispatcher& dispatcher, std::optional<IntRange> range, const std::string& text)
{
    Variable variable(dispatcher, "PlayerData_Count", 3);
    variable.validRange = range;
    variable.OnEnable();
    EXPECT_TRUE(variable.Serialized_Load(text));
    bool dirty = variable.IsDirty();
    return {variable.Value(), dirty, variable.Serialized_Save()};
}

const Kind Kinds[] = {
    {"IntVariable", Load<IntVariable>},
    {"Obscured_IntVariable", Load<Obscured_IntVariable>},
};

} // namespace

// A damaged or edited save must not hand the game a level past what its arithmetic
// holds or a negative stock: with a range, what is stored outside it loads clamped,
// says so with the key, and is saved repaired.
TEST(IntVariableTest, StoredValuesOutsideTheValidRangeLoadClampedAndAreSavedRepaired)
{
    struct Case {
        const char* stored;
        std::optional<IntRange> range;
        int32_t value;
        bool warned;
    };
    const Case cases[] = {
        {"-100", IntRange{0, 100'000}, 0, true},
        {"2147483647", IntRange{1, 10'000'000}, 10'000'000, true},
        {"-2147483648", IntRange{1, 10'000'000}, 1, true},
        {"100001", IntRange{0, 100'000}, 100'000, true},
        {"100000", IntRange{0, 100'000}, 100'000, false},
        {"0", IntRange{0, 100'000}, 0, false},
        {"42", IntRange{1, 10'000'000}, 42, false},
        // Unreadable text reads as 0, which is then brought into the range too.
        {"junk", IntRange{1, 10'000'000}, 1, true},
        // Without a range every value loads as it was stored.
        {"-100", std::nullopt, -100, false},
        {"2147483647", std::nullopt, 2147483647, false},
    };
    vistrel::testing::FrameStepper frames;
    Dispatcher dispatcher{frames.scheduler};
    for (const Kind& kind : Kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + " stored " + c.stored);
            vistrel::testing::LogCatcher log;
            Loaded loaded = kind.load(dispatcher, c.range, c.stored);
            EXPECT_EQ(loaded.value, c.value);
            EXPECT_EQ(log.Has("PlayerData_Count: the stored value"), c.warned)
                << ::testing::PrintToString(log.lines);
            // Clamped: dirty, and the next save writes the value it holds.
            EXPECT_EQ(loaded.dirty, c.warned);
            if (c.warned) {
                EXPECT_EQ(loaded.saved, std::to_string(c.value));
            }
        }
    }
}
