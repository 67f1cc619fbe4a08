#pragma once
// The ad layer in the game scene: the ad manager (started when the remote configuration has been
// chosen), the main-thread dispatcher and the re-entry component.
void BuildAdsScene();
