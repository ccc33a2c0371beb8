#include "game/flow/MainScreenLayout.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <vector>

namespace vistrel {

namespace {

// Between two blocks of a column at scale 1, at the least.
constexpr float BlockGap = 40;

using Column = std::vector<MainBlock>;

// The blocks of each column, left to right, each column top down.
const std::vector<Column> OneColumn{
    {MainBlock::Title, MainBlock::Features, MainBlock::Level, MainBlock::Footer}};
const std::vector<Column> TwoColumns{
    {MainBlock::Title, MainBlock::Level}, {MainBlock::Features, MainBlock::Footer}};

struct Arranged {
    float scale = 0;
    std::array<Vector2, MainBlockCount> centres{};
};

Vector2 SizeOf(const std::array<Vector2, MainBlockCount>& sizes, MainBlock block)
{
    return sizes[static_cast<size_t>(block)];
}

// The columns at the largest scale the area allows, spread evenly over it.
Arranged Arrange(const std::vector<Column>& columns,
    const std::array<Vector2, MainBlockCount>& sizes, float left, float right, float bottom,
    float top)
{
    const float areaWidth = right - left;
    const float areaHeight = top - bottom;
    Arranged arranged;
    float widths = 0;
    arranged.scale = MainScreenLayout::MaxScale;
    for (const Column& column : columns) {
        float width = 0;
        float height = BlockGap * static_cast<float>(column.size() - 1);
        for (MainBlock block : column) {
            width = std::max(width, SizeOf(sizes, block).x);
            height += SizeOf(sizes, block).y;
        }
        widths += width;
        arranged.scale = std::min(arranged.scale, areaHeight / height);
    }
    const float gutters = MainScreenLayout::Gutter * static_cast<float>(columns.size() - 1);
    arranged.scale = std::min(arranged.scale, (areaWidth - gutters) / widths);
    const float scale = std::max(arranged.scale, 0.0f);

    // Across: the room left over goes evenly beside and between the columns.
    float across = (areaWidth - widths * scale) / static_cast<float>(columns.size() + 1);
    float x = left;
    for (const Column& column : columns) {
        float width = 0;
        float blocks = 0;
        for (MainBlock block : column) {
            width = std::max(width, SizeOf(sizes, block).x * scale);
            blocks += SizeOf(sizes, block).y * scale;
        }
        x += across;
        // Down: evenly above, between and below the blocks; when that leaves less than a
        // gap between them, they take the area's full height instead.
        const float count = static_cast<float>(column.size());
        float gap = (areaHeight - blocks) / (count + 1);
        float edge = gap;
        if (gap < BlockGap * scale && column.size() > 1) {
            gap = (areaHeight - blocks) / (count - 1);
            edge = 0;
        }
        float y = top - edge;
        for (MainBlock block : column) {
            float height = SizeOf(sizes, block).y * scale;
            arranged.centres[static_cast<size_t>(block)] = {x + width / 2, y - height / 2};
            y -= height + gap;
        }
        x += width;
    }
    return arranged;
}

} // namespace

MainScreenPlacement MainScreenLayout::Place(
    Vector2 canvas, const std::array<Vector2, MainBlockCount>& sizes, float bottomReserve)
{
    const Vector2 half = canvas / 2;
    auto arrange = [&](const std::vector<Column>& columns, float barScale) {
        return Arrange(columns, sizes, -half.x + Margin, half.x - Margin,
            -half.y + bottomReserve + Margin, half.y - TopBar * barScale - Margin);
    };
    // The shape that lets the blocks be largest; the bar grows a little with them.
    MainScreenPlacement place;
    place.twoColumns = arrange(TwoColumns, 1).scale > arrange(OneColumn, 1).scale;
    const std::vector<Column>& columns = place.twoColumns ? TwoColumns : OneColumn;
    place.barScale = std::clamp(arrange(columns, 1).scale, 1.0f, MaxBarScale);
    Arranged arranged = arrange(columns, place.barScale);
    place.scale = arranged.scale;
    place.centres = arranged.centres;
    return place;
}

void MainScreenFitter::Fit()
{
    Vector2 canvas = Transform().Size();
    if (canvas == _fittedTo && bottomReserve == _fittedReserve)
        return;
    // The bar's contents sit where their anchors put them at scale 1; remembered once.
    if (_fittedTo.x < 0)
        for (size_t i = 0; i < barItems.size(); ++i)
            if (barItems[i])
                _barItemPlaces[i] = barItems[i]->Transform().AnchoredPosition();
    _fittedTo = canvas;
    _fittedReserve = bottomReserve;
    std::array<Vector2, MainBlockCount> sizes{};
    for (size_t i = 0; i < MainBlockCount; ++i)
        sizes[i] = blocks[i] ? blocks[i]->Transform().Size() : Vector2{};
    _placement = MainScreenLayout::Place(canvas, sizes, bottomReserve);
    for (size_t i = 0; i < MainBlockCount; ++i) {
        if (!blocks[i])
            continue;
        blocks[i]->Transform().SetAnchoredPosition(_placement.centres[i]);
        blocks[i]->Transform().SetLocalScale(_placement.scale);
    }
    if (bar)
        bar->Transform().SetSizeDelta({0, MainScreenLayout::TopBar * _placement.barScale});
    for (size_t i = 0; i < barItems.size(); ++i) {
        if (!barItems[i])
            continue;
        barItems[i]->Transform().SetAnchoredPosition(_barItemPlaces[i] * _placement.barScale);
        barItems[i]->Transform().SetLocalScale(_placement.barScale);
    }
}

} // namespace vistrel
