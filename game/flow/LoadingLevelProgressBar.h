#pragma once
// The loading screen's bar: it empties when the screen opens and glides (0.25 s) to each
// progress the level manager reports, from wherever it is at that moment. Its rectangle's
// width before the first frame is the full bar.

#include "engine/core/CallbackList.h"
#include "framework/ui/UIBehaviour_Component.h"

namespace vistrel {

class LevelManager;
class TweenEngine;

class LoadingLevelProgressBar final : public UIBehaviour_Component {
public:
    LoadingLevelProgressBar(Node& node, LevelManager& levelManager, TweenEngine& tweens);
    ~LoadingLevelProgressBar() override;

    static constexpr float TweenSeconds = 0.25f;

    void Activated() override;
    void OnLevelLoadingProgress(float progress);
    float Progress() const { return _progress; }

protected:
    void OnStart() override;

private:
    void SetProgress(float progress);

    LevelManager& _levelManager;
    TweenEngine& _tweens;
    float _fullWidth = 0;
    float _progress = 0;
    Subscription _progressReports;
};

} // namespace vistrel
