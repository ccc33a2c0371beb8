#pragma once
// The colour and alpha tweens of any component that shows a colour (an Image, a text
// label): anything with GetColor() and SetColor(Color) works, with nothing to register.
// The tweens count as tweens of the component's node; see NodeTweens.
//
//     tweens.On(flare).Color(Color::White(), 0.21f).From(Color::ClearWhite());
//     tweens.On(label).Alpha(0, 0.384f);

#include "engine/scene/Component.h"
#include "engine/tween/NodeTweens.h"

#include <concepts>

namespace vistrel {

// A component with a colour a tween can drive.
template <typename T>
concept ColoredComponent = std::derived_from<T, Component> && requires(T& t, vistrel::Color c)
{
    {
        t.GetColor()
        } -> std::convertible_to<vistrel::Color>;
    t.SetColor(c);
};

template <ColoredComponent T> class GraphicTweens : public NodeTweens {
public:
    GraphicTweens(TweenEngine& engine, T& graphic)
        : NodeTweens(engine, graphic.GetNode())
        , _graphic(graphic)
    {
    }

    PropertyTweenHandle<vistrel::Color> Color(vistrel::Color end, float duration)
    {
        T* graphic = &_graphic;
        return Engine().template To<vistrel::Color>(
            Target(), [graphic] { return graphic->GetColor(); },
            [graphic](vistrel::Color c) { graphic->SetColor(c); }, end, duration);
    }
    // Only the colour's alpha; its red, green and blue are left to whatever sets them.
    PropertyTweenHandle<float> Alpha(float end, float duration)
    {
        T* graphic = &_graphic;
        return Engine().template To<float>(
            Target(), [graphic] { return graphic->GetColor().a; },
            [graphic](float a) { graphic->SetColor(graphic->GetColor().WithAlpha(a)); }, end,
            duration);
    }

protected:
    T& Graphic() const { return _graphic; }

private:
    T& _graphic;
};

template <ColoredComponent T> GraphicTweens<T> TweensOf(TweenEngine& engine, T& graphic)
{
    return {engine, graphic};
}

} // namespace vistrel
