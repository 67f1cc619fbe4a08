/*
 * Turns pointer movement into a bounded sideways step, adds it to the displacement gathered for
 * the physics step and moves the board once by the sum. PlayerMove has to come before RigidMove to
 * count in the same step, because RigidMove clears the sum. The push stroke runs apart from this
 * on tweens. Start records the place ResetPosition returns to and applies the saved skin.
 */
#include "player/Picker.h"

#include <algorithm>
#include <cmath>

#include "catalogue/GlobalParams.h"
#include "data/RoleData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/tween/Tween.h"
#include "player/PickerVibrate.h"
#include "player/VibrateOnTouch.h"
#include "services/config/ConfigManager.h"
#include "services/config/GameConfig.h"

float Picker::HorizontalSpeed() {
    return VantoGames::Config::ConfigManager<GameConfig>::Instance()->GetConfig().HorizontalSpeed;
}

float Picker::Wide() const {
    // With an edge missing the width counts as zero, so PlayerMove then limits only the board's
    // centre.
    if (!right || !left) return 0.0f;
    return right->transform()->position().x - left->transform()->position().x;
}

void Picker::PlayerMove(float leftPos, float rightPos) {
    if (!platform::Input::GetMouseButton(0)) {
        // The next press starts from its own point; otherwise the distance between release and new
        // press would count as a swipe.
        _init = true;
        return;
    }
    const platform::Vec2 pointer = platform::Input::mousePosition();
    if (_init) {
        _originalPoint = pointer;
        _init = false;
    }
    const float f = (pointer.x - _originalPoint.x) / static_cast<float>(platform::Screen::width());
    _originalPoint = pointer;

    // With bars at -5 and 5 and a board 2 wide, the centre may range from -3.3 to 3.3, so a swipe
    // over a tenth of the screen at gain 1 asks for 0.66 units.
    const float half = Wide() * 0.5f;
    const float minX = leftPos + LIMIT_RANGE + half;
    const float maxX = rightPos - LIMIT_RANGE - half;
    const float x = transform()->position().x;
    // clamp() needs lo <= hi; a board wider than the gap stays centred between the bars.
    const float targetX = minX <= maxX ? std::clamp(x + (maxX - minX) * f * HorizontalSpeed(), minX, maxX)
                                       : (minX + maxX) * 0.5f;
    float step = targetX - x;
    // The cap keeps the direction, so -1.5 becomes -0.8. It also spreads over several steps the
    // way back of a board found outside its range.
    if (std::fabs(step) > kMaxStep) step = std::copysign(kMaxStep, step);
    AddDelta({step, 0, 0});
}

void Picker::RigidMove() {
    if (platform::Rigidbody* body = rigid.get()) {
        body->MovePosition(body->position() + deltaVector3);
    } else {
        transform()->SetPosition(transform()->position() + deltaVector3);
    }
    // Cleared on both paths, or the next step would apply this displacement again.
    deltaVector3 = platform::Vec3(0.0f);
}

void Picker::ResetPosition() {
    transform()->SetPosition(bornPlace);
    // RigidMove continues from the body's position, so the body has to be put back along with the
    // transform.
    if (platform::Rigidbody* body = rigid.get()) body->SetPosition(bornPlace);
}

void Picker::PushItem() {
    platform::GameObject* plate = pushGameObject.get();
    if (!plate) return;
    // A stroke runs either on the plate's transform or on this board, so both are stopped; an old
    // stroke left running could hide the plate in the middle of the new one.
    platform::Tween::Kill(plate->transform());
    platform::Tween::Kill(this);
    plate->SetActive(true);
    plate->transform()->SetLocalPosition({0, 0, kPushFrom});
    // The plate may be destroyed before the stroke ends, so the completion checks the reference
    // first.
    platform::Ref<platform::GameObject> ref(plate);
    auto complete = [ref] {
        if (platform::GameObject* go = ref.get()) {
            go->transform()->SetLocalPosition(
                {0, 0, kPushTo});  // the stroke's end, whatever the last step saw
            go->SetActive(false);
        }
    };
    auto* body = plate->GetComponent<platform::Rigidbody>();
    if (!body) {
        platform::Tween::LocalMove(plate->transform(), {0, 0, kPushTo}, kPushTime)
            .SetEase(platform::Ease::OutQuad)
            .OnComplete(complete);
        return;
    }
    // A kinematic plate moves through the physics, so the step gives it the velocity that pushes.
    platform::Ref<platform::Rigidbody> bodyRef(body);
    // The tween runs z in the board's local space and each update converts it to a world point, so
    // the stroke keeps up with a board that is moving forward.
    platform::Tween::Value(this, kPushFrom, kPushTo, kPushTime,
                           [this, bodyRef](float z) {
                               if (platform::Rigidbody* b = bodyRef.get())
                                   b->MovePosition(transform()->TransformPoint({0, 0, z}));
                           })
        .SetEase(platform::Ease::OutQuad)
        .OnComplete(complete);
}

std::shared_ptr<platform::Material> Picker::GetPlayerMaterial() {
    platform::Renderer* renderer = mesh.get();
    return renderer ? renderer->material() : nullptr;
}

void Picker::ChangTexture(std::shared_ptr<platform::Texture2D> texture) {
    std::shared_ptr<platform::Material> material = GetPlayerMaterial();
    if (!material) return;
    // The colour is chosen before the texture is moved away, as the pointer is empty afterwards.
    material->SetColor(texture ? platform::Colors::white : _defaultColor);
    material->SetMainTexture(std::move(texture));
}

void Picker::Start() {
    // The saved skin's texture from the catalogue; without a catalogue the board keeps its colour.
    const int skin = RoleData::Instance().Data.CurrentSkin;
    const GlobalParams* catalogue = GlobalParams::instance();
    ChangTexture(catalogue ? catalogue->GetSkinParamsAtId(skin).texture2D : nullptr);
    bornPlace = transform()->position();
}

void Picker::OnCollisionEnter(const platform::Collision& collision) {
    // A collider can belong to a body on another object, so the body's object is preferred when
    // looking for the touch marker.
    platform::GameObject* other =
        collision.rigidbody ? collision.rigidbody->gameObject() : collision.gameObject;
    if (!other) return;
    auto* touched = other->GetComponent<VibrateOnTouch>();
    if (!touched || touched->hasVibrate) return;
    // Returning before the mark leaves the item able to vibrate on a later contact, once the
    // switch is on.
    if (!RoleData::Instance().Data.Vibrate) return;
    PickerVibrate::Vibrate();
    // Marked even if the rate limit dropped the request, so an item asks only once.
    touched->hasVibrate = true;
}
