#pragma once
// The mixer groups every sound is routed through: one for music, one for effects. A
// group's volume (0..1) scales everything playing in it; the settings' music and sound
// switches act on these. Names as the configuration writes them.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace vistrel {

enum class MixerGroup { Music, Sound };

inline constexpr std::string_view MusicVolumeGroup = "MusicVolume";
inline constexpr std::string_view SoundVolumeGroup = "SoundVolume";
inline constexpr std::array<MixerGroup, 2> AllMixerGroups = {MixerGroup::Music, MixerGroup::Sound};

constexpr std::size_t MixerGroupIndex(MixerGroup group)
{
    return static_cast<std::size_t>(group);
}

constexpr std::string_view MixerGroupName(MixerGroup group)
{
    return group == MixerGroup::Music ? MusicVolumeGroup : SoundVolumeGroup;
}

// The group a configured name refers to; nothing for an unknown name.
constexpr std::optional<MixerGroup> MixerGroupFromName(std::string_view name)
{
    if (name == MusicVolumeGroup) {
        return MixerGroup::Music;
    }
    if (name == SoundVolumeGroup) {
        return MixerGroup::Sound;
    }
    return std::nullopt;
}

} // namespace vistrel
