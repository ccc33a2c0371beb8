#pragma once
// The strip at the foot of the canvas that the banner ad covers while one shows. Every
// screen that can show the banner lays itself out above it through one of these: it
// reads the shown banner's height each frame and tells the screen's layout the frame it
// appears, changes or goes, so nothing of the screen is left under the banner.
//
//     auto& room = root.AddComponent<BannerRoom>(bannerHeight);
//     room.onChanged = [&fitter](float height) { fitter.bottomReserve = height; };

#include "engine/scene/Component.h"

#include <functional>

namespace vistrel {

class BannerRoom final : public Component {
public:
    // `bannerHeight`: canvas units the shown banner covers, 0 while none shows; unset: no
    // banner ever shows.
    BannerRoom(Node& node, std::function<float()> bannerHeight);

    // Told the height (0 when the banner went), and once at the first frame.
    std::function<void(float)> onChanged;

    // Canvas units at the bottom the screen keeps clear now.
    float Height() const;

protected:
    void OnUpdate() override;

private:
    std::function<float()> _bannerHeight;
    float _told = -1;
};

} // namespace vistrel
