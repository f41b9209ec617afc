#pragma once
#include "engine/Image.h"

namespace Mintfall {

/// Pictures of the board: trays, obstacles and grass.
class BoardArt {
public:
    /// The main tray body with `slots` wells, GameArt::SlotPitch apart; the first
    /// well's centre is `TrayMargin` + pitch / 2 from the left edge.
    static Engine::Image MainTray(int slots);
    static Engine::Image Slot();
    /// A tray's `slots` wells of `radius` along the row at height `cy`, placed
    /// like MainTray's. `reuseRepeats` false paints every well anew (the
    /// reference the copying is held to).
    static void WellRow(Engine::Painter& p, int slots, float cy, float radius, Engine::Color base, Engine::Color light,
                        bool reuseRepeats = true);
    /// A slot the tray has no room for: a red ring, wider than a coin, drawn
    /// around a coin that overflowed.
    static Engine::Image OverflowSlot();
    /// Back of a match tray with its eight wells, in greys: every colour's tray
    /// is a gradient map of it.
    static Engine::Image MatchTrayMaster();
    static Engine::Image MatchTray(int colorIndex, const Engine::Image& master);
    /// The front lip of a match tray, drawn over the lower part of its coins;
    /// as wide as MatchTray and meant to share its bottom edge.
    static Engine::Image MatchTrayFrontMaster();
    static Engine::Image MatchTrayFront(int colorIndex, const Engine::Image& master);
    static Engine::Image Crate();
    /// The same crate after its first hit: split boards and a chipped corner.
    static Engine::Image CrackedCrate(const Engine::Image& crate);
    /// The cage frame and bars; the gaps are transparent so the jailed coins show.
    static Engine::Image Cage();
    static Engine::Image CageGate();
    static Engine::Image Grass(bool big);

    static constexpr int TrayMargin = 24;
    static constexpr int TrayHeight = 104;
    static constexpr int MatchFrontHeight = 48;
};

}  // namespace Mintfall
