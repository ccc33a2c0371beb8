#pragma once
// A picture living on the renderer (an SDL texture), shared by the sprites and widgets
// that show it. Without a renderer (tests, tools) a texture still knows its size and
// simply has no native handle.

#include <atomic>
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
        , _contentVersion(NextContentVersion())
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

    // Names the pixels the texture holds now. No two textures ever share a version, and
    // a texture gets a new one whenever its pixels change, so an unchanged (texture,
    // version) pair means an unchanged picture even where a new texture took the memory
    // of a freed one.
    uint64_t ContentVersion() const { return _contentVersion; }
    // Whoever replaces the pixels (or drops the native handle) says so here.
    void MarkContentChanged() { _contentVersion = NextContentVersion(); }

protected:
    int _width;
    int _height;
    void* _native;
    std::string _name;

private:
    static uint64_t NextContentVersion()
    {
        static std::atomic<uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }

    uint64_t _contentVersion;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace vistrel
