#pragma once
// Texture factories for tests that build scenes without a renderer.

#include "engine/render/TextureFactory.h"

#include <memory>
#include <string>
#include <vector>

namespace vistrel::testing {

// Keeps the pixels of every texture it makes, so a test can look at what was rasterized
// (shapes, text).
class KeepingFactory final : public TextureFactory {
public:
    Result<TexturePtr> CreateTexture(const RgbaImage& image, std::string name) override
    {
        images.push_back(image);
        return std::make_shared<Texture>(image.width, image.height, nullptr, std::move(name));
    }
    std::vector<RgbaImage> images;
};

// Makes textures of the right size that hold no pixels, for tests that only lay out.
class BlankFactory final : public TextureFactory {
public:
    Result<TexturePtr> CreateTexture(const RgbaImage& image, std::string name) override
    {
        return std::make_shared<Texture>(image.width, image.height, nullptr, std::move(name));
    }
};

} // namespace vistrel::testing
