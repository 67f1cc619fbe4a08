/*
 * Supplies a graphic's shapes at each draw, rebuilding them only when needed. NeedsRebuild packs
 * the present inputs into scratchKey_ and compares them with builtKey_; on a difference AppendMesh
 * has PopulateMesh refill built_. The caller's builder receives built_ either way.
 */
#include "platform/ui/Graphic.h"

#include <cstring>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void UiMeshKey::Append(const void* data, std::size_t size) {
    if (size == 0) return;
    const std::size_t at = bytes_.size();
    bytes_.resize(at + size);
    std::memcpy(bytes_.data() + at, data, size);
}

Graphic::Graphic(const Graphic& other)
    : Component(other), raycastTarget(other.raycastTarget), color_(other.color_), tint_(other.tint_) {}

bool Graphic::AddMeshKey(UiMeshKey& /*key*/) const {
    return false;
}

void Graphic::BuildKey(UiMeshKey& key, const Mat4& matrix, const UiDrawContext& context,
                       bool& cacheable) const {
    key.Clear();
    key.Add(matrix);
    key.Add(drawColor());
    key.Add(context.rasterScale);
    key.Add(context.pixelsPerUnit);
    cacheable = AddMeshKey(key);
}

bool Graphic::NeedsRebuild(const Mat4& matrix, const UiDrawContext& context) {
    bool cacheable = false;
    BuildKey(scratchKey_, matrix, context, cacheable);
    // An equal key is not enough: a graphic that cannot describe its inputs, was marked dirty or
    // has never built must build.
    return !cacheable || verticesDirty_ || !hasBuilt_ || !(scratchKey_ == builtKey_);
}

void Graphic::AppendMesh(UiMeshBuilder& builder, const Mat4& matrix, const UiDrawContext& context) {
    if (NeedsRebuild(matrix, context)) {
        built_.Clear();
        UiMeshBuilder own(built_);
        own.SetMatrix(matrix);
        PopulateMesh(own, context);
        // scratchKey_ still holds the key that NeedsRebuild just made. Swapping avoids a copy and
        // keeps both buffers' storage.
        builtKey_.Swap(scratchKey_);
        hasBuilt_ = true;
        verticesDirty_ = false;
        ++meshBuilds_;
    }
    builder.AppendBuilt(built_);
}

RectTransform* Graphic::rectTransform() const {
    return gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* Graphic::canvas() const {
    if (!gameObject()) return nullptr;
    Canvas* c = gameObject()->GetComponentInParent<Canvas>();
    return c ? c->rootCanvas() : nullptr;
}

void Graphic::Awake() {
    // Of adds a RectTransform when the object has none.
    RectTransform::Of(gameObject());
}

}  // namespace platform
