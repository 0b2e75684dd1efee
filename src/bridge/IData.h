// A comma-separated text table loaded from a text resource, answering single cells by column and row.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

class IData {
 public:
  virtual ~IData() = default;

  // Key: column name + "_" + row identifier; value: the cell text.
  std::unordered_map<std::string, std::string> DataTable;
  // Resource path of the table ("Data/RoadData").
  std::string FileName;
  // Number of data rows loaded.
  int DataRow = 0;

  // Loads the table from the resource `fileName`, replacing any earlier content. Blank lines are
  // skipped wherever they stand. A repeated identifier or a line with fewer cells than line 0 is
  // logged with file and line and that line is left out; the other lines load.
  void InitData(const std::string& fileName);

  int GetDataRow() const;

  // The cell under column `name` in the row whose identifier is the decimal text of `id`.
  virtual std::string GetProperty(const std::string& name, int id);
  // The cell under column `name` in row `id`; a missing cell is logged and gives an empty text.
  virtual std::string GetProperty(const std::string& name, const std::string& id);

  void JustInit();

 protected:
  // The points of a cell written as "x*y*z^x*y*z"; a point with fewer than three numbers, or one
  // that is not a number, is logged with file and line and skipped. Empty for a missing cell.
  std::vector<glm::vec3> PointsOf(const std::string& name, const std::string& id);
  // The pieces of a cell split at "^"; empty for a missing or empty cell.
  std::vector<std::string> PiecesOf(const std::string& name, const std::string& id);

 private:
  // File line (from 1) of each loaded row, so errors found later name the line.
  std::unordered_map<std::string, int> rowLines_;
};
