/*
 * Once a frame, turns the caption off while the shared text, with words in it, sits directly under
 * this banner, and on otherwise.
 */
#include "poker/BannerCaption.h"

#include "engine/ui/Text.h"

namespace q {

void BannerCaption::LateUpdate() {
    if (!caption) return;
    bool here = source && source->gameObject->parent() == gameObject && !source->text.empty();
    if (caption->activeSelf() == here) caption->SetActive(!here);
}

}  // namespace q
