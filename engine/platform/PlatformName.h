#pragma once
// The running platform's name as SDL reports it ("Linux", "Windows", "Mac OS X",
// "Android", "iOS"), for settings that differ by platform.

#include <string>

namespace vistrel {

std::string PlatformName();

} // namespace vistrel
