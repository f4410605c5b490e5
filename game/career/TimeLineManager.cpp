// The in-level cut-scene player: waits out the loading panel, plays, ends by duration
// or by the skip, then gives the level back to its script.
#include "game/career/TimeLineManager.h"

#include "game/career/CareerServices.h"
#include "game/career/GameplayManager.h"
#include "game/career/LevelManager.h"
#include "game/core/Loading.h"
#include "game/core/SoundManager.h"
#include "game/services/Services.h"
#include "runtime/components/Timeline.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Operations.h"
#include "runtime/ui/Button.h"

using namespace bw;

// Runs one cut-scene as two chained coroutines: PlayCutScene waits for the loading panel and
// starts the timeline, then EndCutScene waits for its length and calls the level manager's
// AfterCutScene. A skip cancels whatever is pending and runs EndCutScene at once, so both ways out
// share the same cleanup. running_ spans the whole sequence and tells SkipReward whether there is
// still something to skip.
BW_REGISTER_COMPONENT(TimeLineManager);

void TimeLineManager::Fields(FieldVisitor& v) {
  v.Field("cutScenes", cutScenes);
  v.Field("level", level);
  v.Field("scene", scene);
  v.Field("myCanvas", myCanvas);
  v.Field("SkipBuuton", SkipBuuton);
  v.Field("SkipAdImage", SkipAdImage);
}

void TimeLineManager::Operations(OperationVisitor& o) {
  o.Op("StartCutScene", this, &TimeLineManager::StartCutScene);
  o.Op("SkipBtn", this, &TimeLineManager::SkipBtn);
  o.Op("SkipReward", this, &TimeLineManager::SkipReward);
}

void TimeLineManager::Awake() { instance = this; }

void TimeLineManager::OnDestroy() {
  // Cleared only if it still points here, so a late destroy cannot erase a newer manager that has
  // already registered itself.
  if (instance == this) instance = nullptr;
}

void TimeLineManager::Start() {
  // This only reports bad data. Playback goes on, because Timeline and the restore step in
  // EndCutScene check sizes themselves.
  if (cutScenes.size() <= static_cast<size_t>(kRestoreLevelB) ||
      cutScenes[kRestoreLevelA].objects.size() < static_cast<size_t>(kRestoreCountA) ||
      cutScenes[kRestoreLevelB].objects.size() < static_cast<size_t>(kRestoreCountB))
    CareerServices::DataError("TimeLineManager: cutScenes needs 4 entries, entry 1 with 2 objects and entry 3 with 7");
  CareerServices::SetShown(SkipAdImage, Services::RemoteOn(kSkipFlag));
  if (Button* b = SkipBuuton.get()) b->onClick.AddListener([this] { SkipBtn(); });
}

TimelinePlayer* TimeLineManager::Timeline(int lvl, int scn) const {
  // An index outside the lists yields null rather than a bad read; PlayCutScene then reports it
  // and lets the level begin.
  if (lvl < 0 || lvl >= static_cast<int>(cutScenes.size())) return nullptr;
  const auto& scenes = cutScenes[static_cast<size_t>(lvl)].scenes;
  if (scn < 0 || scn >= static_cast<int>(scenes.size())) return nullptr;
  return scenes[static_cast<size_t>(scn)].get();
}

void TimeLineManager::StartCutScene(int lvl, int scn) {
  running_ = true;
  StartCoroutine(PlayCutScene(lvl, scn));
}

Coroutine TimeLineManager::PlayCutScene(int lvl, int scn) {
  if (GameplayManager* gm = GameplayManager::instance) CareerServices::SetShown(gm->mmRenderer, false);
  co_await NextFrame();
  // Not under the loading panel: the player would miss it.
  if (Services::LoadingScreen()) co_await WaitUntil([] { return !Services::LongPanelShown(); });
  // EndCutScene reads these after its wait to name the finished scene and hide the right timeline,
  // on a skip as well.
  level = lvl;
  scene = scn;
  // Stays 0 when there is no timeline, which makes EndCutScene finish at the end of the frame.
  double seconds = 0;
  if (TimelinePlayer* tl = Timeline(lvl, scn)) {
    CareerServices::SetShown(tl->gameObject(), true);
    tl->Play();
    seconds = tl->Duration();
  } else {
    CareerServices::DataError("TimeLineManager: no cut-scene " + std::to_string(scn) + " for level " +
                              std::to_string(lvl) + "; the level starts at once");
  }
  if (SoundManager* s = Services::Sound()) s->HalfMusic();
  CareerServices::SetShown(myCanvas, true);
  StartCoroutine(EndCutScene(seconds));
}

Coroutine TimeLineManager::EndCutScene(double seconds) {
  if (seconds > 0) co_await WaitForSeconds(seconds);
  else co_await WaitForEndOfFrame();
  // Cleared before the level script is called, so a skip arriving from here on is ignored.
  running_ = false;
  if (LevelManager* lm = LevelManager::instance) lm->AfterCutScene(scene);
  if (TimelinePlayer* tl = Timeline(level, scene)) CareerServices::SetShown(tl->gameObject(), false);
  // Whatever level plays, the objects the cut-scenes of levels 1 and 3 switch off are
  // switched on again.
  auto restore = [this](int lvl, int count) {
    if (lvl >= static_cast<int>(cutScenes.size())) return;
    const auto& objs = cutScenes[static_cast<size_t>(lvl)].objects;
    // Bounded by both the count and the list: if level 3 had only 5 objects, those 5 would be
    // switched on and the missing 2 passed over.
    for (int i = 0; i < count && i < static_cast<int>(objs.size()); ++i) CareerServices::SetShown(objs[static_cast<size_t>(i)], true);
  };
  restore(kRestoreLevelA, kRestoreCountA);
  restore(kRestoreLevelB, kRestoreCountB);
  CareerServices::SetShown(myCanvas, false);
  if (SoundManager* s = Services::Sound()) s->ResumeMusic();
}

void TimeLineManager::SkipBtn() {
  if (Services::RemoteOn(kSkipFlag)) {
    // The ad may finish after this component is gone, so the callback holds a Ref and checks it.
    Ref<TimeLineManager> self(this);
    Services::RewardedAd([self] {
      if (TimeLineManager* t = self.get()) t->SkipReward();
    });
  } else {
    SkipReward();
  }
  // Logged on the press itself, whether or not an ad is then watched to its reward.
  Services::LogEvent(kSkipEvent);
}

void TimeLineManager::SkipReward() {
  // A late reward (or a second press) after the level was handed back does nothing.
  if (!running_) return;
  Loading* l = Services::LoadingScreen();
  if (l) CareerServices::SetShown(l->RewardPanel, false);
  if (l) {
    // Lets the long panel close again; it is raised on the next line to cover the jump into the
    // level.
    l->allowOff = true;
    l->LongLoad();
  }
  // Cancels the timed EndCutScene. Otherwise a 20 s scene skipped at 5 s would be handed back a
  // second time at 20 s. It has to come before the new coroutine is started, or it would stop that
  // one too.
  StopAllCoroutines();
  StartCoroutine(EndCutScene(0));
}
