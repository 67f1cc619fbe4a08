#pragma once
// The screens' content: fonts, drawn pictures, the canvas templates under "Prefabs/Canvas/", the
// screen templates under "Prefabs/Ui/" (each screen's layout in its own file under screens/, which
// the build lists: see screens/Screens.h) and the scene's always-present interface (Overlay.cpp: the
// game-centre buttons and reward window, the notice, the rating panel, the loading bar, the developer aids).

// Registers fonts, pictures and templates with the current engine (the content registry calls it).
void RegisterUiContent();
// The interface that lives in the scene from the start: the game-centre buttons with their reward
// window, the notice, the rating panel and the loading bar, on a canvas above the screens, and (when
// the settings ask for them) the developer aids: the frame-rate readout on that canvas and the
// screenshot tool on the game camera.
void BuildUiOverlay();
// Builds the overlay and connects the screens to the game's flow and
// configuration.
void AddUiToScene();
