#pragma once
// The hint button's own icons as SVG text: a light bulb (at rest and lit) and the
// video mark of a rewarded ad. Flat palette colours, like the rest of the UI art.

#include <string_view>

namespace vistrel::hintart {

constexpr std::string_view BulbSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">
<path fill="#FFCD45" stroke="#FF9A3D" stroke-width="2.5" stroke-linejoin="round" d="M32 6c-11 0-19 8.4-19 18.6 0 6.6 3.4 11 6.6 14.4 2.3 2.4 3.6 4.6 3.9 7.6h17c.3-3 1.6-5.2 3.9-7.6 3.2-3.4 6.6-7.8 6.6-14.4C51 14.4 43 6 32 6z"/>
<path fill="none" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round" d="M22.5 22.5c1-4.6 4.6-7.6 9-8"/>
<rect x="22.5" y="48.5" width="19" height="5" rx="2.5" fill="#3B3347"/>
<rect x="25" y="55" width="14" height="4.5" rx="2.25" fill="#3B3347"/>
</svg>)";

constexpr std::string_view LitBulbSvg
    = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">
<g stroke="#FFF3E2" stroke-width="3" stroke-linecap="round">
  <path d="M32 1.5v3.5"/><path d="M9 10l2.6 2.6"/><path d="M55 10l-2.6 2.6"/>
  <path d="M2.5 26h3.5"/><path d="M61.5 26H58"/>
</g>
<path fill="#FFE8A3" stroke="#FF9A3D" stroke-width="2.5" stroke-linejoin="round" d="M32 8c-10.2 0-17.6 7.8-17.6 17.3 0 6.1 3.1 10.2 6.1 13.4 2.2 2.3 3.4 4.3 3.7 7.1h15.6c.3-2.8 1.5-4.8 3.7-7.1 3-3.2 6.1-7.3 6.1-13.4C49.6 15.8 42.2 8 32 8z"/>
<path fill="none" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round" d="M23 23.5c1-4.3 4.3-7.1 8.4-7.5"/>
<rect x="23.5" y="48" width="17" height="4.6" rx="2.3" fill="#3B3347"/>
<rect x="25.8" y="54.2" width="12.4" height="4.2" rx="2.1" fill="#3B3347"/>
</svg>)";

constexpr std::string_view VideoSvg
    = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">
<rect x="6" y="14" width="52" height="36" rx="9" fill="#FFFFFF"/>
<path fill="#4A90E2" d="M27 23.5v17l14.5-8.5z"/>
</svg>)";

} // namespace vistrel::hintart
