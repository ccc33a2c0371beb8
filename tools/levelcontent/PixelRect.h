#pragma once
// A rectangle of whole pixels in a picture, origin at the top-left corner, y down: the
// place of a difference's patch. Plain geometry; knows nothing about pictures.

#include <algorithm>

namespace vistrel::content {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    bool Empty() const { return width <= 0 || height <= 0; }
    long long Area() const { return Empty() ? 0 : static_cast<long long>(width) * height; }
    double CentreX() const { return x + width / 2.0; }
    double CentreY() const { return y + height / 2.0; }

    bool Contains(int px, int py) const
    {
        return px >= x && px < Right() && py >= y && py < Bottom();
    }
    bool Intersects(const PixelRect& other) const
    {
        return !Empty() && !other.Empty() && x < other.Right() && other.x < Right()
            && y < other.Bottom() && other.y < Bottom();
    }
    // Free pixels between the two rectangles along the axis where they are furthest
    // apart; 0 when they touch or overlap.
    int GapTo(const PixelRect& other) const
    {
        const int horizontal = std::max(other.x - Right(), x - other.Right());
        const int vertical = std::max(other.y - Bottom(), y - other.Bottom());
        return std::max({horizontal, vertical, 0});
    }
    PixelRect Expanded(int by) const { return {x - by, y - by, width + 2 * by, height + 2 * by}; }
    PixelRect United(const PixelRect& other) const
    {
        if (Empty()) {
            return other;
        }
        if (other.Empty()) {
            return *this;
        }
        const int left = std::min(x, other.x);
        const int top = std::min(y, other.y);
        return {left, top, std::max(Right(), other.Right()) - left,
            std::max(Bottom(), other.Bottom()) - top};
    }
    PixelRect Intersected(const PixelRect& other) const
    {
        const int left = std::max(x, other.x);
        const int top = std::max(y, other.y);
        const int right = std::min(Right(), other.Right());
        const int bottom = std::min(Bottom(), other.Bottom());
        if (right <= left || bottom <= top) {
            return {};
        }
        return {left, top, right - left, bottom - top};
    }
    // Grown about its centre to at least the given size, then slid (not shrunk) to lie
    // inside a picture of width x height where it fits.
    PixelRect AtLeast(int minWidth, int minHeight, int pictureWidth, int pictureHeight) const
    {
        PixelRect grown = *this;
        if (grown.width < minWidth) {
            grown.x -= (minWidth - grown.width) / 2;
            grown.width = minWidth;
        }
        if (grown.height < minHeight) {
            grown.y -= (minHeight - grown.height) / 2;
            grown.height = minHeight;
        }
        grown.x = std::clamp(grown.x, 0, std::max(0, pictureWidth - grown.width));
        grown.y = std::clamp(grown.y, 0, std::max(0, pictureHeight - grown.height));
        return grown.Intersected({0, 0, pictureWidth, pictureHeight});
    }

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

} // namespace vistrel::content
