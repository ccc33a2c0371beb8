#pragma once
// The glowing spark that flies from a found difference to its tick along a curved path,
// shedding a trail of fading sparkles, and goes back to its pool a second after landing.

#include "engine/core/Color.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Vector3.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/tween/BezierPath.h"

#include <functional>
#include <vector>

namespace vistrel {

class Image;
class PathFollower;

// A small trail of sparkles left behind a moving node: each lives a short while,
// shrinking and fading where it was dropped.
class SparkleTrail final : public Component {
public:
    SparkleTrail(Node& node, Node& layer, const Sprite& sprite, Color color, int count = 14);

    float lifetime = 0.45f;
    float spawnInterval = 0.03f;
    float size = 46;

    void Play();
    void Stop();
    bool Playing() const { return _playing; }

protected:
    void OnUpdate() override;

private:
    struct Sparkle {
        Node* node = nullptr;
        Image* image = nullptr;
        float age = 0;
    };
    Node& _layer;
    std::vector<Sparkle> _sparkles;
    size_t _next = 0;
    float _sinceSpawn = 0;
    bool _playing = false;
    Color _color;
};

class MarkerAnimation final : public Component {
public:
    MarkerAnimation(Node& node, PathFollower& pathFollower, SparkleTrail& particles);

    // The path's control points, relative to the start and end anchors (world units).
    Vector3 startControlOffset{-1.6f, 0.4f, 0};
    Vector3 endControlOffset{0.8f, 2.2f, 0};
    double returnDelay = 1;
    // Gives the node back to the pool it came from.
    std::function<void(MarkerAnimation&)> giveBack;

    void Play(Vector3 start, Vector3 end, std::function<void()> onEnd);
    const BezierPath& Path() const { return _path; }

private:
    BezierPath _path;
    PathFollower& _pathFollower;
    SparkleTrail& _particles;
    ScheduleHandle _return;
};

} // namespace vistrel
