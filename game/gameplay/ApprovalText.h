#pragma once
// The praise word ("Great!", "Sharp eyes!") that bounces up after every few finds. How
// many finds it waits for is drawn anew after each word, and the count carries over from
// one level to the next.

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

    void DifferenceFound();
    int CluesRequired() const { return _cluesRequired; }
    int ClueCount() const { return _clueCount; }
    // How many words were shown (for tests and the debug overlay).
    int WordsShown() const { return _wordsShown; }

protected:
    void OnStart() override;

private:
    void DrawRequired();
    void PlayAnimation();

    TweenEngine& _tweens;
    Text& _wordText;
    int _cluesRequired = 0;
    int _clueCount = 0;
    int _wordsShown = 0;
    TweenHandle _animation;
};

} // namespace vistrel
