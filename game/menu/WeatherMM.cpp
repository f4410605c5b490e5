// The menu's look and weather badges.
#include "game/menu/WeatherMM.h"

#include "game/core/Loading.h"
#include "game/core/SharedPref.h"
#include "game/services/Services.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Operations.h"
#include "runtime/render/Material.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/RenderSettings.h"

using namespace bw;

// Picks day or night from the stored menu time and raises the loading curtain, while a separately
// started coroutine puts the look on the scene. The two share `index`: UpdateWeather reads it from
// storage, and UpdateWeatherReward applies it and stores the opposite. Applying the flipped look
// therefore needs another UpdateWeather first.
BW_REGISTER_COMPONENT(WeatherMM);

void WeatherMM::Fields(FieldVisitor& v) {
  v.Field("ground", ground);
  v.Field("wotirs", wotirs);
  v.Field("index", index);
  v.Field("sunnySky", sunnySky);
  v.Field("sunnyAmbient", sunnyAmbient);
  v.Field("sunnyTexture", sunnyTexture);
  v.Field("sunnyWotir", sunnyWotir);
  v.Field("dayObjects", dayObjects);
  v.Field("nightSky", nightSky);
  v.Field("nightAmbient", nightAmbient);
  v.Field("nightTexture", nightTexture);
  v.Field("nightWotir", nightWotir);
  v.Field("nightObjects", nightObjects);
  v.Field("AdImages", AdImages);
}

void WeatherMM::Operations(OperationVisitor& o) {
  o.Op("UpdateWeather", this, &WeatherMM::UpdateWeather);
  // The reply is sent once the coroutine is started, so it does not mean that the look has been
  // applied.
  o.Operation("UpdateWeatherReward", 0, [this](const nlohmann::json&) -> nlohmann::json {
    StartCoroutine(UpdateWeatherReward());
    return nullptr;
  });
}

void WeatherMM::Start() {
  // Only an explicit "False" hides the badges; a missing key keeps them.
  if (Services::Remote("MainMenuWheatherRewardedInterstital") == "False")
    for (auto& img : AdImages)
      if (GameObject* go = img.get()) go->SetActive(false);
  UpdateWeather();
}

void WeatherMM::UpdateWeather() {
  // 1 day, anything else night: the stored value may have been edited to any int.
  index = SharedPref::Get(SharedPref::menuTime, 0) == 1 ? 1 : 0;
  if (Loading* l = Services::LoadingScreen()) {
    l->LongLoad();
    l->allowOff = true;
  }
}

Coroutine WeatherMM::UpdateWeatherReward() {
  co_await WaitForSeconds(kApplyAfter);
  // Taken after the wait, so an UpdateWeather during that second still decides the look.
  const bool day = index == 1;
  RenderSettings::skybox = day ? sunnySky : nightSky;
  RenderSettings::ambientLight = day ? sunnyAmbient : nightAmbient;
  Ref<Material> groundLook = day ? sunnyTexture : nightTexture;
  Ref<Material> water = day ? sunnyWotir : nightWotir;
  if (MeshRenderer* g = ground.get()) g->material = groundLook;
  for (auto& w : wotirs)
    if (MeshRenderer* r = w.get()) r->material = water;
  // Night objects are switched first, so an object in both lists ends up in the day list's state.
  for (auto& o : nightObjects)
    if (GameObject* go = o.get()) go->SetActive(!day);
  for (auto& o : dayObjects)
    if (GameObject* go = o.get()) go->SetActive(day);
  // With index 1 the day look is applied and 0 stored, so the next start picks night, whose turn
  // stores 1 again.
  SharedPref::Set(SharedPref::menuTime, day ? 0 : 1);
  if (Loading* l = Services::LoadingScreen()) l->allowOff = true;
}
