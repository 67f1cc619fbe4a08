#pragma once
// A small scene of lit coloured shapes on a plane under a gradient sky, shown while there is no
// game scene. Returns its root object.
namespace platform {
class GameObject;
}

platform::GameObject* BuildDemoScene();
