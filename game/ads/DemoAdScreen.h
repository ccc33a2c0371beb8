#pragma once
// Draws the demo ad network's ads the way a phone shows a network's: a full-screen ad
// over everything (a short animated card about one of the game's features, the seconds
// it has left, a close control once it may be closed, and for a rewarded ad a control
// that closes it early and forfeits the reward), and a banner strip at the bottom of
// the screen. It follows the network every frame; the network decides what happens.

#include "engine/core/CallbackList.h"
#include "engine/core/Scheduler.h"

#include <optional>
#include <vector>

namespace vistrel {

class Button;
class DemoAdNetwork;
class LocalizationSystem;
class Node;
class Scene;
class Shapes;
class Text;

class DemoAdScreen {
public:
    DemoAdScreen(Scene& scene, Shapes& shapes, Scheduler& scheduler,
        LocalizationSystem& localization, DemoAdNetwork& network);
    ~DemoAdScreen();
    DemoAdScreen(const DemoAdScreen&) = delete;
    DemoAdScreen& operator=(const DemoAdScreen&) = delete;

    // The full-screen ad and the banner are up.
    bool AdShown() const;
    bool BannerShown() const;
    // Canvas units the banner's strip covers at the bottom of the screen; 0 while hidden.
    float ShownBannerHeight() const;
    // The ad's close control (shown once closing pays or the ad has run) and its
    // close-early control (a rewarded ad before its reward), by their nodes.
    Node& CloseControl() { return *_close; }
    Node& CloseEarlyControl() { return *_closeEarly; }

private:
    void BuildAd(Shapes& shapes);
    void BuildBanner(Shapes& shapes);
    // Follows the network: which ad, how long it has left, which controls show.
    void Refresh();

    Scene& _scene;
    Scheduler& _scheduler;
    LocalizationSystem& _localization;
    DemoAdNetwork& _network;
    Node* _ad = nullptr;
    Node* _card = nullptr;
    Node* _icon = nullptr;
    std::vector<Node*> _orbit;
    Text* _badge = nullptr;
    Text* _closeEarlyText = nullptr;
    Text* _title = nullptr;
    Text* _description = nullptr;
    Text* _rewardLine = nullptr;
    Text* _seconds = nullptr;
    Node* _countdown = nullptr;
    Node* _progress = nullptr;
    Node* _close = nullptr;
    Node* _closeEarly = nullptr;
    Node* _banner = nullptr;
    int _feature = -1;
    double _shownFor = 0;
    // The game's time scale before an ad stopped it; none while no ad is up.
    std::optional<double> _pausedScale;
    // Whether the scene took input before an ad took it over; none while no ad is up.
    std::optional<bool> _inputBefore;
    std::vector<Subscription> _clicks;
    ScheduleHandle _frames;
};

} // namespace vistrel
