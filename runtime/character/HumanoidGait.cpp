// Limb swing by speed, idle breath and one-shot emotes over a figure's rest pose.
#include "runtime/character/HumanoidGait.h"

#include <algorithm>
#include <cmath>

#include "runtime/components/Animator.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/core/Time.h"
#include "runtime/core/Transform.h"

namespace bw {
// Poses each limb from its rest rotation plus an offset that is worked out anew on every update,
// so no error builds up from frame to frame. Animate reads the Animator's parameters, advances the
// stride, breath and emote clocks, then writes the bones. PlayEmote and the "emote" trigger both
// only set emote_ and emoteTime_, which Animate then plays out; an emote_ of -1 means no clip.
BW_REGISTER_COMPONENT(HumanoidGait);

void HumanoidGait::Fields(FieldVisitor& v) {
  v.Field("animator", animator);
  v.Field("strideLength", strideLength);
  v.Field("breathRate", breathRate);
  v.Field("limbs", limbs);
  v.Field("emotes", emotes);
}

void HumanoidGait::Validate(std::vector<std::string>& problems) {
  const std::string who = "HumanoidGait on \"" + gameObject()->name + "\": ";
  // Written as a negation so that NaN is reported as well as zero and below.
  if (!(strideLength > 0)) problems.push_back(who + "strideLength must be above 0");
  for (size_t i = 0; i < limbs.size(); ++i)
    if (!limbs[i].bone) problems.push_back(who + "limb " + std::to_string(i) + " has no bone");
  for (const EmoteClip& c : emotes) {
    if (c.name.empty()) problems.push_back(who + "an emote clip has no name");
    if (!(c.length > 0)) problems.push_back(who + "emote \"" + c.name + "\" must last more than 0 s");
    for (const EmoteKey& k : c.keys)
      if (k.limb < 0 || k.limb >= static_cast<int>(limbs.size()))
        problems.push_back(who + "emote \"" + c.name + "\" turns limb " + std::to_string(k.limb) + ", which is not there");
  }
}

Animator* HumanoidGait::Anim() {
  if (Animator* a = animator.get()) return a;
  return GetComponent<Animator>();
}

bool HumanoidGait::PlayEmote(const std::string& name) {
  for (size_t i = 0; i < emotes.size(); ++i)
    if (emotes[i].name == name) {
      // With duplicate names the first clip wins, and asking for the clip already playing starts
      // it over.
      emote_ = static_cast<int>(i);
      emoteTime_ = 0;
      return true;
    }
  Debug::LogErrorf("HumanoidGait on \"{}\": no emote \"{}\"", gameObject()->name, name);
  return false;
}

void HumanoidGait::StopEmote() { emote_ = -1; }

std::string HumanoidGait::playingEmote() const { return emote_ >= 0 ? emotes[size_t(emote_)].name : std::string(); }

// With the defaults 2 m/s gives 28 degrees, while 5 m/s would give 70 and is held at 50. A
// negative speed gives 0; an index out of range throws from at().
float HumanoidGait::SwingAt(int i, float speed) const {
  const GaitLimb& l = limbs.at(size_t(i));
  return std::min(l.maxSwing, l.swingPerSpeed * std::max(0.0f, speed));
}

void HumanoidGait::LateUpdate() { Animate(Time::deltaTime()); }

void HumanoidGait::Animate(float dt) {
  Animator* a = Anim();
  float speed = a ? a->GetFloat("speed") : 0.0f;
  // A NaN let through here would stay in stride_ for good, since each frame builds on the last.
  if (!std::isfinite(speed)) speed = 0;
  if (a && a->IsTriggerSet("emote")) {
    // Reset before the clip number is checked, so a bad number is logged once and not on every
    // frame.
    a->ResetTrigger("emote");
    int n = a->GetInteger("emoteClip");
    if (n >= 0 && n < static_cast<int>(emotes.size())) {
      emote_ = n;
      emoteTime_ = 0;
    } else {
      Debug::LogErrorf("HumanoidGait on \"{}\": emote clip {} is not there ({} clips)", gameObject()->name, n,
                       emotes.size());
    }
  }

  stride_ = std::fmod(stride_ + speed * dt / strideLength, 1.0f);
  breath_ = std::fmod(breath_ + breathRate * dt, 1.0f);
  walkBlend_ = Mathf::MoveTowards(walkBlend_, speed > 0.05f ? 1.0f : 0.0f, 4 * dt);  // a quarter second to blend

  float emoteWeight = 0;
  const EmoteClip* clip = nullptr;
  if (emote_ >= 0) {
    clip = &emotes[size_t(emote_)];
    emoteTime_ += dt;
    if (emoteTime_ >= clip->length) {
      emote_ = -1;
      clip = nullptr;
    } else {
      // Half a sine over the clip: 0 at both ends, 1 in the middle. At 0.5 s of a 2 s clip it is
      // about 0.71.
      emoteWeight = std::sin(kPi * emoteTime_ / clip->length);
    }
  }

  for (size_t i = 0; i < limbs.size(); ++i) {
    GaitLimb& l = limbs[i];
    Transform* t = l.bone.get();
    if (!t) continue;
    // The rest pose must be read before the first write below, or the offset would become part of
    // it.
    if (!l.restTaken) {
      l.rest = t->localRotation();
      l.restTaken = true;
    }
    float swing = SwingAt(int(i), speed) * std::sin(2 * kPi * (stride_ + l.phase)) * walkBlend_;
    float sway = l.breath * std::sin(2 * kPi * breath_) * (1 - walkBlend_);
    Vector3 euler = l.axis.normalized() * (swing + sway) * (1 - emoteWeight);
    if (clip)
      for (const EmoteKey& k : clip->keys)
        if (k.limb == static_cast<int>(i)) {
          // The factor stays between 0.5 and 1, so a waving limb never swings back past half its
          // turn.
          float wave = k.wave > 0 ? 0.75f + 0.25f * std::sin(2 * kPi * k.wave * emoteTime_) : 1.0f;
          euler = euler + k.euler * (emoteWeight * wave);
        }
    t->SetLocalRotation(l.rest * Quaternion::Euler(euler));
  }
}

}  // namespace bw
