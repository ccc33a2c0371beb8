#pragma once
// A persistent variable whose value remote configuration may replace: it names its
// remote parameter (its own storage key) and re-reads that parameter whenever the fetch
// event is raised. The variables themselves are the *_Configurable classes.

#include <string>

namespace vistrel {

class BoolEvent;

class IConfigurable {
public:
    virtual ~IConfigurable() = default;

    // The remote parameter's name: the variable's key.
    virtual const std::string& ConfigName() const = 0;
    // The fetch event it listens to; set in the project configuration.
    virtual BoolEvent* OnFetch() const = 0;
    // Re-reads the remote value. The flag (new values were activated) is not used: a
    // failed fetch still brings the earlier activated values.
    virtual void Sync(bool activated) = 0;
};

} // namespace vistrel
