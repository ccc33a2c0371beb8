/*
 * Picks between two styled buttons once, at start, by comparing the stock image's sprite with two
 * reference sprites.
 */
#include "game/presentation/CustomGenericPopupButton.h"

#include "engine/scene/Image.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/Text.h"

namespace vistrel {

void CustomGenericPopupButton::OnStart()
{
    const Sprite* face = buttonImage ? &buttonImage->GetSprite() : nullptr;
    // A missing image or a face that matches neither sprite hides both buttons.
    if (blueButton)
        blueButton->SetActive(face && SameSprite(*face, blueSprite));
    if (greenButton)
        greenButton->SetActive(face && SameSprite(*face, greenSprite));
    if (buttonText) {
        for (Text* styled : {blueButtonText, greenButtonText})
            if (styled)
                styled->SetText(buttonText->GetText());
    }
    // Comes last, so the layout is rebuilt with the new active states and texts.
    if (Node* parent = GetNode().Parent())
        Layout::RebuildNow(*parent);
}

} // namespace vistrel
