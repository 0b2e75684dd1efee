/*
 * Loads a comma-separated table into a flat map and reads its cells back as text, as pieces
 * separated by "^", or as points whose numbers are separated by "*". InitData must run before the
 * lookups find anything. Rows it cannot use are logged and left out, and the line of each loaded
 * row is kept so that PointsOf can name it when a point is malformed.
 */
#include "bridge/IData.h"

#include <optional>

#include "bridge/ConvertTool.h"
#include "platform/core/Log.h"
#include "platform/core/TextAsset.h"

namespace {

std::string where(const std::string& fileName, int line) { return fileName + ":" + std::to_string(line) + ": "; }

// The text of one cell in a log line, cut short: a table cell may be a long point list.
std::string quoted(std::string_view text) {
  constexpr std::size_t kMax = 60;
  std::string result(1, '"');
  result.append(text.substr(0, kMax));
  if (text.size() > kMax) result.append("...");
  result.push_back('"');
  return result;
}

}  // namespace

void IData::InitData(const std::string& fileName) {
  FileName = fileName;
  // Emptied before the load, so that a missing resource leaves an empty table and not the rows of
  // the previous one.
  DataTable.clear();
  rowLines_.clear();
  DataRow = 0;

  const std::optional<std::string> text = rs::TextAsset::load(fileName);
  if (!text) {
    rs::Log::error("Data table not found: " + fileName);
    return;
  }
  // Lines end with "\r\n"; splitting at "\r" leaves each "\n" at the front of the next line,
  // which the identifier trim removes.
  const std::vector<std::string_view> lines = ConvertTool::Split(*text, '\r');
  // Split gives at least one piece even for an empty text, so front() has an element. The column
  // names are not trimmed: a blank beside a comma becomes part of the key.
  const std::vector<std::string_view> columns = ConvertTool::Split(lines.front(), ',');

  for (std::size_t i = 1; i < lines.size(); ++i) {
    const int lineNumber = static_cast<int>(i) + 1;
    const std::vector<std::string_view> cells = ConvertTool::Split(lines[i], ',');
    const std::string id(ConvertTool::Trim(cells.front()));
    if (id.empty()) continue;  // blank line, wherever it stands
    // The loop below reads a cell for every column, so a short row would be read past its end.
    // Extra cells are accepted and ignored.
    if (cells.size() < columns.size()) {
      rs::Log::error(where(fileName, lineNumber) + "row " + quoted(id) + " has " + std::to_string(cells.size()) +
                     " cells, the header line has " + std::to_string(columns.size()) + "; the row is not loaded");
      continue;
    }
    // The first row with an identifier wins; loading a second would overwrite its cells, since
    // both give the same keys.
    if (rowLines_.count(id) != 0) {
      rs::Log::error(where(fileName, lineNumber) + "identifier " + quoted(id) + " repeats line " +
                     std::to_string(rowLines_[id]) + "; the row is not loaded");
      continue;
    }
    rowLines_[id] = lineNumber;
    // Starts at 1 because the first cell is the identifier and is stored only as part of the key:
    // column "Note" of row 3 becomes "Note_3".
    for (std::size_t k = 1; k < columns.size(); ++k) {
      DataTable[std::string(columns[k]) + "_" + id] = std::string(cells[k]);
    }
    ++DataRow;
  }
}

int IData::GetDataRow() const { return DataRow; }

std::string IData::GetProperty(const std::string& name, int id) { return GetProperty(name, std::to_string(id)); }

// An empty cell and a missing one both give an empty text, but only the missing one is logged.
std::string IData::GetProperty(const std::string& name, const std::string& id) {
  const auto cell = DataTable.find(name + "_" + id);
  if (cell != DataTable.end()) return cell->second;
  rs::Log::warning("<color=yellow>This File : " + FileName + " key : " + id + " and " + name +
                   " is missing! Please Check Data File.</color>");
  return {};
}

void IData::JustInit() {}

// A cell "1*2*3^4*5*6" gives the points (1, 2, 3) and (4, 5, 6); an empty or missing cell gives
// none. A skipped point leaves no gap, so the points after it move down one index.
std::vector<glm::vec3> IData::PointsOf(const std::string& name, const std::string& id) {
  std::vector<glm::vec3> points;
  const std::optional<std::vector<std::string>> pieces =
      ConvertTool::StringToAnyTypeList<std::string>(GetProperty(name, id), '^');
  if (!pieces) return points;
  for (std::size_t p = 0; p < pieces->size(); ++p) {
    const std::optional<std::vector<float>> numbers = ConvertTool::StringToAnyTypeList<float>((*pieces)[p], '*');
    // "1*2" and "1*x*3" are both refused; numbers after the third are ignored.
    if (!numbers || numbers->size() < 3) {
      const auto line = rowLines_.find(id);
      const int lineNumber = line == rowLines_.end() ? 0 : line->second;
      rs::Log::error(where(FileName, lineNumber) + "point " + std::to_string(p + 1) + " of " + name + " in row " +
                     quoted(id) + " is " + quoted((*pieces)[p]) + ", not three numbers; the point is skipped");
      continue;
    }
    points.emplace_back((*numbers)[0], (*numbers)[1], (*numbers)[2]);
  }
  return points;
}

// Empty pieces are kept, so "5^^7" gives three texts, but an empty cell gives an empty list and
// not one empty text.
std::vector<std::string> IData::PiecesOf(const std::string& name, const std::string& id) {
  return ConvertTool::StringToAnyTypeList<std::string>(GetProperty(name, id), '^').value_or(std::vector<std::string>{});
}
