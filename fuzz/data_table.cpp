// The text table loader: any bytes as the file of each of the three tables (the prop race's paths and tracks,
// the video ride's routes), loaded and then read through every getter the scenes use.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "bridge/ArRoadData.h"
#include "bridge/RoadData.h"
#include "bridge/SceneData.h"
#include "platform/core/TextAsset.h"
#include "support/ScratchFolder.h"

namespace {

// Rows asked for, by number: the tables number their rows from 1, the scenes ask up to about ten.
constexpr int kRowsAsked = 40;

void writeTable(const std::filesystem::path& root, const char* name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(root / "Data" / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& root = fuzz::ScratchFolder::fresh();
  std::filesystem::create_directories(root / "Data");
  for (const char* name : {"RoadData.txt", "SceneData.txt", "Vector3Data.txt"}) writeTable(root, name, data, size);
  rs::TextAsset::setRoot(root.string());

  RoadData& roads = RoadData::Instance();
  SceneData& scenes = SceneData::Instance();
  ArRoadData& filmed = ArRoadData::Instance();
  roads.RefreshData();
  scenes.RefreshData();
  filmed.RefreshData();
  const int rows = std::max({roads.GetDataRow(), scenes.GetDataRow(), filmed.GetDataRow()});
  for (int id = -1; id <= std::min(rows + 1, kRowsAsked); ++id) {
    roads.GetNote(id);
    roads.GetType(id);
    roads.GetContent(id);
    roads.GetPointList(id);
    scenes.GetSceneName(id);
    scenes.GetPathModelName(id);
    scenes.GetPathId(id);
    filmed.GetNote(id);
    filmed.GetPosition(id);
    filmed.GetSpeed(id);
    filmed.GetPointList(id);
    filmed.GetSpeedList(id);
  }
  return 0;
}
