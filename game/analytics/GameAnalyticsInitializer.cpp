// GameAnalytics start-up.
#include "game/analytics/GameAnalyticsInitializer.h"

#include "runtime/core/ComponentRegistry.h"
#include "sdk/ads/GameAnalyticsSdk.h"

// Makes a single Initialize call into the GameAnalytics SDK from Start, passing no keys itself.
BW_REGISTER_COMPONENT(GameAnalyticsInitializer);

void GameAnalyticsInitializer::Start() { sdk::gameanalytics::GameAnalytics::Initialize(); }
