#pragma once
// The one place the player learns that the save is in trouble: a strip just below the top bar of every scene while
// changes cannot reach the store ("progress cannot be saved", with the folder), and for a while after a
// stored value was found damaged or the store turned out to be another program's (with where the store was
// copied). It never takes a press.
#include <string>

#include "engine/Behaviour.h"

namespace q {

class Text;

class SaveBanner : public Behaviour {
public:
    static inline SaveBanner* Instance = nullptr;
    GameObject* view = nullptr;
    Text* title = nullptr;
    Text* body = nullptr;

    // The persistent banner root (made once; later calls find it).
    static void Install();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Show(const std::string& heading, const std::string& text);
    // Shows news about the save for a while (below a save problem, which always wins).
    void Notice(const std::string& heading, const std::string& text);
    size_t damagedSeen_ = 0;
    bool foreignSeen_ = false;
    double noticeUntil_ = -1;
    std::string noticeTitle_;
    std::string noticeText_;
};

}  // namespace q
