#pragma once
// A picture living on the renderer (an SDL texture), shared by the sprites and widgets
// that show it. Without a renderer (tests, tools) a texture still knows its size and
// simply has no native handle.

#include <cstdint>
#include <memory>
#include <string>

namespace vistrel {

enum class TextureFilter { Point, Linear };

class Texture {
public:
    Texture(int width, int height, void* native = nullptr, std::string name = {})
        : _width(width)
        , _height(height)
        , _native(native)
        , _name(std::move(name))
    {
    }
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::string& Name() const { return _name; }
    // The renderer's own handle (SDL_Texture*); null when there is no renderer.
    void* Native() const { return _native; }

protected:
    int _width;
    int _height;
    void* _native;
    std::string _name;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace vistrel
