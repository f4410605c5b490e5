// The offroad alert line: show, blink (fades out and back once a second), stop.
#include "game/offroad/OffroadAlertManager.h"

#include <cmath>

#include "game/career/CareerServices.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Time.h"
#include "runtime/ui/Text.h"

using namespace bw;

BW_REGISTER_COMPONENT(OffroadAlertManager);

void OffroadAlertManager::Fields(FieldVisitor& v) {
  v.Field("alertText", alertText);
  v.Field("targetColor", targetColor);
}

void OffroadAlertManager::Operations(OperationVisitor& o) {
  o.Op("ShowAlert", this, static_cast<void (OffroadAlertManager::*)(std::string)>(&OffroadAlertManager::ShowAlert));
  o.Op("StopAlert", this, &OffroadAlertManager::StopAlert);
}

void OffroadAlertManager::Awake() { instance = this; }

void OffroadAlertManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void OffroadAlertManager::ShowAlert(std::string msg) { ShowAlert(msg, Color(1, 0, 0, 1)); }

void OffroadAlertManager::ShowAlert(const std::string& msg, Color color) {
  targetColor = color;
  shownAt_ = Time::time();
  if (Text* t = alertText.get()) {
    t->text = msg;
    t->color = color;
    CareerServices::SetShown(t->gameObject(), true);
  }
  // A second alert restarts the timer: only the latest one's stop runs.
  StopAllCoroutines();
  StartCoroutine(StopLater());
}

Coroutine OffroadAlertManager::StopLater() {
  co_await WaitForSeconds(kAlertSeconds);
  StopAlert();
}

void OffroadAlertManager::StopAlert() {
  CareerServices::SetShown(alertText, false);
  targetColor = Color(0, 0, 0, 0);
}

void OffroadAlertManager::Update() {
  Text* t = alertText.get();
  if (!t || !t->gameObject()->activeInHierarchy()) return;
  // Ping-pong of 2 x the seconds since the alert began, between 0 and 1.
  float x = std::fmod(static_cast<float>(Time::time() - shownAt_) * 2.0f, 2.0f);
  float p = 1.0f - std::fabs(x - 1.0f);
  Color c = targetColor;
  t->color = Color(c.r * (1 - p), c.g * (1 - p), c.b * (1 - p), c.a * (1 - p));
}
