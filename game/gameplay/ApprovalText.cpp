/*
 * Counts finds and, when the drawn number is reached, puts a random word in the text and pops it
 * up. DifferenceFound drives this: it counts, starts PlayAnimation unless the find is quiet, and
 * has DrawRequired set the next number. PlayAnimation, Hide and Rest share _rest and _rising, so
 * the node gets back to its resting position whether a word plays out or is taken away early.
 */
#include "game/gameplay/ApprovalText.h"

#include "engine/scene/Node.h"
#include "engine/scene/Text.h"
#include "engine/tween/SceneTweens.h"

#include <random>

namespace vistrel {

ApprovalText::ApprovalText(Node& node, TweenEngine& tweens, Text& wordText)
    : Component(node)
    , _tweens(tweens)
    , _wordText(wordText)
{
}

void ApprovalText::OnStart()
{
    if (_cluesRequired == 0)
        DrawRequired();
}

void ApprovalText::DrawRequired()
{
    // An empty or reversed range gives minClues; with the defaults 2 and 4 the draws below give 2
    // or 3.
    if (maxClues <= minClues) {
        _cluesRequired = minClues;
        return;
    }
    if (randomRange) {
        _cluesRequired = randomRange(minClues, maxClues);
        return;
    }
    static std::mt19937 generator{std::random_device{}()};
    _cluesRequired = std::uniform_int_distribution<int>(minClues, maxClues - 1)(generator);
}

void ApprovalText::DifferenceFound(bool quiet)
{
    if (_cluesRequired == 0)
        DrawRequired();
    if (++_clueCount != _cluesRequired)
        return;
    // Reset before the quiet check, so a skipped word uses up its round and the next one waits for
    // a full new count.
    _clueCount = 0;
    if (quiet) {
        DrawRequired();
        return;
    }
    if (!wordKeys.empty()) {
        int pick = randomRange ? randomRange(0, static_cast<int>(wordKeys.size()))
                               : static_cast<int>(std::random_device{}() % wordKeys.size());
        const std::string& key = wordKeys[static_cast<size_t>(pick)];
        _wordText.SetText(localize ? localize(key) : key);
    }
    PlayAnimation();
    ++_wordsShown;
    DrawRequired();
}

// Pops up with an overshoot, rises a little, holds, and shrinks away.
void ApprovalText::PlayAnimation()
{
    Node& node = GetNode();
    _tweens.KillTweensOf(&node);
    node.SetActive(true);
    RectTransform& rect = node.Transform();
    // A word cut short by the next one rises again from the same rest.
    if (!_rising)
        _rest = rect.AnchoredPosition();
    // Set only after the check above: a position read in mid-rise would be up to `rise` units too
    // high, and words cutting each other short would creep upwards.
    _rising = true;
    Vector2 rest = _rest;
    rect.SetLocalScale(0);
    rect.SetLocalRotation(-6);
    auto sequence = _tweens.Sequence();
    sequence.Append(_tweens.On(node).Scale(1.0f, 0.28f).SetEase(Ease::OutBack));
    sequence.Join(_tweens.On(node).Rotation(0, 0.28f).SetEase(Ease::OutBack));
    sequence.Join(
        _tweens.On(node).AnchoredPosition(rest + Vector2{0, rise}, 0.9f).SetEase(Ease::OutSine));
    sequence.AppendInterval(0.45f);
    sequence.Append(_tweens.On(node).Scale(0.0f, 0.2f).SetEase(Ease::InBack));
    sequence.OnComplete([this] { Rest(); });
    _animation = sequence;
}

void ApprovalText::Hide()
{
    if (_rising)
        _tweens.KillTweensOf(&GetNode());
    // Runs even when no word was rising, so the node ends up inactive either way.
    Rest();
}

void ApprovalText::Rest()
{
    Node& node = GetNode();
    if (_rising)
        node.Transform().SetAnchoredPosition(_rest);
    _rising = false;
    node.SetActive(false);
}

bool ApprovalText::Showing() const
{
    return GetNode().ActiveSelf();
}

} // namespace vistrel
