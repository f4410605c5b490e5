// The game's one colour scheme and font. Scene data uses the same hex codes (listed
// beside each colour) so menus, HUD and pop-ups read as one design.
#pragma once

#include "runtime/core/Math.h"

namespace bw::Theme {

constexpr Color Hex(unsigned rgb, float a = 1.0f) {
  return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, a};
}

// Surfaces, darkest to lightest.
constexpr Color kBackground = Hex(0x141A28);     // "#141A28" full-screen backdrops
constexpr Color kPanel = Hex(0x1F2A40);          // "#1F2A40" panels and dialogs
constexpr Color kPanelRaised = Hex(0x2B3A57);    // "#2B3A57" cards, list entries
constexpr Color kPanelLine = Hex(0x3E5175);      // "#3E5175" outlines, slider tracks
// Accents.
constexpr Color kAccent = Hex(0xFFB627);         // "#FFB627" bus yellow: primary buttons, highlights
constexpr Color kAccentPressed = Hex(0xD99414);  // "#D99414"
constexpr Color kSecondary = Hex(0x2EC4B6);      // "#2EC4B6" teal: secondary buttons, progress
constexpr Color kSuccess = Hex(0x4CD964);        // "#4CD964" go, owned, collected
constexpr Color kDanger = Hex(0xFF5A5F);         // "#FF5A5F" fines, fuel low, close
constexpr Color kCoin = Hex(0xFFD447);           // "#FFD447" coin amounts
// Text.
constexpr Color kText = Hex(0xFFFFFF);           // "#FFFFFF" body text on dark surfaces
constexpr Color kTextMuted = Hex(0xAEB9D1);      // "#AEB9D1" captions, hints, placeholders
constexpr Color kTextOnAccent = Hex(0x1B2233);   // "#1B2233" text on yellow or teal buttons
// Widget states.
constexpr Color kDisabled = Hex(0x596579);       // "#596579" disabled buttons and text
// Button looks: the pressed look darkens the widget colour, the disabled look greys it.
constexpr float kPressedShade = 0.78f;
constexpr float kDisabledAlpha = 0.55f;

// Text face: DejaVu Sans from the system fonts (Debian fonts-dejavu-core).
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kFontRegular = "DejaVuSans.ttf";
constexpr const char* kFontBold = "DejaVuSans-Bold.ttf";

// UI reference resolution the canvases scale from.
constexpr float kReferenceWidth = 1920;
constexpr float kReferenceHeight = 1080;

}  // namespace bw::Theme
