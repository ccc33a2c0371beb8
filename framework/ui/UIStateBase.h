#pragma once
// A screen or popup of the game, as a named state of the screen system. Exactly one
// state is current; screen roots open and close when it changes. States are long-lived
// objects owned by the project, compared by identity.

#include <string>

namespace vistrel {

class UISystem;

class UIStateBase {
public:
    UIStateBase(std::string name, UISystem& system)
        : _name(std::move(name))
        , _system(system)
    {
    }
    virtual ~UIStateBase() = default;
    UIStateBase(const UIStateBase&) = delete;
    UIStateBase& operator=(const UIStateBase&) = delete;

    const std::string& Name() const { return _name; }
    UISystem& System() const { return _system; }

    virtual bool IsPopup() const { return false; }
    virtual bool IsPassivePopup() const { return false; }

    void Activate();

private:
    std::string _name;
    UISystem& _system;
};

// A full screen.
class UIState : public UIStateBase {
public:
    using UIStateBase::UIStateBase;
    // Activates this state `delay` seconds from now. Nothing cancels it.
    void ActivateDelayed(double delay);
};

// A popup shown over the current screen.
class UIStatePopup : public UIStateBase {
public:
    using UIStateBase::UIStateBase;
    bool IsPopup() const override { return true; }
};

// A popup that leaves every open root open, popup roots included.
class UIStatePassivePopup : public UIStatePopup {
public:
    using UIStatePopup::UIStatePopup;
    bool IsPassivePopup() const override { return true; }
};

} // namespace vistrel
