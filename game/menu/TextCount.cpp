// The counting animation of a number text.
#include "game/menu/TextCount.h"

#include <string>

#include "game/core/SoundManager.h"
#include "game/services/Services.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Operations.h"

using namespace bw;

BW_REGISTER_COMPONENT(TextCount);

void TextCount::Awake() {
  if (!text) text = GetComponent<Text>();
}

void TextCount::Fields(FieldVisitor& v) {
  v.Field("text", text);
  v.Field("isRunning", isRunning);
}

void TextCount::Operations(OperationVisitor& o) { o.Op("CountIt", this, &TextCount::CountIt); }

void TextCount::CountIt(int from, int to) {
  if (running_) StopCoroutine(running_);
  running_ = StartCoroutine(Count(from, to));
}

void TextCount::Show(int value) {
  if (Text* t = text.get()) t->text = std::to_string(value);
}

Coroutine TextCount::Count(int from, int to) {
  isRunning = true;
  if (SoundManager* s = Services::Sound()) {
    s->CoinS();
    s->CoinLS();
  }
  // Widened: the distance between two balances can exceed an int.
  long long value = from;
  const long long target = to;
  const long long step = (target - value) / kSteps;  // truncated toward zero
  if (step == 0) {
    Show(to);
  } else {
    while (step > 0 ? value < target : value > target) {
      value += step;
      // A step that jumps past the end (large distances) ends on it as well.
      bool passed = step > 0 ? value > target : value < target;
      long long left = target - value;
      if (passed || (left < kSnap && left > -kSnap)) value = target;
      Show(static_cast<int>(value));
      co_await NextFrame();
    }
  }
  if (SoundManager* s = Services::Sound()) s->CoinLE();
  isRunning = false;
  running_ = {};
}
