#pragma once
// Places the main screen's blocks for the canvas it is drawn on: the game's name, the
// live features' tiles, the next level's card with its play control and the settings
// row, stacked in one column on a portrait screen and in two (name and level on one
// side, the tiles on the other) where that lets them be larger, as on a landscape
// window. Each block keeps its own inside; the layout only moves and scales whole
// blocks, between the top bar and the banner's strip, and scales the bar's contents
// with them. What the blocks show is the screen's business.

#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"

#include <array>

namespace vistrel {

// The blocks, in the order one column stacks them top down.
enum class MainBlock { Title, Features, Level, Footer };
inline constexpr size_t MainBlockCount = 4;

// Where everything goes, in canvas units from the canvas centre (y up).
struct MainScreenPlacement {
    bool twoColumns = false;
    // Every block's scale; the bar's contents and height follow with barScale.
    float scale = 1;
    float barScale = 1;
    std::array<Vector2, MainBlockCount> centres{};
};

struct MainScreenLayout {
    static constexpr float TopBar = 200;
    // Between the blocks and the canvas sides, the bar and the banner, at the least.
    static constexpr float Margin = 48;
    // Between two columns, at the least.
    static constexpr float Gutter = 120;
    // Larger than this the screen would look like a poster; a wide window stops here.
    static constexpr float MaxScale = 1.5f;
    // The bar grows as far as a landscape window needs to show it as large as a phone
    // held upright does (its canvas units are three quarters of the size there).
    static constexpr float MaxBarScale = 4.0f / 3.0f;

    // `sizes`: each block's own size at scale 1. `bottomReserve`: canvas units along the
    // bottom edge that something else covers (the banner), left out of the layout.
    static MainScreenPlacement Place(
        Vector2 canvas, const std::array<Vector2, MainBlockCount>& sizes, float bottomReserve = 0);
};

class MainScreenFitter final : public Component {
public:
    using Component::Component;

    Node* bar = nullptr;
    // Scaled with the bar, each kept where its anchors put it.
    std::array<Node*, 2> barItems{};
    std::array<Node*, MainBlockCount> blocks{};
    // Canvas units at the bottom the screen keeps clear (the banner's strip while it
    // shows); a change lays the screen out again.
    float bottomReserve = 0;

    // Lays the screen out again when its canvas changed shape (and the first time).
    void Fit();
    const MainScreenPlacement& Placement() const { return _placement; }

protected:
    void OnUpdate() override { Fit(); }

private:
    Vector2 _fittedTo{-1, -1};
    float _fittedReserve = -1;
    std::array<Vector2, 2> _barItemPlaces{};
    MainScreenPlacement _placement;
};

} // namespace vistrel
