/*
 * Turns properties of a node's rectangle into tweens by pairing a getter with a setter and handing
 * both to the engine. Nearly all go through Bind; the punch calls the engine directly. Each tween
 * carries the node's target, which is how Kill and IsTweening find it. Setters for a single axis
 * read the other axes again on every call, so tweens of different axes can overlap.
 */
#include "engine/tween/NodeTweens.h"

namespace vistrel {

// Adapts accessors that take a rectangle to the engine's getter without arguments and setter with
// one value. T is deduced from the end value, so that argument decides the type of the tween and
// its handle. The lambdas capture the rectangle pointer and copies of the accessors, not this,
// because the view may be gone long before the tween ends.
template <Tweenable T, typename Get, typename Set>
PropertyTweenHandle<T> NodeTweens::Bind(Get get, Set set, T end, float duration)
{
    // The rectangle lives exactly as long as the node, which the target's token watches.
    RectTransform* rect = &_node.Transform();
    return _engine.To<T>(
        Target(), [rect, get] { return get(*rect); }, [rect, set](T value) { set(*rect, value); },
        end, duration);
}

PropertyTweenHandle<Vector2> NodeTweens::AnchoredPosition(Vector2 end, float duration)
{
    return Bind([](RectTransform& r) { return r.AnchoredPosition(); },
        [](RectTransform& r, Vector2 v) { r.SetAnchoredPosition(v); }, end, duration);
}

PropertyTweenHandle<float> NodeTweens::AnchoredX(float end, float duration)
{
    return Bind([](RectTransform& r) { return r.AnchoredPosition().x; },
        [](RectTransform& r, float x) {
            // Only the whole position can be set, so y is read afresh each time. A y kept from the
            // start of the tween would undo an AnchoredY tween running alongside.
            r.SetAnchoredPosition({x, r.AnchoredPosition().y});
        },
        end, duration);
}

PropertyTweenHandle<float> NodeTweens::AnchoredY(float end, float duration)
{
    return Bind([](RectTransform& r) { return r.AnchoredPosition().y; },
        [](RectTransform& r, float y) {
            r.SetAnchoredPosition({r.AnchoredPosition().x, y});
        },
        end, duration);
}

PropertyTweenHandle<Vector2> NodeTweens::LocalPosition(Vector2 end, float duration)
{
    return Bind([](RectTransform& r) { return r.LocalPosition(); },
        [](RectTransform& r, Vector2 v) { r.SetLocalPosition(v); }, end, duration);
}

PropertyTweenHandle<Vector2> NodeTweens::WorldPosition(Vector2 end, float duration)
{
    return Bind([](RectTransform& r) { return r.WorldPosition(); },
        [](RectTransform& r, Vector2 v) { r.SetWorldPosition(v); }, end, duration);
}

PropertyTweenHandle<Vector3> NodeTweens::Scale(float end, float duration)
{
    // Each axis runs from its own start value: a linear tween of (1, 2, 1) to 3 is at (2, 2.5, 2)
    // halfway. z is driven too, unlike in the Vector2 overload.
    return Bind([](RectTransform& r) { return r.LocalScale(); },
        [](RectTransform& r, Vector3 v) { r.SetLocalScale(v); }, Vector3(end, end, end), duration);
}

PropertyTweenHandle<Vector2> NodeTweens::Scale(Vector2 end, float duration)
{
    return Bind([](RectTransform& r) { return r.LocalScale().XY(); },
        [](RectTransform& r, Vector2 v) {
            // Passes the current z back, so a change made to it during the tween survives.
            r.SetLocalScale({v.x, v.y, r.LocalScale().z});
        },
        end, duration);
}

PropertyTweenHandle<float> NodeTweens::ScaleX(float end, float duration)
{
    return Bind([](RectTransform& r) { return r.LocalScale().x; },
        [](RectTransform& r, float x) {
            // Reads the scale at each step for the same reason as AnchoredX: ScaleX and ScaleY can
            // then run together with different durations or curves.
            Vector3 scale = r.LocalScale();
            r.SetLocalScale({x, scale.y, scale.z});
        },
        end, duration);
}

PropertyTweenHandle<float> NodeTweens::ScaleY(float end, float duration)
{
    return Bind([](RectTransform& r) { return r.LocalScale().y; },
        [](RectTransform& r, float y) {
            Vector3 scale = r.LocalScale();
            r.SetLocalScale({scale.x, y, scale.z});
        },
        end, duration);
}

TweenHandle NodeTweens::PunchScale(Vector3 punch, float duration, int vibrato, float elasticity)
{
    RectTransform* rect = &_node.Transform();
    // Takes a knock instead of an end value, so it cannot use Bind, which starts a To tween. The
    // plain handle it returns has no From or SetRelative.
    return _engine.Punch<Vector3>(
        Target(), [rect] { return rect->LocalScale(); },
        [rect](Vector3 v) { rect->SetLocalScale(v); }, punch, duration, vibrato, elasticity);
}

PropertyTweenHandle<float> NodeTweens::Rotation(float end, float duration)
{
    // The angle is tweened as an ordinary number, with no search for the shorter way round: from
    // 350 to 10 it turns back through 180, while an end of 370 turns 20 degrees forward.
    return Bind([](RectTransform& r) { return r.LocalRotation(); },
        [](RectTransform& r, float degrees) { r.SetLocalRotation(degrees); }, end, duration);
}

PropertyTweenHandle<float> NodeTweens::WorldRotation(float end, float duration)
{
    return Bind([](RectTransform& r) { return r.WorldRotation(); },
        [](RectTransform& r, float degrees) { r.SetWorldRotation(degrees); }, end, duration);
}

PropertyTweenHandle<float> NodeTweens::Width(float end, float duration)
{
    // Width and height have setters of their own, so neither tween needs to read and write back
    // the other dimension.
    return Bind([](RectTransform& r) { return r.Width(); },
        [](RectTransform& r, float width) { r.SetWidth(width); }, end, duration);
}

PropertyTweenHandle<float> NodeTweens::Height(float end, float duration)
{
    return Bind([](RectTransform& r) { return r.Height(); },
        [](RectTransform& r, float height) { r.SetHeight(height); }, end, duration);
}

PropertyTweenHandle<Vector2> NodeTweens::Size(Vector2 end, float duration)
{
    // One tween drives both dimensions, so a Width or Height tween running at the same time would
    // compete with it for the same value.
    return Bind([](RectTransform& r) { return r.Size(); },
        [](RectTransform& r, Vector2 size) { r.SetSize(size); }, end, duration);
}

} // namespace vistrel
