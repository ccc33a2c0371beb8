/*
 * Checks how an object pool behaves when it cannot make copies, and that such a refusal does no
 * lasting harm. A refused request throws and writes one error line, so the fixture diverts the
 * platform log into a vector for the length of a test. A counting factory shows whether any copy
 * was made on the way.
 */
#include "framework/ui/ObjectPool.h"

#include "engine/platform/PlatformLog.h"
#include "engine/scene/Scene.h"

#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vistrel;

namespace {

// A scene to make copies in, and what the UI channel writes.
class ObjectPoolTest : public ::testing::Test {
protected:
    ObjectPoolTest()
        : scene(frames.scheduler)
        , root(scene.CreateRoot("Root"))
    {
        LogUtils::ResetChannels();
        UILogger::SetLogLevel(LogLevel::Error);
        // The writer captures the fixture, so the old writer is kept and put back in the
        // destructor before the fixture is gone.
        _previous = PlatformLog::SetWriter(
            [this](LogSeverity, std::string_view line) { log.emplace_back(line); });
        log.clear();
    }
    ~ObjectPoolTest() override
    {
        PlatformLog::SetWriter(std::move(_previous));
        LogUtils::ResetChannels();
    }
    ObjectPool<Node>::Factory Counting()
    {
        // The count is read before it is raised, so the first copy is Copy0, and after five copies
        // made is 5.
        return [this](Node& parent) -> Node& {
            return parent.CreateChild("Copy" + std::to_string(made++));
        };
    }

    vistrel::testing::FrameStepper frames;
    Scene scene;
    Node& root;
    int made = 0;
    std::vector<std::string> log;

private:
    PlatformLog::Writer _previous;
};

} // namespace

TEST_F(ObjectPoolTest, APoolWithNowhereToMakeCopiesRefusesWithAnErrorLine)
{
    struct Case {
        std::string title;
        bool withFactory;
        // Prepares the pool; the test's root is there to build under.
        std::function<void(ObjectPool<Node>&, Node& root, Scene&)> prepare;
        std::string logged;
    };
    const Case cases[] = {
        {"asked before Initialize", true, [](ObjectPool<Node>&, Node&, Scene&) {},
            "before Initialize"},
        {"its parent was freed with its screen", true,
            [](ObjectPool<Node>& pool, Node& root, Scene& scene) {
                Node& idle = root.CreateChild("Idle");
                // An initial size of 0 is enough to give the pool its parent, which is then
                // destroyed and freed at the end of the frame. The pool has to notice this and not
                // build under a dead node.
                pool.Initialize(0, idle);
                idle.Destroy();
                scene.EndOfFrame();
            },
            "parent node is gone"},
        {"no template", false,
            [](ObjectPool<Node>& pool, Node& root, Scene&) {
                pool.Initialize(3, root.CreateChild("Idle"));
            },
            "no template"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        log.clear();
        made = 0;
        ObjectPool<Node> pool(c.withFactory ? Counting() : ObjectPool<Node>::Factory{}, 5);
        c.prepare(pool, root, scene);
        EXPECT_THROW(pool.GetObject(), std::logic_error);
        EXPECT_EQ(made, 0);
        EXPECT_EQ(pool.IdleCount(), 0u);
        // The log was cleared before the pool was prepared, so this single line covers Initialize
        // and GetObject together.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_TRUE(log[0].starts_with("[UI] ")) << log[0];
        EXPECT_NE(log[0].find(c.logged), std::string::npos) << log[0];
    }
}

TEST_F(ObjectPoolTest, APoolRefusedBeforeInitializeServesOnceInitialized)
{
    ObjectPool<Node> pool(Counting(), 5);
    EXPECT_THROW(pool.GetObject(), std::logic_error);
    Node& idle = root.CreateChild("Idle");
    pool.Initialize(0, idle);
    Node& first = pool.GetObject();
    // One request made a whole batch of five, the size given to the constructor. The first copy is
    // handed out active but still under the idle node; moving it is up to the caller.
    EXPECT_EQ(made, 5);
    EXPECT_EQ(first.Name(), "Copy0");
    EXPECT_EQ(first.Parent(), &idle);
    EXPECT_TRUE(first.ActiveSelf());
}
