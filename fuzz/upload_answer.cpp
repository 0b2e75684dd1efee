// The workout upload's handling of HTTP answers: any bytes as the sport-data service's answers (status line,
// headers, body), one per connection, split at LoopbackHttpServer::kAnswerSeparator. Two workouts are posted
// and the stored ones sent again, through libcurl, the uploader and its store, as a ride's end and the next
// visit of the loading screen do.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bridge/ConfigP.h"
#include "bridge/SportDataUploader.h"
#include "bridge/SportRecord.h"
#include "support/IsolatedModule.h"
#include "support/LoopbackHttpServer.h"
#include "support/NetworkPump.h"

namespace {

bool uploadsEnded() { return SportDataUploader::inFlight() == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::LoopbackHttpServer& http = fuzz::LoopbackHttpServer::shared();
  http.serve(fuzz::LoopbackHttpServer::answersIn(std::string_view(reinterpret_cast<const char*>(data), size)));
  fuzz::IsolatedModule module({.apiUrl = http.url("/pedalix/new/api")});
  module->call("AppToScene", "obtainUserInfo", "20001,骑行者,,fuzz-token,bike");
  module->frame();
  Config::postSportData({"2024-05-01 07:30:00", "5.20", "130", "1", "1260", "2400", "20.1,21.4", "80,82", "120,131",
                         131});
  Config::postSportData({"2024-05-01 08:00:00", "0.60", "12", "1", "180", "300", "18.0", "70", "", 0});
  fuzz::pumpUntil(*module, 1, uploadsEnded);
  SportDataUploader::uploadLocalData();
  fuzz::pumpUntil(*module, 1, uploadsEnded);
  // Each workout is kept at most once, whatever the answers were.
  if (SportDataUploader::storedCount() > 2) std::abort();
  return 0;
}
