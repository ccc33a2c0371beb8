#include "engine/render/FramePresenter.h"

#include <SDL2/SDL_events.h>

#include <algorithm>
#include <cstring>

namespace vistrel {

namespace {

// Compared byte for byte: stricter than comparing the floats (a -0 against a 0 draws
// again), never looser.
template <typename T> bool SameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size()
        && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

static_assert(sizeof(DrawVertex) == 8 * sizeof(float), "vertices are compared as bytes");

uint64_t VersionOf(const DrawCommand& command)
{
    return command.texture ? command.texture->ContentVersion() : 0;
}

} // namespace

FramePresenter::FramePresenter(Renderer& renderer)
    : _renderer(renderer)
{
}

void FramePresenter::Handle(const SDL_Event& event)
{
    // A GPU renderer that lost its device or its targets lost what was drawn with them.
    if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
        _renderer.ForgetLayerContents();
        Invalidate();
        return;
    }
    if (event.type != SDL_WINDOWEVENT)
        return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        Invalidate();
        break;
    default:
        break;
    }
}

bool FramePresenter::Draw(const DrawList& list, Color background, bool always)
{
    // A frame drawn but never presented is not what the screen shows.
    if (_drawnUnpresented)
        Invalidate();
    _drawnUnpresented = false;
    PixelSize size = _renderer.OutputSize();
    if (!always && Shows(list, background, size)) {
        ++_framesSkipped;
        return false;
    }
    _renderer.Clear(background);
    Result<void> drawn = _renderer.Draw(list);
    _problem = drawn.ErrorMessage();
    Remember(list, background, size);
    _drawnUnpresented = true;
    return true;
}

void FramePresenter::Present()
{
    if (!_drawnUnpresented)
        return;
    _drawnUnpresented = false;
    _renderer.Present();
    ++_framesDrawn;
}

bool FramePresenter::Shows(const DrawList& list, Color background, PixelSize size) const
{
    if (!_shownValid || size != _size || background != _background || list.Commands() != _commands
        || !SameBytes(list.Indices(), _indices) || !SameBytes(list.Vertices(), _vertices))
        return false;
    // The same texture may hold other pixels now, or be another texture at the address
    // of one that was freed: either has another version.
    const std::vector<DrawCommand>& commands = list.Commands();
    for (size_t i = 0; i < commands.size(); ++i)
        if (VersionOf(commands[i]) != _textureVersions[i])
            return false;
    return true;
}

void FramePresenter::Remember(const DrawList& list, Color background, PixelSize size)
{
    _vertices = list.Vertices();
    _indices = list.Indices();
    _commands = list.Commands();
    _textureVersions.resize(_commands.size());
    std::transform(_commands.begin(), _commands.end(), _textureVersions.begin(), VersionOf);
    _background = background;
    _size = size;
    _shownValid = true;
}

} // namespace vistrel
