#pragma once
// Shows one set of a screen's nodes while the player has a life to play with (infinite
// lives count as lives) and the other while the stock is empty, refreshed on every slow
// tick while its screen is open: a life that comes back while the player waits turns the
// screen round. Exactly one set shows. What the sets hold is the screen's business.
//
//     auto& lives = card.AddComponent<LifeStockSwitch>(lifeManager);
//     lives.withLives = {&tryAgain};
//     lives.withoutLives = {&refillOffer};

#include "game/economy/lives/LifeComponent.h"

#include <vector>

namespace vistrel {

class LifeStockSwitch : public LifeComponent {
public:
    using LifeComponent::LifeComponent;

    // Set by whoever builds the screen.
    std::vector<Node*> withLives;
    std::vector<Node*> withoutLives;

    void UpdateState();

protected:
    void Refresh() override { UpdateState(); }
};

} // namespace vistrel
