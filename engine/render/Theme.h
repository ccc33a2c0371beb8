#pragma once
// The game's look in one place: a warm, flat, friendly palette and the type scale (text
// sizes in canvas units on the 1080 x 1920 canvas). Widgets and screens take their
// colours and sizes from here rather than writing literals of their own.

#include "engine/core/Color.h"

namespace vistrel {

struct Palette {
    static constexpr Color Background = Color::FromHex(0xFFF3E2); // cream behind everything
    static constexpr Color Panel = Color::FromHex(0xFFFFFF); // cards, popups
    static constexpr Color PanelShade = Color::FromHex(0xF4E4CE); // wells, dividers, tracks
    static constexpr Color Primary = Color::FromHex(0x1FA9A1); // teal: the main action
    static constexpr Color PrimaryDark = Color::FromHex(0x157F79); // pressed, outlines
    static constexpr Color Secondary = Color::FromHex(0x4A90E2); // blue: second actions, links
    static constexpr Color Accent = Color::FromHex(0xFF9A3D); // orange: rewards, highlights
    static constexpr Color AccentYellow = Color::FromHex(0xFFCD45); // stars, coins, glows
    static constexpr Color Success = Color::FromHex(0x5CBF60); // found, completed
    static constexpr Color Danger = Color::FromHex(0xEE5A55); // mistakes, lost lives
    static constexpr Color TextDark = Color::FromHex(0x3B3347); // text on light panels
    static constexpr Color TextMuted = Color::FromHex(0x8B8197); // hints, disabled
    static constexpr Color TextLight = Color::FromHex(0xFFFFFF); // text on coloured buttons
    static constexpr Color Shadow = Color::FromHex(0x2A1F14, 0.18f); // soft drop shadows
    static constexpr Color Overlay = Color::FromHex(0x1E1A24, 0.6f); // dims behind popups
};

struct TypeScale {
    static constexpr float Caption = 32; // small print, badges
    static constexpr float Body = 44; // running text, list items
    static constexpr float Button = 52; // button labels
    static constexpr float Title = 68; // popup and screen titles
    static constexpr float Headline = 104; // level complete, big numbers
    static constexpr float Minimum = 20; // best fit never shrinks text below this
};

} // namespace vistrel
