#pragma once
// A texture factory that keeps the pixels of every texture it makes, so a test can look
// at what was rasterized (shapes, text) without a renderer.

#include "engine/render/TextureFactory.h"

#include <memory>
#include <string>
#include <vector>

namespace vistrel::testing {

class KeepingFactory final : public TextureFactory {
public:
    Result<TexturePtr> CreateTexture(const RgbaImage& image, std::string name) override
    {
        images.push_back(image);
        return std::make_shared<Texture>(image.width, image.height, nullptr, std::move(name));
    }
    std::vector<RgbaImage> images;
};

} // namespace vistrel::testing
