// Analytics records sent so far, whatever the service.
#include "app/protocol/Protocol.h"
#include "sdk/firebase/AnalyticsLog.h"

namespace app {

// Registers one request that copies the analytics log into a JSON list and can empty the log
// afterwards.
BW_REQUEST_GROUP(events) {
  group.Add({"events", {"clear"}, "analytics records so far (service, name, params, frame); clear: forget them",
             [](const Request& r, Session&) {
               json list = json::array();
               for (const sdk::AnalyticsRecord& rec : sdk::AnalyticsLog::Get().Records())
                 list.push_back({{"service", rec.service}, {"name", rec.name}, {"params", rec.params}, {"frame", rec.frame}});
               // Clearing comes after the copy, so the answer still holds the records being
               // dropped. Done earlier, they would be lost unread.
               if (r.Bool("clear", false)) sdk::AnalyticsLog::Get().ClearRecords();
               return json{{"events", list}};
             }});
}

}  // namespace app
