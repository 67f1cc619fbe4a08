// The floating score over the goal, on the camera's world canvas.
#include "content/ui/screens/Screens.h"

#include <string>

#include "content/ui/UiArt.h"
#include "content/ui/UiBuild.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/RectTransform.h"
#include "ui/UiScore.h"

using namespace UiBuild;
using platform::RectTransform;
namespace P = UiArt::Palette;

// Makes its root with CreateTemplate rather than ScreenRoot and sizes it itself: 360 x 150 at
// scale 6 covers 2160 x 900 units of the parent. UiScore sits on that root and gets the label,
// which leaves a margin of 15 at the sides.
GameObject* BuildScore(const std::string& path, const std::string& name) {
    GameObject* root = platform::Resources::CreateTemplate(path, name);
    auto* rt = RectTransform::Of(root);
    rt->SetSizeDelta({360, 150});
    root->transform()->SetLocalScale(platform::Vec3(6));
    AddImage(root, UiArt::RoundedBox(360, 150, 75, Vec4(0.16f, 0.27f, 0.7f, 0.85f)));
    auto* label = root->AddComponent<UiScore>();
    label->score = Label(root, "Text", "0", 100, P::kWhite, kCentre, {0, 0}, {330, 130}, false, true);
    return root;
}
