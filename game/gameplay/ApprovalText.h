#pragma once
// The praise word ("Great!", "Sharp eyes!") that bounces up after every few finds. How
// many finds it waits for is drawn anew after each word, and the count carries over from
// one level to the next. It shares its place with other messages: a word due while one
// of them speaks is skipped, and one that comes up cuts a word short.

#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenHandle.h"

#include <functional>
#include <string>
#include <vector>

namespace vistrel {

class Text;
class TweenEngine;

class ApprovalText final : public Component {
public:
    ApprovalText(Node& node, TweenEngine& tweens, Text& wordText);

    std::vector<std::string> wordKeys{"praise_great", "praise_awesome", "praise_amazing",
        "praise_sharp_eye", "praise_well_spotted"};
    int minClues = 2;
    // Exclusive.
    int maxClues = 4;
    // The text shown for a key; none: the key itself.
    std::function<std::string(const std::string&)> localize;
    // A whole number from `low` (inclusive) to `high` (exclusive); none: a default generator.
    std::function<int(int low, int high)> randomRange;

    // `quiet`: something else speaks for this find (the level-complete banner, a prompt
    // or a note where the word would show); it counts, and a word due now is skipped.
    void DifferenceFound(bool quiet = false);
    // Takes a word that is showing away at once.
    void Hide();
    bool Showing() const;
    // How far the word rises as it pops up, in canvas units.
    float rise = 16;
    int CluesRequired() const { return _cluesRequired; }
    int ClueCount() const { return _clueCount; }
    // How many words were shown (for tests and the debug overlay).
    int WordsShown() const { return _wordsShown; }

protected:
    void OnStart() override;

private:
    void DrawRequired();
    void PlayAnimation();
    // Back at rest, out of sight.
    void Rest();

    TweenEngine& _tweens;
    Text& _wordText;
    int _cluesRequired = 0;
    int _clueCount = 0;
    int _wordsShown = 0;
    TweenHandle _animation;
    // Where the word rests, taken as a word starts from rest.
    Vector2 _rest;
    bool _rising = false;
};

} // namespace vistrel
