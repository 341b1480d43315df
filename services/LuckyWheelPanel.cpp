#include "services/LuckyWheelPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "audio/SoundController.h"
#include "casinomath/Wheel.h"
#include "engine/Assets.h"
#include "engine/Behaviour.h"
#include "engine/JsonFields.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/UiKit.h"
#include "services/PrizeWheel.h"
#include "services/PrizeWheel_Reward.h"
#include "services/SpinWheelController.h"

namespace q {
namespace {

// Geometry of the wheel inside its holder, in canvas pixels.
constexpr float kWheelY = 30;        // centre above the holder's middle
constexpr float kRimSize = 560;      // the rim sprite; its opening is 0.796 of its radius
constexpr float kSliceRadius = 225;  // tucked just under the rim's inner edge
constexpr float kKnotRadius = 214;
constexpr float kKnotSize = 22;
constexpr float kHubSize = 132;
constexpr float kPointerW = 84, kPointerH = 114;
constexpr float kPointerPivot = 54.f / 190.f;  // the hinge: the head's centre, from the top of the sprite
constexpr float kPointerTipRadius = 212;
constexpr float kLabelRadius = 126;
// A prize's label box along the radius and across it (two lines), big enough for a phone's legible size.
constexpr Vector2 kRadialLabel{176, 56}, kAcrossLabel{110, 92};
constexpr float kCoinRadius = 201;
constexpr float kResultY = -280;  // between the rim's foot and the spin controls
constexpr float kSpinY = -352;

}  // namespace

double WheelData::ComputedExpectedValue() const {
    // The same analysis the casino-math tool prints, so the two can never disagree.
    std::vector<cm::WheelPrize> weights;
    for (const auto& p : prizes) weights.push_back({p.label, static_cast<double>(p.coins), p.weight});
    cm::WheelReport report;
    std::string error;
    return cm::AnalyseWheel(weights, spinCost, report, error) ? report.expectedCoins : 0;
}

namespace {

constexpr auto kRequired = JsonField::Required;
constexpr double kAny = HUGE_VAL;

bool ReadCostAndValue(const JsonField& root, WheelData& d) {
    auto expected = root["expectedValue"];
    return root["spinCost"].Int(d.spinCost, 1, INT32_MAX) &&
           expected.Check(expected.present() && expected->is_number(), "must be written beside the weights") &&
           expected.Number(d.expectedValue, -kAny, kAny) && root["equalSlices"].Bool(d.equalSlices);
}

bool ReadPrize(const JsonField& p, WheelPrize& prize) {
    int32_t coins = 0;
    if (!p.Object(kRequired) || !p["label"].Text(prize.label, kRequired, true) ||
        !p["coins"].Int(coins, 0, 1000000000, kRequired) || !p["weight"].Number(prize.weight, 0, kAny, kRequired))
        return false;
    prize.coins = coins;
    if (auto color = p["color"]; color.present()) {
        std::string c = color->is_string() ? color->get<std::string>() : "";
        if (c.size() != 7 || c[0] != '#' || c.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            return color.Fail("must be #RRGGBB");
        prize.color = Color::Hex(c.c_str());
    }
    return true;
}

// The prizes, and the expected value written beside them, which must be what their weights give.
bool ReadPrizes(const JsonField& root, WheelData& d) {
    auto prizes = root["prizes"];
    if (!prizes.List(2, SIZE_MAX, "must be a list of at least two prizes", kRequired)) return false;
    for (size_t i = 0; i < prizes.size(); ++i) {
        WheelPrize prize;
        if (!ReadPrize(prizes[i], prize)) return false;
        d.prizes.push_back(prize);
    }
    double total = 0;
    for (const auto& p : d.prizes) total += p.weight;
    if (total <= 0) return prizes.Fail("the weights add up to 0");
    if (std::abs(d.ComputedExpectedValue() - d.expectedValue) > 0.05)
        return root["expectedValue"].Fail(std::to_string(d.expectedValue) + " is not what the weights give (" +
                                          std::to_string(d.ComputedExpectedValue()) + ")");
    return true;
}

bool ReadRotation(const JsonField& root, WheelData& d) {
    auto r = root["rotation"];
    if (!r.present()) return true;
    if (!r.Object() || !r["minCycles"].Number(d.minCycles, -kAny, kAny) ||
        !r["maxCycles"].Number(d.maxCycles, -kAny, kAny) || !r["minTime"].Number(d.minTime, -kAny, kAny) ||
        !r["maxTime"].Number(d.maxTime, -kAny, kAny) || !r["speedUpTime"].Number(d.speedUpTime, -kAny, kAny) ||
        !r["friction"].Number(d.friction, -kAny, kAny))
        return false;
    return r.Check(d.minTime > 0 && d.maxTime >= d.minTime && d.minCycles >= 0 && d.maxCycles >= d.minCycles &&
                       d.friction > 0 && d.speedUpTime >= 0 && d.speedUpTime < d.minTime,
                   "times, cycles and friction must be positive, min before max, speed-up under minTime");
}

bool ReadSelector(const JsonField& root, WheelData& d) {
    auto s = root["selector"];
    if (!s.present()) return true;
    return s.Object() && s["maxAngle"].Number(d.selectorMaxAngle, -kAny, kAny) &&
           s["elasticDuration"].Number(d.elasticDuration, -kAny, kAny) &&
           s["elasticAmplitude"].Number(d.elasticAmplitude, -kAny, kAny) &&
           s["elasticPeriod"].Number(d.elasticPeriod, -kAny, kAny);
}

bool ReadKnockVolume(const JsonField& root, WheelData& d) {
    auto v = root["knockVolume"];
    if (!v.present()) return true;
    if (!v.Object() || !v["min"].Number(d.knockMin, -kAny, kAny) || !v["max"].Number(d.knockMax, -kAny, kAny))
        return false;
    return v.Check(d.knockMin >= 0 && d.knockMax <= 1 && d.knockMin <= d.knockMax,
                   "min and max must be volumes from 0 to 1, min first");
}

}  // namespace

bool LoadWheelData(const std::string& path, WheelData& out, std::string& error) {
    error.clear();
    JsonFile file(path);
    WheelData d;
    auto read = [&] {
        if (!file.Load()) return false;
        auto root = file.Root();
        if (!root->is_object()) return file.Fail("not a JSON object");
        return ReadCostAndValue(root, d) && ReadPrizes(root, d) && ReadRotation(root, d) && ReadSelector(root, d) &&
               ReadKnockVolume(root, d) && root["timeCollectReward"].Number(d.timeCollectReward, -kAny, kAny);
    };
    if (!read()) {
        error = file.error();
        return false;
    }
    out = std::move(d);
    return true;
}

namespace {

// No slice label is ever upside down on screen: as the wheel turns each label takes whichever of four readings
// stands most upright. Along the radius where there is room; across the slice, on two lines and a little
// further out, only where a radial label would stand on end (the slices passing the pointer and the foot).
class UprightLabels : public Behaviour {
public:
    struct Label {
        Text* text = nullptr;
        std::string radial, across;  // "TRY AGAIN" and "TRY\nAGAIN"
        float turn = 90;             // the reading in use, degrees
    };
    std::vector<Label> labels;

    void Update() override {
        for (Label& l : labels) {
            Transform* t = l.text->transform();
            float around = 0;  // the turn of everything the label sits on, degrees
            for (Transform* p = t->parent(); p; p = p->parent()) around += p->localEulerAngles.z;
            auto score = [around](float turn) {
                const bool across = turn == 0.f || turn == 180.f;
                return std::cos((around + turn) * Deg2Rad) - (across ? kAcrossPenalty : 0.f);
            };
            float best = l.turn;
            for (float turn : {90.f, -90.f, 0.f, 180.f})
                if (score(turn) > score(best) + kHysteresis) best = turn;
            if (best == l.turn && t->localEulerAngles.z == best) continue;
            l.turn = best;
            const bool across = best == 0.f || best == 180.f;
            t->localEulerAngles = {0, 0, best};
            t->anchoredPosition = {0, across ? kAcrossRadius : kLabelRadius};
            t->sizeDelta = across ? kAcrossLabel : kRadialLabel;
            l.text->text = across ? l.across : l.radial;
        }
    }

private:
    static constexpr float kAcrossPenalty = 0.45f;  // across wins only within about 27 degrees of upright
    static constexpr float kHysteresis = 0.05f;
    static constexpr float kAcrossRadius = 146;
};

// The data must match the wheel the controller pays: ten slots, the paid spin's price, each slot's coins.
bool MatchesTheController(const WheelData& data, const std::string& path) {
    if (data.prizes.size() != 10 || data.spinCost != PrizeWheel::kSpinCost) {
        Debug::LogError(path + ": prizes must hold the wheel's ten slots and spinCost be " +
                        std::to_string(PrizeWheel::kSpinCost));
        return false;
    }
    for (size_t i = 0; i < data.prizes.size(); ++i)
        if (data.prizes[i].coins != SpinWheelController::PrizeCoins(static_cast<int>(i) + 1)) {
            Debug::LogError(path + ": prizes[" + std::to_string(i) + "].coins must be what SpinResult" +
                            std::to_string(i + 1) + " pays (" +
                            std::to_string(SpinWheelController::PrizeCoins(static_cast<int>(i) + 1)) + ")");
            return false;
        }
    return true;
}

// One slice: its coloured sector, separator, label and coin, and the handler that pays it.
void BuildSlice(GameObject* rewards, GameObject* knots, const WheelPrize& prize, size_t i,
                SpinWheelController* controller, UprightLabels* upright) {
    auto* slice =
        ui::Box(rewards, "Prize" + std::to_string(i + 1), ui::kCenter, {0, 0}, {2 * kSliceRadius, 2 * kSliceRadius});
    auto* reward = slice->AddComponent<PrizeWheel_Reward>();
    reward->Probability = prize.weight;
    auto* bg =
        ui::Picture(slice, "Background", "wheel_slice", ui::kCenter, {0, 0}, {2 * kSliceRadius, 2 * kSliceRadius});
    bg->type = Image::Type::Filled;
    bg->fillMethod = Image::FillMethod::Radial360;
    bg->fillOrigin = 2;  // from the top, clockwise
    bg->fillClockwise = true;
    bg->color = prize.color;
    // The fill runs clockwise from the top: turn it back by half so the slice is centred on its middle.
    reward->_OnBackgroundSetFillAmount.Add([bg](float share) {
        bg->fillAmount = share;
        bg->transform()->localEulerAngles = {0, 0, share * 180.f};
    });
    auto* sep = ui::Picture(slice, "Separator", "wheel_separator", ui::kCenter, {0, 0}, {7, kSliceRadius});
    sep->transform()->pivot = {0.5f, 0};
    reward->_Separator = sep->transform();
    auto* content = ui::Box(slice, "Content", ui::kCenter, {0, 0}, {2 * kSliceRadius, 2 * kSliceRadius});
    reward->_Content = content->transform;
    reward->_RotateContent = true;
    const bool jackpot = prize.coins >= 10000;
    const Color ink = jackpot ? ui::kDarkText : ui::kText;
    auto* label = ui::Label(content, "TxtPrize" + std::to_string(i + 1), prize.label, ui::kCenter, {0, kLabelRadius},
                            kRadialLabel, prize.coins > 0 ? 50 : 32, ink);
    label->transform()->localEulerAngles = {0, 0, 90};  // along the radius; UprightLabels keeps it readable
    label->effect = jackpot ? Text::Effect::None : Text::Effect::Shadow;
    label->bestFit = true;
    label->bestFitMinSize = 20;
    label->bestFitMaxSize = prize.coins > 0 ? 50 : 32;
    std::string across = prize.label;
    std::replace(across.begin(), across.end(), ' ', '\n');
    upright->labels.push_back({label, prize.label, across});
    if (prize.coins > 0) ui::Picture(content, "Coin", "coin", ui::kCenter, {0, kCoinRadius}, {28, 28});
    const int handler = static_cast<int>(i) + 1;
    reward->_OnRewarded.Add([controller, handler](MiniGame_Reward*) { controller->SpinResult(handler); });
    ui::Picture(knots, "Knot" + std::to_string(i + 1), "wheel_knot", ui::kCenter, {0, kKnotRadius},
                {kKnotSize, kKnotSize});
}

// What stands still: the rim with its lamps, the hub, the pointer.
Transform* BuildRimAndPointer(GameObject* holder) {
    ui::Picture(holder, "Rim", "wheel_rim", ui::kCenter, {0, kWheelY}, {kRimSize, kRimSize});
    ui::Picture(holder, "Hub", "wheel_hub", ui::kCenter, {0, kWheelY}, {kHubSize, kHubSize});
    float pivotY = kWheelY + kPointerTipRadius + (1 - kPointerPivot) * kPointerH - 8;
    auto* pointer = ui::Picture(holder, "Selector", "wheel_pointer", ui::kCenter, {0, pivotY}, {kPointerW, kPointerH});
    pointer->transform()->pivot = {0.5f, 1 - kPointerPivot};
    return pointer->transform();
}

// The wheel's motion and sound from the data.
void ConfigureWheel(PrizeWheel* wheel, const WheelData& data) {
    wheel->_Elements_EqualDistribution = data.equalSlices;
    wheel->_Rotation_MinCycles = data.minCycles;
    wheel->_Rotation_MaxCycles = data.maxCycles;
    wheel->_Rotation_MinTime = data.minTime;
    wheel->_Rotation_MaxTime = data.maxTime;
    wheel->_SpeedUpTime = data.speedUpTime;
    wheel->_Friction = data.friction;
    wheel->mSelectorMaxAngle = data.selectorMaxAngle;
    wheel->_SelectorElasticDuration = data.elasticDuration;
    wheel->_SelectorElasticAmplitud = data.elasticAmplitude;
    wheel->_SelectorElasticPeriod = data.elasticPeriod;
    wheel->_Sound_KnotCollision_MinVolume = data.knockMin;
    wheel->_Sound_KnotCollision_MaxVolume = data.knockMax;
    wheel->_TimeCollectReward = data.timeCollectReward;
    // The knock: the short click of the effect catalogue, at the volume the wheel picks.
    constexpr int kKnockClip = 24;  // "Click"
    if (SoundController::Sound)
        wheel->_Sounds_KnotCollision = {SoundController::Sound->SoundClips[kKnockClip]};
    else
        wheel->_Sounds_KnotCollision = {nullptr};
    wheel->_PlayKnotSound.Add([](AudioClip*, float volume) {
        if (SoundController::Sound) SoundController::Sound->PlayIndex(kKnockClip, volume);
    });
}

// The two spin controls share one place; the controller shows the one the balance allows. The last result
// reads above them until the next spin or until the panel closes.
void BuildSpinControls(GameObject* holder, PrizeWheel* wheel, SpinWheelController* controller, int spinCost) {
    auto* spin = ui::TextButton(holder, "BtnSpin", "SPIN FOR " + std::to_string(spinCost), ui::kCenter, {0, kSpinY},
                                {440, 88}, ui::ButtonStyle::Gold, [wheel] { wheel->StartSpinning(); });
    ui::Picture(spin->gameObject, "Coin", "coin", ui::kRight, {-22, 0}, {52, 52});
    auto* video = ui::TextButton(holder, "BtnSpinVideo", "WATCH VIDEO TO SPIN", ui::kCenter, {0, kSpinY}, {440, 88},
                                 ui::ButtonStyle::Green, [controller] { controller->WatchAdsToSpin(); });
    wheel->SpinNormalBtn = spin;
    controller->SpinNormal = spin->gameObject;
    controller->SpinAfterWatchAds = video->gameObject;
    controller->wheel = wheel;
    video->gameObject->SetActive(false);
    controller->resultText =
        ui::Label(holder, "TxtWheelResult", "", ui::kCenter, {0, kResultY}, {600, 48}, 44, ui::kGoldLight);
    controller->resultText->effect = Text::Effect::Shadow;
    wheel->_OnStartSpinning.Add([controller] { controller->resultText->text = ""; });
}

}  // namespace

SpinWheelController* BuildLuckyWheelPanel(GameObject* holder) {
    WheelData data;
    std::string error;
    std::string path = Assets::Root() + "/data/wheel.json";
    if (!LoadWheelData(path, data, error)) {
        Debug::LogError(error);
        return nullptr;
    }
    if (!MatchesTheController(data, path)) return nullptr;

    auto* glow = ui::Picture(holder, "WheelGlow", "wheel_glow", ui::kCenter, {0, kWheelY}, {760, 760});
    glow->color = {1, 1, 1, 0.5f};

    // The turning part: slices and knots.
    auto* wheelObj = ui::Box(holder, "Wheel", ui::kCenter, {0, kWheelY}, {2 * kSliceRadius, 2 * kSliceRadius});
    auto* rewards = ui::Box(wheelObj, "Rewards", ui::kCenter, {0, 0}, {2 * kSliceRadius, 2 * kSliceRadius});
    auto* knots = ui::Box(wheelObj, "Knots", ui::kCenter, {0, 0}, {2 * kSliceRadius, 2 * kSliceRadius});
    auto* controller = holder->AddComponent<SpinWheelController>();
    auto* upright = wheelObj->AddComponent<UprightLabels>();
    for (size_t i = 0; i < data.prizes.size(); ++i) BuildSlice(rewards, knots, data.prizes[i], i, controller, upright);
    Transform* pointer = BuildRimAndPointer(holder);

    auto* wheel = holder->AddComponent<PrizeWheel>();
    wheel->_Wheel = wheelObj->transform;
    wheel->_Rewards = rewards->transform;
    wheel->_Knots = knots->transform;
    wheel->_KnotsRadius = kKnotRadius;
    wheel->_Selector = pointer;
    ConfigureWheel(wheel, data);
    BuildSpinControls(holder, wheel, controller, data.spinCost);
    wheel->SetupGame();
    InstallLuckyWheelAdvertRule();
    return controller;
}

}  // namespace q
