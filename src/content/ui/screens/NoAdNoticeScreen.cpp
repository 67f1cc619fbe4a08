// The notice shown when no ad can be shown.
#include "content/ui/screens/Screens.h"

#include <string>

#include "content/ui/UiArt.h"
#include "content/ui/UiBuild.h"
#include "platform/engine/GameObject.h"
#include "ui/NoAdNotice.h"
#include "ui/UiWidgets.h"

using namespace UiBuild;
namespace P = UiArt::Palette;

// Puts NoAdNotice on the root and hands it the label whose text it shows. Neither a dim nor a
// modal is set up here.
GameObject* BuildNoAdNotice(const std::string& path, const std::string& name) {
    GameObject* root = ScreenRoot(path, name);
    auto* notice = root->AddComponent<NoAdNotice>();
    GameObject* pill = Node(Safe(root), "Pill", kCentre, {0, 0}, {900, 170});
    AddImage(pill, UiArt::RoundedBox(900, 170, 85, Vec4(0.1f, 0.12f, 0.3f, 1)));
    notice->adText = Label(pill, "Text", "NO AD", 50, P::kWhite, kCentre, {0, 0}, {840, 140}, true, false);
    // The pill takes the label as its alpha source, so the label has to be made first.
    pill->AddComponent<AlphaFollow>()->source = notice->adText;
    return root;
}
