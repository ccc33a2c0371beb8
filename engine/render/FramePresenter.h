#pragma once
// Puts each frame's DrawList on the screen, unless the screen already shows exactly the
// picture it would draw: the same triangles, colours, clips and filters, the same layers
// faded by the same alpha, the same textures holding the same pixels, the same
// background and output size. Such a frame
// costs a comparison instead of a raster and a present. Window events that damage or
// resize the window make the next frame draw in full. It does not decide what is drawn,
// nor when the window is hidden, nor how frames are paced.
//
//     presenter.Handle(event);                        // each polled event
//     bool drawn = presenter.Draw(list, background);  // into the back buffer, if needed
//     if (drawn) ... read a screenshot back ...
//     presenter.Present();                            // after every Draw

#include "engine/core/Color.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <string>
#include <vector>

union SDL_Event;

namespace vistrel {

class FramePresenter {
public:
    explicit FramePresenter(Renderer& renderer);
    FramePresenter(const FramePresenter&) = delete;
    FramePresenter& operator=(const FramePresenter&) = delete;

    // Exposed, resized, restored and shown windows need their picture drawn again, as
    // does a renderer whose device or targets were reset.
    void Handle(const SDL_Event& event);
    // The next frame draws whatever it holds.
    void Invalidate() { _shownValid = false; }

    // Clears and draws `list` unless that repeats the picture on the screen; `always`
    // draws it anyway (a frame read back as a screenshot). True when it drew.
    bool Draw(const DrawList& list, Color background, bool always = false);
    // Shows what the last Draw drew; nothing when it drew nothing.
    void Present();

    // Why the last drawn frame was not drawn whole; empty when it was.
    const std::string& DrawProblem() const { return _problem; }
    // Frames drawn and presented so far, and frames whose draw was found unneeded.
    int64_t FramesDrawn() const { return _framesDrawn; }
    int64_t FramesSkipped() const { return _framesSkipped; }

private:
    bool Shows(const DrawList& list, Color background, PixelSize size) const;
    void Remember(const DrawList& list, Color background, PixelSize size);

    Renderer& _renderer;
    // The picture on the screen, as the DrawList that drew it.
    bool _shownValid = false;
    std::vector<DrawVertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<DrawCommand> _commands;
    std::vector<uint64_t> _textureVersions; // one per command, zero when untextured
    Color _background;
    PixelSize _size;

    bool _drawnUnpresented = false;
    std::string _problem;
    int64_t _framesDrawn = 0;
    int64_t _framesSkipped = 0;
};

} // namespace vistrel
