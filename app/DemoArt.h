/*
 * Holds SVG drawings as compile-time views over string literals, so nothing is read from disk and
 * the views stay valid for the whole run. Art() in the demo scene rasterizes each one to a texture
 * whose pixel size follows the canvas's pixel scale, and each view box has the proportions of the
 * size it is placed at. The corner is plain white so that the image's colour can tint it, while
 * the other drawings carry their own colours. Shapes paint in the order written, later ones over
 * earlier ones, so moving an element can hide it.
 */
#pragma once
// The showcase's own art as SVG text: two icons its rich text names and a small
// landscape for the zoomable picture, with details (birds, flowers, a balloon) that
// reward zooming in. Flat palette colours, no gradients, like the game's UI art.

#include <string_view>

namespace vistrel::demo {

// Icons() registers this as "heart", the sprite name used by the Lives line's rich text. Its
// 24-unit box is drawn at 64 x 64 canvas units, so a pixel scale of 0.5 gives a 32 x 32 texture.
// The path runs from 2 to 22 across and 3 to 21.35 down, leaving a clear margin inside the box.
constexpr std::string_view HeartSvg
    = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<path fill="#EE5A55" d="M12 21.35l-1.45-1.32C5.4 15.36 2 12.28 2 8.5 2 5.42 4.42 3 7.5 3c1.74 0 3.41.81 4.5 2.09C13.09 3.81 14.76 3 16.5 3 19.58 3 22 5.42 22 8.5c0 3.78-3.4 6.86-8.55 11.54L12 21.35z"/>
</svg>)";

// Registered as "star", the sprite name in the text card's title. The outline is centred on the
// path, so its width of 1.2 adds 0.6 outside the shape: the points at 2.5 and 21.5 reach 1.9 and
// 22.1, still inside the 24-unit box. A much wider stroke would be cut off at the edges. At 64
// canvas units the outline is 3.2 units thick.
constexpr std::string_view StarSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<path fill="#FFCD45" stroke="#FF9A3D" stroke-width="1.2" stroke-linejoin="round" d="M12 2.5l2.9 6.1 6.6.8-4.9 4.6 1.3 6.6L12 17.3l-5.9 3.3 1.3-6.6-4.9-4.6 6.6-.8z"/>
</svg>)";

// What lies outside a rounded corner of radius 1 (the upper-left one), to lay in the
// card's colour over a square picture's corners.
constexpr std::string_view CornerSvg = R"(<svg xmlns="http://www.w3.org/2000/svg"
 viewBox="0 0 1 1"><path fill="#FFFFFF" d="M0 0 H1 A1 1 0 0 0 0 1 Z"/></svg>)";

// 936 x 320: the picture frame's size in canvas units.
constexpr std::string_view LandscapeSvg = R"(<svg xmlns="http://www.w3.org/2000/svg"
 viewBox="0 24 936 320" preserveAspectRatio="xMidYMid slice">
<rect width="936" height="352" fill="#BDE7F6"/>
<circle cx="800" cy="96" r="66" fill="#FFE8A3"/>
<circle cx="800" cy="96" r="44" fill="#FFCD45"/>
<g fill="#FFFFFF">
  <ellipse cx="170" cy="92" rx="76" ry="24"/><circle cx="142" cy="80" r="28"/>
  <circle cx="190" cy="70" r="36"/>
  <ellipse cx="520" cy="76" rx="54" ry="17"/><circle cx="505" cy="68" r="20"/>
  <circle cx="534" cy="62" r="24"/>
</g>
<g fill="none" stroke="#3B3347" stroke-width="3" stroke-linecap="round" stroke-linejoin="round">
  <path d="M400 118 q9 -9 18 0 q9 -9 18 0"/>
  <path d="M446 138 q6 -6 12 0 q6 -6 12 0"/>
</g>
<path fill="#A6DDA4" d="M0 222 C110 172 220 168 330 210 C430 160 560 150 680 200 C770 166 860 170 936 192 L936 352 L0 352 Z"/>
<g fill="#4DA66B">
  <path d="M560 196 l16 -44 l16 44 Z"/><path d="M590 200 l12 -34 l12 34 Z"/>
  <path d="M96 204 l14 -40 l14 40 Z"/>
</g>
<path fill="#7ACB78" d="M0 268 C150 218 300 222 460 258 C600 226 760 220 936 254 L936 352 L0 352 Z"/>
<ellipse cx="770" cy="292" rx="116" ry="20" fill="#7FC8EE"/>
<ellipse cx="744" cy="288" rx="52" ry="5" fill="#BDE7F6"/>
<rect x="148" y="214" width="14" height="54" rx="4" fill="#9C6B3F"/>
<circle cx="155" cy="200" r="36" fill="#3FA45A"/>
<circle cx="134" cy="220" r="22" fill="#4DB45C"/><circle cx="178" cy="218" r="24" fill="#4DB45C"/>
<rect x="432" y="224" width="10" height="40" rx="3" fill="#9C6B3F"/>
<circle cx="437" cy="214" r="24" fill="#3FA45A"/>
<rect x="340" y="160" width="16" height="34" fill="#C94844"/>
<rect x="262" y="198" width="106" height="70" fill="#FFF8EE"/>
<path fill="#EE5A55" d="M248 204 L315 152 L382 204 Z"/>
<rect x="301" y="224" width="28" height="44" rx="8" fill="#1FA9A1"/>
<rect x="273" y="214" width="20" height="20" rx="4" fill="#4A90E2"/>
<rect x="338" y="214" width="20" height="20" rx="4" fill="#4A90E2"/>
<path fill="#F4E4CE" d="M304 268 L326 268 C330 292 376 306 372 352 L332 352 C340 308 302 296 304 268 Z"/>
<path fill="#5CBF60" d="M0 306 C200 286 420 294 600 304 C760 296 860 294 936 300 L936 352 L0 352 Z"/>
<g>
  <circle cx="84" cy="326" r="6" fill="#EE5A55"/><circle cx="120" cy="334" r="6" fill="#FFFFFF"/>
  <circle cx="196" cy="322" r="6" fill="#FFCD45"/><circle cx="232" cy="336" r="6" fill="#EE5A55"/>
  <circle cx="470" cy="326" r="6" fill="#FFFFFF"/><circle cx="512" cy="336" r="6" fill="#FFCD45"/>
  <circle cx="560" cy="322" r="6" fill="#EE5A55"/><circle cx="690" cy="332" r="6" fill="#FFFFFF"/>
  <circle cx="842" cy="326" r="6" fill="#FFCD45"/><circle cx="886" cy="338" r="6" fill="#EE5A55"/>
</g>
<g fill="#FFCD45">
  <circle cx="84" cy="326" r="2"/><circle cx="232" cy="336" r="2"/><circle cx="560" cy="322" r="2"/>
  <circle cx="886" cy="338" r="2"/>
</g>
<g>
  <path fill="#FF9A3D" d="M640 52 C680 52 706 84 702 116 C698 144 666 162 652 174 L628 174 C614 162 582 144 578 116 C574 84 600 52 640 52 Z"/>
  <path fill="#FFCD45" d="M640 52 C656 52 666 84 664 116 C662 144 648 162 646 174 L634 174 C632 162 618 144 616 116 C614 84 624 52 640 52 Z"/>
  <path fill="none" stroke="#9C6B3F" stroke-width="2" d="M630 174 L632 188 M650 174 L648 188"/>
  <rect x="628" y="186" width="24" height="18" rx="4" fill="#9C6B3F"/>
</g>
</svg>)";

} // namespace vistrel::demo
