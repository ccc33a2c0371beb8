/*
 * Puts a recording sink behind the analytics facade so that tests can compare sent events as text.
 * The constructor resets the facade and adds a subsystem holding the sink, which appends each
 * logged event to a vector shared with the recorder. The facade is one shared instance, so keep
 * only one recorder alive at a time: creating or destroying another resets it for both.
 */
#pragma once
// The analytics events sent while it lives, with their parameters in order; the facade
// is emptied again at the end. Shared by the economy tests.

#include "framework/analytics/AnalyticsSink.h"
#include "framework/analytics/Facade.h"
#include "framework/analytics/QuillmereAnalyticsSubsystem.h"

#include <memory>
#include <string>
#include <vector>

namespace vistrel::testing {

struct SentEvent {
    std::string name;
    std::vector<Parameter> parameters;
};

class AnalyticsRecorder {
public:
    AnalyticsRecorder()
    {
        Facade::ResetInstance();
        Facade::Instance().AddSystem(
            std::make_unique<QuillmereAnalyticsSubsystem>(std::make_unique<Sink>(_events)));
    }
    ~AnalyticsRecorder() { Facade::ResetInstance(); }
    // A copy's destructor would reset the facade while the original was still recording.
    AnalyticsRecorder(const AnalyticsRecorder&) = delete;
    AnalyticsRecorder& operator=(const AnalyticsRecorder&) = delete;

    // This is the live vector, so what the caller sees changes with the next event or Take.
    const std::vector<SentEvent>& Events() const { return *_events; }
    // Hands over the events so far and leaves the same vector empty, so the sink goes on writing
    // to it and later checks see only newer events.
    std::vector<SentEvent> Take() { return std::exchange(*_events, {}); }
    // "name(p1: v1 (Long), ...)" per event, for readable comparisons.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const SentEvent& event : *_events) {
            std::string line = event.name + "(";
            for (size_t i = 0; i < event.parameters.size(); ++i)
                line += (i ? ", " : "") + event.parameters[i].ToString();
            lines.push_back(line + ")");
        }
        return lines;
    }

private:
    class Sink final : public AnalyticsSink {
    public:
        explicit Sink(std::shared_ptr<std::vector<SentEvent>> into)
            : _into(std::move(into))
        {
        }
        void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override
        {
            _into->push_back({name, parameters});
        }
        // User properties and exceptions are dropped, so tests cannot check them through this
        // recorder.
        void SetUserProperty(const std::string&, const std::string&) override { }
        void LogException(const std::exception&, const std::string&) override { }

    private:
        std::shared_ptr<std::vector<SentEvent>> _into;
    };

    // Shared ownership keeps the vector alive for as long as the sink exists, even past the
    // recorder. The initializer runs before the constructor body, which passes the pointer on.
    std::shared_ptr<std::vector<SentEvent>> _events = std::make_shared<std::vector<SentEvent>>();
};

} // namespace vistrel::testing
