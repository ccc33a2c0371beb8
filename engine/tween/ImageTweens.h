#pragma once
// An image's tweens: its colour and alpha (as for every coloured component) and the
// fill amount of a filled image.
//
//     tweens.On(bottomPart).FillAmount(1, 0.4264f).From(0.922f).SetEase(Ease::InOutSine);

#include "engine/scene/Image.h"
#include "engine/tween/GraphicTweens.h"

namespace vistrel {

class ImageTweens final : public GraphicTweens<Image> {
public:
    using GraphicTweens::GraphicTweens;

    PropertyTweenHandle<float> FillAmount(float end, float duration)
    {
        Image* image = &Graphic();
        return Engine().To<float>(
            Target(), [image] { return image->FillAmount(); },
            [image](float amount) { image->SetFillAmount(amount); }, end, duration);
    }
};

inline ImageTweens TweensOf(TweenEngine& engine, Image& image)
{
    return {engine, image};
}

} // namespace vistrel
