#pragma once
// Connects the spawners' links to the world: the catalogue's item, reward and score-cell
// templates, the shared score-cell material, a spawner's map level, and the level table's targets
// and point files.
void ConnectSpawnersToWorld();
