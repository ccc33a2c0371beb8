#pragma once
// Something inside a screen that pops in when its screen opens and out when it closes,
// staggered by its place in the screen's list.

namespace vistrel {

class UIAnimatedElement {
public:
    virtual ~UIAnimatedElement() = default;
    virtual void Open(int index, float time) = 0;
    virtual void Close(int index) = 0;
};

} // namespace vistrel
