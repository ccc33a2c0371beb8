#pragma once
// The rating prompt as the flow asks for it: at the levels listed for it, at most once
// per level, and never again once the player went to the store's review. It raises the
// "will show" event just before the prompt opens. It is not the prompt's screens
// (RatingPrompt) nor what follows their close (the flow's business, through the prompt's
// onClose).
//
//     AppReview review(links);
//     review.AskForReview();     // the win screen's continue, at a listed level

#include "game/flow/FlowLinks.h"

#include <functional>

namespace vistrel {

class BoolVariable;
class IntArrayVariable;
class RatingPrompt;
class SimpleEvent;
class StoreReview;

struct AppReviewLinks {
    RatingPrompt& prompt;
    // Null: "Rate" only closes.
    StoreReview* store;
    // The levels that ask, and the level asking now (the one just won).
    IntArrayVariable& levels;
    std::function<int()> level;
    SimpleEvent& willShow;
    // Persistent: the player went to the store's review; the levels already asked at.
    BoolVariable& wasAppReviewed;
    IntArrayVariable& reviewPopupShown;
};

class AppReview final : public AppReviewFlow {
public:
    explicit AppReview(AppReviewLinks links);

    void AskForReview() override;

private:
    AppReviewLinks _links;
};

} // namespace vistrel
