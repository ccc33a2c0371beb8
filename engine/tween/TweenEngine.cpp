#include "engine/tween/TweenEngine.h"

#include "engine/tween/Sequence.h"

#include <algorithm>

namespace vistrel {

TweenEngine::~TweenEngine()
{
    // Nothing is called back from a dying engine.
    for (auto& tween : _tweens)
        tween->_life = Tween::Life::Killed;
    _tweens.clear();
}

PropertyTweenHandle<float> TweenEngine::Value(
    float from, float to, float duration, std::function<void(float)> setter)
{
    return To<float>(
        TweenTarget(), [from] { return from; }, std::move(setter), to, duration);
}

SequenceHandle TweenEngine::Sequence()
{
    auto sequence = std::make_shared<::vistrel::Sequence>(*this);
    Add(sequence);
    return SequenceHandle(sequence);
}

void TweenEngine::Add(std::shared_ptr<Tween> tween)
{
    // Outside an update a new tween waits for the next frame's full delta; during one it
    // runs the rest of this frame from the moment of the callback that made it.
    tween->_pendingFraction = _updating ? _leftover : 1;
    _tweens.push_back(std::move(tween));
}

void TweenEngine::Invoke(const std::function<void()>& callback, double fraction)
{
    double outer = _leftover;
    if (fraction >= 0)
        _leftover = fraction;
    callback();
    _leftover = outer;
}

void TweenEngine::Update(double scaledDelta, double realDelta)
{
    scaledDelta = std::max(scaledDelta, 0.0);
    realDelta = std::max(realDelta, 0.0);
    bool outer = _updating;
    _updating = true;
    // Indexes, not iterators: callbacks add tweens, which run in this same pass. Nothing
    // leaves the list before the pass ends, so a plain pointer stays valid.
    for (size_t i = 0; i < _tweens.size(); ++i) {
        Tween* tween = _tweens[i].get();
        double fraction = tween->_pendingFraction;
        tween->_pendingFraction = 1;
        _leftover = 0;
        double delta = tween->_timeKind == TimeKind::Scaled ? scaledDelta : realDelta;
        tween->Advance(delta, fraction);
    }
    _leftover = 1;
    _updating = outer;
    if (!_updating)
        std::erase_if(
            _tweens, [](const auto& tween) { return tween->_life != Tween::Life::Running; });
}

template <typename Match> int TweenEngine::KillWhere(Match match, bool complete)
{
    int killed = 0;
    // Only tweens that exist now: ones created by on-kill callbacks live on.
    for (size_t i = 0, count = _tweens.size(); i < count; ++i) {
        std::shared_ptr<Tween> tween = _tweens[i];
        if (tween->_life == Tween::Life::Running && match(*tween)) {
            tween->Kill(complete);
            ++killed;
        }
    }
    return killed;
}

int TweenEngine::KillTweensOf(const void* target, bool complete)
{
    if (!target)
        return 0;
    return KillWhere([target](const Tween& tween) { return tween.Involves(target); }, complete);
}

int TweenEngine::KillOwnedBy(const void* owner, bool complete)
{
    if (!owner)
        return 0;
    return KillWhere([owner](const Tween& tween) { return tween.OwnedBy(owner); }, complete);
}

void TweenEngine::KillAll(bool complete)
{
    KillWhere([](const Tween&) { return true; }, complete);
}

int TweenEngine::TweenCount(const void* target) const
{
    if (!target)
        return 0;
    return static_cast<int>(std::count_if(_tweens.begin(), _tweens.end(), [target](const auto& t) {
        return t->_life == Tween::Life::Running && !t->_completed && t->Involves(target);
    }));
}

int TweenEngine::ActiveCount() const
{
    return static_cast<int>(std::count_if(_tweens.begin(), _tweens.end(),
        [](const auto& tween) { return tween->_life == Tween::Life::Running; }));
}

} // namespace vistrel
