/*
 * Flies a spark along a curve to its tick while a trail drops sparkles behind it. Play shapes the
 * path and hands it to the follower, whose arrival runs the caller's action, stops the trail and
 * starts the timer that returns the spark to its pool.
 */
#include "game/gameplay/MarkerAnimation.h"

#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/gameplay/PathFollower.h"

#include <algorithm>

namespace vistrel {

// Creates all sparkles up front, hidden, as children of the layer and not of the moving node, so
// each stays where it was dropped.
SparkleTrail::SparkleTrail(Node& node, Node& layer, const Sprite& sprite, Color color, int count)
    : Component(node)
    , _layer(layer)
    , _color(color)
{
    for (int i = 0; i < count; ++i) {
        Node& sparkle = layer.CreateChild("Sparkle");
        Image& image = sparkle.AddComponent<Image>(sprite, color);
        image.SetRaycastTarget(false);
        sparkle.SetActive(false);
        _sparkles.push_back({&sparkle, &image, 0});
    }
}

void SparkleTrail::Play()
{
    _playing = true;
    // A full interval is credited at the start, so the first update drops a sparkle without
    // waiting.
    _sinceSpawn = spawnInterval;
}

void SparkleTrail::Stop()
{
    // Only ends the dropping; sparkles already out keep fading in OnUpdate.
    _playing = false;
}

void SparkleTrail::OnUpdate()
{
    float delta = static_cast<float>(GetScene().GetScheduler().GetClock().FrameDelta());
    for (Sparkle& sparkle : _sparkles) {
        if (!sparkle.node->ActiveSelf())
            continue;
        sparkle.age += delta;
        // Serves as both scale and alpha: at age 0.15 of 0.45 it is about 0.67.
        float left = 1 - sparkle.age / lifetime;
        if (left <= 0) {
            sparkle.node->SetActive(false);
            continue;
        }
        sparkle.node->Transform().SetLocalScale(left);
        sparkle.image->SetColor(_color.WithAlpha(left));
    }
    if (!_playing || _sparkles.empty())
        return;
    _sinceSpawn += delta;
    if (_sinceSpawn < spawnInterval)
        return;
    _sinceSpawn = 0;
    Sparkle& sparkle = _sparkles[_next];
    // Sparkles are reused in a ring. With 14 of them at 0.03 seconds, one comes round after 0.42
    // seconds at the earliest, when it has nearly faded.
    _next = (_next + 1) % _sparkles.size();
    sparkle.age = 0;
    sparkle.node->SetActive(true);
    sparkle.node->Transform().SetSize({size, size});
    sparkle.node->Transform().SetWorldPosition(Transform().WorldPosition());
    sparkle.node->Transform().SetLocalScale(1);
    sparkle.image->SetColor(_color);
}

MarkerAnimation::MarkerAnimation(Node& node, PathFollower& pathFollower, SparkleTrail& particles)
    : Component(node)
    , _pathFollower(pathFollower)
    , _particles(particles)
{
}

void MarkerAnimation::Play(Vector3 start, Vector3 end, std::function<void()> onEnd)
{
    // A return still pending from the last flight would give the spark back in the middle of this
    // one.
    _return = {};
    start.z = 0;
    end.z = 0;
    Transform().SetWorldPosition({start.x, start.y});
    _particles.Play();
    _path.SetPoint(BezierPath::StartAnchor, start);
    _path.SetPoint(BezierPath::StartControl, start + startControlOffset);
    _path.SetPoint(BezierPath::EndControl, end + endControlOffset);
    _path.SetPoint(BezierPath::EndAnchor, end);
    _path.Rebuild();
    // The follower keeps a pointer to the path, which is why the path is a member and not a local.
    _pathFollower.Follow(_path, [this, onEnd = std::move(onEnd)] {
        if (onEnd)
            onEnd();
        _particles.Stop();
        _return = GetScene().GetScheduler().After(returnDelay, [this] {
            if (giveBack)
                giveBack(*this);
        });
    });
}

} // namespace vistrel
