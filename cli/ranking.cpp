#include "cli/ranking.h"

#include <algorithm>

#include "app/score_table.h"

std::array<RankingRow, 20> rankingRows(std::int32_t index) {
  ScoreTable table;
  fillScoreTable(table);
  std::array<RankingRow, 20> rows;
  for (std::size_t row = 0; row < rows.size(); ++row) rows[row] = {table.labels[row], table.scores[row], row == 0};
  rows[0].score = index;
  std::sort(rows.begin() + 1, rows.end(), [](const RankingRow& a, const RankingRow& b) { return a.score > b.score; });
  return rows;
}

int rankOf(std::int32_t index) {
  ScoreTable table;
  fillScoreTable(table);
  return 1 + static_cast<int>(std::count_if(table.scores.begin() + 1, table.scores.end(),
                                            [index](std::int32_t score) { return score > index; }));
}

std::string plainLabel(const std::string& label) {
  const std::size_t first = label.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  std::string plain = label.substr(first);
  if (!plain.empty() && plain.back() == ':') plain.pop_back();
  return plain;
}
