/*
 * Makes a log channel a type of its own, with its name fixed at compile time. ChannelName carries
 * the literal into the template, ChannelLogger hands it to LogUtils with each call, and a macro
 * writes the same set of functions for every level. The loggers hold no state. A new channel needs
 * both an alias and an entry in KnownChannels, since neither is derived from the other.
 */
#pragma once
// One channel's logger: static forwards to LogUtils with the channel's name, plus
// main-thread forms that other threads may call. Each package names its own channel:
//
//     StorageLogger::Warn("bucket had no variables");
//     VistrelLogger::InfoFormat("level {0} loaded", {12});

#include "framework/logging/LogUtils.h"
#include "framework/logging/LoggersDispatcher.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace vistrel {

// A string literal usable as a template argument.
template <size_t N> struct ChannelName {
    // Not explicit, so that a bare literal converts in ChannelLogger<"UI">. N counts the
    // terminating null: "UI" has N = 3, and all three characters are copied.
    constexpr ChannelName(const char (&text)[N]) { std::copy_n(text, N, value); }
    // Leaves out the terminating null, so "UI" gives a view of length 2.
    constexpr std::string_view View() const { return {value, N - 1}; }
    char value[N];
};

// The name's characters decide the type: two aliases with the same literal are the same logger.
template <ChannelName Name> class ChannelLogger {
public:
    // The view points into the template argument, which lives as long as the program, so it may be
    // kept or used from a deferred call.
    static constexpr std::string_view GetChannel() { return Name.View(); }
    static void SetLogLevel(LogLevel level)
    {
        LogUtils::SetChannelLogLevel(std::string(GetChannel()), level);
    }

// For Warn this writes Warn, WarnIf, WarnFormat, WarnFormatIf and WarnOnMainThread, all passing
// LogLevel::Warn. The OnMainThread form takes its message and subchannels by value and moves them
// into the lambda, because a view could outlive the caller's text if the lambda runs later. Keep
// line comments out of the body: the backslashes join its lines, so the rest of the macro would
// become part of the comment.
#define VISTREL_CHANNEL_LEVEL(Level)                                                               \
    static void Level(std::string_view message, const SubChannels& subChannels = {})               \
    {                                                                                              \
        LogUtils::Log(GetChannel(), LogLevel::Level, message, subChannels);                        \
    }                                                                                              \
    static void Level##If(                                                                         \
        bool condition, std::string_view message, const SubChannels& subChannels = {})             \
    {                                                                                              \
        LogUtils::LogIf(condition, GetChannel(), LogLevel::Level, message, subChannels);           \
    }                                                                                              \
    static void Level##Format(std::string_view format, const FormatArgs& args)                     \
    {                                                                                              \
        LogUtils::LogFormat(GetChannel(), LogLevel::Level, format, args);                          \
    }                                                                                              \
    static void Level##FormatIf(bool condition, std::string_view format, const FormatArgs& args)   \
    {                                                                                              \
        LogUtils::LogFormatIf(condition, GetChannel(), LogLevel::Level, format, args);             \
    }                                                                                              \
    static void Level##OnMainThread(std::string message, SubChannels subChannels = {})             \
    {                                                                                              \
        LoggersDispatcher::Instance().RunOnMain(                                                   \
            [message = std::move(message), subChannels = std::move(subChannels)] {                 \
                LogUtils::Log(GetChannel(), LogLevel::Level, message, subChannels);                \
            });                                                                                    \
    }

    // Each name must be spelled exactly as an enumerator of LogLevel, since it serves both as that
    // enumerator and as the start of the function names.
    VISTREL_CHANNEL_LEVEL(Private)
    VISTREL_CHANNEL_LEVEL(Debug)
    VISTREL_CHANNEL_LEVEL(Info)
    VISTREL_CHANNEL_LEVEL(Warn)
    VISTREL_CHANNEL_LEVEL(Error)
#undef VISTREL_CHANNEL_LEVEL

    static void Exception(const std::exception& exception, std::string_view optionalMessage = {})
    {
        // No level is passed here, unlike in the functions above; LogUtils is given just the
        // channel, the exception and the message, which is empty when left out.
        LogUtils::LogException(GetChannel(), exception, optionalMessage);
    }
};

// The game's channel and the framework's, one per package.
using VistrelLogger = ChannelLogger<"Vistrel">;
using StorageLogger = ChannelLogger<"Storage">;
using TimeLogger = ChannelLogger<"Time">;
using EventsLogger = ChannelLogger<"Events">;
using UILogger = ChannelLogger<"UI">;
using AssetManagementLogger = ChannelLogger<"AssetManagement">;
using InventoryLogger = ChannelLogger<"Inventory">;
using RemoteConfigLogger = ChannelLogger<"RemoteConfig">;
using AdsLogger = ChannelLogger<"Ads">;
using AnalyticsLogger = ChannelLogger<"Analytics">;
using SystemsLogger = ChannelLogger<"Systems">;
using LocalizationLogger = ChannelLogger<"Localization">;
using ServicesLogger = ChannelLogger<"Services">;

// Every channel above, for the developer's channel set-up screen.
inline constexpr std::string_view KnownChannels[]
    = {"Vistrel", "Storage", "Time", "Events", "UI", "AssetManagement", "Inventory", "RemoteConfig",
        "Ads", "Analytics", "Systems", "Localization", "Services"};

} // namespace vistrel
