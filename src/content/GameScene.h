#pragma once
// The game scene, assembled in code: the objects and editor values the game starts with.

// Puts the game scene's objects into the current engine's scene.
void BuildGameScene();
