/*
 * A fresh built-in score table is filled on every call, so the index written into one never
 * reaches another. The chart and the rank come from separate tables.
 */
#include "cli/ranking.h"

#include "app/ranking.h"
#include "app/score_table.h"

namespace {

ScoreTable builtInTable() {
  ScoreTable table;
  fillScoreTable(table);
  return table;
}

}  // namespace

std::array<RankingRow, 20> rankingRows(std::int32_t index) {
  ScoreTable table = builtInTable();
  // Slot 0 holds this machine's figure; the other slots keep their built-in scores, and chartOrder
  // then sorts the whole table.
  table.scores[0] = index;
  const ScoreTable ordered = chartOrder(table);
  std::array<RankingRow, 20> rows;
  // Only the first row of the ordered table is flagged as this machine.
  for (std::size_t row = 0; row < rows.size(); ++row) rows[row] = {ordered.labels[row], ordered.scores[row], row == 0};
  return rows;
}

int machineRank(std::int32_t index) { return rankOf(builtInTable(), index); }

// For example "   Some processor:" gives "Some processor". A label of spaces only, or an empty
// one, gives an empty string.
std::string plainLabel(const std::string& label) {
  const std::size_t first = label.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  std::string plain = label.substr(first);
  if (!plain.empty() && plain.back() == ':') plain.pop_back();
  return plain;
}
