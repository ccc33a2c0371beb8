#pragma once
// Restyles a stock button of the generic popup: the popup paints its buttons with a
// blue or a green face; this shows the matching styled button in their place, with the
// stock label's text, and lays its row out again.

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

namespace vistrel {

class Image;
class Text;

class CustomGenericPopupButton final : public Component {
public:
    using Component::Component;

    Image* buttonImage = nullptr;
    Text* buttonText = nullptr;
    Sprite blueSprite;
    Sprite greenSprite;
    Node* blueButton = nullptr;
    Node* greenButton = nullptr;
    Text* blueButtonText = nullptr;
    Text* greenButtonText = nullptr;

    // Two sprites are one when they cut the same region from the same texture.
    static bool SameSprite(const Sprite& a, const Sprite& b)
    {
        return a.texture && a.texture == b.texture && a.region == b.region;
    }

protected:
    void OnStart() override;
};

} // namespace vistrel
