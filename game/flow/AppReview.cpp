/*
 * Gates the rating prompt: AskForReview opens it when three checks on level and history pass,
 * while the constructor's callback records a trip to the store, which fails later checks.
 */
#include "game/flow/AppReview.h"

#include "framework/events/SimpleEvent.h"
#include "framework/variables/BoolVariable.h"
#include "framework/variables/IntArrayVariable.h"
#include "game/flow/RatingPrompt.h"
#include "game/flow/StoreReview.h"

namespace vistrel {

AppReview::AppReview(AppReviewLinks links)
    : _links(std::move(links))
{
    RatingPrompt& prompt = _links.prompt;
    prompt.openStoreReview = [this] {
        // Sent to the store once: the game does not ask again.
        _links.wasAppReviewed.SetValue(true);
        if (_links.store)
            _links.store->Open();
    };
}

void AppReview::AskForReview()
{
    const int level = _links.level();
    if (!_links.levels.Contains(level) || _links.wasAppReviewed.Value()
        || _links.reviewPopupShown.Contains(level))
        return;
    // Recorded before the prompt opens, so a later call at this level returns early whatever the
    // player answered.
    _links.reviewPopupShown.Add(level);
    _links.willShow.Invoke();
    _links.prompt.promptState.Activate();
}

} // namespace vistrel
