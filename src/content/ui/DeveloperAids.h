#pragma once
// The developer aids: the frame-rate readout on the overlay canvas, and the screenshot tool for
// store pictures (a tap writes a PNG of the game's view into the data folder, the D key puts the
// next skin on the board). Placed only when the screens' settings ask for them.
namespace platform {
class GameObject;
}

// Places both aids: the readout under `overlay`, the tool beside the scene's camera and board
// (logged and left out when the scene has no "Main Camera").
void PlaceDeveloperAids(platform::GameObject* overlay);
