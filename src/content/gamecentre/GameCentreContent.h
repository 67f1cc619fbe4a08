#pragma once

// The web game-centre plugin in the scene, started by the remote configuration when it enables it.
void AddGameCentreToScene();
