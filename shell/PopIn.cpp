/*
 * Restarts the growth from a hundredth of full size on every showing; hiding stops it and restores
 * full size.
 */
#include "shell/PopIn.h"

#include "engine/Transform.h"
#include "engine/tween/Tw.h"

namespace q {

void PopIn::OnEnable() {
    transform()->localScale = {0.01f, 0.01f, 1};
    grow_ = Tw::Scale(gameObject, Vector3{1, 1, 1}, seconds).SetEase(Ease::OutBack);
}

void PopIn::OnDisable() {
    grow_.Kill();
    transform()->localScale = {1, 1, 1};
}

}  // namespace q
