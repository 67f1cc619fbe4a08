/*
 * Stores position, rotation and scale relative to the parent and works out world values on demand
 * by walking up parent_, so moving an ancestor leaves nothing stale below it. World setters go the
 * other way: they convert the given value into the parent's space and store that. Setters that
 * change a local value or the parent end in Changed(). The order of children_ is the sibling order
 * and also the order in which Find() searches.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace platform {

Transform::Transform(const Transform& other)
    : ComponentT<Transform>(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

void Transform::Changed() {
    ++version_;
    // Mark the whole subtree: their world values moved too.
    MarkSubtree();
}

void Transform::MarkSubtree() {
    hasChanged = true;
    // No early exit when hasChanged is already set: a reader may have cleared a child's flag but
    // not its parent's, so a set flag says nothing about the levels below.
    for (Transform* c : children_) c->MarkSubtree();
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    std::erase(parent_->children_, this);
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->IsChildOf(this))) return;  // would make a cycle
    // Read the world values before the link changes: they are computed through parent_ and would
    // otherwise come out relative to the new parent.
    const Vec3 pos = position();
    const Quat rot = rotation();
    const Vec3 scale = lossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    if (worldPositionStays) {
        localPosition_ = parent ? parent->InverseTransformPoint(pos) : pos;
        localRotation_ = parent ? glm::normalize(glm::inverse(parent->rotation()) * rot) : rot;
        if (parent) {
            // Divide out the new parent's scale per axis: world 6 under a parent scale of 2 gives
            // local 3. An axis the parent scales to 0 gets 0, because no local value could restore
            // it.
            const Vec3 ps = parent->lossyScale();
            localScale_ = Vec3(ps.x != 0 ? scale.x / ps.x : 0, ps.y != 0 ? scale.y / ps.y : 0,
                               ps.z != 0 ? scale.z / ps.z : 0);
        } else {
            localScale_ = scale;
        }
    }
    // Needed even when the local values were kept, since they mean a different place under another
    // parent.
    Changed();
    if (GameObject* go = gameObject()) go->OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return gameObject() ? gameObject()->RootIndex() : 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& c = parent_->children_;
    std::erase(c, this);
    // The index counts positions after this child is taken out: moving A to 1 in A, B, C leaves B,
    // C and gives B, A, C. Clamping is what lets SetAsLastSibling() pass a huge number.
    index = std::clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->children_) {
            if (c->gameObject() && c->gameObject()->name() == part) {
                next = c;
                break;
            }
        }
        // The first child with a matching name wins and there is no backtracking: with two
        // children named "Arm", "Arm/Hand" looks only under the first. An empty path returns this
        // transform, and "Arm/" ends at Arm.
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Changed();
}

void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    Changed();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Changed();
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
             glm::scale(Mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * m : m;
}

Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    // Scale, then rotate, then move, as in localToWorldMatrix(): with no rotation, scale 2 and
    // position x = 1, a point at x = 3 lands at 7.
    Vec3 r = localPosition_ + localRotation_ * (localScale_ * p);
    return parent_ ? parent_->TransformPoint(r) : r;
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    // Undo the ancestors first, then this transform's move, rotation and scale: 7 - 1 = 6, and 6 /
    // 2 = 3. An axis with scale 0 yields 0.
    const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    const Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    return Vec3(localScale_.x != 0 ? unrotated.x / localScale_.x : 0,
                localScale_.y != 0 ? unrotated.y / localScale_.y : 0,
                localScale_.z != 0 ? unrotated.z / localScale_.z : 0);
}

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Changed();
}

Quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const Quat& q) {
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    Changed();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    Changed();
}

Vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::Translate(const Vec3& delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool worldSpace) {
    const Quat r = QuatFromEuler(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the object's own
    // axes.
    if (worldSpace) {
        SetRotation(r * rotation());
    } else {
        SetLocalRotation(localRotation_ * r);
    }
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
    SetRotation(LookRotation(worldTarget - position(), worldUp));
}

}  // namespace platform
