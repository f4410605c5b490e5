// Country look-up over HTTP(S) or from the simulator's settings.
#include "sdk/ads/CountryLookup.h"

#include "runtime/platform/Platform.h"
#include "sdk/ads/AdSimulator.h"

namespace sdk::geo {

// Gets one country answer and publishes it for polling. Start chooses between a simulated reply,
// an immediate failure when no URL is set, and a request on a worker thread; Finish stores the
// answer before it raises done_, so a poller that sees done_ finds the answer complete. The
// destructor cancels before it joins, which keeps the wait short and the thread from outliving the
// members it uses.
CountryLookup::~CountryLookup() {
  *alive_ = false;
  cancel_.Cancel();
  if (thread_.joinable()) thread_.join();
}

void CountryLookup::Finish(CountryAnswer a) {
  {
    std::lock_guard lock(mu_);
    answer_ = std::move(a);
  }
  done_ = true;
}

CountryAnswer CountryLookup::answer() const {
  std::lock_guard lock(mu_);
  return answer_;
}

void CountryLookup::Start() {
  if (started_) return;
  started_ = true;
  const ads::GeoSettings geo = ads::AdSimulator::Get().settings().geo;
  if (!geo.country.empty()) {
    // Simulated service: answers after a short round trip, in the simulator's time; like
    // the real one it cannot be reached without a network.
    std::weak_ptr<bool> alive = alive_;
    ads::AdSimulator::Get().After(0.2, [this, alive, geo] {
      auto a = alive.lock();
      if (!a || !*a) return;
      if (bw::Platform::networkReachable()) Finish({true, geo.country, ""});
      else Finish({false, "", kOffline});
    });
    return;
  }
  // The device's own region first: it needs no network and no outside service.
  if (const std::string region = bw::Platform::localeRegion(); !region.empty()) {
    Finish({true, region, ""});
    return;
  }
  if (geo.url.empty()) {
    Finish({false, "", "no country service is configured"});
    return;
  }
  if (!bw::Platform::networkReachable()) {
    Finish({false, "", kOffline});
    return;
  }
  thread_ = std::thread([this, geo] {
    bw::HttpOptions opt;
    opt.connectTimeout = geo.timeout;
    opt.readTimeout = geo.timeout;
    opt.totalTimeout = geo.timeout;
    opt.maxBodyBytes = kMaxBody;
    bw::HttpResponse r = bw::Http::Get(geo.url, opt, &cancel_);
    if (r.ok()) Finish({true, r.body, ""});
    else Finish({false, "", r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error});
  });
}

}  // namespace sdk::geo
