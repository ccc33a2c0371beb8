#include "game/presentation/BannerRoom.h"

#include <algorithm>

namespace vistrel {

BannerRoom::BannerRoom(Node& node, std::function<float()> bannerHeight)
    : Component(node)
    , _bannerHeight(std::move(bannerHeight))
{
}

float BannerRoom::Height() const
{
    return _bannerHeight ? std::max(0.0f, _bannerHeight()) : 0.0f;
}

void BannerRoom::OnUpdate()
{
    float height = Height();
    if (height == _told)
        return;
    _told = height;
    if (onChanged)
        onChanged(height);
}

} // namespace vistrel
