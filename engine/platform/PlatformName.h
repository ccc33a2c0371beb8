#pragma once
// The running platform's name as SDL reports it ("Linux", "Windows", "Mac OS X",
// "Android", "iOS"), for settings that differ by platform.

#include <string>

namespace vistrel {

std::string PlatformName();
// Whether `name` is a phone's platform, where the app fills the screen and anything the
// system puts over it (a call, the notification shade) takes the player away from it.
bool IsPhonePlatform(const std::string& name);

} // namespace vistrel
