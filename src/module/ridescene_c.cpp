// The C interface: no exception crosses it.
#include "ridescene/ridescene.h"

#include <exception>
#include <memory>
#include <string>

#include "module/Module.h"
#include "platform/core/Log.h"

struct rs_module {
  std::unique_ptr<Module> module;
  rs_host_message_fn callback = nullptr;
  void* user = nullptr;
  std::string tcxFile;  // what rs_module_tcx_file last returned
  std::string fitFile;  // what rs_module_fit_file last returned
};

namespace {

std::string text(const char* value) { return value ? std::string(value) : std::string(); }

template <class F>
void contained(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    rs::Log::exception(e.what());
  } catch (...) {
    rs::Log::exception("unknown failure");
  }
}

}  // namespace

extern "C" {

// The values are matched to the fields by position, so they must stay in the order in which
// rs_settings declares them. A null pointer is ignored.
void rs_settings_default(rs_settings* settings) {
  if (!settings) return;
  *settings = rs_settings{".", nullptr, nullptr, 1, 60, nullptr, nullptr, 0, 0};
}

// Gives null while another Module exists, and also when anything below throws. Null settings stand
// for the defaults.
rs_module* rs_module_create(const rs_settings* settings) {
  if (Module::exists()) return nullptr;
  rs_settings defaults;
  rs_settings_default(&defaults);
  const rs_settings& s = settings ? *settings : defaults;
  try {
    ModuleSettings ms;
    ms.dataDir = s.data_dir ? s.data_dir : ".";
    ms.apiBaseUrl = text(s.api_base_url);
    ms.roomBaseUrl = text(s.room_base_url);
    ms.seed = s.seed;
    // Zero or a negative rate falls back to 60: -5 gives 60, while 30 stays 30.
    ms.framesPerSecond = s.frames_per_second > 0 ? s.frames_per_second : 60;
    ms.resourceDir = text(s.resource_dir);
    ms.caFile = text(s.ca_file);
    ms.recoverWorkouts = s.no_recovery == 0;
    ms.tellTcxFiles = s.tell_tcx_files != 0;
    auto handle = std::make_unique<rs_module>();
    // If this constructor throws, the unique_ptr frees the handle on the way out. After release()
    // the caller owns it and ends it with rs_module_destroy.
    handle->module = std::make_unique<Module>(ms);
    return handle.release();
  } catch (...) {
    return nullptr;
  }
}

void rs_module_destroy(rs_module* module) {
  if (!module) return;
  // The Module goes first, while the handle's callback and user fields still exist, because the
  // host listener reads them through the raw handle.
  contained([&] { module->module.reset(); });
  delete module;
}

// A result of 0 means only that the three required pointers were given: an exception inside the
// call is logged and still yields 0. A null argument is passed on as empty text.
int rs_module_call(rs_module* module, const char* object, const char* operation, const char* argument) {
  if (!module || !object || !operation) return -1;
  contained([&] { module->module->call(object, operation, text(argument)); });
  return 0;
}

// The levels are set through a static function of Module, so the handle is only checked for null.
// Refused values give -1, like a null handle.
int rs_module_set_rider_levels(rs_module* module, int at_ftp, int at_half_ftp) {
  if (!module) return -1;
  return Module::setRiderLevels(at_ftp, at_half_ftp) ? 0 : -1;
}

int rs_module_set_slope_resistance(rs_module* module, int base, double per_percent) {
  if (!module) return -1;
  return Module::setSlopeResistance(base, per_percent) ? 0 : -1;
}

void rs_module_set_host_callback(rs_module* module, rs_host_message_fn callback, void* user) {
  if (!module) return;
  module->callback = callback;
  module->user = user;
  if (!callback) {
    module->module->setHostListener(nullptr);
    return;
  }
  // The listener captures the handle and reads both fields anew for each message. The text belongs
  // to the message string, so a host that keeps it must copy it.
  module->module->setHostListener([module](const std::string& message) {
    if (module->callback) module->callback(message.c_str(), module->user);
  });
}

void rs_module_frame(rs_module* module) {
  if (module) contained([&] { module->module->frame(); });
}

void rs_module_run_until(rs_module* module, double seconds) {
  if (module) contained([&] { module->module->runUntil(seconds); });
}

double rs_module_time(const rs_module* module) { return module ? module->module->time() : 0.0; }

const char* rs_module_tcx_file(rs_module* module) {
  if (!module) return nullptr;
  // The copy in the handle keeps the returned pointer valid until the next call of this function
  // or the handle's destruction.
  module->tcxFile = Module::newestTcxFile();
  return module->tcxFile.empty() ? nullptr : module->tcxFile.c_str();
}

const char* rs_module_fit_file(rs_module* module) {
  if (!module) return nullptr;
  module->fitFile = Module::newestFitFile();
  return module->fitFile.empty() ? nullptr : module->fitFile.c_str();
}

}  // extern "C"
