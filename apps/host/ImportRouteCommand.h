// `ridescene-host import-route`: a GPX track made into a row of the video ride's route table.
#pragma once

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

struct ImportRouteOptions {
  std::string gpx;
  int id = 1;
  /// The row's note; empty: the track's name, else the file's name.
  std::string note;
  /// Metres per second at every point of a track without times.
  double speed = 8.0;
  std::optional<double> fromKm;
  std::optional<double> toKm;
  /// A table file whose row `id` the new row replaces (or joins at the end); empty: the row goes to standard output.
  std::string into;
  /// A PNG of the route's slope graph, as the video ride draws it.
  std::string slopePng;
};

/// Adds the subcommand `import-route` and its options to `app`; the options land in `options`.
CLI::App* addImportRouteCommand(CLI::App& app, ImportRouteOptions& options);

/// Reads the GPX file, makes the row and writes it (and the PNG). On any failure it says why on standard error,
/// writes nothing and returns 2; 0 on success. A summary of the route goes to standard error.
int runImportRoute(const ImportRouteOptions& options);
