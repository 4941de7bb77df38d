// What the display backend calls of the embedded windows' sites (embed.cpp).
#pragma once

namespace orvex::win {

struct Window;

// Brings every site to where its window shows now (lock held): run before each presentation.
void SyncEmbedSites();
// The top-level's native window goes: its sites are parked until it has one again.
void EmbedSitesLeave(Window* top);

}  // namespace orvex::win
