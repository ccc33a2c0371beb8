#pragma once
// The tweens of one node's rectangle, started as a sentence from the tween engine:
//
//     tweens.On(chest).AnchoredPosition({0, -988}, 0.3168f).SetEase(Ease::InOutSine)
//         .SetDelay(0.086f).OnComplete([this] { PlayShake(); });
//     tweens.On(chest).Kill();
//
// Every tween started here (and through the colour, alpha and fill bindings of the node's
// components) counts as a tween of the node: killing or asking about the node covers them
// all. The node is held through its life token, so a tween whose node is freed stops
// without touching it. A short-lived view: keep the handles it returns, not the view.

#include "engine/scene/Node.h"
#include "engine/tween/TweenEngine.h"

namespace vistrel {

class NodeTweens {
public:
    NodeTweens(TweenEngine& engine, Node& node)
        : _engine(engine)
        , _node(node)
    {
    }

    // --- Position (anchored unless named otherwise) ---
    PropertyTweenHandle<Vector2> AnchoredPosition(Vector2 end, float duration);
    PropertyTweenHandle<float> AnchoredX(float end, float duration);
    PropertyTweenHandle<float> AnchoredY(float end, float duration);
    // The pivot in the parent's space.
    PropertyTweenHandle<Vector2> LocalPosition(Vector2 end, float duration);
    PropertyTweenHandle<Vector2> WorldPosition(Vector2 end, float duration);

    // --- Scale ---
    // All three axes to `end`.
    PropertyTweenHandle<Vector3> Scale(float end, float duration);
    // x and y; z is left alone.
    PropertyTweenHandle<Vector2> Scale(Vector2 end, float duration);
    PropertyTweenHandle<float> ScaleX(float end, float duration);
    PropertyTweenHandle<float> ScaleY(float end, float duration);
    // Knocks the scale by `punch` and lets it spring back; see PunchTween.
    TweenHandle PunchScale(Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);

    // --- Rotation, in degrees counter-clockwise ---
    PropertyTweenHandle<float> Rotation(float end, float duration);
    PropertyTweenHandle<float> WorldRotation(float end, float duration);

    // --- Size ---
    PropertyTweenHandle<float> Width(float end, float duration);
    PropertyTweenHandle<float> Height(float end, float duration);
    PropertyTweenHandle<Vector2> Size(Vector2 end, float duration);

    // --- The node's tweens ---
    // Kills every tween of the node, its components' included; returns how many.
    int Kill(bool complete = false) { return _engine.KillTweensOf(&_node, complete); }
    // True while a tween of the node has not completed.
    bool IsTweening() const { return _engine.IsTweening(&_node); }

    // Where the component bindings start their tweens from.
    TweenEngine& Engine() const { return _engine; }
    TweenTarget Target() const { return {&_node, _node.LifeToken()}; }

private:
    template <Tweenable T, typename Get, typename Set>
    PropertyTweenHandle<T> Bind(Get get, Set set, T end, float duration);

    TweenEngine& _engine;
    Node& _node;
};

inline NodeTweens TweensOf(TweenEngine& engine, Node& node)
{
    return {engine, node};
}

inline NodeTweens TweensOf(TweenEngine& engine, RectTransform& rect)
{
    return {engine, rect.GetNode()};
}

} // namespace vistrel
