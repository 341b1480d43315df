#pragma once
// An animation clip: named, a length in seconds, looping or not, and tracks that drive one property of an
// object found by a path relative to the animated object ("" is the object itself).
#include <string>
#include <vector>

#include "engine/tween/Ease.h"

namespace q {

class GameObject;

enum class AnimProperty {
    Scale,  // all three axes of the local scale
    ScaleX,
    ScaleY,
    ScaleZ,
    AnchoredX,
    AnchoredY,
    LocalX,
    LocalY,
    RotationZ,     // local Euler angle about the view axis, degrees
    GraphicAlpha,  // alpha of the object's graphic colour
    GroupAlpha,    // alpha of the object's transparency group
    Alpha,         // the transparency group when the object has one, else the graphic
    Active,        // the object's active flag: on at 0.5 and above, held between keys
};

struct AnimKey {
    float time = 0;
    float value = 0;
    Ease ease = Ease::Linear;  // shape of the segment that starts at this key
};

struct AnimTrack {
    std::string path;
    AnimProperty property = AnimProperty::Scale;
    std::vector<AnimKey> keys;  // sorted by time
    float Evaluate(float time) const;
};

class AnimationClip {
public:
    AnimationClip(std::string name, float length, bool loop);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }

    // Keys are sorted; a track without keys is dropped.
    AnimationClip& AddTrack(std::string path, AnimProperty property, std::vector<AnimKey> keys);
    const std::vector<AnimTrack>& tracks() const { return tracks_; }

private:
    std::string name_;
    float length_;
    bool loop_;
    std::vector<AnimTrack> tracks_;
};

}  // namespace q
