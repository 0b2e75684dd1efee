/* A host app of the ridescene module, in C: it opens the module on its loading screen, answers the module's
 * request for a scene with the user's info and the scene number "12" (the scenery ride "bike1"), reports the
 * machine as connected, and runs frames on the module clock until the ride begins.
 *
 * Usage: ridescene-example-host [DATA_DIR]   (the module's log file and record store go there; default ".")
 * Exits 0 once the module sent "gameBegin", 1 when it did not within two minutes of module clock. */
#include <stdio.h>
#include <string.h>

#include <ridescene/ridescene.h>

/* How long the host waits for the ride to begin, in seconds of module clock. */
#define BEGIN_WAIT_SECONDS 120.0

typedef struct host_app {
  rs_module* module;
  int answered;
  int begun;
} host_app;

/* The module's messages arrive here during rs_module_frame; calls made here run at the start of the next frame. */
static void on_message(const char* message, void* user) {
  host_app* app = (host_app*)user;
  printf("%.3f %s\n", rs_module_time(app->module), message);
  if (strcmp(message, "loadSceneType") == 0 && !app->answered) {
    app->answered = 1;
    /* account id, nickname, picture URL, token, device type */
    rs_module_call(app->module, "AppToScene", "obtainUserInfo",
                   "10086,骑行者小王,http://127.0.0.1:8780/avatars/rider-blue.jpg,demo-token,bike");
    rs_module_call(app->module, "AppToScene", "obtainSceneType", "12");
  } else if (strcmp(message, "tellMeBleState") == 0) {
    rs_module_call(app->module, "AppToScene", "obtainBleState", "true");
  } else if (strcmp(message, "gameBegin") == 0) {
    app->begun = 1;
  }
}

int main(int argc, char** argv) {
  rs_settings settings;
  rs_settings_default(&settings);
  if (argc > 1) settings.data_dir = argv[1];
  /* settings.resource_dir stays NULL: the module finds the text resources it was installed with. */

  host_app app = {NULL, 0, 0};
  app.module = rs_module_create(&settings);
  if (!app.module) {
    fprintf(stderr, "ridescene-example-host: the module could not be created\n");
    return 1;
  }
  rs_module_set_host_callback(app.module, on_message, &app);
  while (!app.begun && rs_module_time(app.module) < BEGIN_WAIT_SECONDS) rs_module_frame(app.module);
  const double clock = rs_module_time(app.module);
  rs_module_destroy(app.module);

  if (!app.begun) {
    fprintf(stderr, "ridescene-example-host: the ride did not begin by %.1f s of module clock\n", clock);
    return 1;
  }
  printf("the ride began at %.3f s of module clock\n", clock);
  return 0;
}
